#!/usr/bin/python3
# Seeds of the textbody and wordlist fuzz targets: small text bodies of the current version
# (plain, two columns, transformed, along a curve, a continuation) and older character lists.
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))


def rec(code, show=None, value=b""):
    return struct.pack("<HH", code, code if show is None else show) + value.ljust(16, b"\0")


def run():
    # colour, align, font, char space, row space, slant, height, width, rotate, spares, border
    out = rec(4) + rec(3) + rec(5, value=struct.pack("<4h", 0, 0, 0, 0))
    out += rec(6) + rec(7) + rec(8) + rec(10, value=struct.pack("<d", 10.0))
    out += rec(11, value=struct.pack("<d", 10.0)) + rec(9) + rec(12) + rec(17) + rec(14)
    out += rec(15) + rec(16) + rec(13, value=struct.pack("<d", -10000.0))
    return out


def chars(text):
    return b"".join(rec(0x100 + ord(c)) for c in text)


def records(text):
    body = run() + chars(text) + run()
    return struct.pack("<i", len(body) // 20) + body


def plain(flags, columns, gap, text, matrix=None):
    b = struct.pack("<ii", flags, 1) + struct.pack("<4d", 0, 0, 80, 40) + struct.pack("<id", columns, gap)
    b += struct.pack("<ii", 0, -1 if matrix is None else 0)
    if matrix is not None:
        b += struct.pack("<9d", *matrix)
    return b + struct.pack("<i", 0) + records(text)


def curve(text):
    c = struct.pack("<4h", 1, 0, 0, 0) + struct.pack("<idd", 1, 0.0, 2.0) + struct.pack("<idd", 0, 0, 0)
    c += struct.pack("<idd", 0, 0, 0) + struct.pack("<i4d", 0, 0, 0, 10, 0) + struct.pack("<d", 0)
    c += struct.pack("<ii", 0, 0)
    assert len(c) == 120
    return struct.pack("<ii", 0x10, 1) + c + struct.pack("<ii", 0, -1) + struct.pack("<i", 0) + records(text)


seeds = {
    "textbody": {
        "plain": plain(0, 1, 0, "Sign"),
        "columns": plain(1, 2, 5, "Two\rcolumns of text"),
        "transformed": plain(2, 1, 0, "turned", [0, 1, 0, -1, 0, 0, 5, 5, 1]),
        "curve": curve("arc"),
        "continuation": struct.pack("<i", -1),
    },
    "wordlist": {
        "list": struct.pack("<h", 4) + run()[:40] + chars("AB"),
        "empty": struct.pack("<h", 0),
    },
}
for target, files in seeds.items():
    os.makedirs(os.path.join(here, "corpus", target), exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(here, "corpus", target, name), "wb") as f:
            f.write(data)
