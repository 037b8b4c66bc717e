#!/usr/bin/python3
# Writes the seeds of the 2005 body fuzz target: bodies of the versions whose layouts differ
# (engraving data from 101 to 199 with its fields by version, the 44-byte block from 109, the
# border block from 200, path data above 201), each with the table chunks, an unknown chunk, two
# pages, a group and, from 200 on, a text with a font-change record.
import os, struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "body")
os.makedirs(here, exist_ok=True)

def head(t, v=12, n=256):
    return struct.pack("<iii", t, v, n)

def line(x0, y0, x1, y1):
    return struct.pack("<H2d32x2dHH", 1, x0, y0, x1, y1, 0, 0)

def rings(pts):
    figs = b"".join(line(*pts[k], *pts[(k + 1) % len(pts)]) for k in range(len(pts)))
    return struct.pack("<HHi", 1, 0, len(pts)) + figs

TRIANGLE = [(0, 0), (10, 0), (10, 10)]

def font(kind, name, charset=1):
    return struct.pack("<i", kind) + name.ljust(32, b"\0") + struct.pack(
        "<IiihiI", 0, charset, 0, 0, 0, 0) + bytes(16)

FONTS = [font(0, b"Arial"), font(0, b"DejaVu Sans"), font(1, b"Song", 936)]

def grave(v):
    g = struct.pack("<iihh", 1, 0, 4, 0)
    if v >= 103:
        g += struct.pack("<id", 1, 0.1)
    if v >= 104:
        g += struct.pack("<i", 1)
    if v >= 115:
        g += bytes(220)
    elif v >= 111:
        g += bytes(196)
    g += struct.pack("<i3d3d", 2, 0, 0, 1, 1, 1, 1)
    g += struct.pack("<iI", 1, 2) if v >= 115 else struct.pack("<iH", 1, 2)
    if v >= 106:
        g += struct.pack("<iH", 1, 1)
    g += rings(TRIANGLE) + struct.pack("<iH", 1, 3)
    if v >= 113:
        g += struct.pack("<i", 1) + line(0, 0, 1, 1) + struct.pack("<i", 0)
    g += struct.pack("<d", 0.5)
    if v >= 114:
        g += struct.pack("<i", 0)
    if v >= 115:
        g += struct.pack("<d", 10.0)
    return g

def path(v):
    if v <= 201:
        return b""
    return struct.pack("<i", 0) + rings([(0, 0), (4, 0), (4, 4)])

def record(v, settype, flags, group, page, body):
    e = struct.pack("<iiii", settype, flags, 1, page)
    if v >= 200:
        e += struct.pack("<11i", 1, 2, *range(9))
    elif v >= 109:
        e += bytes(44)
    e += struct.pack("<i", group) + body
    if 101 <= v <= 199:
        e += struct.pack("<i", 1) + grave(v)
    return e + path(v)

def graph(page):
    return struct.pack("<iiiiid", 14, page, 1, 1, 0, 0.5) + rings(TRIANGLE) + struct.pack("<i", -1)

def text(page):
    t = struct.pack("<ii", 0, 1) + struct.pack("<4did", 0, 0, 50, 20, 1, 0) + struct.pack("<iii", 0, -1, page)
    recs = struct.pack("<HH4h8x", 5, 0, 1, 1, 1, 1)
    for c in b"AB":
        recs += struct.pack("<HH2d", 0x100 | c, c, 0, 0)
    return t + struct.pack("<i", 3) + recs

def body(v):
    b = head(1) + struct.pack("<i", v) + bytes(252)
    if v >= 200:
        b += head(3) + bytes(28) + struct.pack("<I", 0xFFFFFF) + bytes(24)
        b += struct.pack("<i4x3I", 3, 0xFF, 0xFF00, 0xFF0000) + bytes(253 * 4)
    else:
        b += head(3) + struct.pack("<i", 1) + b"Black".ljust(32, b"\0") + struct.pack("<I", 0)
        b += head(10) + struct.pack("<i", 1) + bytes(108)
        b += head(5) + struct.pack("<i", 1) + bytes(116)
        b += head(9) + bytes(32) + head(7) + bytes(84)
    b += head(4) + struct.pack("<i", len(FONTS)) + b"".join(FONTS)
    b += head(8, 3, 40) + head(6, 1, 4 + 74 * len(FONTS))
    page0 = record(v, 1, 3, -1, 0, graph(0))
    if v >= 200:
        page0 += record(v, 2, 0, -1, 0, text(0))
    page1 = record(v, 1, 0, 1, 1, graph(1)) + record(v, 1, 0, 1, 1, graph(1)) + record(v, 1, 0, -1, 1, graph(1))
    b += head(2) + struct.pack("<i", 0) + page0 + struct.pack("<i", -1)
    b += head(2) + struct.pack("<i", 1) + page1 + struct.pack("<i", -1)
    return b + head(0, 12, 0)

for v in (101, 104, 106, 111, 114, 115, 200, 201, 207):
    with open(os.path.join(here, "v%d.bin" % v), "wb") as f:
        f.write(body(v))
