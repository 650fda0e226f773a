#!/usr/bin/env python3
"""Fails on any #include that points the wrong way through the layers.

The allowed edges are the table in the README's Layout section, between the
lines "<!-- layer table -->" and "<!-- end of layer table -->": each row names
folders in its first column and, in its second, the folders they may include
(names in backticks; other text there is commentary). A folder may include
itself, what its row lists, and whatever those may include in turn. A name
that is the start of other names stands for all of them (`platform` for every
`platform/...` row). Names are folders of src/, except those starting with
bench, fuzz, tools or tests, which are folders of the repository.

Tests: a folder of tests/ without a row of its own mirrors the src/ folder of
the same name, at the granularity of the libraries: tests/platform/... may
include the whole engine (one test program links it and drives it through the
frame loop), tests/battle/... what battle may, and each may include the tests
of what it may include. A header of tests/support is shared by every test
program, so its includes are checked as if the including test made them.

Usage: scripts/check-layers.py [--root DIR] [--table FILE]
"""

import argparse
import os
import re
import sys

BEGIN = "<!-- layer table -->"
END = "<!-- end of layer table -->"
OUTSIDE_SRC = ("bench", "fuzz", "tools", "tests")
SCANNED = ("src", "tests", "bench", "fuzz", "tools")
SKIPPED = ("tests/data",)  # data files, not sources
SUPPORT = "tests/support"
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
NAME = re.compile(r"`([^`]+)`")


class TableError(Exception):
    pass


def read_table(path):
    """The rows of the table as {folder: [names it may include]}."""
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError as e:
        raise TableError(f"{path}: cannot read the layer table: {e.strerror}")
    try:
        start = lines.index(BEGIN)
        end = lines.index(END, start)
    except ValueError:
        raise TableError(f"{path}: no layer table between '{BEGIN}' and '{END}'")
    rows = {}
    for number, line in enumerate(lines[start + 1 : end], start + 2):
        cells = line.strip().strip("|").split("|")
        if not line.lstrip().startswith("|") or set(line) <= set("|-: "):
            continue  # prose or the separator row
        if len(cells) < 2:
            raise TableError(f"{path}:{number}: a row needs folders and what they may include")
        folders = [n.strip("/") for n in NAME.findall(cells[0])]
        allowed = [n.strip("/") for n in NAME.findall(cells[1])]
        if not folders:
            continue  # the header row
        for folder in folders:
            if folder in rows:
                raise TableError(f"{path}:{number}: {folder} has a second row")
            rows[folder] = allowed
    if not rows:
        raise TableError(f"{path}: the layer table has no rows")
    return rows


def top(name):
    return name.split("/", 1)[0]


def inside(path, folder):
    return path == folder or path.startswith(folder + "/")


class Layers:
    def __init__(self, rows, table_path):
        self.rows = rows
        self.closure = {}
        for folder, names in rows.items():
            for name in names:
                if not self.expand(name):
                    raise TableError(f"{table_path}: {folder} may include {name}, "
                                     "which is no folder of the table")
        for folder in rows:
            self.closure[folder] = self._close(folder)

    def expand(self, name):
        return [k for k in self.rows if k == name or k.startswith(name + "/")]

    def _close(self, folder):
        seen, todo = set(), [folder]
        while todo:
            for name in self.rows[todo.pop()]:
                for key in self.expand(name):
                    if key not in seen:
                        seen.add(key)
                        todo.append(key)
        return seen

    def folder_of(self, rel_dir):
        """The row a directory belongs to: the longest row that is it or holds it."""
        best = None
        for key in self.rows:
            path = key if top(key) in OUTSIDE_SRC else "src/" + key
            if inside(rel_dir, path):
                if best is None or len(key) > len(best):
                    best = key
        return best

    def tops_of(self, keys):
        return {top(k) for k in keys}

    def rule_for(self, rel_dir):
        """What a file in the directory may include: (label, folders, test tops),
        or None when the directory is in no row and mirrors nothing."""
        folder = self.folder_of(rel_dir)
        if folder is not None:
            allowed = self.closure[folder] | {folder}
            tests = self.tops_of(allowed) if top(folder) in OUTSIDE_SRC else set()
            return folder, allowed, tests
        parts = rel_dir.split("/")
        if parts[0] == "tests" and len(parts) > 1:
            mirrored = [k for k in self.rows if top(k) == parts[1]]
            if mirrored:
                keys = set(mirrored)
                for key in mirrored:
                    keys |= self.closure[key]
                tops = self.tops_of(keys)
                allowed = {k for k in self.rows if top(k) in tops}
                return "tests/" + parts[1], allowed, tops
        return None


