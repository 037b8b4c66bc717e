#!/usr/bin/python3
# Writes the seeds of the body fuzz target: an empty drawing, a version-105 body with one graph
# element and an engraving record, and a version-115 body with a group of two.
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

def body(version, elements):
    b = head(1) + struct.pack("<i", version) + bytes(252)
    b += head(3) + struct.pack("<i", 1) + b"Black".ljust(32, b"\0") + struct.pack("<I", 0)
    b += head(10) + struct.pack("<i", 1) + bytes(108)
    entry = 74 if version >= 112 else 36
    b += head(4) + struct.pack("<i", 1) + (struct.pack("<i", 0) + b"Arial").ljust(entry, b"\0")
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
