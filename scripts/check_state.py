#!/usr/bin/env python3
"""Checks that compiled libraries define no writable object of their own.

    scripts/check_state.py [--allow NAME]... LIBRARY_OR_OBJECT...

The program keeps its state in one record that it creates at start and hands down; the
libraries of app/, charts/, archive/, setup/ and toolkit/ hold no writable object at namespace
scope, as a class's static member or as a function's static local. This check reads the symbol
tables of the given static libraries (.a) or object files (.o) with objdump and fails (status 1,
one line per object) for every data object defined in a writable section: .data, .bss, .tdata,
.tbss and their subsections, and common symbols. Constants are fine: .rodata, and .data.rel.ro,
where the compiler puts constant tables that hold addresses until the loader has filled them in.

Left out as other projects' own: objects of the standard library, CLI11 and nlohmann-json
(their names begin with std::, __gnu_cxx::, CLI:: or nlohmann::, and a guard variable of one of
them), and what the compiler adds of its own (DW.ref.* personality references, the sanitizers'
and coverage records).

A file argument may be a list of files separated by ";" (as CMake hands over the objects of
an object library).

--allow NAME lets the one object of that (demangled) name pass, for the few that must be the
process's own by nature: the binding of the machine the platform's calls act on, and what a
signal handler reads. An allowed name that no file defines is a fault too (status 1), so that
the list cannot outlive what it allows.
Status 2 when a file cannot be read.
"""

import re
import subprocess
import sys

WRITABLE = re.compile(r"^(\.data|\.bss|\.tdata|\.tbss)(\.|$)")
CONSTANT_AFTER_LOADING = re.compile(r"^\.data\.rel\.ro(\.|$)")
OTHER_PROJECTS = ("std::", "__gnu_cxx::", "CLI::", "nlohmann::")
# What the compiler adds of its own: personality references, and the sanitizers' and coverage
# counters' records (AddressSanitizer's one-definition indicators beside every global).
COMPILER_MADE = ("DW.ref.", "__odr_asan", "__asan_", "__ubsan_", "__sancov_", "__gcov_", "__llvm_")
# A symbol line of objdump -t: address, seven flag columns, section, size, name.
SYMBOL = re.compile(r"^[0-9a-fA-F]+ (.{7}) (\S+)\s+[0-9a-fA-F]+\s+(.*)$")
MEMBER = re.compile(r"^(\S+):\s+file format ")


def fail(message):
    """Ends the check with status 2: it could not be carried out."""
    print(f"check_state: {message}", file=sys.stderr)
    sys.exit(2)


def others(name):
    """Whether a (demangled) symbol is another project's or the compiler's own."""
    if name.startswith(COMPILER_MADE):
        return True
    for prefix in ("guard variable for ", "TLS init function for ", "TLS wrapper function for "):
        if name.startswith(prefix):
            name = name[len(prefix):]
    return name.startswith(OTHER_PROJECTS)


def writable_objects(path):
    """(member, name, section) of every writable object that path defines."""
    try:
        listing = subprocess.run(["objdump", "-t", "-C", path], capture_output=True, text=True,
                                 check=False)
    except OSError as e:
        fail(f"cannot run objdump: {e.strerror}")
    if listing.returncode != 0:
        message = listing.stderr.strip().splitlines()
        fail(f"cannot read {path}: {message[-1] if message else 'objdump failed'}")
    found = []
    member = ""
    for line in listing.stdout.splitlines():
        m = MEMBER.match(line)
        if m:
            member = m.group(1)
            continue
        m = SYMBOL.match(line)
        if not m:
            continue
        flags, section, name = m.groups()
        name = re.sub(r"^\.(hidden|protected|internal) ", "", name)
        thread_local = re.match(r"^\.(tdata|tbss)(\.|$)", section) is not None
        if "O" not in flags and not (thread_local and not set("Ffd") & set(flags)):
            continue  # functions, files, sections (thread-local data carries no O flag)
        if section == "*UND*":
            continue
        writable = section == "*COM*" or (WRITABLE.match(section)
                                          and not CONSTANT_AFTER_LOADING.match(section))
        if writable and not others(name):
            found.append((member, name, section))
    return found


def main(argv):
    allowed = set()
    paths = []
    args = argv[1:]
    while args:
        if args[0] == "--allow":
            if len(args) < 2:
                fail("--allow needs a name")
            allowed.add(args[1])
            args = args[2:]
        else:
            # A CMake list of files (an object library's objects) is one argument: a;b;c.
            paths.extend(part for part in args[0].split(";") if part)
            args = args[1:]
    if not paths:
        fail("usage: check_state.py [--allow NAME]... LIBRARY_OR_OBJECT...")
    faults = []
    seen_allowed = set()
    for path in paths:
        for member, name, section in writable_objects(path):
            if name in allowed:
                seen_allowed.add(name)
                continue
            where = f"{path}: {member}" if member and member != path else path
            faults.append(f"{where}: writable object {name} ({section})")
    stale = [f"allowed object {name} is defined by none of the files"
             for name in sorted(allowed - seen_allowed)]
    for fault in faults + stale:
        print(fault)
    if faults:
        print(f"check_state: {len(faults)} writable objects: keep them in the program's state "
              "record or the machine")
    if faults or stale:
        return 1
    print(f"check_state: {len(paths)} libraries, no writable object of their own"
          + (f" but the {len(allowed)} allowed" if allowed else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
