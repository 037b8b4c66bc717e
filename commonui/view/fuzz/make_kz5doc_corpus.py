#!/usr/bin/python3
# Older-format documents (".kz5"), written field by field from the format's tables: the seeds of
# the kz5doc fuzz target and the fixtures of the reader's tests. (corpus/kz5doc/slowoutline, an
# input the fuzz target found, is kept beside them.)
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
SIGNATURE = b"KZ5 DRAWING FILE"  # string 44046 of commonuirc


def header(page=(0.0, 0.0, 300.0, 200.0), grid_index=3, vspace=10.0, hspace=12.5, style=1,
           origin=(5.0, 6.0), option=0x81, snap=2.5, shown=1):
    h = struct.pack("<I", 0x12345678) + struct.pack("<4d", *page)
    h += struct.pack("<H2dH2d", grid_index, vspace, hspace, style, *origin)
    h += struct.pack("<BBB", option, 0xAA, 0xBB) + struct.pack("<d", snap) + struct.pack("<B", shown)
    assert len(h) == 84
    return SIGNATURE + h


def figure(kind, points):
    pts = list(points) + [(0.0, 0.0)] * (4 - len(points))
    return struct.pack("<H", kind) + b"".join(struct.pack("<2d", *p) for p in pts) + struct.pack("<H", 0)


def line(a, b):
    return figure(1, [a, a, b, b])  # P0 start, P3 end


def graph(kind, relation, rings, page=0, code=1, colour=2, second=0, width=0.0):
    body = struct.pack("<6H", kind, relation, page, code, colour, second)[:12] + struct.pack("<d", width)
    body += struct.pack("<H", len(rings))
    for ring in rings:
        body += struct.pack("<H", len(ring)) + b"".join(ring)
    return body


def square(x, y, size):
    c = [(x, y), (x + size, y), (x + size, y + size), (x, y + size)]
    return [line(c[i], c[(i + 1) % 4]) for i in range(4)]


def fonts(*names):
    out = b""
    for kind, name in names:
        out += struct.pack("<hH", kind, len(name)) + name
    return out + struct.pack("<h", -5)


def rec(code, value=b""):
    return struct.pack("<HH", code, code) + value.ljust(16, b"\0")


def characters(text, font=0):
    body = rec(5, struct.pack("<4h", font, font, font, -1)) + rec(10, struct.pack("<d", 10.0))
    body += rec(11, struct.pack("<d", 10.0))
    for b in text:
        body += rec(0x100 + b)
    return struct.pack("<h", len(body) // 20) + body


def plain(text, rect=(10.0, 10.0, 90.0, 50.0), page=0, matrix=None, switch=-1):
    b = struct.pack("<H", 0) + struct.pack("<4d", *rect) + struct.pack("<Hd", 1, 2.0)
    b += struct.pack("<h", switch if matrix is None else max(switch, 0))
    if matrix is not None:
        b += struct.pack("<9d", *matrix)
    return b + struct.pack("<H", page) + characters(text)


def along(text, relation, page=0):
    b = struct.pack("<H", 0x10) + struct.pack("<4h", 0, 1, 0, 2) + struct.pack("<BBh", 0, 5, relation)
    return b + struct.pack("<h", -1) + struct.pack("<H", page) + characters(text)


GRAPH_END = struct.pack("<H", 17)
TEXT_END = struct.pack("<H", 0xFFFF)
# A line, a circle, a quarter arc and a Bezier piece: P0 start, P1 centre, P2 focus, P3 end for
# the ellipse kinds.
curves = [line((0, 0), (40, 0)), figure(5, [(30, 20), (20, 20), (20, 20), (30, 20)]),
          figure(6, [(30, 20), (20, 20), (20, 20), (20, 30)]),
          figure(14, [(0, 0), (10, 10), (20, 10), (30, 0)])]
turn = [0.0, 1.0, 0.0, -1.0, 0.0, 0.0, 5.0, 5.0, 1.0]
seeds = {
    # Only the three end marks: page and grid change, nothing is added.
    "empty": header() + b"GRH" + GRAPH_END + b"TXT" + fonts() + TEXT_END,
    # Figure kinds of the older numbering.
    "figures": header() + b"GRH" + graph(4, 1, [curves]) + GRAPH_END + b"TXT" + fonts() + TEXT_END,
    # Two graphs (relation numbers 7 and 9), text on the second, and two plain texts: one without
    # a matrix (switch -1), one with (switch 0).
    "texts": header() + b"GRH" + graph(2, 7, [square(0, 0, 10)]) + graph(2, 9, [square(100, 50, 20)], page=0)
    + GRAPH_END + b"TXT" + fonts((0, b"Arial"), (1, b"Song"))
    + along(b"arc", 9) + plain(b"flat") + plain(b"turned", matrix=turn, switch=0) + TEXT_END,
    # A face name of 32 bytes ends the font table: no text is read.
    "longfont": header() + b"GRH" + GRAPH_END + b"TXT" + fonts((0, b"A" * 32)) + plain(b"lost") + TEXT_END,
    # The longest face name accepted, 31 bytes.
    "font31": header() + b"GRH" + GRAPH_END + b"TXT" + fonts((0, b"B" * 31)) + plain(b"kept") + TEXT_END,
    # A wrong first tag is consumed; the text section is read behind it.
    "wrongtag": header() + b"GRX" + b"TXT" + fonts((0, b"Arial")) + plain(b"read") + TEXT_END,
    # A figure count far beyond the bytes left ends the reading there. The refused ring data reads
    # "TXT" and a text section: it must not be taken for one.
    "hugecount": header() + b"GRH" + graph(2, 1, [square(0, 0, 10)]) + struct.pack("<6Hd", 2, 2, 0, 1, 0, 0, 0.0)
    + b"TXT" + fonts() + plain(b"ghost") + TEXT_END,
    # A graph whose point or line width is no drawing's length ends the reading there.
    "farpoint": header() + b"GRH" + graph(2, 1, [square(0, 0, 10)]) + graph(2, 2, [square(0, 0, 1e300)])
    + GRAPH_END + b"TXT" + fonts() + plain(b"after") + TEXT_END,
    "widewidth": header() + b"GRH" + graph(2, 1, [square(0, 0, 10)]) + graph(2, 2, [square(0, 0, 10)], width=3e11)
    + GRAPH_END + b"TXT" + fonts() + plain(b"after") + TEXT_END,
    # No end marks: the file ends each section.
    "noend": header() + b"GRH" + graph(2, 1, [square(0, 0, 10)]),
}
os.makedirs(os.path.join(here, "corpus", "kz5doc"), exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(here, "corpus", "kz5doc", name), "wb") as f:
        f.write(data)
