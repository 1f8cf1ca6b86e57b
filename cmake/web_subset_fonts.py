#!/usr/bin/env python3
"""Cuts the pack's TrueType fonts down to the characters the game can show, for the page.

usage: web_subset_fonts.py PACK OUT

Writes each PACK/fonts/*.ttf to OUT with the glyphs of every character of the language tables
(PACK/language/*.csv) and of printable ASCII, Latin-1, general punctuation and currency signs,
which numbers and the game's own short texts use. Outlines, hinting, kerning and layout features
of the kept glyphs are unchanged, so text looks as it does with the whole font. Needs fontTools
(Debian's python3-fonttools).
"""
import glob
import os
import sys

from fontTools import subset

ALWAYS = (
    set(range(0x20, 0x7F)) | set(range(0xA0, 0x100)) | set(range(0x2000, 0x2070)) | set(range(0x20A0, 0x20D0))
)


def shown_characters(pack):
    characters = set(ALWAYS)
    tables = sorted(glob.glob(os.path.join(pack, "language", "*.csv")))
    if not tables:
        sys.exit(f"web_subset_fonts.py: no language tables in {pack}/language")
    for table in tables:
        with open(table, encoding="utf-8-sig") as text:
            characters |= {ord(c) for c in text.read() if c.isprintable()}
    return characters


def main():
    pack, out = sys.argv[1:]
    characters = shown_characters(pack)
    os.makedirs(out, exist_ok=True)
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.recalc_timestamp = False
    for path in sorted(glob.glob(os.path.join(pack, "fonts", "*.ttf"))):
        font = subset.load_font(path, options)
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=characters)
        subsetter.subset(font)
        subset.save_font(font, os.path.join(out, os.path.basename(path)), options)


if __name__ == "__main__":
    main()
