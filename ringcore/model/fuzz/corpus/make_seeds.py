#!/usr/bin/python3
"""Writes the small seed records of the ring file fuzz targets (run from this folder)."""
import os
import struct


def fig(t, p0, p1, p2, p3, direction=0, last=None):
    b = struct.pack('<H', t)
    for p in (p0, p1, p2, p3):
        b += struct.pack('<dd', *p)
    b += struct.pack('<H', direction)
    if last is not None:
        b += struct.pack('<H', last)
    return b


Z = (0.0, 0.0)
line = fig(1, (1, 2), Z, Z, (3, 4), 0, 7)
circle = fig(6, (2, 0), Z, Z, (2, 0), 1, 0)
arc = fig(7, (2, 0), Z, Z, (0, 2), 0, 3)
bez = fig(13, (0, 0), (0, 1), (1, 1), (1, 0), 0, 9)


def u16(*v):
    return struct.pack('<%dH' % len(v), *v)


def i32(v):
    return struct.pack('<i', v)


seeds = {
    'ringfile_read': {
        'two_rings': u16(2, 2) + i32(1) + line + i32(1) + circle + u16(5, 0x1234),
        'empty': u16(0, 0),
        'mixed': u16(3, 1) + i32(2) + arc + bez + i32(-3) + i32(1) + line + u16(4),
    },
    'ringfile_load': {
        'with_words': u16(0, 2, 2) + u16(1) + line + u16(2) + arc + bez + u16(5, 6),
        'without_words': u16(1) + u16(2) + line + circle,
        'empty': u16(0, 0, 0),
    },
    'ringfile_loadold': {
        'old': u16(2) + u16(1) + line[:68] + u16(2) + fig(5, (2, 0), Z, Z, (2, 0), 1) + fig(14, Z, (1, 2), (3, 4), (5, 6)),
        'empty_ring': u16(2) + u16(0) + u16(1) + fig(6, (2, 0), Z, Z, (0, 2), 0),
    },
    # First byte: bit 0 the flag; the next two bytes the code; then the record.
    'ringfile_tuku': {
        'line_key': b'\x01AB' + u16(1, 0x4143, 5000, 5000, 55000, 30000, 0, 0),
        'circle_builtin': b'\x00AB' + u16(1, 0x5A3C ^ 6, 55000, 30000, 30000, 30000, 30000, 30000, 55000, 30000, 1, 0, 0),
        'bezier_two_rings': b'\x01AB' + u16(2, 0x414F, 5000, 5000, 5000, 55000, 55000, 55000, 55000, 5000, 0,
                                            0x4143, 1, 2, 3, 4, 0, 0),
    },
}

for target, files in seeds.items():
    os.makedirs(target, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(target, name), 'wb') as f:
            f.write(data)
