#!/usr/bin/env python3
"""Writes the seeds of the drawing-file reader's fuzz target into corpus/docreader/: a minimal
drawing (header, version chunk, empty colour table, end chunk, no guide lines), the same with
guide lines, a version-101 body without them, and short and foreign files. The seed
"twoshapes.kz6" is a file the program saved after shapes were drawn in it on Xvfb."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus", "docreader")


def header(page=(0.0, 0.0, 2100.0, 2970.0)):
    h = b"QUOREL6!" + struct.pack("<I", 0)
    h += struct.pack("<4d", *page)
    h += struct.pack("<H2dH2dI", 15, 50.0, 50.0, 1, 1050.0, 1485.0, 0)
    h += struct.pack("<IId", 0, 0, 5.0)
    h += struct.pack("<I", 0)
    assert len(h) == 104
    return h


def chunk(kind, value, length):
    return struct.pack("<3i", kind, value, length)


def body(version):
    b = chunk(1, 12, 256) + struct.pack("<i", version) + bytes(252)
    b += chunk(3, 12, 256) + struct.pack("<i", 0)
    b += chunk(0, 12, 0)
    return b


def guide_lines(horizontal, vertical):
    g = struct.pack("<H", len(horizontal)) + b"".join(struct.pack("<d", v) for v in horizontal)
    g += struct.pack("<H", len(vertical)) + b"".join(struct.pack("<d", v) for v in vertical)
    return g


def main():
    os.makedirs(OUT, exist_ok=True)
    seeds = {
        "minimal.kz6": header() + body(115) + guide_lines([], []),
        "guidelines.kz6": header() + body(115) + guide_lines([10.0, 20.0], [5.5]),
        "version101.kz6": header() + body(101),
        "headeronly.kz6": header(),
        "foreign.kz6": b"BM" + bytes(60),
    }
    for name, data in seeds.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
