#!/usr/bin/env python3
"""Draws the 16 x 15 button strips of the graph-library editor's toolbars as 4-bit BMPs.

Without arguments it writes clipbench's own strips beside this script (toolbars 128, 136, 219
and 143); with --commonui FOLDER it writes the node bar (176) and zoom bar (1000) strips of
commonui's resource library into FOLDER. Each button is a framed tile with a small mark of its
own; run it again after changing a picture."""
import os
import struct
import sys

W, H = 16, 15
GREY, BLACK, WHITE, BLUE, YELLOW, RED, GREEN = 7, 0, 15, 4, 11, 12, 10
PAL = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
       (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
       (255, 0, 255), (0, 255, 255), (255, 255, 255)]
# 3 x 5 digits for the marks.
DIGITS = ["111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001",
          "111100111001111", "111100111101111", "111001001001001", "111101111101111", "111101111001111"]


def strip(marks):
    n = len(marks)
    img = [[GREY] * (W * n) for _ in range(H)]

    def put(b, x, y, c):
        if 0 <= x < W and 0 <= y < H:
            img[y][b * W + x] = c

    for b, (colour, number) in enumerate(marks):
        for y in range(2, 13):
            for x in range(2, 14):
                edge = x in (2, 13) or y in (2, 12)
                put(b, x, y, BLACK if edge else colour)
        text = str(number)
        x0 = 8 - 2 * len(text)
        for k, ch in enumerate(text):
            bits = DIGITS[int(ch)]
            for i, bit in enumerate(bits):
                if bit == "1":
                    put(b, x0 + 4 * k + i % 3, 5 + i // 3, BLACK if colour != BLACK else WHITE)
    return img, n


def write(path, marks):
    img, n = strip(marks)
    stride = (W * n * 4 + 31) // 32 * 4
    rows = b""
    for y in reversed(range(H)):
        row = bytearray(stride)
        for x in range(W * n):
            row[x // 2] |= img[y][x] << (4 if x % 2 == 0 else 0)
        rows += bytes(row)
    pal = b"".join(struct.pack("<BBBB", c[2], c[1], c[0], 0) for c in PAL)
    info = struct.pack("<IiiHHIIiiII", 40, W * n, H, 1, 4, 0, len(rows), 2835, 2835, 16, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(pal) + len(rows), 0, 0, 14 + 40 + len(pal))
    with open(path, "wb") as f:
        f.write(head + info + pal + rows)


def marks(colour, count, first):
    # Numbers first, first + 1, ...: every strip's buttons differ in their black pixels, so that
    # a screenshot shows which button is which.
    return [(colour, first + k) for k in range(count)]


here = os.path.dirname(os.path.abspath(__file__))
if len(sys.argv) == 3 and sys.argv[1] == "--commonui":
    write(os.path.join(sys.argv[2], "commonuinodebar.bmp"), marks(GREEN, 15, 41))
    write(os.path.join(sys.argv[2], "commonuizoombar.bmp"), marks(YELLOW, 4, 61))
else:
    write(os.path.join(here, "clipbench_tb128.bmp"), marks(WHITE, 5, 1))   # cut copy paste print about
    write(os.path.join(here, "clipbench_tb136.bmp"), marks(BLUE, 5, 11))    # 32804 ... 32808
    write(os.path.join(here, "clipbench_tb219.bmp"), marks(YELLOW, 7, 21))  # four steps, a, b, c
    write(os.path.join(here, "clipbench_tb143.bmp"), marks(RED, 4, 31))     # select, node, combine, split
