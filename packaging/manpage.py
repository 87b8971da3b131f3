#!/usr/bin/env python3
"""Writes a gzip-compressed manual page.

  manpage.py help TOOL VERSION OUT.gz    the page of a command-line tool, from its --help
  manpage.py copy PAGE VERSION OUT.gz    a hand-written page (or other text), @VERSION@ replaced

The --help text has a first line "name: summary", a description, a "Usage:" block, blocks of
options under headings ending in ':' (descriptions start in one column, continuations are
indented to it) and a closing "Exit codes: ..." line. The page is written from that text alone,
so that it cannot say something else than the tool does.
"""
import gzip
import re
import subprocess
import sys


def roff(text):
    text = text.replace("\\", "\\e")
    # Option names and negative numbers are minus signs, not hyphens.
    text = re.sub(r"(?<![\w-])-(?=[\w-])", r"\\-", text)
    text = re.sub(r"(?<=\\-)-", r"\\-", text)
    return "\\&" + text if text[:1] in (".", "'") else text


def description_column(lines):
    for line in lines:
        match = re.match(r"^(\s+-\S.*?\S\s{2,})\S", line)
        if match:
            return len(match.group(1))
    raise SystemExit("manpage: no option lines in the --help text")


def from_help(help_text, tool, version):
    lines = help_text.rstrip("\n").split("\n")
    name, summary = lines[0].split(":", 1)
    out = ['.TH %s 1 "" "%s %s" "User Commands"' % (name.upper(), name, version),
           ".SH NAME", "%s \\- %s" % (name, roff(summary.strip().rstrip(".")))]

    usage = lines.index("Usage:")
    rest = lines[usage + 1:]
    out += [".SH SYNOPSIS", ".nf"]
    while rest and rest[0].strip():
        command, _, note = rest.pop(0).strip().partition("   ")
        out.append(roff(command.strip()) + (" \\(em " + roff(note.strip()) if note.strip() else ""))
    out.append(".fi")

    out.append(".SH DESCRIPTION")
    paragraph = []
    for line in lines[1:usage] + [""]:
        if line.strip():
            paragraph.append(roff(line.strip()))
        elif paragraph:
            out += [".PP"] + paragraph
            paragraph = []

    column = description_column(rest)
    out.append(".SH OPTIONS")
    heading = []
    for line in rest:
        if not line.strip():
            continue
        if line.startswith("Exit codes:"):
            out += [".SH \"EXIT STATUS\"", roff(line.partition(":")[2].strip())]
        elif not line[0].isspace():
            heading.append(line.strip())
            if line.rstrip().endswith(":"):
                out.append('.SS "%s"' % roff(" ".join(heading)[:-1]))
                heading = []
        elif line.lstrip().startswith("-") and len(line) - len(line.lstrip()) < column:
            # An option too long for its column has its description on the lines below.
            split = column if len(line) > column and line[column - 1] == " " else len(line)
            out += [".TP", "\\fB%s\\fR" % roff(line[:split].strip())]
            if line[split:].strip():
                out.append(roff(line[split:].strip()))
        else:
            out.append(roff(line.strip()))

    out += [".SH \"SEE ALSO\"", ".BR tavlin (1),", ".BR lv2ls (1)",
            ".PP", "The README in /usr/share/doc/tavlin tells how to use the pair in a host."]
    return "\n".join(out) + "\n"


def main():
    mode, source, version, target = sys.argv[1:5]
    if mode == "help":
        help_text = subprocess.run([source, "--help"], check=True, capture_output=True, text=True).stdout
        page = from_help(help_text, source, version)
    else:
        page = open(source, encoding="utf-8").read().replace("@VERSION@", version)
    # No name and no time in the gzip header: the package is the same at every build.
    with open(target, "wb") as raw, gzip.GzipFile(filename="", mode="wb", fileobj=raw, compresslevel=9, mtime=0) as z:
        z.write(page.encode("utf-8"))


if __name__ == "__main__":
    main()
