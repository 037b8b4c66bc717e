#!/usr/bin/python3
# Writes the seeds of the body fuzz target: an empty drawing, a version-105 body with one graph
# element and an engraving record, a version-115 body with a group of two, bodies of
# versions 111 and 115 holding several fonts, and a body whose pages of texts come in the order
# 2, 2, 5, 1.
import os, struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "body")
os.makedirs(here, exist_ok=True)

def head(t, v=12, n=256):
    return struct.pack("<iii", t, v, n)

def line(x0, y0, x1, y1):
    return struct.pack("<H2d32x2dHH", 1, x0, y0, x1, y1, 0, 0)

def rings():
    pts = [(0, 0), (10, 0), (10, 10)]
    figs = b"".join(line(*pts[k], *pts[(k + 1) % 3]) for k in range(3))
    return struct.pack("<HHi", 1, 0, 3) + figs

def font(kind, name, charset=0, codetype=0, langid=0, cell=(0, 0), langname=b""):
    return struct.pack("<i", kind) + name.ljust(32, b"\0") + struct.pack(
        "<IiihiI", 0, charset, codetype, langid, cell[0], cell[1]) + langname.ljust(16, b"\0")

ARIAL = [font(0, b"Arial")]

def body(version, elements, fonts=ARIAL):
    b = head(1) + struct.pack("<i", version) + bytes(252)
    b += head(3) + struct.pack("<i", 1) + b"Black".ljust(32, b"\0") + struct.pack("<I", 0)
    b += head(10) + struct.pack("<i", 1) + bytes(108)
    entry = 74 if version >= 112 else 36
    b += head(4) + struct.pack("<i", len(fonts)) + b"".join(f[:entry] for f in fonts)
    b += head(5) + struct.pack("<i", 1) + bytes(116)
    b += head(9) + bytes(32) + head(7) + bytes(84) + head(6, 0, 84)
    b += head(2) + struct.pack("<i", 0) + b"".join(elements) + struct.pack("<i", -1)
    return b + head(0, 12, 0)

def element(version, group, graves):
    e = struct.pack("<iiii", 1, 0, 0, 0)
    if version >= 109:
        e += struct.pack("<i", 1) + bytes(40)
    e += struct.pack("<i", group)
    e += struct.pack("<iiiiid", 14, 0, 1, 0, 0, 0.5) + rings() + struct.pack("<i", -1)
    if version >= 101:
        e += struct.pack("<i", len(graves)) + b"".join(graves)
    return e

def grave(version):
    g = struct.pack("<iihh", 1, 0, 4, 0)
    if version >= 103:
        g += struct.pack("<id", 1, 0.1)
    if version >= 104:
        g += struct.pack("<i", 1)
    if version >= 115:
        g += bytes(220)
    elif version >= 111:
        g += bytes(196)
    g += struct.pack("<i3d3d", 2, 0, 0, 1, 1, 1, 1)
    g += struct.pack("<iI", 1, 2) if version >= 115 else struct.pack("<iH", 1, 2)
    if version >= 106:
        g += struct.pack("<iH", 1, 1)
    g += struct.pack("<HH", 0, 0) + struct.pack("<i", 0)
    if version >= 113:
        g += struct.pack("<ii", 0, 0)
    g += struct.pack("<d", 0.5)
    if version >= 114:
        g += struct.pack("<i", 0)
    if version >= 115:
        g += struct.pack("<d", 10)
    return g

open(os.path.join(here, "empty.bin"), "wb").write(body(115, []))
open(os.path.join(here, "v105-engraved.bin"), "wb").write(body(105, [element(105, -1, [grave(105)])]))
open(os.path.join(here, "v115-group.bin"), "wb").write(
    body(115, [element(115, 1, [grave(115)]), element(115, 1, [])]))

FONTS = [font(0, b"DejaVu Sans", 178, 1, 1, (300, 200), b"Arabic"), font(0, b"Arial"),
         font(-1, b"Nowhere"), font(2, b"Song"), font(0, b"DejaVu Serif", 1)]
open(os.path.join(here, "v111-fonts.bin"), "wb").write(body(111, [element(111, -1, [])], FONTS))
open(os.path.join(here, "v115-fonts.bin"), "wb").write(body(115, [element(115, -1, [])], FONTS))

def text(flags, page):
    t = struct.pack("<ii4did", flags, 0, 0, 0, 50, 20, 1, 0)  # rectangle, columns, gap
    t += struct.pack("<ii9d", 0, 0, 1, 0, 0, 0, 1, 0, page, 2, 1)  # alignment, a transform
    return t + struct.pack("<ii", page, 0)  # page, no characters

def text_page(page):
    record = lambda kind: struct.pack("<iiii", kind, 0, 0, page) + bytes(44) + struct.pack("<i", -1)
    p = head(2) + struct.pack("<i", page)
    p += record(2) + text(0, page) + struct.pack("<i", 0)
    p += record(1) + struct.pack("<iiiiid", 14, page, 1, 1, 0, 0) + rings()
    p += struct.pack("<i", 0) + text(1, page) + struct.pack("<ii", -1, 0)
    return p + struct.pack("<i", -1)

pages = head(1) + struct.pack("<i", 115) + bytes(252)
pages += b"".join(text_page(p) for p in (2, 2, 5, 1)) + head(0, 12, 0)
open(os.path.join(here, "text-pages.bin"), "wb").write(pages)
