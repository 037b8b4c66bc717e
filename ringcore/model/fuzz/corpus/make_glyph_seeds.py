#!/usr/bin/python3
"""Writes the seed of the glyph-outline walker made from real contours (run from this folder):
the DejaVu Sans contours of ../../tests/data/glyph_reference.txt ("single" lines), each as a
polygon of one B-spline record, then one polygon of a line record and a B-spline record."""
import os
import struct


def fixed(v):
    raw = int(round(v * 65536)) & 0xFFFFFFFF
    return struct.pack('<HH', raw & 0xFFFF, raw >> 16)


def point(x, y):
    return fixed(x) + fixed(y)


def polygon(start, records):
    body = b''.join(struct.pack('<HH', t, len(pts)) + b''.join(point(*p) for p in pts)
                    for t, pts in records)
    return struct.pack('<II', 16 + len(body), 24) + point(*start) + body


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    data = b''
    with open(os.path.join(here, '../../tests/data/glyph_reference.txt')) as f:
        for line in f:
            if not line.startswith('single '):
                continue
            v = line.split()[3:]
            start = (float(v[0]), float(v[1]))
            n = int(v[2])
            pts = [(float(v[3 + 2 * i]), float(v[4 + 2 * i])) for i in range(n)]
            data += polygon(start, [(2, pts)])
    data += polygon((0, 0), [(1, [(100, 0), (100, 50)]), (2, [(100, 100), (50, 100), (0, 100), (0, 50)])])
    with open(os.path.join(here, 'glyphbuffer', 'dejavu-contours'), 'wb') as out:
        out.write(data)


if __name__ == '__main__':
    main()
