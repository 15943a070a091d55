#!/usr/bin/env python3
"""Writes the built-in tables of displaycodes' core from the project's data.

    displaycodes/tools/make_tables.py

- roms/RomData.inc: the three character ROMs from data/roms/*.tsv, each code's text, status
  and compatibility form (NFKC), so a look-up needs no Unicode library at run time;
- text/UnicodeData.inc: the NFKC and NFKD forms and the canonical compositions that can lead
  to a character some ROM or the custom font shows; nothing else is kept; and the ranges of
  characters that a diagnostic shows as their code point, since quoted they would not read as
  themselves;
- lcd/FallbackData.inc: for the letters of the Latin, Greek and Cyrillic blocks, the same
  letter in the other case and the base letter without marks, the converter's last resorts;
- roms/GlyphData.inc: the dots of every code of A00 and A02 from data/glyphs/*.tsv, which the
  preview draws (their licence, data/glyphs/LICENSE-wokwi-elements, goes with them).

Run it after changing a table; the core test checks the built-in ROMs and glyphs against the TSV
files.
"""
import pathlib
import unicodedata

HERE = pathlib.Path(__file__).resolve().parent.parent
ROMS = [("Cyrillic", "hd44780_cyrillic"), ("A00", "hd44780_a00"), ("A02", "hd44780_a02")]
GLYPHS = [("A00", "hd44780_a00_glyphs"), ("A02", "hd44780_a02_glyphs")]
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


# Where the other case and the base letter are looked for: the Latin, Greek and Cyrillic blocks.
# The letterlike and full-width forms reach these letters through NFKC first.
SCRIPT_BLOCKS = [
    (0x0000, 0x024F),  # Basic Latin, Latin-1 Supplement, Latin Extended-A and -B
    (0x0250, 0x02AF),  # IPA Extensions, whose letters pair with capitals of Latin Extended-B
    (0x0370, 0x03FF),  # Greek and Coptic
    (0x0400, 0x052F),  # Cyrillic, Cyrillic Supplement
    (0x1C80, 0x1C8F),  # Cyrillic Extended-C
    (0x1D00, 0x1DBF),  # Phonetic Extensions and their Supplement
    (0x1E00, 0x1EFF),  # Latin Extended Additional (Vietnamese, Welsh, ...)
    (0x1F00, 0x1FFF),  # Greek Extended
    (0x2C60, 0x2C7F),  # Latin Extended-C
    (0x2DE0, 0x2DFF),  # Cyrillic Extended-A
    (0xA640, 0xA69F),  # Cyrillic Extended-B
    (0xA720, 0xA7FF),  # Latin Extended-D
    (0xAB30, 0xAB6F),  # Latin Extended-E
]

# Letters whose mark is drawn into them, so that the canonical decomposition keeps them whole,
# each with the letter it reads as once the stroke, bar, dot or descender is gone. Letters of
# their own (eth, thorn, kra, eng, the hooked African letters, Cyrillic straight u) are not marks
# on another letter and stay out.
UNSPLIT_BASE_LETTERS = {
    # Latin: a stroke or bar through the letter
    "Ø": "O", "ø": "o",
    "Đ": "D", "đ": "d",
    "Ħ": "H", "ħ": "h",
    "Ł": "L", "ł": "l",
    "Ŧ": "T", "ŧ": "t",
    "Ƀ": "B", "ƀ": "b",
    "Ɨ": "I", "ɨ": "i",
    "Ƚ": "L", "ƚ": "l",
    "Ƶ": "Z", "ƶ": "z",
    "Ǥ": "G", "ǥ": "g",
    "Ⱥ": "A", "ⱥ": "a",
    "Ȼ": "C", "ȼ": "c",
    "Ⱦ": "T", "ⱦ": "t",
    "Ɇ": "E", "ɇ": "e",
    "Ɉ": "J", "ɉ": "j",
    "Ɍ": "R", "ɍ": "r",
    "Ɏ": "Y", "ɏ": "y",
    # Latin: the dot taken away or put beside
    "ı": "i", "ȷ": "j",
    "Ŀ": "L", "ŀ": "l",
    # Cyrillic: the upturn of Ukrainian ghe, the strokes and descenders of the Turkic and
    # Tajik alphabets
    "Ґ": "Г", "ґ": "г",
    "Ғ": "Г", "ғ": "г",
    "Җ": "Ж", "җ": "ж",
    "Ҙ": "З", "ҙ": "з",
    "Қ": "К", "қ": "к",
    "Ҟ": "К", "ҟ": "к",
    "Ң": "Н", "ң": "н",
    "Ҫ": "С", "ҫ": "с",
    "Ҭ": "Т", "ҭ": "т",
    "Ұ": "Ү", "ұ": "ү",
    "Ҳ": "Х", "ҳ": "х",
    "Ҷ": "Ч", "ҷ": "ч",
}


def in_script_blocks(point):
    return any(first <= point <= last for first, last in SCRIPT_BLOCKS)


def script_letters():
    for first, last in SCRIPT_BLOCKS:
        for point in range(first, last + 1):
            if unicodedata.category(chr(point)).startswith("L"):
                yield chr(point)


