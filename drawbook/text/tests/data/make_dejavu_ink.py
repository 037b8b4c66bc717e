#!/usr/bin/python3
# Writes dejavu_ink.txt: the ink box of a DejaVu Sans row as HarfBuzz's hb-view renders it
# (libharfbuzz-bin; no kerning, no margin) at a cell height (OS/2 win ascent plus descent) of
# 48 pixels: the first and last columns and rows whose grey level is below half, counted from
# the pen's start and the cell's top.
#   /usr/bin/python3 make_dejavu_ink.py > dejavu_ink.txt
import os
import subprocess
import tempfile
from fontTools.ttLib import TTFont
from PIL import Image

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
TEXT = "Signs"
CELL = 48

font = TTFont(FONT)
os2 = font["OS/2"]
em = CELL * font["head"].unitsPerEm / (os2.usWinAscent + os2.usWinDescent)
with tempfile.TemporaryDirectory() as folder:
    png = os.path.join(folder, "row.png")
    subprocess.run(["hb-view", "--font-size=%.6f" % em, "--margin=0", "--features=-kern", "-O", "png",
                    "-o", png, FONT, TEXT], check=True)
    image = Image.open(png).convert("L")
    width, height = image.size
    pixels = image.load()
    ink = [(x, y) for y in range(height) for x in range(width) if pixels[x, y] < 128]
xs = [p[0] for p in ink]
ys = [p[1] for p in ink]
print("ink|%s|%d|%d|%d|%d|%d" % (TEXT, CELL, min(xs), min(ys), max(xs), max(ys)))
