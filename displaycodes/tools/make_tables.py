#!/usr/bin/env python3
"""Writes the built-in tables of displaycodes' core from the project's data.

    displaycodes/tools/make_tables.py

- convert/RomData.inc: the three character ROMs from data/roms/*.tsv, each code's text, status
  and compatibility form (NFKC), so a look-up needs no Unicode library at run time;
- convert/UnicodeData.inc: the NFKC and NFKD forms and the canonical compositions that can lead
  to a character some ROM or the custom font shows; nothing else is kept.

Run it after changing a table; the core test checks the built-in ROMs against the TSV files.
"""
import pathlib
import unicodedata

HERE = pathlib.Path(__file__).resolve().parent.parent
ROMS = [("Cyrillic", "hd44780_cyrillic"), ("A00", "hd44780_a00"), ("A02", "hd44780_a02")]
STATUS = {"settled": "Settled", "reading": "Reading", "blank": "Blank", "doubtful": "Doubtful"}


def literal(text):
    if not text:
        return 'U""'
    return 'U"' + "".join(f"\\U{ord(c):08X}" if ord(c) > 0x7E or ord(c) < 0x20 or c in '"\\?'
                          else c for c in text) + '"'


def read_rom(stem):
    lines = (HERE / "data" / "roms" / f"{stem}.tsv").read_text(encoding="utf-8").splitlines()
    assert lines[0].split("\t")[:4] == ["code", "char", "unicode", "status"], lines[0]
    cells = []
    for number, line in enumerate(lines[1:]):
        code, char, points, status = line.split("\t")[:4]
        assert int(code, 16) == number, line
        text = "".join(chr(int(p[2:], 16)) for p in points.split()) if points else ""
        assert text == char, line
        cells.append((text, STATUS[status]))
    assert len(cells) == 256
    return cells


def main():
    roms = [(name, read_rom(stem)) for name, stem in ROMS]
    shown = set()
    out = ["// Written by displaycodes/tools/make_tables.py from data/roms/*.tsv; do not edit.",
           f"// Unicode {unicodedata.unidata_version}.", ""]
    for name, cells in roms:
        out.append(f"inline constexpr std::array<RomCell, 256> k{name}Cells{{{{")
        for code, (text, status) in enumerate(cells):
            folded = unicodedata.normalize("NFKC", text)
            if status in ("Settled", "Reading"):
                shown.update(text)
                shown.update(folded)
            folded_literal = literal(folded) if folded != text else 'U""'
            out.append(f"    {{{literal(text)}, RomStatus::{status}, {folded_literal}}}, // 0x{code:02X}")
        out.append("}};")
        out.append("")
    (HERE / "convert" / "RomData.inc").write_text("\n".join(out), encoding="utf-8")

    # Letters a custom glyph may exist for, besides what the ROMs show.
    reachable = set(shown)
    reachable.update(chr(c) for c in range(0x20, 0x7F))
    reachable.update(chr(c) for c in range(0xA0, 0x250))
    reachable.update(chr(c) for c in range(0x370, 0x530))
    reachable.update(chr(c) for c in range(0x2000, 0x2400))

    nfkc, nfkd, compositions = [], [], []
    for point in range(0x110000):
        if 0xD800 <= point <= 0xDFFF:
            continue
        c = chr(point)
        kc = unicodedata.normalize("NFKC", c)
        kd = unicodedata.normalize("NFKD", c)
        if kc != c and all(p in reachable for p in kc):
            nfkc.append((point, kc))
        if kd != kc and all(p in reachable for p in kd):
            nfkd.append((point, kd))
        d = unicodedata.normalize("NFD", c)
        if c in reachable and len(d) == 2 and unicodedata.normalize("NFC", d) == c:
            compositions.append((ord(d[0]), ord(d[1]), point))
    compositions.sort()

    out = ["// Written by displaycodes/tools/make_tables.py; do not edit.",
           f"// Unicode {unicodedata.unidata_version}: only forms that can reach a shown character.",
           ""]
    for name, table in (("kCompatibilityForms", nfkc), ("kCompatibilityDecompositions", nfkd)):
        out.append(f"inline constexpr Fold {name}[] = {{")
        for point, text in table:
            out.append(f"    {{0x{point:04X}, {literal(text)}}},")
        out.append("};")
        out.append("")
    out.append("inline constexpr Composition kCompositions[] = {")
    for base, mark, composed in compositions:
        out.append(f"    {{0x{base:04X}, 0x{mark:04X}, 0x{composed:04X}}},")
    out.append("};")
    out.append("")
    (HERE / "convert" / "UnicodeData.inc").write_text("\n".join(out), encoding="utf-8")


if __name__ == "__main__":
    main()
