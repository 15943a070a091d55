#!/usr/bin/env python3
"""Writes output/AvrNames.inc: the names that avr-libc's <avr/io.h> and <avr/pgmspace.h> bring
into a C file, which the C outputs refuse as table names.

    displaycodes/tools/make_avr_names.py

docs/firmware.md builds with `-DDISPLAYCODES_PLACE=PROGMEM -include avr/pgmspace.h`, and a
firmware includes <avr/io.h> before the header: a table named PORTB, PGM_P or memcpy_P then
stops the build. The names are those of the installed avr-libc (Debian's avr-libc package, the
target's own library) as avr-gcc sees them, for every MCU that avr-gcc knows and has device
specs for, since the registers differ from one MCU to the next: the macros each header
defines beyond the compiler's own, and the functions, types, variables and enumeration
constants it declares (those that the compiler refuses to see declared again). A name of
<avr/io.h> is listed there; one that only <avr/pgmspace.h> brings (its own, and those of
<stddef.h>, which it includes) under it. Names that C reserves (a leading '_', or "__"
anywhere) and those of <stdint.h>, which the header includes itself, are left out: the
program refuses those already, as what they are.

Run it after avr-libc or avr-gcc changes (scripts/setup.sh installs both).
"""
import pathlib
import re
import subprocess
import tempfile

HERE = pathlib.Path(__file__).resolve().parent.parent
OUTPUT = HERE / "output" / "AvrNames.inc"
AVR_GCC = "avr-gcc"
HEADERS = ("avr/io.h", "avr/pgmspace.h")


def run(args, cwd):
    return subprocess.run(args, cwd=cwd, check=True, capture_output=True, text=True).stdout


def known_mcus():
    """The MCUs of avr-gcc's --target-help, without the architectures (avr5, avrxmega2, ...)."""
    text = run([AVR_GCC, "--target-help"], None)
    listed = text.split("Known MCU names:", 1)[1].split("\n\n", 1)[0]
    return [name for name in listed.split() if not name.startswith("avr")]


def macros(mcu, include, folder):
    args = [AVR_GCC, f"-mmcu={mcu}", "-E", "-dM", "empty.c"]
    if include:
        args[3:3] = ["-include", include]
    names = set()
    for line in run(args, folder).splitlines():
        if line.startswith("#define "):
            names.add(re.match(r"#define ([A-Za-z_][A-Za-z0-9_]*)", line).group(1))
    return names


# C's keywords, which the preprocessed text holds and which no declaration can take.
KEYWORDS = {
    "asm", "auto", "break", "case", "char", "const", "continue", "default", "do", "double",
    "else", "enum", "extern", "float", "for", "goto", "if", "inline", "int", "long", "register",
    "restrict", "return", "short", "signed", "sizeof", "static", "struct", "switch", "typedef",
    "typeof", "union", "unsigned", "void", "volatile", "while",
}


