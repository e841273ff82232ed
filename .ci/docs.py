#!/usr/bin/python3
"""Finds the blocks and tables of the docs: the one reader of README.md and
HACKING.md, with markdown-it-py, which follows CommonMark, so that it finds
every code block that a Markdown viewer shows, fenced with ``` or ~~~,
indented, or inside a list item or a block quote; and of the manual page's
EXAMPLES, in roff. Each block has one of these kinds:

- "command": fenced as ```sh, ```sh debian-12 (Debian 12 and later) or
  ```sh host (on the host, where user namespaces can be made), which
  .ci/doc-lines runs;
- "session": an example session, which .ci/examples runs with cram: in
  Markdown an indented block whose first line starts with "$ ", in the
  manual page an .EX block of EXAMPLES;
- "terminal": a session at a terminal, fenced as ```terminal;
- anything else is a fault, which its kind describes.

Usage, for the shell:
  docs.py scripts FOLDER WHERE DOC...  writes each command block that runs
      WHERE (a Debian release's number, or "host") to FOLDER/NNN, a script
      whose commands stand on the doc's own lines, and its doc and line to
      FOLDER/NNN.where
  docs.py block DOC TEXT  prints the command block of DOC that holds TEXT"""

import os
import re
import sys

from markdown_it import MarkdownIt

COMMANDS = {"sh": "any", "sh debian-12": "debian-12", "sh host": "host"}


class Block:
    def __init__(self, doc, line, kind, body, runs=None):
        self.doc, self.line, self.kind = doc, line, kind
        self.body = body  # (line number, text) pairs, as the reader sees them
        self.runs = runs  # for a command block: any, debian-12 or host

    def where(self):
        return f"{self.doc}:{self.line}"


def markdown_blocks(doc, text):
    for token in MarkdownIt("commonmark").parse(text):
        if token.type not in ("fence", "code_block"):
            continue
        first = token.map[0] + (token.type == "fence")
        lines = token.content.split("\n")
        if lines and lines[-1] == "":
            lines.pop()
        body = list(enumerate(lines, first + 1))
        info = token.info.strip()
        if token.type == "fence" and info in COMMANDS:
            yield Block(doc, first + 1, "command", body, COMMANDS[info])
        elif token.type == "fence" and info == "terminal":
            yield Block(doc, first + 1, "terminal", body)
        elif token.type == "fence":
            yield Block(doc, first + 1, f"a block fenced {token.markup}{info}", body)
        elif lines and lines[0].startswith("$ "):
            yield Block(doc, first + 1, "session", body)
        else:
            yield Block(doc, first + 1, "an indented block", body)


# What the manual page's examples use of roff, as the terminal shows it.
ROFF = [(r"\\f[BIRP]", ""), (r"\\-", "-"), (r"\\\(aq", "'"), (r"\\\(dq", '"'), (r"\\e", r"\\")]


def manual_blocks(doc, text):
    section, block = None, None
    for number, line in enumerate(text.split("\n"), 1):
        if line.startswith(".SH "):
            section = line[4:].strip().strip('"')
        if line.startswith((".EX", ".nf")):
            block = Block(doc, number, None, [])
        elif line.startswith((".EE", ".fi")) and block:
            first = block.body[0][1] if block.body else ""
            good = section == "EXAMPLES" and first.startswith("$ ")
            block.kind = block.kind or ("session" if good else f"a block in {section} that is no session")
            yield block
            block = None
        elif block:
            if line.startswith("."):
                block.kind = "a request"
            for roff, plain in ROFF:
                line = re.sub(roff, plain, line)
            block.body.append((number, line))


def blocks(doc):
    with open(doc, encoding="utf-8") as f:
        text = f.read()
    find = manual_blocks if re.search(r"\.[1-9]$", doc) else markdown_blocks
    return list(find(doc, text))


def table(doc):
    """The rows of the doc's first table, each a list of its cells' text."""
    with open(doc, encoding="utf-8") as f:
        tokens = MarkdownIt("commonmark").enable("table").parse(f.read())
    rows, row, inside = [], None, False
    for token in tokens:
        if token.type == "tbody_open":
            inside = True
        elif token.type == "tbody_close":
            return rows
        elif inside and token.type == "tr_open":
            row = []
            rows.append(row)
        elif inside and token.type == "inline":
            row.append(token.content)
    return rows


def write_scripts(folder, where, docs):
    n = 0
    for doc in docs:
        for block in blocks(doc):
            if block.kind != "command":
                continue
            if where == "host":
                if block.runs != "host":
                    continue
            elif block.runs == "host" or (block.runs == "debian-12" and int(where) < 12):
                continue
            n += 1
            name = os.path.join(folder, f"{n:03d}")
            with open(name + ".where", "w") as f:
                f.write(f"{doc} {block.line}\n")
            # The first line sets the shell up; each command then stands on
            # its doc's line, so that $LINENO names it.
            lines = ["set -eE -o pipefail; trap 'echo \"ci: %s:$LINENO: this line failed\" >&2' ERR" % doc]
            for number, text in block.body:
                lines += [""] * (number - 1 - len(lines)) + [text]
            with open(name, "w") as f:
                f.write("\n".join(lines) + "\n")


def main():
    if sys.argv[1:2] == ["scripts"] and len(sys.argv) > 4:
        write_scripts(sys.argv[2], sys.argv[3], sys.argv[4:])
    elif sys.argv[1:2] == ["block"] and len(sys.argv) == 4:
        found = [b for b in blocks(sys.argv[2]) if b.kind == "command"
                 and any(sys.argv[3] in text for _, text in b.body)]
        if len(found) != 1:
            sys.exit(f"ci: {sys.argv[2]} has {len(found)} command blocks that hold {sys.argv[3]!r}, not one")
        print("\n".join(text for _, text in found[0].body))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