class Checker:
    def __init__(self, root, layers):
        self.root = root
        self.layers = layers
        self.problems = []
        self.includes = 0
        self._cache = {}

    def rel(self, path):
        return os.path.relpath(path, self.root).replace(os.sep, "/")

    def includes_of(self, path):
        if path not in self._cache:
            found = []
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if m:
                        found.append((number, m.group(1)))
            self._cache[path] = found
        return self._cache[path]

    def resolve(self, includer, name):
        """The file an include names, searched as the compiler does: beside the
        includer, then in each include root."""
        for base in (os.path.dirname(includer),) + tuple(
            os.path.join(self.root, r) for r in ("src", "tests", "fuzz")
        ):
            candidate = os.path.normpath(os.path.join(base, name))
            if os.path.isfile(candidate):
                return candidate
        return None

    def allowed(self, rule, target_rel):
        _, folders, test_tops = rule
        target_dir = os.path.dirname(target_rel)
        if inside(target_dir, "tests") and not inside(target_dir, SUPPORT):
            mirrored = (target_dir.split("/") + [""])[1]
            return mirrored in test_tops, target_dir
        folder = self.layers.folder_of(target_dir)
        if folder is None:
            return False, target_dir
        return folder in folders, folder

    def check_file(self, path):
        rel = self.rel(path)
        rule = self.layers.rule_for(os.path.dirname(rel))
        if rule is None:
            self.problems.append((rel, 0, f"{os.path.dirname(rel)} is in no row of the layer table"))
            return
        self._check_includes(path, rel, rule, None, set())

    # A support header's includes are reported at the line of the test that
    # includes it, naming the header's own line.
    def _check_includes(self, path, origin, rule, origin_line, seen):
        for number, name in self.includes_of(path):
            line = number if origin_line is None else origin_line
            through = "" if origin_line is None else f"through {self.rel(path)}:{number}: "
            self.includes += origin_line is None
            target = self.resolve(path, name)
            if target is None:
                self.problems.append((origin, line, f'{through}#include "{name}": no such file'))
                continue
            target_rel = self.rel(target)
            if inside(target_rel, SUPPORT) and rule[0] != SUPPORT:
                if target not in seen:
                    seen.add(target)
                    self._check_includes(target, origin, rule, line, seen)
                continue
            ok, folder = self.allowed(rule, target_rel)
            if not ok:
                self.problems.append((origin, line, f'{through}#include "{name}": '
                                      f"{rule[0]} may not include {folder}"))

    def run(self):
        files = []
        for top_dir in SCANNED:
            for dirpath, dirnames, filenames in os.walk(os.path.join(self.root, top_dir)):
                dirnames[:] = sorted(d for d in dirnames if not d.startswith(".")
                                     and self.rel(os.path.join(dirpath, d)) not in SKIPPED)
                files += [os.path.join(dirpath, f) for f in sorted(filenames)
                          if f.endswith(SOURCE_SUFFIXES)]
        for path in files:
            self.check_file(path)
        return len(files)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=os.path.dirname(here), help="the repository")
    parser.add_argument("--table", help="the file holding the table (default: ROOT/README.md)")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    table = args.table or os.path.join(root, "README.md")
    try:
        layers = Layers(read_table(table), table)
    except TableError as e:
        print(f"layers: {e}", file=sys.stderr)
        return 2
    checker = Checker(root, layers)
    count = checker.run()
    for rel, line, message in sorted(checker.problems):
        print(f"{rel}:{line}: {message}" if line else f"{rel}: {message}")
    if checker.problems:
        print(f"layers: {len(checker.problems)} place(s) against the layer table in "
              f"{os.path.relpath(table, root)}", file=sys.stderr)
        return 1
    print(f"layers: {checker.includes} includes of {count} files follow the layer table")
    return 0


if __name__ == "__main__":
    sys.exit(main())
