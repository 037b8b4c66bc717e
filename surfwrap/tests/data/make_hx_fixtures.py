#!/usr/bin/env python3
"""Writes the HX font fixtures of the reader tests (run from this folder):
songti.hxw  word file, font name "songti.hxw", values 24/26, glyphs at slots 0, 2465, 2466
symbols.hxs sequence file, values 16/18, glyphs 1 to 40
latin.hxa   ASCII sequence file, values 8/16, glyphs at slots 33 to 126
Each glyph's plain record is hxformat.sample_record(slot)."""
import sys
sys.dont_write_bytecode = True
import hxformat  # noqa: E402

word = {s: hxformat.sample_record(s) for s in (0, 2465, 2466)}
open('songti.hxw', 'wb').write(hxformat.build('word', 24, 26, word, 2467, b'songti.hxw'))
seq = {s: hxformat.sample_record(s) for s in range(1, 41)}
open('symbols.hxs', 'wb').write(hxformat.build('seq', 16, 18, seq, 41))
asc = {s: hxformat.sample_record(s) for s in range(33, 127)}
open('latin.hxa', 'wb').write(hxformat.build('ascseq', 8, 16, asc, 128))
