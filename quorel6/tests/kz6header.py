#!/usr/bin/env python3
"""Reads the 104-byte header of a Quorel6 drawing file and prints its fields, one "name=value"
line each, in file order. The layout is the reader's table of the drawing file: little-endian
fields at fixed offsets, the body from offset 104.

Usage: kz6header.py FILE        exit status 0, or 1 (with a reason on stderr) when FILE has no
                                such header
"""
import struct
import sys

# offset, struct format, name
FIELDS = [
    (0, "8s", "signature"),
    (8, "<I", "skipped"),
    (12, "<d", "page_left"),
    (20, "<d", "page_top"),
    (28, "<d", "page_right"),
    (36, "<d", "page_bottom"),
    (44, "<H", "grid_colour_index"),
    (46, "<d", "grid_x"),
    (54, "<d", "grid_y"),
    (62, "<H", "grid_style"),
    (64, "<d", "grid_point_x"),
    (72, "<d", "grid_point_y"),
    (80, "<I", "grid_option"),
    (84, "<I", "snap_switch"),
    (88, "<I", "snap_int"),
    (92, "<d", "snap_distance"),
    (100, "<I", "grid_shown"),
]
BODY_OFFSET = 104


def read_header(data):
    if len(data) < BODY_OFFSET:
        raise ValueError("shorter than the %d-byte header" % BODY_OFFSET)
    fields = {}
    for offset, fmt, name in FIELDS:
        (value,) = struct.unpack_from(fmt, data, offset)
        fields[name] = value
    if fields["signature"] != b"QUOREL6!":
        raise ValueError("no QUOREL6! signature")
    fields["signature"] = fields["signature"].decode("ascii")
    return fields


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    with open(argv[1], "rb") as f:
        data = f.read(BODY_OFFSET)
    try:
        fields = read_header(data)
    except ValueError as e:
        print("%s: %s" % (argv[1], e), file=sys.stderr)
        return 1
    for _, _, name in FIELDS:
        value = fields[name]
        print("%s=%s" % (name, repr(value) if isinstance(value, float) else value))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