def other_cases():
    """A capital's simple lowercase and a small letter's simple uppercase, where that is one
    other letter of the blocks. Titlecase digraphs (ǅ) have no single other case; a mapping to
    more than one character (ß to SS) is none."""
    pairs = []
    for c in script_letters():
        category = unicodedata.category(c)
        other = c.lower() if category == "Lu" else c.upper() if category == "Ll" else c
        if len(other) == 1 and other != c and in_script_blocks(ord(other)):
            pairs.append((ord(c), ord(other)))
    return pairs


def base_letters():
    """The first character of a letter's canonical decomposition, where the rest are marks,
    then the list above: for a letter it keeps whole, or for what the decomposition left."""
    for letter, base in UNSPLIT_BASE_LETTERS.items():
        assert unicodedata.normalize("NFD", letter) == letter, letter
        assert unicodedata.category(letter) == unicodedata.category(base), letter
    table = []
    for c in script_letters():
        decomposed = unicodedata.normalize("NFD", c)
        base = None
        if len(decomposed) > 1 and all(unicodedata.category(m) == "Mn" for m in decomposed[1:]):
            base = decomposed[0]
        base = UNSPLIT_BASE_LETTERS.get(base or c, base)
        if base is not None:
            assert base != c and unicodedata.category(base).startswith("L"), c
            table.append((ord(c), ord(base)))
    return table


# Marks that a diagnostic shows by code point, as they would join the quote before them: the
# combining diacritical marks, those for symbols, the half marks and the kana voicing marks.
UNQUOTED_MARKS = [(0x0300, 0x036F), (0x20D0, 0x20FF), (0xFE20, 0xFE2F), (0x3099, 0x309A)]


def unquotable(point):
    """Whether a diagnostic shows a character as its code point: no graphic character (the
    controls, format characters, surrogates, private use, noncharacters and unassigned code
    points), a separator that shows nothing or a plain space, a combining mark above, or a
    variation selector or Hangul filler, which show nothing alone."""
    c = chr(point)
    category = unicodedata.category(c)
    if category in ("Cc", "Cf", "Cs", "Co", "Cn", "Zl", "Zp") or (category == "Zs" and c != " "):
        return True
    if any(first <= point <= last for first, last in UNQUOTED_MARKS):
        return True
    name = unicodedata.name(c, "")
    return "VARIATION SELECTOR" in name or (name.startswith("HANGUL") and name.endswith("FILLER"))


def unquotable_ranges():
    ranges = []
    for point in range(0x110000):
        if not unquotable(point):
            continue
        if ranges and ranges[-1][1] == point - 1:
            ranges[-1][1] = point
        else:
            ranges.append([point, point])
    return ranges


def read_glyphs(stem):
    """Eight rows of five dots for each code, bit 4 the leftmost, row 7 the cursor line."""
    lines = (HERE / "data" / "glyphs" / f"{stem}.tsv").read_text(encoding="utf-8").splitlines()
    assert lines[0].split("\t") == ["code"] + [f"row{r}" for r in range(8)], lines[0]
    glyphs = []
    for number, line in enumerate(lines[1:]):
        fields = line.split("\t")
        assert len(fields) == 9 and int(fields[0], 16) == number, line
        rows = [int(field, 16) for field in fields[1:]]
        assert all(0 <= row <= 0x1F for row in rows), line
        glyphs.append(rows)
    assert len(glyphs) == 256
    return glyphs


def write_glyphs():
    out = ["// Written by displaycodes/tools/make_tables.py from data/glyphs/*.tsv; do not edit.",
           "// The dots of A00 and A02 under the MIT licence of data/glyphs/LICENSE-wokwi-elements:",
           "// Copyright (c) 2020 Uri Shaked.", ""]
    for name, stem in GLYPHS:
        out.append(f"inline constexpr std::array<GlyphRows, 256> k{name}Glyphs{{{{")
        for code, rows in enumerate(read_glyphs(stem)):
            out.append("    {{" + ", ".join(f"0x{row:02X}" for row in rows) + f"}}}}, // 0x{code:02X}")
        out.append("}};")
        out.append("")
    (HERE / "roms" / "GlyphData.inc").write_text("\n".join(out), encoding="utf-8")


def main():
    write_glyphs()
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
    (HERE / "roms" / "RomData.inc").write_text("\n".join(out), encoding="utf-8")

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
    out.append(f"// Unicode {unicodedata.unidata_version}: what a diagnostic shows as its code point "
               "(make_tables.py's unquotable).")
    out.append("inline constexpr CodeRange kUnquotable[] = {")
    for first, last in unquotable_ranges():
        out.append(f"    {{0x{first:04X}, 0x{last:04X}}},")
    out.append("};")
    out.append("")
    (HERE / "text" / "UnicodeData.inc").write_text("\n".join(out), encoding="utf-8")

    out = ["// Written by displaycodes/tools/make_tables.py; do not edit.",
           f"// Unicode {unicodedata.unidata_version}: letters of the Latin, Greek and Cyrillic blocks.",
           ""]
    for name, table in (("kOtherCases", other_cases()), ("kBaseLetters", base_letters())):
        assert table == sorted(table), name  # searched by halving
        out.append(f"inline constexpr LetterPair {name}[] = {{")
        for point, other in table:
            out.append(f"    {{0x{point:04X}, 0x{other:04X}}},")
        out.append("};")
        out.append("")
    (HERE / "lcd" / "FallbackData.inc").write_text("\n".join(out), encoding="utf-8")


if __name__ == "__main__":
    main()
