#!/usr/bin/env python3
"""Draws glyphsmith_toolbar.bmp: the four 16 x 15 buttons of toolbar 128 (New, Open, Save,
About) as a 4-bit BMP strip. Run it again after changing a picture."""
import struct

W, H, N = 16, 15, 4
GREY, BLACK, WHITE, BLUE, YELLOW = 7, 0, 15, 4, 11
# 16-colour palette of the classic system colours (index: B, G, R, 0)
PAL = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
       (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
       (255, 0, 255), (0, 255, 255), (255, 255, 255)]
img = [[GREY] * (W * N) for _ in range(H)]


def rect(b, x0, y0, x1, y1, c, fill=None):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            edge = x in (x0, x1) or y in (y0, y1)
            if edge or fill is not None:
                img[y][b * W + x] = c if edge else fill


rect(0, 3, 1, 12, 13, BLACK, WHITE)                       # New: a sheet
rect(1, 1, 5, 14, 12, BLACK, YELLOW)                      # Open: a folder
rect(2, 2, 1, 13, 13, BLACK, BLUE); rect(2, 5, 2, 10, 6, BLACK, WHITE)  # Save: a disk
rect(3, 5, 1, 9, 4, BLACK, BLUE); rect(3, 6, 6, 8, 13, BLACK, BLUE)     # About: an "i"

stride = (W * N * 4 + 31) // 32 * 4
rows = b""
for y in reversed(range(H)):
    row = bytearray(stride)
    for x in range(W * N):
        row[x // 2] |= img[y][x] << (4 if x % 2 == 0 else 0)
    rows += bytes(row)
pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in [(c[2], c[1], c[0]) for c in PAL])
info = struct.pack("<IiiHHIIiiII", 40, W * N, H, 1, 4, 0, len(rows), 2835, 2835, 16, 0)
head = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(pal) + len(rows), 0, 0, 14 + 40 + len(pal))
open(__file__.rsplit("/", 1)[0] + "/glyphsmith_toolbar.bmp" if "/" in __file__ else "glyphsmith_toolbar.bmp", "wb").write(head + info + pal + rows)
