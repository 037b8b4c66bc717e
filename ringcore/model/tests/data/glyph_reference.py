#!/usr/bin/python3
"""Writes glyph_reference.txt: per character the contours of the font's own outline, as the
glyph outline tests expect them.

For each character: the code the suite passes (a byte, or lead * 256 + trail in GBK), its glyph
index in the font, the number of contours and the signed area of each contour in font units
(counter-clockwise positive, y up), in the font's contour order, composites decomposed.

Then single contours of DejaVu Sans whose explicit on-curve points are at most two with a straight
segment between them, written as a native polygon of one B-spline record (the form a rasteriser
gives when it packs a run of curve points into one record): the start point, the record's points
(the last one on the curve, as in every record; a straight closing segment left implicit) in font
units, and the contour's signed area as fonttools draws it.

Needs python3-fonttools; run it again only when the Debian font packages change:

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
        elif current is None:
            # A contour of control points only starts with its curve (no moveTo).
            current = AreaPen()
            getattr(current, op)(*args)
        elif op in ("closePath", "endPath"):
            current.closePath()
            areas.append(current.value)
            current = None
        else:
            getattr(current, op)(*args)
    return areas


# (character, contour index): no on-curve point, one, and two joined by a straight segment.
SINGLE_RECORD = [(0x0ED1, 0), (0x0563, 0), (0x0553, 0)]


def single_record(font, code, contour):
    glyf = font["glyf"]
    glyph = glyf[font.getBestCmap()[code]]
    coords, ends, flags = glyph.getCoordinates(glyf)
    first = 0 if contour == 0 else ends[contour - 1] + 1
    pts = [tuple(coords[i]) for i in range(first, ends[contour] + 1)]
    on = [bool(flags[i] & 1) for i in range(first, ends[contour] + 1)]
    n = len(pts)
    ons = [i for i in range(n) if on[i]]
    if not ons:
        # The start is the implied point between the last and the first control point.
        start = ((pts[-1][0] + pts[0][0]) / 2, (pts[-1][1] + pts[0][1]) / 2)
        record = pts + [start]
    elif len(ons) == 1:
        k = ons[0]
        start = pts[k]
        record = pts[k + 1:] + pts[:k] + [start]
    else:
        a, b = ons
        if (b + 1) % n == a:
            a, b = b, a
        assert (a + 1) % n == b, "the two on-curve points must be neighbours"
        # From b round to a, then the straight segment a -> b closes the contour.
        start = pts[b]
        record = [pts[(b + 1 + i) % n] for i in range((a - b) % n)]
    assert all(not on[pts.index(p)] for p in record[:-1])
    name = font.getBestCmap()[code]
    return start, record, contour_areas(font.getGlyphSet(), name)[contour]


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
    out.write("# single <code hex> <contour> <start x> <start y> <points> <x y of each point> <area>\n")
    font = TTFont(DEJAVU)
    for code, contour in SINGLE_RECORD:
        start, record, area = single_record(font, code, contour)
        out.write("single %x %d %s %s %d %s %.6f\n" % (
            code, contour, "%.10g" % start[0], "%.10g" % start[1], len(record),
            " ".join("%.10g %.10g" % p for p in record), area))


if __name__ == "__main__":
    main()
