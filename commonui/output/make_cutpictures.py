#!/usr/bin/env python3
"""Draws cutpictures.bmp: the strip of sixteen 16 x 16 pictures (bitmap 184) for the picture
toggles of the cut and engraving output dialogs. Offsets: 0 mirror off, 16 mirror on, 32 upright,
48 turned, 64 text border off, 80 on, 96 text block border off, 112 on, 128 page border off, 144
on, 160 to 208 unused, 224 diagonal off, 240 on. An "on" picture has the same mark as its "off"
picture, drawn in a strong colour on a light ground."""
import os
import struct

W, H, N = 16, 16, 16
LIGHT, GREY, DARK, BLUE, RED = (255, 255, 255), (192, 192, 192), (96, 96, 96), (0, 0, 200), (200, 0, 0)
pix = [[GREY] * (W * N) for _ in range(H)]


def put(i, x, y, c):
    if 0 <= x < W and 0 <= y < H:
        pix[y][i * W + x] = c


def rect(i, x0, y0, x1, y1, c):
    for x in range(x0, x1 + 1):
        put(i, x, y0, c), put(i, x, y1, c)
    for y in range(y0, y1 + 1):
        put(i, x0, y, c), put(i, x1, y, c)


def fill(i, c):
    for y in range(H):
        for x in range(W):
            put(i, x, y, c)


for i in range(N):
    if 10 <= i <= 13:
        continue  # unused cells stay grey
    on = i % 2 == 1 if i not in (2, 3) else i == 2
    fill(i, LIGHT if on else GREY)
    ink = BLUE if on else DARK
    if i in (0, 1):  # mirror: a triangle and its image about the centre line
        for y in range(3, 13):
            put(i, 7, y, RED if on else DARK)
        for y in range(4, 12):
            for x in range(2, 2 + (y - 4) // 2 + 1):
                put(i, x, y, ink), put(i, 15 - x, y, ink)
    elif i in (2, 3):  # upright: a tall letter-like bar; turned: a wide one
        if i == 2:
            rect(i, 5, 2, 10, 13, ink)
            for y in range(2, 14):
                put(i, 7, y, ink)
        else:
            rect(i, 2, 5, 13, 10, ink)
            for x in range(2, 14):
                put(i, x, 7, ink)
    elif i in (4, 5):  # text border: a box around one letter
        rect(i, 3, 3, 12, 12, ink)
        for y in range(5, 11):
            put(i, 7, y, ink), put(i, 8, y, ink)
    elif i in (6, 7):  # text block border: a box around three rows
        rect(i, 1, 2, 14, 13, ink)
        for y in (5, 8, 11):
            for x in range(3, 13):
                put(i, x, y, ink)
    elif i in (14, 15):  # diagonal: a square standing on its corner
        for k in range(7):
            put(i, 7 - k, 1 + k, ink), put(i, 8 + k, 1 + k, ink)
            put(i, 7 - k, 14 - k, ink), put(i, 8 + k, 14 - k, ink)
    else:  # page border: the page's frame with a corner folded
        rect(i, 2, 1, 13, 14, ink)
        for k in range(4):
            put(i, 13 - k, 1 + (3 - k), ink)

row = (W * N * 3 + 3) & ~3
data = bytearray()
for y in range(H - 1, -1, -1):
    line = bytearray()
    for c in pix[y]:
        line += bytes((c[2], c[1], c[0]))
    line += bytes(row - len(line))
    data += line
head = struct.pack('<2sIHHI', b'BM', 54 + len(data), 0, 0, 54)
info = struct.pack('<IiiHHIIiiII', 40, W * N, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
out = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'suite', 'English', 'cutpictures.bmp')
with open(out, 'wb') as f:
    f.write(head + info + data)
