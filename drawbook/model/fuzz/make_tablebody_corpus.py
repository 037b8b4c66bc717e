#!/usr/bin/python3
# Writes the seeds of the table body fuzz target: a new 1 x 1 table (888 bytes), the same with a
# matrix, a 2 x 3 table with a merged cell, and broken pools (an index at the capacity, a cycle,
# a negative count, next fresh beyond the capacity, data ending in the cell list). contents.bin,
# a table with two texts in a cell, is written by the model tests' fixture and kept as it is.
import os, struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "tablebody")
os.makedirs(here, exist_ok=True)

def line_set(kind, lines, units, width=0.0, styles=None):
    # One part per line unless styles gives a line's parts as (length, type) pairs.
    parts, heads = [None], []
    for k in range(lines):
        runs = (styles or {}).get(k, [(units, 1)])
        heads.append(len(parts))
        for n, (length, t) in enumerate(runs):
            nxt = len(parts) + 1 if n + 1 < len(runs) else 0
            parts.append((length, t, nxt))
    cap = max(16, (len(parts) + 15) // 16 * 16)
    b = struct.pack("<iHHHi", kind, units, cap, len(parts), lines) + b"".join(struct.pack("<i", h) for h in heads)
    b += struct.pack("<i", 0)
    for k in range(cap):
        if 1 <= k < len(parts):
            length, t, nxt = parts[k]
            b += struct.pack("<iiidi", length, t, 0, width, nxt)
        else:
            b += bytes(24)
    return b

def table(widths, heights, hz, vt, matrix=None, cells=b""):
    b = struct.pack("<idddd", 0, 10.0, 20.0, sum(widths), sum(heights))
    if matrix:
        b += struct.pack("<i", 0) + struct.pack("<9d", *matrix)
    else:
        b += struct.pack("<i", -1)
    b += struct.pack("<i", len(widths)) + struct.pack("<%dd" % len(widths), *widths)
    b += struct.pack("<i", len(heights)) + struct.pack("<%dd" % len(heights), *heights)
    return b + hz + vt + cells + struct.pack("<i", -1)

one = table([20.0], [10.0], line_set(1, 2, 1), line_set(2, 2, 1))
assert len(one) == 888
seeds = {
    "new1x1.bin": one,
    "matrix.bin": table([20.0], [10.0], line_set(1, 2, 1), line_set(2, 2, 1), matrix=[1, 0.25, 0, 0, 1, 0, 5, 6, 1]),
    # Columns 0..1 of row 0 merged: vertical line 1 invisible in row 0.
    "merged.bin": table([20.0, 15.0, 5.0], [10.0, 8.0], line_set(1, 3, 3, 0.3),
                        line_set(2, 4, 2, 0.3, {1: [(1, 0), (1, 1)]})),
}
hz = 40 + 24
def patch(data, at, fmt, value):
    return data[:at] + struct.pack(fmt, value) + data[at + struct.calcsize(fmt):]
seeds["head_at_capacity.bin"] = patch(one, hz + 14, "<i", 16)
seeds["cycle.bin"] = patch(one, hz + 26 + 24 + 20, "<i", 1)
seeds["negative_count.bin"] = patch(one, hz + 10, "<i", -3)
seeds["fresh_beyond.bin"] = patch(one, hz + 8, "<H", 17)
seeds["ends_in_cells.bin"] = one[:-4] + struct.pack("<iii", 2, 0, 0)
for name, data in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
