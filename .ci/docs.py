#!/usr/bin/python3
"""Finds the blocks and tables of the docs: the one reader of README.md and
HACKING.md, with markdown-it-py, which follows CommonMark, so that it finds
every code block that a Markdown viewer shows, fenced with ``` or ~~~,
indented, or inside a list item or a block quote; and of the manual page's
EXAMPLES, in roff. Each block has one of these kinds:

- "command": fenced as ```sh, which .ci/doc-lines runs, with words after
  it that say where it runs, "debian-N" (Debian N and later) or "host"
  (on the host, where user namespaces can be made), and what it does,
  "install" (it installs the program) or "uninstall" (it removes it);
- "session": an example session, which .ci/examples runs with cram: in
  Markdown an indented block whose first line starts with "$ ", in the
  manual page an .EX block of EXAMPLES;
- "terminal": a session at a terminal, fenced as ```terminal;
- "cmd": a session of the Windows program in cmd, fenced as ```cmd;
- anything else is a fault, which its kind describes.

The docs are those of DOCS, unless others are given.

Usage, for the shell:
  docs.py scripts FOLDER WHERE [DOC...]  writes each command block that
      runs WHERE (a Debian release's number, or "host") to FOLDER/NNN, a
      script whose commands stand on the doc's own lines, and its doc, its
      line and what it does (install, uninstall or -) to FOLDER/NNN.where
  docs.py block DOC DOES  prints the one command block of DOC that does
      DOES (install or uninstall)
  docs.py table DOC  prints the first cell of each row of DOC's first
      table, without its backquotes"""

import os
import re
import sys

from markdown_it import MarkdownIt

# The docs that a user reads, each of which CI runs.
DOCS = ["README.md", "HACKING.md", "email-suffix.1"]
# The words that may follow a command block's "sh": where it runs, and what
# it does.
RUNS = re.compile(r"debian-[0-9]+|host")
DOES = ("install", "uninstall")


class Block:
    def __init__(self, doc, line, kind, body, runs="any", does="-"):
        self.doc, self.line, self.kind = doc, line, kind
        self.body = body  # (line number, text) pairs, as the reader sees them
        self.runs = runs  # for a command block: any, debian-N or host
        self.does = does  # for a command block: install, uninstall or -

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
        words = info.split()
        runs = [w for w in words[1:] if RUNS.fullmatch(w)]
        does = [w for w in words[1:] if w in DOES]
        if token.type == "fence" and words[:1] == ["sh"] and len(runs) < 2 and len(does) < 2 \
                and len(runs) + len(does) == len(words) - 1:
            yield Block(doc, first + 1, "command", body, (runs or ["any"])[0], (does or ["-"])[0])
        elif token.type == "fence" and info in ("terminal", "cmd"):
            yield Block(doc, first + 1, info, body)
        elif token.type == "fence":
            yield Block(doc, first + 1, f"a block fenced {token.markup}{info}", body)
        elif lines and lines[0].startswith("$ "):
            yield Block(doc, first + 1, "session", body)
        else:
            yield Block(doc, first + 1, "an indented block", body)


# What the manual page's examples use of roff, as the terminal shows it.
ROFF = [(r"\\f[BIRP]", ""), (r"\\&", ""), (r"\\-", "-"), (r"\\\(aq", "'"), (r"\\\(dq", '"'), (r"\\e", r"\\")]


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
            elif block.runs == "host" or (block.runs.startswith("debian-") and
                                          int(where) < int(block.runs.removeprefix("debian-"))):
                continue
            n += 1
            name = os.path.join(folder, f"{n:03d}")
            with open(name + ".where", "w") as f:
                f.write(f"{doc} {block.line} {block.does}\n")
            # The first line sets the shell up; each command then stands on
            # its doc's line, so that $LINENO names it. set -e stops at a
            # failed command, but not at one that && or || hides: the DEBUG
            # trap, before each command, stops at one whose previous command
            # failed, and a last ":" has it check the block's last command.
            report = "echo \"ci: %s:$%s: this line failed\" >&2"
            lines = [f"set -eE -o pipefail; trap '{report % (doc, 'LINENO')}' ERR; "
                     f"trap 's=$?; if ((s)); then {report % (doc, 'line')}; exit \"$s\"; fi; "
                     "line=$LINENO' DEBUG"]
            for number, text in block.body:
                lines += [""] * (number - 1 - len(lines)) + [text]
            lines.append(":")
            with open(name, "w") as f:
                f.write("\n".join(lines) + "\n")


def main():
    if sys.argv[1:2] == ["scripts"] and len(sys.argv) > 3:
        write_scripts(sys.argv[2], sys.argv[3], sys.argv[4:] or DOCS)
    elif sys.argv[1:2] == ["block"] and len(sys.argv) == 4 and sys.argv[3] in DOES:
        found = [b for b in blocks(sys.argv[2]) if b.kind == "command" and b.does == sys.argv[3]]
        if len(found) != 1:
            sys.exit(f"ci: {sys.argv[2]} has {len(found)} command blocks fenced as {sys.argv[3]}, not one")
        print("\n".join(text for _, text in found[0].body))
    elif sys.argv[1:2] == ["table"] and len(sys.argv) == 3:
        for cells in table(sys.argv[2]):
            print(cells[0].strip("`"))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
