#!/usr/bin/env python3
"""Writes the table of LowerCase.cpp from Python's Unicode data: the simple lower-case
mapping of every character, as runs of equal offset."""
import sys
import unicodedata

runs = []  # [first, last, step, offset]
for cp in range(0x110000):
    if 0xD800 <= cp <= 0xDFFF:
        continue
    lower = chr(cp).lower()
    if lower == chr(cp):
        continue
    # Only U+0130 has a longer full mapping; its simple mapping is the first character.
    offset = ord(lower[0]) - cp
    if runs:
        first, last, step, run_offset = runs[-1]
        gap = cp - last
        if run_offset == offset and gap in (1, 2) and (first == last or gap == step):
            runs[-1] = [first, cp, gap, offset]
            continue
    runs.append([cp, cp, 1, offset])

print(f"    // Unicode {unicodedata.unidata_version}: {{first, last, step, offset}}")
for first, last, step, offset in runs:
    print(f"    {{0x{first:04X}, 0x{last:04X}, {step}, {offset}}},")
