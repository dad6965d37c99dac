"""How values are written: number formats and the sectioned data file.

Written by tools/make_demo_data.py, which runs every writer in turn."""

import os
import textwrap



ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data"))


class Hex(int):
    """An unsigned value written as 0x..., as the game writes hex fields."""


class Raw(str):
    """Text written as it stands (an empty field, for instance)."""


def fmt_float(x):
    s = "%.6f" % float(x)
    s = s.rstrip("0")
    return s + "0" if s.endswith(".") else s


def fmt(v):
    if isinstance(v, Raw):
        return str(v)
    if isinstance(v, str):
        if '"' in v or "\n" in v or "\r" in v:
            raise ValueError("text may not hold quotes or line breaks: %r" % v)
        return '"%s"' % v
    if isinstance(v, Hex):
        return "0x%X" % int(v)
    if isinstance(v, bool):
        return "1" if v else "0"
    if isinstance(v, int):
        return str(v)
    if isinstance(v, float):
        return fmt_float(v)
    raise TypeError(v)


def row(*values):
    return ", ".join(fmt(v) for v in values)


class DataFile:
    """One sectioned text file, built line by line."""

    def __init__(self, path):
        self.path = path
        self.lines = []

    def comment(self, text=""):
        for line in text.split("\n"):
            indent = line[:len(line) - len(line.lstrip())]
            for part in textwrap.wrap(line, 92, subsequent_indent=indent + "  ") or [""]:
                self.lines.append(("// " + part).rstrip())

    def blank(self):
        self.lines.append("")

    def header(self, name, number=None):
        self.lines.append("&&%s" % name if number is None else "&&%s %d" % (name, number))

    def end(self):
        # Closes the open section, so that comments and blank lines after it are not read as
        # lines of a positional section.
        self.lines.append("&&END")

    def key(self, key, *values):
        self.lines.append("%s\t%s" % (key, row(*values)) if values else key)

    def line(self, *values):
        self.lines.append(row(*values))

    def raw(self, text):
        self.lines.append(text)

    def write(self):
        full = os.path.join(ROOT, self.path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", newline="\n", encoding="ascii") as f:
            f.write("\n".join(self.lines) + "\n")


def positional(f, name, rows, number=None, notes=None):
    """A positional section whose every line is a record. Only sections whose leading id rejects
    a comment line (COMMENT_SAFE) may carry notes: one comment line before each row."""
    f.header(name, number)
    for i, r in enumerate(rows):
        if notes:
            assert name in COMMENT_SAFE, name
            f.comment(notes[i])
        f.line(*r)
    f.end()



# Sections in which a comment line is harmless: its leading id reads as the default (0 or -1),
# which the record handler rejects, so the line is skipped. In every other positional section a
# comment or blank line is a record of its own.
COMMENT_SAFE = {"UNITS", "PEOPLE", "TTR", "TTRTEXT", "NEWSITEMS", "NEWSITEMSTEXT", "UNITSTEXT",
                "SPOTTING", "RAWPROD", "OOB", "OOF"}
# Sections whose lines of fewer values are legal (a group list ends at its first 0).
SHORT_LINES_ALLOWED = {"REGIONINCL", "GROUPING"}
