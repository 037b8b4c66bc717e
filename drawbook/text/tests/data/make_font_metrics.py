#!/usr/bin/python3
# Writes font_metrics.txt from the fonts themselves through fontTools: per font the ascent and
# descent at a cell height of 512 (OS/2 win metrics, rounded half up), the advances of the
# bytes 32 to 126 and of a few GBK characters (hmtx scaled to the cell, unrounded), and per
# sample character its contour count and signed area (y up) at that scale.
#   /usr/bin/python3 make_font_metrics.py > font_metrics.txt
import math
from fontTools.ttLib import TTFont
from fontTools.pens.areaPen import AreaPen
from fontTools.pens.recordingPen import DecomposingRecordingPen

FONTS = [
    ("DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "Ag%@&"),
    ("WenQuanYi Micro Hei", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "啊汉字中国永Ag"),
]


def half_up(v):
    return int(math.floor(v + 0.5))


for face, path, samples in FONTS:
    font = TTFont(path, fontNumber=0)
    os2 = font["OS/2"]
    win = os2.usWinAscent + os2.usWinDescent
    scale = 512.0 / win
    ascent = half_up(512.0 * os2.usWinAscent / win)
    cmap = font.getBestCmap()
    hmtx = font["hmtx"]
    glyphs = font.getGlyphSet()
    print("font|%s|%d|%d" % (face, ascent, 512 - ascent))
    for code in range(32, 127):
        name = cmap.get(code)
        if name:
            print("advance|%s|%d|%.4f" % (face, code, hmtx[name][0] * scale))
    for ch in samples:
        name = cmap[ord(ch)]
        area = AreaPen(glyphs)
        glyphs[name].draw(area)
        rec = DecomposingRecordingPen(glyphs)
        glyphs[name].draw(rec)
        contours = sum(1 for op, _ in rec.value if op == "closePath" or op == "endPath")
        gbk = ch.encode("gbk")
        code = gbk[0] << 8 | gbk[1] if len(gbk) == 2 else gbk[0]
        print("glyph|%s|%d|%d|%.6f|%.4f" % (face, code, contours, area.value * scale * scale,
                                            hmtx[name][0] * scale))
