#!/usr/bin/env python3
"""Draws handles2d.bmp: the 2D transform tool's strip of seven 16 x 16 handle images (bitmap
1009). The tool copies them with SRCINVERT, so the background is black (leaves the view as it
is) and the marks are white (invert it). Order: the four corners (left-top, right-top,
left-bottom, right-bottom: rotate), top/bottom middle (slant horizontally), left/right middle
(slant vertically), the rotation centre."""
import math
import os
import struct

W, H = 16, 16
images = [[[0] * W for _ in range(H)] for _ in range(7)]


def put(img, x, y):
    if 0 <= x < W and 0 <= y < H:
        img[y][x] = 1


def corner_arc(img, cx, cy, start):
    # A quarter arc about the image corner it points away from, with an arrow head.
    for k in range(0, 91, 3):
        a = math.radians(start + k)
        put(img, round(cx + 9 * math.cos(a)), round(cy + 9 * math.sin(a)))
    for k in range(3):
        a = math.radians(start)
        put(img, round(cx + 9 * math.cos(a)) + k, round(cy + 9 * math.sin(a)))


corner_arc(images[0], 15, 15, 180)  # left-top
corner_arc(images[1], 0, 15, 270)   # right-top
corner_arc(images[2], 15, 0, 90)    # left-bottom
corner_arc(images[3], 0, 0, 0)      # right-bottom
for x in range(2, 14):              # horizontal slant: a double arrow along x
    put(images[4], x, 7)
for d in range(1, 4):
    put(images[4], 2 + d, 7 - d), put(images[4], 2 + d, 7 + d)
    put(images[4], 13 - d, 7 - d), put(images[4], 13 - d, 7 + d)
for y in range(2, 14):              # vertical slant: a double arrow along y
    put(images[5], 7, y)
for d in range(1, 4):
    put(images[5], 7 - d, 2 + d), put(images[5], 7 + d, 2 + d)
    put(images[5], 7 - d, 13 - d), put(images[5], 7 + d, 13 - d)
for k in range(0, 360, 10):         # the centre: a circle with a cross
    a = math.radians(k)
    put(images[6], round(7 + 5 * math.cos(a)), round(7 + 5 * math.sin(a)))
for k in range(3, 12):
    put(images[6], k, 7), put(images[6], 7, k)

width = W * len(images)
row_bytes = (width * 3 + 3) & ~3
pixels = bytearray()
for y in range(H - 1, -1, -1):  # bottom-up rows
    row = bytearray()
    for img in images:
        for x in range(W):
            row += b"\xff\xff\xff" if img[y][x] else b"\x00\x00\x00"
    row += b"\x00" * (row_bytes - len(row))
    pixels += row
header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, width, H, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "suite", "English", "handles2d.bmp")
with open(out, "wb") as f:
    f.write(header + info + pixels)
