#!/usr/bin/python3
"""The everyday page's texts between its key -> text tables and gettext's po files.

    daily_texts.py pot MESSAGES.json OUT.pot
        the template of the text domain "daily": one message a key, the key as its context
        (msgctxt) and the English text as its msgid; a text with {name} placeholders is
        marked python-brace-format, so that msgfmt --check holds a translation to the same
        placeholders.
    daily_texts.py json CATALOGUE.po OUT.json LANGUAGE
        the page's table for one language from a catalogue that gettext's msgattrib has
        written without line wrapping (--no-wrap) and without obsolete or fuzzy messages: each
        key -> its translation (the msgid where the msgstr is empty), and "lang" -> LANGUAGE.

Only the po syntax that msgattrib writes is read: comments, msgctxt, msgid and msgstr each on
one line (a continued string only in the header), with C escapes.
"""
import json
import re
import sys

PLACEHOLDER = re.compile(r"\{\w+\}")


def po_string(text):
    escaped = text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n").replace("\t", "\\t")
    return '"' + escaped + '"'


def make_template(messages_path, out_path):
    with open(messages_path, encoding="utf-8") as f:
        messages = json.load(f)
    lines = [
        "# The everyday page's texts (web/daily): the context is the page's key.",
        'msgid ""',
        'msgstr ""',
        '"Project-Id-Version: ondara-daily\\n"',
        '"MIME-Version: 1.0\\n"',
        '"Content-Type: text/plain; charset=UTF-8\\n"',
        '"Content-Transfer-Encoding: 8bit\\n"',
        "",
    ]
    for key, text in messages.items():
        if key == "lang":
            continue
        lines.append(f"#: web/daily/messages.json:{key}")
        if PLACEHOLDER.search(text):
            lines.append("#, python-brace-format")
        lines += [f"msgctxt {po_string(key)}", f"msgid {po_string(text)}", 'msgstr ""', ""]
    with open(out_path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\"}


def unquote(field):
    body = field[field.index('"') + 1 : field.rindex('"')]
    return re.sub(r"\\(.)", lambda m: ESCAPES.get(m.group(1), m.group(1)), body)


def make_table(po_path, out_path, language):
    table = {"lang": language}
    entry = {}
    last = None

    def finish():
        if "msgctxt" in entry and "msgid" in entry:
            table[entry["msgctxt"]] = entry.get("msgstr") or entry["msgid"]
        entry.clear()

    with open(po_path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line.strip():
                finish()
            elif line.startswith("#"):
                continue
            elif line.startswith('"') and last:
                entry[last] += unquote(line)  # a continued string (the header's)
            else:
                word = line.split(" ", 1)[0]
                if word not in ("msgctxt", "msgid", "msgstr") or '"' not in line:
                    raise SystemExit(f"{po_path}: not a line of msgattrib --no-wrap: {line}")
                entry[word] = unquote(line)
                last = word
    finish()
    with open(out_path, "w", encoding="utf-8") as f:
        json.dump(table, f, ensure_ascii=False, indent=0, separators=(",", ":"))
        f.write("\n")


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "pot":
        make_template(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 5 and sys.argv[1] == "json":
        make_table(sys.argv[2], sys.argv[3], sys.argv[4])
    else:
        raise SystemExit(__doc__)
