#!/usr/bin/env python3
"""Draws the graph-library trees' image strip into suite/English/commonuitree.bmp: four 16 x 16
images on white (the transparent colour): a closed folder, an open folder, a document and a
selected document. Change the strokes here and run the script again."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "suite", "English", "commonuitree.bmp")
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
YELLOW = (224, 192, 0)
PALE = (255, 240, 160)
GREY = (128, 128, 128)
BLUE = (0, 0, 160)

W, H = 64, 16
px = [[WHITE] * W for _ in range(H)]


def dot(x, y, c):
    if 0 <= x < W and 0 <= y < H:
        px[y][x] = c


def box(x0, y0, x1, y1, c, fill=None):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            edge = x in (x0, x1) or y in (y0, y1)
            if edge:
                dot(x, y, c)
            elif fill is not None:
                dot(x, y, fill)


# 0: closed folder
box(1, 4, 14, 13, BLACK, YELLOW)
box(1, 2, 6, 4, BLACK, YELLOW)
# 1: open folder: the back, and the front leaf tilted open
box(17, 4, 30, 13, BLACK, YELLOW)
box(17, 2, 22, 4, BLACK, YELLOW)
for y in range(7, 14):
    for x in range(19 + (13 - y) // 2, 31):
        dot(x, y, PALE)
for x in range(19, 31):
    dot(x, 13, BLACK)
# 2: document with lines of text
box(36, 1, 45, 14, BLACK, WHITE)
for y in (4, 7, 10):
    for x in range(38, 44):
        dot(x, y, GREY)
# 3: selected document: the same on blue
box(52, 1, 61, 14, BLACK, BLUE)
for y in (4, 7, 10):
    for x in range(54, 60):
        dot(x, y, WHITE)

row = (W * 3 + 3) & ~3
data = b""
for y in range(H - 1, -1, -1):
    r = b"".join(bytes((b, g, rr)) for (rr, g, b) in px[y])
    data += r + bytes(row - len(r))
head = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
with open(OUT, "wb") as f:
    f.write(head + info + data)
