#!/usr/bin/env python3
"""Fails on a test of a build that lacks one program label and one kind label, or has others.

    scripts/check-test-labels.py <ctest> <build folder> <programs> <kinds>

The programs and kinds are comma-separated, as cmake/ProjectOptions.cmake lists them; the test
test_labels runs this over its own build.
"""
import json
import subprocess
import sys


def labels_of(test):
    for prop in test.get("properties", []):
        if prop["name"] == "LABELS":
            return prop["value"]
    return []


def main():
    if len(sys.argv) != 5:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    ctest, build, programs, kinds = sys.argv[1:]
    programs = set(programs.split(","))
    kinds = set(kinds.split(","))
    listing = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"], check=True,
                             capture_output=True, text=True).stdout
    tests = json.loads(listing)["tests"]
    if not tests:
        print(f"{build}: ctest lists no tests")
        return 1
    failed = False
    for test in tests:
        labels = labels_of(test)
        if (len(labels) != 2 or len(programs.intersection(labels)) != 1 or
                len(kinds.intersection(labels)) != 1):
            print(f"{test['name']}: labels {labels}, not one program and one kind")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
