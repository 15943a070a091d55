#!/usr/bin/env python3
"""Lists the functions longer than a limit in clang-formatted C++ files.

    scripts/function-length.py [--limit N] FILE...

A function is a definition whose head ends in ") {" (or a qualifier or trailing return type and
"{") and whose body ends at the first "}" at the indent of the head's first line: the layout
clang-format gives every function. Its length counts the lines from the head's first line to
the closing brace, lambdas inside included. Exits 1 when a function is longer than the limit
(60 by default), printing "file:line: name: N lines (limit L)" for each.
"""

import argparse
import re
import sys

HEAD_END = re.compile(r"\)\s*(const\s*)?(noexcept\s*)?(override\s*)?(->\s*[\w:<>,*&\s]+)?\{$")
NOT_A_FUNCTION = re.compile(
    r"^(if|else|for|while|do|switch|case|catch|try|return|namespace|struct|class|union|enum)\b"
    r"|^[}{]")
NAME = re.compile(r"(operator\s*\S+?|[~A-Za-z_][\w:~]*)\s*\(")


def head_start(lines, last):
    """The first line of the head that ends at `last`: back over the lines it continues."""
    first = last
    while first > 0:
        previous = lines[first - 1].strip()
        if (not previous or previous.endswith((";", "{", "}", "*/", ":")) or
                previous.startswith(("//", "#", "*"))):
            break
        first -= 1
    return first


def long_functions(path, limit):
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    found = []
    for last, line in enumerate(lines):
        if not HEAD_END.search(line.rstrip()):
            continue
        first = head_start(lines, last)
        head = " ".join(l.strip() for l in lines[first:last + 1])
        # Initializers, lambdas and control statements end in ") {" too.
        if NOT_A_FUNCTION.search(head) or re.search(r"=|\]\s*\(", head.split("(")[0]) \
                or re.search(r"\]\s*\(", head):
            continue
        name = NAME.search(head)
        if name is None:
            continue
        indent = len(lines[first]) - len(lines[first].lstrip())
        closing = " " * indent + "}"
        for j in range(last + 1, len(lines)):
            if lines[j].rstrip() in (closing, closing + ";"):
                if j - first + 1 > limit:
                    found.append((first + 1, name.group(1), j - first + 1))
                break
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--limit", type=int, default=60)
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    failed = False
    for path in args.files:
        for line, name, length in long_functions(path, args.limit):
            print(f"{path}:{line}: {name}: {length} lines (limit {args.limit})")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
