#!/usr/bin/python3
# Writes arabic_row.txt: the glyphs of an Arabic word in Amiri in visual order (left to right)
# as HarfBuzz's hb-shape (libharfbuzz-bin) shapes it, each with hb-shape's advance and x offset
# and the glyph's own advance (hmtx, through fontTools), all scaled to a cell height of 512 (OS/2
# win ascent plus descent), unrounded.
#   /usr/bin/python3 make_arabic_row.py > arabic_row.txt
import subprocess
from fontTools.ttLib import TTFont

FONT = "/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf"
WORD = "\u0639\u0631\u0628\u064a\u0629"  # ain reh beh yeh teh-marbuta, cp1256 DA D1 C8 ED C9

font = TTFont(FONT)
os2 = font["OS/2"]
hmtx = font["hmtx"]
order = font.getGlyphOrder()
scale = 512.0 / (os2.usWinAscent + os2.usWinDescent)
out = subprocess.run(["hb-shape", "--no-glyph-names", "--no-clusters", "--no-positions", FONT, WORD],
                     capture_output=True, text=True, check=True).stdout
glyphs = [int(g) for g in out.strip().strip("[]").split("|")]
out = subprocess.run(["hb-shape", "--no-glyph-names", "--no-clusters", FONT, WORD],
                     capture_output=True, text=True, check=True).stdout
items = out.strip().strip("[]").split("|")
advances = [int(item.split("+")[1]) for item in items]
offsets = [int(item.split("@")[1].split(",")[0]) if "@" in item else 0 for item in items]
print("word|DA D1 C8 ED C9")
for g, a, o in zip(glyphs, advances, offsets):
    print("glyph|%d|%.6f|%.6f|%.6f" % (g, a * scale, o * scale, hmtx[order[g]][0] * scale))
