#!/usr/bin/python3
# Writes the seeds of the image body fuzz target: pictures of 1, 8 and 24 bits in small
# rectangles.
import os, struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "imagebody")
os.makedirs(here, exist_ok=True)

def dib(w, h, bits, palette, rows):
    head = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bits, 0, 0, 0, 0, len(palette), 0)
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    return head + pal + b"".join(rows)

def body(block, rect):
    return struct.pack("<iI4d", 0, len(block), *rect) + block

seeds = {
    "mono.bin": body(dib(2, 2, 1, [(0, 0, 0), (255, 255, 255)], [b"\x40\0\0\0", b"\x80\0\0\0"]), (1, 1, 9, 9)),
    "grey8.bin": body(dib(2, 2, 8, [(k, k, k) for k in range(256)], [b"\x10\xf0\0\0", b"\x80\x40\0\0"]), (0, 0, 20, 10)),
    "rgb24.bin": body(dib(3, 2, 24, [], [b"\xff\0\0\0\xff\0\0\0\xff\0\0\0", b"\x10\x20\x30" * 3 + b"\0\0\0"]), (5, 5, 35, 25)),
}
for name, data in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
