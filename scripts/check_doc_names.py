#!/usr/bin/env python3
"""Checks that every code name the developer guide (docs/ and README.md) writes in backticks
exists in the code, so that the guide cannot drift from what it describes.

A backticked text is checked when it looks like code:
  - a path with a slash under a folder of the repository (src/world/hex.h, tools/vantorel_sim/,
    or units/unit.h under src/): it must exist;
  - a file name (unit_queue.cpp): a file of that name must exist under src/, tools/, tests/,
    bench/, scripts/ or docs/;
  - a qualified name (World::Reset, Unit::ClearOrders(confirmed)): some file of the code holds
    "World::Reset", or a file holds both names as words (a member declared inside its class);
  - a call (FindCommandHandler(), Region::IsColonyOf) or a single name that is written like code
    (CamelCase, kConstant, UPPER_CASE, snake_case): it must occur as a word in the code.
Anything with a space, a number, a quoted text or a placeholder (…) is prose and is skipped.
Words that look like code but are not (data-file keys, option names) are listed in
scripts/doc_names_allow.txt, one a line.

Usage: check_doc_names.py [REPO_ROOT]; exits 1 and lists every name it could not find.
"""
import os
import re
import sys

CODE_FOLDERS = ("src", "tools", "tests", "bench")
FILE_FOLDERS = ("src", "tools", "tests", "bench", "scripts", "docs")
CHECKED_ROOTS = ("src", "tools", "tests", "bench", "scripts", "docs", "data", ".ci")
SOURCE_SUFFIXES = (".h", ".cpp", ".py", ".sh", ".txt", ".json")
FILE_NAME = re.compile(r"^[\w.-]+\.(h|cpp|py|sh|md|json|txt|cmake)$")
WORD = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
CODE_LIKE = re.compile(r"^(k[A-Z]\w*|[A-Z]\w*[a-z]\w*[A-Z]\w*|[A-Z][A-Z0-9]*_[A-Z0-9_]+|[a-z]+_[a-z_0-9]+|[a-z]+[A-Z]\w*|[A-Z]\w*)$")


def backticked_names(text):
    """Yields the backticked spans of a Markdown text outside fenced blocks."""
    in_fence = False
    for line in text.splitlines():
        if line.lstrip().startswith("```"):
            in_fence = not in_fence
            continue
        if in_fence:
            continue
        for span in re.findall(r"`([^`]+)`", line):
            yield span


def load_code(root):
    words_by_file = {}
    texts = []
    names = set()
    for folder in CODE_FOLDERS:
        for base, _, files in os.walk(os.path.join(root, folder)):
            for name in files:
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(base, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                texts.append(text)
                words_by_file[path] = set(WORD.findall(text))
    for folder in FILE_FOLDERS:
        for _, dirs, files in os.walk(os.path.join(root, folder)):
            names.update(files)
            names.update(dirs)
    all_words = set().union(*words_by_file.values()) if words_by_file else set()
    return words_by_file, "\n".join(texts), all_words, names


def strip_call(name):
    """Unit::ClearOrders(confirmed) -> Unit::ClearOrders; Ref<T> -> Ref; args[3] -> args."""
    name = re.sub(r"\(.*\)$", "", name)
    name = re.sub(r"<.*>$", "", name)
    name = re.sub(r"\[.*\]$", "", name)
    return name


def check(root):
    allowed = set()
    allow_file = os.path.join(root, "scripts", "doc_names_allow.txt")
    if os.path.exists(allow_file):
        with open(allow_file, encoding="utf-8") as f:
            allowed = {line.strip() for line in f if line.strip() and not line.startswith("#")}

    docs = [os.path.join(root, "README.md")]
    docs_dir = os.path.join(root, "docs")
    if os.path.isdir(docs_dir):
        docs += sorted(os.path.join(docs_dir, n) for n in os.listdir(docs_dir) if n.endswith(".md"))

    words_by_file, all_text, all_words, file_names = load_code(root)
    missing = []
    checked = 0
    for doc in docs:
        if not os.path.exists(doc):
            continue
        with open(doc, encoding="utf-8") as f:
            text = f.read()
        for span in backticked_names(text):
            name = span.strip()
            if name in allowed or not name or any(c in name for c in ' "\'…=,%\\|'):
                continue
            if "/" in name:
                first = name.split("/")[0]
                if first not in CHECKED_ROOTS and not os.path.isdir(os.path.join(root, "src", first)):
                    continue  # build outputs, benchmark names, other machines' paths
                checked += 1
                path = name.rstrip("/")
                if not (os.path.exists(os.path.join(root, path)) or os.path.exists(os.path.join(root, "src", path))):
                    missing.append((doc, name))
                continue
            if FILE_NAME.match(name):
                checked += 1
                if name not in file_names:
                    missing.append((doc, name))
                continue
            bare = strip_call(name)
            if not re.fullmatch(r"[A-Za-z_]\w*(::[A-Za-z_~]\w*)*", bare):
                continue  # numbers, operators, key combinations: prose
            if "::" in bare:
                parts = bare.split("::")
                checked += 1
                if bare in all_text:
                    continue
                owner, member = parts[-2], parts[-1]
                if not any(owner in words and member in words for words in words_by_file.values()):
                    missing.append((doc, name))
                continue
            if bare != name or CODE_LIKE.match(bare) and (not bare.islower() or "_" in bare):
                checked += 1
                if bare not in all_words:
                    missing.append((doc, name))
    for doc, name in missing:
        print(f"{os.path.relpath(doc, root)}: `{name}` is not in the code")
    print(f"doc names: {checked} checked, {len(missing)} not found")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(check(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")))
