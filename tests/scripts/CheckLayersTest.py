#!/usr/bin/env python3
"""scripts/check-layers.py on small trees: what it lets through and what it names."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                      "check-layers.py")

TABLE = """# Fixture

<!-- layer table -->
| Folders | May include |
|---|---|
| `eng/low` | nothing |
| `eng/mid` | `eng/low` |
| `eng/top` | `eng/mid` (and so `eng/low`) |
| `game`, `rules` | `eng`, `game`, `rules` |
| `tests/support` | `game` |
<!-- end of layer table -->
"""

# Files every tree has; all of their includes follow the table.
GOOD = {
    "src/eng/low/A.h": "#pragma once\n#include <vector>\n",
    "src/eng/mid/B.h": '#include "eng/low/A.h"\n',
    "src/eng/top/C.cpp": '#include "eng/top/C.h"\n#include "eng/low/A.h"\n#include "C.h"\n',
    "src/eng/top/C.h": '// #include "game/G.h" is a comment\n',
    "src/game/G.h": '#include "rules/R.h"\n#include "eng/top/C.h"\n',
    "src/rules/R.h": '#include "game/G.h"\n',
    "tests/support/Fixture.h": '#include "eng/low/A.h"\n',
    "tests/support/GameFixture.h": '#include "game/G.h"\n',
    "tests/eng/low/LowTest.cpp": '#include "eng/top/C.h"\n#include "support/Fixture.h"\n',
    "tests/eng/EngFixture.h": '#include "eng/mid/B.h"\n',
    "tests/game/GameTest.cpp": '#include "eng/EngFixture.h"\n#include "support/GameFixture.h"\n',
}

# Each bad file, and what the check must say about it (location, words).
BAD = {
    "src/eng/low/Up.cpp": ('#include "eng/low/A.h"\n\n#include "eng/mid/B.h"\n',
                           [("src/eng/low/Up.cpp:3", "eng/low may not include eng/mid")]),
    "src/eng/top/Game.cpp": ('#include "game/G.h"\n',
                             [("src/eng/top/Game.cpp:1", "eng/top may not include game")]),
    "tests/eng/GameInEngineTest.cpp": (
        '#include "support/Fixture.h"\n#include "support/GameFixture.h"\n#include "game/G.h"\n',
        [("tests/eng/GameInEngineTest.cpp:2", "through tests/support/GameFixture.h"),
         ("tests/eng/GameInEngineTest.cpp:3", "tests/eng may not include game")]),
    "src/fresh/New.cpp": ('#include "eng/low/A.h"\n',
                          [("src/fresh/New.cpp", "src/fresh is in no row of the layer table")]),
    "src/eng/mid/Typo.cpp": ('#include "eng/low/Nope.h"\n',
                             [("src/eng/mid/Typo.cpp:1", '"eng/low/Nope.h": no such file')]),
}


def run_check(files, table=TABLE):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        with open(os.path.join(root, "README.md"), "w", encoding="utf-8") as f:
            f.write(table)
        done = subprocess.run([sys.executable, SCRIPT, "--root", root], capture_output=True,
                              text=True)
        return done.returncode, done.stdout.splitlines(), done.stderr


class CheckLayers(unittest.TestCase):
    def test_includes_that_follow_the_table_pass(self):
        code, out, err = run_check(GOOD)
        self.assertEqual(code, 0, out + [err])
        self.assertIn("follow the layer table", out[-1])

    def test_each_include_against_the_table_is_named_by_file_and_line(self):
        files = dict(GOOD)
        files.update({rel: text for rel, (text, _) in BAD.items()})
        code, out, err = run_check(files)
        self.assertEqual(code, 1, err)
        expected = [want for _, wants in BAD.values() for want in wants]
        self.assertEqual(len(out), len(expected), out)
        for location, words in expected:
            matching = [line for line in out
                        if line.startswith(location + ":") and words in line]
            self.assertEqual(len(matching), 1, f"{location} / {words} in {out}")
        self.assertIn("6 place(s) against the layer table", err)

    def test_a_row_naming_an_unknown_folder_is_refused(self):
        code, out, err = run_check(GOOD, TABLE.replace("| `eng/mid` | `eng/low` |",
                                                       "| `eng/mid` | `eng/lo` |"))
        self.assertEqual(code, 2, out)
        self.assertIn("eng/mid may include eng/lo, which is no folder of the table", err)


if __name__ == "__main__":
    unittest.main()
