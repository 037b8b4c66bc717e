#!/usr/bin/python3
# Writes the body fuzz target's seed with an image element: a 2 x 2 picture of 24 bits and an
# engraving record whose picture the reader makes again from it.
import os, struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "body")
os.makedirs(here, exist_ok=True)

def head(t, v=12, n=256):
    return struct.pack("<iii", t, v, n)

picture = struct.pack("<IiiHHIIiiII", 40, 2, 2, 1, 24, 0, 0, 0, 0, 0, 0) + (b"\x10\x80\xf0" * 2 + b"\0\0") * 2
image = struct.pack("<iI4d", 0, len(picture), 0, 0, 10, 5) + picture

style = bytearray(220)
struct.pack_into("<i", style, 172, 50)  # resolution
struct.pack_into("<i", style, 176, 5)   # black-and-white mode
struct.pack_into("<i", style, 180, 1)   # divisor
grave = struct.pack("<iihhidi", 1, 0, 0, 0, 0, 0.0, 2) + bytes(style)
grave += struct.pack("<ii", 0, 0) + struct.pack("<i", 0)          # no points, paths, passes
grave += struct.pack("<HH", 0, 0) + struct.pack("<i", 0)          # no rings, no ring words
grave += struct.pack("<ii", 0, 0) + struct.pack("<did", 0.2, 1, 5.0)  # lead figures, depth, image, feed

element = struct.pack("<iiii", 3, 0, 0, 0) + struct.pack("<i", 1) + bytes(40) + struct.pack("<i", -1)
element += image + struct.pack("<i", 1) + grave

b = head(1) + struct.pack("<i", 115) + bytes(252)
b += head(3) + struct.pack("<i", 1) + b"Black".ljust(32, b"\0") + struct.pack("<I", 0)
b += head(10) + struct.pack("<i", 1) + bytes(108)
b += head(4) + struct.pack("<i", 1) + (struct.pack("<i", 0) + b"Arial").ljust(74, b"\0")
b += head(5) + struct.pack("<i", 1) + bytes(116)
b += head(9) + bytes(32) + head(7) + bytes(84) + head(6, 0, 84)
b += head(2) + struct.pack("<i", 0) + element + struct.pack("<i", -1) + head(0, 12, 0)
open(os.path.join(here, "v115-image.bin"), "wb").write(b)
