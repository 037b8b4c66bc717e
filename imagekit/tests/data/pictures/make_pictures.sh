#!/bin/sh
# Makes the picture fixtures of the loading tests and, beside each, the decoding of an independent
# program: <name>.rgb holds the picture as 8-bit red, green, blue, top row first, as ImageMagick
# (for TIFF through libtiff) decodes it. The tests compare the loaded pixels with these files, so
# neither program is needed when the tests run.
#
# Needs: Debian's imagemagick and libtiff-tools, python3. Run from any folder:
#     sh imagekit/tests/data/pictures/make_pictures.sh
set -eu
cd "$(dirname "$0")"
CONVERT=${CONVERT:-/usr/bin/convert}
PY=${PY:-/usr/bin/python3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Source pictures: a colour ramp with 91 distinct colours, a grey ramp 40 rows high, a black and
# white pattern 37 pixels wide (not a multiple of 8), and four coloured quarters for drawing.
"$PY" - "$work" <<'PYEOF'
import sys
d = sys.argv[1]
w, h = 13, 7
px = bytearray()
for y in range(h):
    for x in range(w):
        px += bytes([(x * 19) % 256, (y * 37) % 256, ((x + y) * 11 + 5) % 256])
open(d + '/rgb.ppm', 'wb').write(b'P6 %d %d 255\n' % (w, h) + px)
w, h = 11, 40
g = bytes(((x * 23 + y * 6) % 256) for y in range(h) for x in range(w))
open(d + '/grey.pgm', 'wb').write(b'P5 %d %d 255\n' % (w, h) + g)
w, h = 37, 9
rows = []
for y in range(h):
    bits = [1 if ((x * x + 3 * y) % 7) < 3 else 0 for x in range(w)]
    row = bytearray((w + 7) // 8)
    for x, b in enumerate(bits):
        if b:
            row[x // 8] |= 0x80 >> (x % 8)
    rows.append(bytes(row))
open(d + '/bw.pbm', 'wb').write(b'P4 %d %d\n' % (w, h) + b''.join(rows))
w, h = 20, 10
q = bytearray()
colours = [(200, 30, 40), (20, 160, 60), (30, 50, 220), (240, 220, 20)]
for y in range(h):
    for x in range(w):
        q += bytes(colours[(1 if x >= w // 2 else 0) + (2 if y >= h // 2 else 0)])
open(d + '/quarters.ppm', 'wb').write(b'P6 %d %d 255\n' % (w, h) + q)
# The same with alpha: the top right quarter transparent, the bottom right one half covering.
alpha = [255, 0, 255, 128]
a = bytearray()
for y in range(h):
    for x in range(w):
        k = (1 if x >= w // 2 else 0) + (2 if y >= h // 2 else 0)
        a += bytes(colours[k]) + bytes([alpha[k]])
open(d + '/quarters.pam', 'wb').write(
    b'P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n' % (w, h) + a)
PYEOF

rgb="$work/rgb.ppm"
bw="$work/bw.pbm"
# -intent undefined gives the 108-byte header; without it ImageMagick writes 124 bytes.
"$CONVERT" "$bw" -type bilevel BMP2:bmp12_1.bmp
"$CONVERT" "$rgb" -colors 16 BMP2:bmp12_4.bmp
"$CONVERT" "$rgb" -colors 200 -compress none BMP2:bmp12_8.bmp
"$CONVERT" "$rgb" -type truecolor BMP2:bmp12_24.bmp
"$CONVERT" "$bw" -type bilevel BMP3:bmp40_1.bmp
"$CONVERT" "$rgb" -colors 16 -compress none BMP3:bmp40_4.bmp
"$CONVERT" "$rgb" -colors 200 -compress none BMP3:bmp40_8.bmp
"$CONVERT" "$rgb" -type truecolor BMP3:bmp40_24.bmp
"$CONVERT" "$rgb" -alpha on -define bmp3:alpha=true BMP3:bmp40_32.bmp
"$CONVERT" "$rgb" -colors 200 -compress none -intent undefined BMP:bmp108_8.bmp
"$CONVERT" "$rgb" -type truecolor -intent undefined BMP:bmp108_24.bmp
"$CONVERT" "$rgb" -define bmp:subtype=RGB565 -intent undefined BMP:bmp108_16.bmp
"$CONVERT" "$rgb" -alpha on -intent undefined BMP:bmp108_32.bmp
"$CONVERT" "$bw" -type bilevel -intent perceptual BMP:bmp124_1.bmp
"$CONVERT" "$rgb" -type truecolor BMP:bmp124_24.bmp
"$CONVERT" "$rgb" -define bmp:subtype=RGB555 BMP:bmp124_16.bmp
"$CONVERT" "$rgb" -alpha on BMP:bmp124_32.bmp

# Forms ImageMagick does not write, made from its files by rewriting the layout only (the pixels
# stay): top-down rows, a 16-bit picture with a 40-byte header and no masks, and a gap between the
# palette and the rows that only the file header's pixel offset tells.
"$PY" - <<'PYEOF'
import struct
def parse(d):
    off = struct.unpack_from('<I', d, 10)[0]
    hs = struct.unpack_from('<I', d, 14)[0]
    w, h, planes, bits = struct.unpack_from('<iiHH', d, 18)
    return off, hs, w, h, bits
def topdown(src, dst):
    d = bytearray(open(src, 'rb').read())
    off, hs, w, h, bits = parse(d)
    stride = ((w * bits + 31) // 32) * 4
    rows = [d[off + i * stride: off + (i + 1) * stride] for i in range(h)]
    d[off: off + h * stride] = b''.join(reversed(rows))
    struct.pack_into('<i', d, 22, -h)
    open(dst, 'wb').write(d)
for n in ('bmp40_1', 'bmp40_8', 'bmp40_24', 'bmp108_16', 'bmp124_32'):
    topdown(n + '.bmp', n + '_topdown.bmp')
# 16 bits, 5-5-5, in a 40-byte header with compression 0.
d = open('bmp124_16.bmp', 'rb').read()
off, hs, w, h, bits = parse(d)
header = bytearray(d[14:54])
struct.pack_into('<I', header, 0, 40)
struct.pack_into('<I', header, 16, 0)
pixels = d[off:off + ((w * 16 + 31) // 32) * 4 * h]
out = bytearray(b'BM') + struct.pack('<IHHI', 14 + 40 + len(pixels), 0, 0, 54) + header + pixels
open('bmp40_16.bmp', 'wb').write(out)
# Seven spare bytes between the palette and the rows of an 8-bit picture.
d = open('bmp40_8.bmp', 'rb').read()
off = parse(d)[0]
out = bytearray(d[:off]) + b'\xAA' * 7 + d[off:]
struct.pack_into('<I', out, 2, len(out))
struct.pack_into('<I', out, 10, off + 7)
open('bmp40_8_gap.bmp', 'wb').write(out)
PYEOF

# TIFF files, written by libtiff's own tools (ppm2tiff, tiffcp) except the palette ones.
ppm2tiff -c none -r 4 "$bw" tif1_white.tif
tiffcp -c packbits -r 2 tif1_white.tif tif1_packbits.tif
"$CONVERT" "$bw" -compress none -define quantum:polarity=min-is-black -define tiff:rows-per-strip=3 tif1_black.tif
ppm2tiff -c none -r 16 "$work/grey.pgm" tif8_grey.tif
ppm2tiff -c packbits -r 5 "$work/grey.pgm" tif8_packbits.tif
"$CONVERT" "$rgb" -colors 200 -type palette -compress none -define tiff:rows-per-strip=2 tif8_palette.tif
"$CONVERT" "$rgb" -colors 16 -type palette -depth 4 -compress none tif4_palette.tif
ppm2tiff -c none -R 300 "$rgb" tif24_onestrip.tif
ppm2tiff -c none -r 2 "$rgb" tif24_strips.tif
ppm2tiff -c packbits -r 3 "$rgb" tif24_packbits.tif
tiffcp -c none -p separate -r 3 tif24_strips.tif tif24_planar.tif

# Pictures of the other kinds, loaded and drawn through the image codecs.
"$CONVERT" "$rgb" PNG24:png24.png
"$CONVERT" "$rgb" -colors 200 PNG8:png8.png
"$CONVERT" "$rgb" -colors 200 gif8.gif
"$CONVERT" "$bw" -type bilevel png1.png
"$CONVERT" "$work/quarters.ppm" quarters.png
"$CONVERT" "$work/quarters.pam" PNG32:quarters_alpha.png
"$CONVERT" "$work/quarters.ppm" -quality 95 quarters.jpg
"$CONVERT" "$rgb" -quality 95 jpeg24.jpg
# A kind the codecs do not take (Qt reads it, the loaders must not).
"$CONVERT" "$rgb" icon.ico

for f in *.bmp *.tif *.png *.gif *.jpg; do
    "$CONVERT" "$f" -depth 8 "rgb:${f%.*}.rgb"
done
