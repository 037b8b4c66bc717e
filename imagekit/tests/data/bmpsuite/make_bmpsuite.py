#!/usr/bin/env python3
"""Writes the BMP fixtures of the codec tests: run-length coded files (RLE8 and RLE4) that are
good, questionable (deltas, an early end of the picture, a one-entry palette) and bad (codes that
run past the picture, files shorter than their header says), in the manner of the public BMP
test suites.

Beside each file that must load, <name>.rgb holds the expected picture as 8-bit red, green, blue,
top row first, decoded here from the format's rules: pixels that no code writes (skipped by a
delta, or after the end of the picture) take palette entry 0. Bad files have no .rgb.

Run from any folder:  python3 imagekit/tests/data/bmpsuite/make_bmpsuite.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# A palette of distinct colours; entry 0 is a colour of its own, so that a pixel left to it shows.
PALETTE = [((i * 37 + 11) % 256, (i * 73 + 101) % 256, (i * 151 + 7) % 256) for i in range(256)]


def bmp(width, height, bits, compression, data, colours, clr_used=None, declared_size=None):
    pal = b''.join(bytes([b, g, r, 0]) for (r, g, b) in colours)
    used = len(colours) if clr_used is None else clr_used
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, compression,
                       len(data) if declared_size is None else declared_size, 2835, 2835, used, 0)
    offset = 14 + len(info) + len(pal)
    head = b'BM' + struct.pack('<IHHI', offset + len(data), 0, 0, offset)
    return head + info + pal + data


def rgb(pixels, width, height, colours):
    """pixels: rows of indices, bottom row first (as stored); gives the .rgb bytes."""
    out = bytearray()
    for y in range(height - 1, -1, -1):
        for x in range(width):
            out += bytes(colours[pixels[y][x]])
    return bytes(out)


def decode_rle(data, width, height, bits):
    """The format's rules: returns rows of indices (bottom row first), or None for a file whose
    codes write past the picture or end before its end-of-picture code."""
    pix = [[0] * width for _ in range(height)]
    x = y = 0
    i = 0

    def put(v):
        nonlocal x
        if x >= width or y >= height:
            raise ValueError('past the picture')
        pix[y][x] = v
        x += 1

    try:
        while True:
            if i + 2 > len(data):
                return None
            n, c = data[i], data[i + 1]
            i += 2
            if n > 0:
                for k in range(n):
                    put(c if bits == 8 else ((c >> 4) if k % 2 == 0 else (c & 15)))
            elif c == 0:
                x, y = 0, y + 1
            elif c == 1:
                return pix
            elif c == 2:
                if i + 2 > len(data):
                    return None
                x += data[i]
                y += data[i + 1]
                i += 2
            else:
                nbytes = c if bits == 8 else (c + 1) // 2
                if i + nbytes > len(data):
                    return None
                for k in range(c):
                    if bits == 8:
                        put(data[i + k])
                    else:
                        b = data[i + k // 2]
                        put((b >> 4) if k % 2 == 0 else (b & 15))
                i += nbytes + (nbytes & 1)
    except ValueError:
        return None


def write(name, content):
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(content)


def case(name, width, height, bits, data, good, colours=None):
    colours = colours or PALETTE[: 1 << bits]
    compression = 1 if bits == 8 else 2
    write(name + '.bmp', bmp(width, height, bits, compression, data, colours))
    pix = decode_rle(data, width, height, bits)
    assert (pix is not None) == good, name
    if good:
        write(name + '.rgb', rgb(pix, width, height, colours))


EOL, EOB = b'\x00\x00', b'\x00\x01'


def delta(dx, dy):
    return bytes([0, 2, dx, dy])


def absolute8(values):
    b = bytes([0, len(values)]) + bytes(values)
    return b + (b'\x00' if len(values) % 2 else b'')


def absolute4(values):
    packed = bytearray()
    for k in range(0, len(values), 2):
        hi = values[k]
        lo = values[k + 1] if k + 1 < len(values) else 0
        packed.append((hi << 4) | lo)
    if len(packed) % 2:
        packed.append(0)
    return bytes([0, len(values)]) + bytes(packed)


def main():
    # RLE8, 11 x 5: runs, absolute runs of odd and even length, every row ended by its code.
    w, h = 11, 5
    rows = [
        bytes([3, 7]) + absolute8([1, 2, 3, 4, 5]) + bytes([3, 200]),
        bytes([11, 9]),
        absolute8([10, 20, 30, 40, 50, 60]) + bytes([5, 250]),
        bytes([2, 1, 2, 2, 2, 3, 2, 4, 3, 5]),
        absolute8([255, 254, 253]) + bytes([8, 128]),
    ]
    case('rle8', w, h, 8, EOL.join(rows) + EOL + EOB, True)
    # The same picture whose last row ends at the end-of-picture code without an end of line.
    case('rle8-no-eol', w, h, 8, EOL.join(rows) + EOB, True)
    # Deltas skip pixels within a row and across rows.
    d = bytes([2, 5]) + delta(3, 0) + bytes([2, 6]) + EOL + delta(4, 1) + bytes([3, 99]) + EOL + bytes([11, 42]) + EOL + EOB
    case('rle8-delta', w, h, 8, d, True)
    # The end of the picture after two rows: the rest takes entry 0.
    case('rle8-early-end', w, h, 8, rows[0] + EOL + rows[1] + EOL + EOB, True)
    # Nothing but the end of the picture.
    case('rle8-blank', w, h, 8, EOB, True)
    # Codes that end exactly at the picture's edges: a delta to the end of a row followed by its
    # end of line, a run that fills the top row to its last pixel, a delta up to the row above
    # the top followed by the end of the picture.
    e = (bytes([4, 17]) + delta(7, 0) + EOL + bytes([11, 18]) + EOL + delta(5, 2) + bytes([6, 19])
         + delta(0, 1) + EOB)
    case('rle8-delta-to-edges', w, h, 8, e, True)
    # Bad: a run longer than the row; a run on a row past the top; codes that stop before the
    # end of the picture (the file ends in the middle of the data).
    case('rle8-run-past-row', w, h, 8, bytes([12, 3]) + EOL + EOB, False)
    case('rle8-past-top', w, h, 8, EOL * 5 + bytes([1, 3]) + EOB, False)
    case('rle8-absolute-past-row', w, h, 8, bytes([8, 3]) + absolute8([1, 2, 3, 4]) + EOB, False)
    case('rle8-delta-past-row', w, h, 8, delta(10, 0) + bytes([2, 3]) + EOB, False)
    case('rle8-truncated', w, h, 8, rows[0] + EOL + rows[1][:1], False)
    # Bad: a delta without its two bytes; an absolute run cut by the end of the data.
    case('rle8-delta-truncated', w, h, 8, rows[0] + EOL + b'\x00\x02\x01', False)
    case('rle8-absolute-truncated', w, h, 8, rows[0] + EOL + absolute8([1, 2, 3, 4, 5])[:5], False)

    # RLE4, 13 x 4 with a 16-colour palette.
    w, h = 13, 4
    rows4 = [
        bytes([5, 0x12]) + absolute4([3, 4, 5]) + bytes([5, 0xF0]),
        bytes([13, 0x9A]),
        absolute4([1, 2, 3, 4, 5, 6, 7, 8]) + bytes([5, 0xEE]),
        bytes([4, 0x56]) + absolute4([15, 14, 13, 12, 11, 10, 9]) + bytes([2, 0x77]),
    ]
    case('rle4', w, h, 4, EOL.join(rows4) + EOL + EOB, True)
    d4 = bytes([3, 0x34]) + delta(5, 1) + bytes([4, 0xAB]) + EOL + delta(2, 0) + bytes([7, 0x11]) + EOL + EOB
    case('rle4-delta', w, h, 4, d4, True)
    case('rle4-early-end', w, h, 4, rows4[0] + EOL + EOB, True)
    # An odd absolute run and an odd encoded run that end exactly at the end of a row, then the end
    # of the picture without an end of line on the top row, filled to its last pixel.
    e4 = (absolute4([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13]) + EOL + bytes([13, 0x3C]) + EOL
          + delta(12, 0) + bytes([1, 0xD0]) + EOL + bytes([6, 0x45]) + absolute4([6, 7, 8, 9, 10, 11, 12]) + EOB)
    case('rle4-edges', w, h, 4, e4, True)
    case('rle4-run-past-row', w, h, 4, bytes([14, 0x12]) + EOL + EOB, False)
    case('rle4-past-top', w, h, 4, EOL * 4 + bytes([1, 0x30]) + EOB, False)
    case('rle4-truncated', w, h, 4, rows4[0] + EOL + rows4[1], False)

    # Uncompressed files shorter than their header says (rows missing at the end).
    w, h = 13, 7
    rows8 = b''.join(bytes(((x * 5 + y * 3) % 256) for x in range(w)) + b'\x00' * 3 for y in range(h))
    full8 = bmp(w, h, 8, 0, rows8, PALETTE)
    write('pal8-short.bmp', full8[:-20])
    rows24 = b''.join(bytes(((x * 7 + y * 11 + k * 3) % 256) for x in range(w) for k in range(3)) + b'\x00'
                      for y in range(h))
    full24 = bmp(w, h, 24, 0, rows24, [])
    write('rgb24-short.bmp', full24[:-50])
    # A run-coded file whose header claims more data than the file holds.
    data = EOL.join(rows) + EOL + EOB
    write('rle8-short-file.bmp', bmp(11, 5, 8, 1, data, PALETTE)[:-len(data) // 2])

    # A 1-bit picture with a one-entry palette: index 1 has no entry of its own.
    w, h = 9, 3
    bits1 = [[(x + y) % 2 for x in range(w)] for y in range(h)]
    data1 = b''.join(bytes([sum(v << (7 - k) for k, v in enumerate(row[:8])), row[8] << 7, 0, 0])
                     for row in bits1)
    one = [(200, 40, 90)]
    write('pal1-one-entry.bmp', bmp(w, h, 1, 0, data1, one))
    # Index 1 beyond the palette reads as black.
    write('pal1-one-entry.rgb', rgb(bits1, w, h, one + [(0, 0, 0)]))


if __name__ == '__main__':
    main()
