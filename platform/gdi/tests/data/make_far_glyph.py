#!/usr/bin/env python3
"""Writes far-glyph.ttf: a font of 16 units to the em whose "A" has a point 30,000 units away, as a
damaged font may have, and an ordinary square "B".

Needs Debian's python3-fonttools:  /usr/bin/python3 platform/gdi/tests/data/make_far_glyph.py
"""
import os

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

fb = FontBuilder(16, isTTF=True)
fb.setupGlyphOrder(['.notdef', 'A', 'B'])
fb.setupCharacterMap({0x41: 'A', 0x42: 'B'})
glyphs = {}
for name in ('.notdef', 'A', 'B'):
    pen = TTGlyphPen(None)
    if name == 'A':
        pen.moveTo((0, 0)); pen.lineTo((30000, 30000)); pen.lineTo((8, 0)); pen.closePath()
    elif name == 'B':
        pen.moveTo((2, 0)); pen.lineTo((2, 10)); pen.lineTo((12, 10)); pen.lineTo((12, 0)); pen.closePath()
    glyphs[name] = pen.glyph()
fb.setupGlyf(glyphs)
fb.setupHorizontalMetrics({'.notdef': (16, 0), 'A': (16, 0), 'B': (16, 2)})
fb.setupHorizontalHeader(ascent=13, descent=-3)
fb.setupNameTable({'familyName': 'Far Glyph', 'styleName': 'Regular'})
fb.setupOS2(sTypoAscender=13, sTypoDescender=-3, usWinAscent=13, usWinDescent=3)
fb.setupPost()
fb.save(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'far-glyph.ttf'))
