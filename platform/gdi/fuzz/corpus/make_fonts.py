#!/usr/bin/env python3
"""Writes the seed fonts of the font-file fuzz target: two small fonts of four glyphs (a TrueType
one with quadratic outlines and a composite glyph, a CFF one with cubic outlines), with the
tables the glyph layer reads (cmap, OS/2, hhea, hmtx, name, post).

Needs Debian's python3-fonttools. Run from any folder:
    /usr/bin/python3 platform/gdi/fuzz/corpus/make_fonts.py
"""
import os

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._g_l_y_f import GlyphComponent, Glyph

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'fontfile')
ORDER = ['.notdef', 'space', 'A', 'B', 'C']
CMAP = {0x20: 'space', 0x41: 'A', 0x42: 'B', 0x43: 'C', 0x4E00: 'B'}
METRICS = {'.notdef': (500, 50), 'space': (250, 0), 'A': (600, 20), 'B': (600, 60), 'C': (600, 60)}


def draw(pen, name):
    if name in ('space',):
        return
    if name == '.notdef':
        pen.moveTo((50, 0)); pen.lineTo((450, 0)); pen.lineTo((450, 700)); pen.lineTo((50, 700)); pen.closePath()
        return
    if name == 'A':
        pen.moveTo((20, 0)); pen.lineTo((300, 700)); pen.lineTo((580, 0)); pen.lineTo((480, 0))
        pen.lineTo((300, 480)); pen.lineTo((120, 0)); pen.closePath()
        return
    # B: a bowl, quadratic in TrueType, cubic in CFF.
    pen.moveTo((60, 0))
    pen.lineTo((60, 700))
    if isinstance(pen, T2CharStringPen):
        pen.curveTo((400, 700), (560, 600), (560, 350))
        pen.curveTo((560, 100), (400, 0), (300, 0))
    else:
        pen.qCurveTo((560, 700), (560, 350))
        pen.qCurveTo((560, 0), (300, 0))
    pen.closePath()


def start(tt):
    fb = FontBuilder(1000, isTTF=tt)
    fb.setupGlyphOrder(ORDER)
    fb.setupCharacterMap(CMAP)
    return fb


def finish(fb, family, file):
    """The tables every seed shares: metrics, names, OS/2 and post."""
    fb.setupHorizontalMetrics(METRICS)
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({'familyName': family, 'styleName': 'Regular'})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=900, usWinDescent=250)
    fb.setupPost()
    fb.save(os.path.join(HERE, file))


def truetype():
    fb = start(True)
    glyphs = {}
    for name in ORDER:
        if name == 'C':
            # A composite glyph: B by reference.
            g = Glyph()
            c = GlyphComponent()
            c.glyphName, c.x, c.y, c.flags = 'B', 0, 0, 0
            g.numberOfContours, g.components = -1, [c]
            glyphs[name] = g
            continue
        pen = TTGlyphPen(None)
        draw(pen, name)
        glyphs[name] = pen.glyph()
    fb.setupGlyf(glyphs)
    finish(fb, 'Fuzz Seed TT', 'seed-truetype.ttf')


def cff():
    fb = start(False)
    charStrings = {}
    for name in ORDER:
        pen = T2CharStringPen(METRICS[name][0], None)
        draw(pen, 'B' if name == 'C' else name)
        charStrings[name] = pen.getCharString()
    fb.setupCFF('FuzzSeedCFF', {'FullName': 'Fuzz Seed CFF'}, charStrings, {})
    finish(fb, 'Fuzz Seed CFF', 'seed-cff.otf')


if __name__ == '__main__':
    os.makedirs(HERE, exist_ok=True)
    truetype()
    cff()
