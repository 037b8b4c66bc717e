#!/usr/bin/python3
"""Writes glyph_reference.txt: per character the contours of the font's own outline, as the
glyph outline tests expect them.

For each character: the code the suite passes (a byte, or lead * 256 + trail in GBK), its glyph
index in the font, the number of contours and the signed area of each contour in font units
(counter-clockwise positive, y up), in the font's contour order, composites decomposed. Needs python3-fonttools;
run it again only when the Debian font packages change:

    /usr/bin/python3 glyph_reference.py > glyph_reference.txt
"""
import sys

from fontTools.pens.areaPen import AreaPen
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.ttLib import TTCollection, TTFont

DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
WQY = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"

# (face name, charset the test selects, code page of that charset, characters as bytes)
FACES = [
    ("DejaVu Sans", 0, "cp1252", DEJAVU, 0,
     [b"A", b"B", b"O", b"Q", b"R", b"S", b"a", b"e", b"g", b"k", b"8", b"&", b"@", b"%", b"$",
      b"\xe9", b"\xc5"]),
    ("WenQuanYi Micro Hei", 134, "gbk", WQY, 0,
     [b"\xb0\xa1", b"\xd6\xd0", b"\xb9\xfa", b"\xbb\xd8", b"\xd4\xb2", b"\xa3\xc1", b"\x81\x40",
      b"\xfd\x88"]),
]


def contour_areas(glyph_set, name):
    pen = DecomposingRecordingPen(glyph_set)
    glyph_set[name].draw(pen)
    areas = []
    current = None
    for op, args in pen.value:
        if op == "moveTo":
            current = AreaPen()
            current.moveTo(*args)
        elif op in ("closePath", "endPath"):
            current.closePath()
            areas.append(current.value)
            current = None
        else:
            getattr(current, op)(*args)
    return areas


def main():
    out = sys.stdout
    out.write("# glyph outlines of the fonts themselves, written by glyph_reference.py\n")
    out.write("# face <name> | charset <n> | upem <n>\n")
    out.write("# glyph <code hex> <glyph index> <contours> <signed area of each contour, font units, y up>\n")
    for face, charset, codec, path, index, chars in FACES:
        font = TTCollection(path).fonts[index] if path.endswith(".ttc") else TTFont(path)
        assert font["name"].getDebugName(1) == face, font["name"].getDebugName(1)
        cmap = font.getBestCmap()
        glyph_set = font.getGlyphSet()
        out.write("face %s | charset %d | upem %d\n" % (face, charset, font["head"].unitsPerEm))
        for raw in chars:
            text = raw.decode(codec)
            assert len(text) == 1
            code = raw[0] if len(raw) == 1 else raw[0] * 256 + raw[1]
            name = cmap[ord(text)]
            areas = contour_areas(glyph_set, name)
            out.write("glyph %x %d %d %s\n" % (code, font.getGlyphID(name), len(areas),
                                                " ".join("%.6f" % a for a in areas)))


if __name__ == "__main__":
    main()
