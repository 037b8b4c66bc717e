#!/usr/bin/python3
# Makes the laser raster pictures and a dump of their pixels (rows top to bottom, one byte per
# pixel: the palette index) that the raster tests compare the job's rows with.
import random
from PIL import Image

random.seed(5)
pics = {
    "mono130": ("1", 130, 12),
    "grey20": ("P", 20, 9),
}
for name, (mode, w, h) in pics.items():
    img = Image.new(mode, (w, h))
    if mode == "P":
        img.putpalette([v for i in range(256) for v in (i, i, i)])
    px = img.load()
    for y in range(h):
        for x in range(w):
            if mode == "1":
                # empty rows 3 to 7 in the middle so the writer skips them
                px[x, y] = 255 if 3 <= y <= 7 else (0 if random.random() < 0.4 else 255)
            else:
                px[x, y] = random.randrange(256)
    img.save(name + ".bmp")
    with open(name + ".pix", "wb") as f:
        for y in range(h):
            f.write(bytes(1 if (mode == "1" and px[x, y]) else (0 if mode == "1" else px[x, y]) for x in range(w)))
