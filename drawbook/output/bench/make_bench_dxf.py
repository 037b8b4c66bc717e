#!/usr/bin/python3
"""Writes an R2000 DXF file of at least the given number of text lines with ezdxf, cycling
through every entity kind the drawing import reads: make_bench_dxf.py <path> <lines>."""
import math, sys
import ezdxf

path, lines = sys.argv[1], int(sys.argv[2])
doc = ezdxf.new('R2000')
blk = doc.blocks.new('CELL')
blk.add_line((0, 0), (3, 1))
blk.add_circle((1, 1), 0.5)
msp = doc.modelspace()
# Entities of about 36 text lines on average; write until the estimate passes the target.
n = 0
k = 0
while n < lines:
    x, y = (k % 200) * 12.0, (k // 200) * 12.0
    kind = k % 8
    if kind == 0:
        msp.add_line((x, y), (x + 10, y + 5))
    elif kind == 1:
        msp.add_circle((x + 5, y + 5), 4)
    elif kind == 2:
        msp.add_arc((x + 5, y + 5), 4, 10, 200)
    elif kind == 3:
        msp.add_ellipse((x + 5, y + 5), major_axis=(4, 1), ratio=0.5, start_param=0.3, end_param=4.0)
    elif kind == 4:
        msp.add_lwpolyline([(x, y, 0, 0, 0.5), (x + 8, y), (x + 8, y + 8), (x, y + 8)], format='xyseb', close=True)
    elif kind == 5:
        msp.add_polyline2d([(x, y), (x + 4, y + 6), (x + 8, y)])
    elif kind == 6:
        msp.add_open_spline([(x, y), (x + 2, y + 6), (x + 6, y + 6), (x + 8, y)])
    else:
        msp.add_blockref('CELL', (x, y))
    k += 1
    if k % 500 == 0:
        doc.saveas(path)
        n = sum(1 for _ in open(path))
doc.saveas(path)
print(k)
