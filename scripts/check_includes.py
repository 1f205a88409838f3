#!/usr/bin/env python3
"""Checks the #include "..." lines of a source tree against the order of its folders.

    scripts/check_includes.py [TOP]      (TOP: the top of the tree, default the current folder)

The order is read from TOP/README.md: the first indented block after the line that names
scripts/check_includes.py. Each line of the block is one rank, top to bottom; it lists folders
(ending in "/") or files, and may end with a note. Folders on one line are of one rank and
include neither the other; a line whose note says "anything" may include anything. A file
belongs to the longest folder or file of the order that holds it.

It fails (status 1, one line per fault) when
  - a file includes a file of a higher rank, or of another folder of its own rank;
  - a file includes a file of a private/ folder from outside the folder that holds private/
    (folders that may include anything excepted);
  - files include each other in a circle;
  - a source file belongs to no folder of the order, or README.md has no order block.
Quoted includes are looked up beside the including file, then from the top of the tree; one
found in neither place (a generated header) is taken as written from the top of the tree.
Angle-bracket includes are other projects' and are not looked at.
"""

import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp", ".inc")
SKIPPED_DIRS = {".git", "node_modules"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
MARKER = "scripts/check_includes.py"


def read_order(top):
    """The ranks of README.md's order block: a list of (paths, may_include_anything)."""
    try:
        with open(os.path.join(top, "README.md"), encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError as e:
        sys.exit(f"check_includes: cannot read README.md: {e.strerror}")
    ranks = []
    seen_marker = False
    for line in lines:
        if not seen_marker:
            seen_marker = MARKER in line
            continue
        if line.startswith("    ") and line.strip():
            paths, note = [], []
            for word in line.split():
                if not note and (word.endswith("/") or word.endswith(".h")):
                    paths.append(word)
                else:
                    note.append(word)
            if paths:
                ranks.append((paths, "anything" in note))
        elif ranks:
            break
    if not ranks:
        sys.exit("check_includes: README.md has no order block after a line naming " + MARKER)
    return ranks


def source_files(top):
    """Every source file of the tree, as a path from the top with "/" separators."""
    out = []
    for root, dirs, files in os.walk(top):
        rel_root = os.path.relpath(root, top)
        dirs[:] = sorted(d for d in dirs
                         if d not in SKIPPED_DIRS
                         and not (rel_root == "." and (d.startswith("build") or d.startswith(".")))
                         and not os.path.isfile(os.path.join(root, d, "CMakeCache.txt")))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                rel = os.path.normpath(os.path.join(rel_root, name)).replace(os.sep, "/")
                out.append(rel)
    return out


def includes_of(top, path):
    """(line number, included path from the top, exists) for each quoted include of path."""
    out = []
    here = os.path.dirname(path)
    with open(os.path.join(top, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            written = m.group(1)
            beside = os.path.normpath(os.path.join(here, written)).replace(os.sep, "/")
            from_top = os.path.normpath(written).replace(os.sep, "/")
            if os.path.isfile(os.path.join(top, beside)):
                out.append((number, beside, True))
            else:
                out.append((number, from_top, os.path.isfile(os.path.join(top, from_top))))
    return out


def place_of(path, ranks):
    """(rank index, the order's folder or file) holding path, or None."""
    best = None
    for index, (paths, _) in enumerate(ranks):
        for p in paths:
            holds = path == p if not p.endswith("/") else path.startswith(p)
            if holds and (best is None or len(p) > len(best[1])):
                best = (index, p)
    return best


def private_owner(path):
    """The folder holding the outermost private/ folder on path's way, or None."""
    parts = path.split("/")[:-1]
    for i, part in enumerate(parts):
        if part == "private":
            return "/".join(parts[:i]) + "/"
    return None


def find_circles(graph):
    """The circles of the include graph, each as a list of files (Tarjan's components)."""
    index, low, on_stack, stack, circles = {}, {}, set(), [], []
    counter = [0]

    def visit(start):
        # An explicit stack, so that long include chains cannot reach Python's recursion limit.
        work = [(start, iter(sorted(graph.get(start, ()))))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter[0]
                    counter[0] += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(graph.get(child, ())))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1 or node in graph.get(node, ()):
                    circles.append(sorted(component))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return circles


def circle_path(component, graph):
    """The shortest way round the circle from the component's first file back to it."""
    members = set(component)
    start = component[0]
    came_from = {}
    frontier = [start]
    while frontier:
        following = []
        for node in frontier:
            for child in sorted(graph.get(node, ())):
                if child == start:
                    path = [node]
                    while path[-1] != start:
                        path.append(came_from[path[-1]])
                    return list(reversed(path)) + [start]
                if child in members and child not in came_from:
                    came_from[child] = node
                    following.append(child)
        frontier = following
    return [start, start]


def check(top):
    ranks = read_order(top)
    faults = []
    graph = {}
    files = source_files(top)
    include_count = 0
    for path in files:
        place = place_of(path, ranks)
        if place is None:
            faults.append(f"{path}: belongs to no folder of the order in README.md")
            continue
        rank, folder = place
        anything = ranks[rank][1]
        graph.setdefault(path, set())
        for number, target, exists in includes_of(top, path):
            include_count += 1
            if exists:
                graph[path].add(target)
            where = f"{path}:{number}: includes {target}"
            target_place = place_of(target, ranks)
            if target_place is None:
                faults.append(f"{where}, which belongs to no folder of the order")
                continue
            target_rank, target_folder = target_place
            if not anything:
                if target_rank < rank:
                    faults.append(f"{where}: {folder} is below {target_folder}")
                elif target_rank == rank and target_folder != folder:
                    faults.append(f"{where}: {folder} and {target_folder} are of one rank")
            owner = private_owner(target)
            if owner and not anything and not path.startswith(owner):
                faults.append(f"{where}: private to {owner}")
    for component in find_circles(graph):
        faults.append("files include each other in a circle: " +
                      " -> ".join(circle_path(component, graph)))
    return faults, len(files), include_count


def main():
    top = sys.argv[1] if len(sys.argv) > 1 else "."
    faults, files, includes = check(top)
    for fault in faults:
        print(fault)
    if faults:
        print(f"check_includes: {len(faults)} faults in {files} files")
        return 1
    print(f"check_includes: {files} files, {includes} includes: every arrow points down, "
          "no circles")
    return 0


if __name__ == "__main__":
    sys.exit(main())
