#!/usr/bin/env python3
"""Runs the scene generators into a temporary folder and fails when a file they write differs
from the one checked in (or is not checked in at all).

    python3 tests/scripts/check_generated.py [SOURCE_ROOT]

The checked-in scenes, prefabs and timelines are the generators' output: an edit to one of them
by hand, or a generator change whose output was not written back, shows here.
"""

import difflib
import os
import subprocess
import sys
import tempfile

GENERATORS = ["scripts/gameplay_scene.py", "scripts/gameplay_modes.py"]


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
    problems = []
    for script in GENERATORS:
        with tempfile.TemporaryDirectory(prefix="tidefang-generated-") as out:
            # -B: no bytecode caches left in the source tree.
            run = subprocess.run([sys.executable, "-B", os.path.join(root, script), "--out", out],
                                 capture_output=True, text=True)
            if run.returncode != 0:
                problems.append("%s failed (exit %d):\n%s" % (script, run.returncode, run.stderr))
                continue
            written = sorted(os.path.relpath(os.path.join(d, f), out) for d, _, files in os.walk(out) for f in files)
            if not written:
                problems.append("%s wrote nothing under --out" % script)
            for rel in written:
                with open(os.path.join(out, rel), encoding="utf-8") as f:
                    fresh = f.read()
                try:
                    with open(os.path.join(root, rel), encoding="utf-8") as f:
                        checked_in = f.read()
                except FileNotFoundError:
                    problems.append("%s writes %s, which is not checked in" % (script, rel))
                    continue
                if fresh != checked_in:
                    diff = difflib.unified_diff(checked_in.splitlines(), fresh.splitlines(), "checked in: " + rel,
                                                "from " + script, n=0, lineterm="")
                    lines = list(diff)
                    shown = "\n".join(line[:300] for line in lines[:12])
                    more = "\n  ... (%d more diff lines)" % (len(lines) - 12) if len(lines) > 12 else ""
                    problems.append("%s differs from what %s writes (run the script and commit its output):\n%s%s"
                                    % (rel, script, shown, more))
            print("%s: %d files compared" % (script, len(written)))
    for p in problems:
        print("FAIL: " + p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