def declarations(mcu, include, folder):
    """The names a header declares at file scope (functions, types, variables, enumeration
    constants), as the compiler finds them: each identifier of the preprocessed header is
    declared again as an array of chars after it, which the compiler refuses exactly where
    the header has declared that name itself. A member's, a parameter's or a tag's name is
    free there, as it is for a table."""
    text = run([AVR_GCC, f"-mmcu={mcu}", "-E", "-P", "-include", include, "empty.c"], folder)
    candidates = sorted({word for word in re.findall(r"\b[A-Za-z_][A-Za-z0-9_]*\b", text)
                         if word not in KEYWORDS and not reserved(word)})
    probe = pathlib.Path(folder) / "probe.c"
    probe.write_text("".join(f"#undef {name}\nchar {name}[7919];\n" for name in candidates))
    result = subprocess.run([AVR_GCC, f"-mmcu={mcu}", "-include", include, "-fsyntax-only",
                             "probe.c"], cwd=folder, capture_output=True, text=True)
    refused = {int(line) for line in re.findall(r"^probe\.c:(\d+):\d+: error:", result.stderr,
                                                re.M)}
    return {candidates[(line - 1) // 2] for line in refused}


def reserved(name):
    return name.startswith("_") or "__" in name


def libc_version(folder):
    """avr-libc's version as its <avr/version.h> says, and Debian's package version where
    dpkg knows it."""
    text = run([AVR_GCC, "-mmcu=atmega328p", "-E", "-dM", "-include", "avr/version.h",
                "empty.c"], folder)
    version = re.search(r'#define __AVR_LIBC_VERSION_STRING__ "([^"]+)"', text).group(1)
    try:
        package = run(["dpkg-query", "-W", "-f=${Version}", "avr-libc"], None).strip()
        return f"{version} (Debian's avr-libc {package})"
    except (OSError, subprocess.CalledProcessError):
        return version


# A string literal's length that every C++ compiler takes (the standard's minimum, 65536).
PART_LIMIT = 65535


def split_in_parts(names):
    """The sorted names in runs of whole lines, each short enough for one string literal, of
    about the same length, so that the array pads little."""
    total = sum(len(name) + 1 for name in names)
    count = -(-total // PART_LIMIT)
    target = -(-total // count)
    parts = [[]]
    size = 0
    for name in names:
        if size + len(name) + 1 > target and len(parts) < count:
            parts.append([])
            size = 0
        parts[-1].append(name)
        size += len(name) + 1
    assert all(sum(len(name) + 1 for name in part) <= PART_LIMIT for part in parts)
    return parts


def main():
    mcus = []
    brought = {header: set() for header in HEADERS}
    stdint = set()  # what the header includes itself, whose names it refuses as <stdint.h>'s
    with tempfile.TemporaryDirectory() as folder:
        (pathlib.Path(folder) / "empty.c").write_text("")
        version = libc_version(folder)
        for mcu in known_mcus():
            try:
                own = macros(mcu, None, folder)
                found = {h: (macros(mcu, h, folder) - own) | declarations(mcu, h, folder)
                         for h in HEADERS}
            except subprocess.CalledProcessError:
                continue  # an MCU that avr-gcc names but that has no device specs here
            mcus.append(mcu)
            for header in HEADERS:
                brought[header] |= found[header]
            stdint |= (macros(mcu, "stdint.h", folder) - own) | declarations(mcu, "stdint.h",
                                                                             folder)
    io = sorted(name for name in brought["avr/io.h"] - stdint if not reserved(name))
    pgmspace = sorted(name for name in brought["avr/pgmspace.h"] - brought["avr/io.h"] - stdint
                      if not reserved(name))
    gcc = run([AVR_GCC, "-dumpversion"], None).strip()
    out = ["// Written by displaycodes/tools/make_avr_names.py; do not edit.",
           f"// avr-libc {version} with avr-gcc {gcc}, over the {len(mcus)} MCUs",
           "// that avr-gcc knows: the names <avr/io.h> brings into a C file, and those",
           "// <avr/pgmspace.h> brings besides, none of <stdint.h> and none reserved; each",
           "// followed by a line end, sorted by their bytes for a search by halves, in parts",
           "// that each fit a string literal, with their lengths.",
           ""]
    for variable, names in (("kAvrIoNames", io), ("kAvrPgmspaceNames", pgmspace)):
        parts = split_in_parts(names)
        width = max(sum(len(name) + 1 for name in part) for part in parts) + 1
        out.append(f"inline constexpr char {variable}[{len(parts)}][{width}] = {{")
        for part in parts:
            out.extend(f'    "{name}\\n"' for name in part)
            out.append("    ,")
        out.append("};")
        lengths = ", ".join(str(sum(len(name) + 1 for name in part)) for part in parts)
        out.append(f"inline constexpr std::size_t {variable}Lengths[{len(parts)}] = {{{lengths}}};")
        out.append("")
    OUTPUT.write_text("\n".join(out), encoding="utf-8")
    print(f"{len(mcus)} MCUs, {len(io)} names of <avr/io.h>, {len(pgmspace)} of <avr/pgmspace.h>")


if __name__ == "__main__":
    main()
