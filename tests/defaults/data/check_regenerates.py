#!/usr/bin/env python3
"""Regenerates the shipped defaults files into a temporary folder and compares them byte for byte
with the committed ones; exits non-zero and names the first differing line when they differ."""

import os
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
DATA = os.path.join(ROOT, "data")
FILES = ("defaults.xml", "defaults.irish.xml")


def main():
    with tempfile.TemporaryDirectory() as out:
        run = subprocess.run([sys.executable, os.path.join(DATA, "defaults-src", "generate.py"),
                              "--out", out], capture_output=True, text=True)
        if run.returncode != 0:
            print(run.stderr, end="")
            return 1
        failed = 0
        for name in FILES:
            with open(os.path.join(DATA, name), "rb") as f:
                committed = f.read()
            with open(os.path.join(out, name), "rb") as f:
                fresh = f.read()
            if committed == fresh:
                print(f"{name}: identical ({len(fresh)} bytes)")
                continue
            failed += 1
            a, b = committed.split(b"\r\n"), fresh.split(b"\r\n")
            line = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
            print(f"{name}: differs from a fresh generation at line {line + 1}; "
                  f"run data/defaults-src/generate.py and commit the result")
        return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
