#!/usr/bin/env python3
"""Writes src/platform/NearestLetters.h: for every character Windows-1252 lacks, the nearest
Windows-1252 letters, taken from the Unicode character database that python3 carries
(unicodedata), so that a name from a UTF-8 or UTF-16 file stays readable ("Płońsk" -> "Plonsk").

    python3 src/platform/make_nearest_letters.py > src/platform/NearestLetters.h

The table is committed: every build, on Linux and on Windows, uses the same bytes whatever
Unicode version the machine's python3 knows.

How a character is brought down, in order:
  - a combining mark is dropped (the reader first tries to put it on the letter before it);
  - an invisible format character (zero-width space, word joiner, byte-order mark) is dropped;
  - otherwise its compatibility decomposition (NFKD): each base character must itself be in
    Windows-1252 or come down by the rules below, and each combining mark is put on the letter
    before it when Windows-1252 has the result ("ễ" -> "ê"), else dropped ("ő" -> "o");
  - a letter without a decomposition by its name: "LATIN SMALL LETTER D WITH STROKE" -> "d",
    "LATIN SMALL LETTER DOTLESS I" -> "i", "LATIN CAPITAL LETTER SHARP S" -> "SS";
  - a dash -> "-", a space -> " ", an apostrophe-like modifier letter -> "'".
A character none of these brings down to at most four bytes stays out of the table (the reader
writes "?"), and so does one that would come down to a control character, a "," or a ";",
which would change how a line splits into fields.
"""

import re
import sys
import unicodedata

MOST_BYTES = 4
FORBIDDEN = set(",;") | {chr(c) for c in range(0x20)} | {"\x7f"}


def windows1252_chars():
    chars = {}
    for b in range(256):
        try:
            c = bytes([b]).decode("cp1252")
        except UnicodeDecodeError:
            c = chr(b)  # the five holes stand for the C1 controls of the same value
        chars[c] = b
    return chars


CP1252 = windows1252_chars()

LETTER_WITH = re.compile(r"^LATIN (CAPITAL|SMALL) LETTER ([A-Z]{1,2}) WITH ")
DOTLESS = re.compile(r"^LATIN (CAPITAL|SMALL) LETTER DOTLESS ([A-Z])$")
SHARP_S = re.compile(r"^LATIN (CAPITAL|SMALL) LETTER SHARP S$")


def cased(case, letters):
    return letters.upper() if case == "CAPITAL" else letters.lower()


def by_name(c):
    """A base character that has no decomposition, brought down by what it is."""
    if c in CP1252:
        return c
    name = unicodedata.name(c, "")
    category = unicodedata.category(c)
    m = LETTER_WITH.match(name)
    if m:
        letters = cased(m.group(1), m.group(2))
        if len(letters) == 2:  # "AE WITH ...", "OE WITH ..."
            letters = {"AE": "Æ", "ae": "æ", "OE": "Œ", "oe": "œ"}.get(letters)
        return letters
    m = DOTLESS.match(name)
    if m:
        return cased(m.group(1), m.group(2))
    if SHARP_S.match(name):
        return "SS" if name.startswith("LATIN CAPITAL") else "ß"
    if category == "Pd":
        return "-"
    if category == "Zs":
        return " "
    if category == "Lm" and ("APOSTROPHE" in name or "TURNED COMMA" in name
                             or "REVERSED COMMA" in name):
        return "'"
    return None


def compose(letters, mark):
    """`letters` with `mark` put on its last letter, when Windows-1252 has the result."""
    if not letters:
        return None
    composed = unicodedata.normalize("NFC", letters[-1] + mark)
    if len(composed) == 1 and composed in CP1252:
        return letters[:-1] + composed
    return None


def nearest(c):
    category = unicodedata.category(c)
    if category in ("Mn", "Me", "Cf"):
        return ""
    decomposition = unicodedata.normalize("NFKD", c)
    if decomposition == c:
        return by_name(c)
    out = ""
    for d in decomposition:
        if unicodedata.category(d) in ("Mn", "Me"):
            out = compose(out, d) or out
            continue
        base = by_name(d)
        if base is None:
            return None
        out += base
    if category != "Zs" and out.strip() == "":
        return None  # a spacing accent is no letter
    return out


def table():
    entries = []
    for cp in range(0x80, 0x110000):
        if 0xD800 <= cp <= 0xDFFF:
            continue
        c = chr(cp)
        if c in CP1252:
            continue
        letters = nearest(c)
        if letters is None or any(ch in FORBIDDEN for ch in letters):
            continue
        encoded = bytes(CP1252[ch] for ch in letters)
        if len(encoded) > MOST_BYTES:
            continue
        mark = unicodedata.category(c) in ("Mn", "Me")
        entries.append((cp, encoded, mark))
    return entries


def compositions():
    """A Windows-1252 letter followed by a combining mark that Windows-1252 has composed."""
    entries = []
    for mark_cp in range(0x300, 0x110000):
        mark = chr(mark_cp)
        if unicodedata.category(mark) not in ("Mn", "Me"):
            continue
        for base, byte in CP1252.items():
            if not base.isalpha():
                continue
            composed = compose(base, mark)
            if composed and composed != base:
                entries.append((mark_cp, byte, CP1252[composed]))
    return sorted(entries)


def c_char(byte):
    if 0x20 < byte < 0x7F and chr(byte) not in "'\\":
        return "'%s'" % chr(byte)
    return "'\\x%02X'" % byte


def main():
    out = sys.stdout
    out.write(
        "#pragma once\n\n"
        "// Generated by src/platform/make_nearest_letters.py from the Unicode character database\n"
        "// (Unicode %s); do not edit. To regenerate:\n"
        "//     python3 src/platform/make_nearest_letters.py > src/platform/NearestLetters.h\n\n"
        "#include <cstdint>\n\n"
        "namespace passerelle::text::nearest {\n\n"
        "// A character Windows-1252 lacks and the Windows-1252 bytes nearest to it (none for a\n"
        "// combining mark or an invisible character, which are dropped), sorted by code point. A\n"
        "// character that is not here has no near letter.\n"
        "struct Letters {\n"
        "    char32_t cp;\n"
        "    std::uint8_t size;\n"
        "    bool mark; // a combining mark, which belongs to the character before it\n"
        "    char bytes[%d];\n"
        "};\n\n" % (unicodedata.unidata_version, MOST_BYTES))
    out.write("// clang-format off\n")
    entries = table()
    out.write("inline constexpr Letters kLetters[%d] = {\n" % len(entries))
    for cp, encoded, mark in entries:
        out.write("    {0x%04X, %d, %s, {%s}},\n" % (
            cp, len(encoded), "true" if mark else "false",
            ", ".join(c_char(b) for b in encoded) or "0"))
    out.write("};\n// clang-format on\n\n")

    comps = compositions()
    out.write(
        "// A combining mark after a Windows-1252 letter that, with it, is another Windows-1252\n"
        "// letter (\"e\" and U+0301 make \"\\xE9\"), sorted by mark then letter.\n"
        "struct Composition {\n"
        "    char32_t mark;\n"
        "    unsigned char letter;\n"
        "    unsigned char composed;\n"
        "};\n\n")
    out.write("// clang-format off\n")
    out.write("inline constexpr Composition kCompositions[%d] = {\n" % len(comps))
    for mark, base, composed in comps:
        out.write("    {0x%04X, 0x%02X, 0x%02X},\n" % (mark, base, composed))
    out.write("};\n// clang-format on\n\n")
    out.write("} // namespace passerelle::text::nearest\n")


if __name__ == "__main__":
    main()
