#!/usr/bin/env python3
"""Writes the seeds of the HX font reader fuzz targets into corpus/<target>/ (run from this
folder). A seed is a 2-byte little-endian code or slot, a name length byte, the font name and a
font file built by ../tests/data/hxformat.py."""
import os
import struct
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'data'))
import hxformat  # noqa: E402


def seed(target, name, code, font_name, data):
    folder = os.path.join('corpus', target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(struct.pack('<HB', code, len(font_name)) + font_name + data)


rec = hxformat.sample_record
# Word files: slot 0 (a code below the symbol rows) and slot 1 beside it.
word = hxformat.build('word', 24, 26, {0: rec(0) + rec(1)}, 2, b'FUZZ.HXW')
seed('hxword', 'slot0', 0x0041, b'FUZZ.HXW', word)
seed('hxword', 'lowercase-name', 0x0041, b'fuzz.hxw', word)
seed('hxword', 'empty-slot', 0x0041, b'OTHER', hxformat.build('word', 1, 2, {}, 1, b'OTHER'))
seed('hxkrword', 'slot0', 0x0041, b'FUZZ.HXW', word)
seed('hxkrword', 'empty', 0x21DA, b'K', hxformat.build('word', 3, 4, {0: rec(9)}, 1, b'K'))
# Sequence files.
seq = hxformat.build('seq', 16, 18, {s: rec(s) for s in range(1, 6)}, 6)
seed('hxseq', 'glyph3', 3, b'', seq)
seed('hxseq', 'glyph5', 5, b'', seq)
seed('hxseq', 'wrong-kind', 0, b'', word)
asc = hxformat.build('ascseq', 8, 16, {s: rec(s) for s in range(33, 40)}, 40)
seed('hxascseq', 'slot33', 33, b'', asc)
seed('hxascseq', 'slot39', 39, b'', asc)
seed('hxascseq', 'empty-slot', 2, b'', asc)
