#!/usr/bin/python3
"""Writes the thinning fixtures: ink masks of strokes and their skeletons by scikit-image.

Each file thin_<name>.txt holds "width height", then the mask's rows ('1' ink, '0' background;
the mask has an empty one-pixel border), then the rows of skimage.morphology.skeletonize of the
mask. Run with Debian's /usr/bin/python3 (python3-skimage) from this folder.
"""
import numpy as np
from skimage.draw import disk, line, polygon
from skimage.morphology import skeletonize


def thick_line(img, r0, c0, r1, c1, width):
    rr, cc = line(r0, c0, r1, c1)
    for r, c in zip(rr, cc):
        dr, dc = disk((r, c), width / 2.0, shape=img.shape)
        img[dr, dc] = 1


def shapes():
    h, w = 40, 60
    img = np.zeros((h, w), np.uint8)
    img[18:21, 5:50] = 1
    yield "bar3", img

    img = np.zeros((h, w), np.uint8)
    thick_line(img, 5, 5, 34, 50, 5)
    yield "diagonal", img

    img = np.zeros((50, 50), np.uint8)
    rr, cc = disk((25, 25), 18, shape=img.shape)
    img[rr, cc] = 1
    rr, cc = disk((25, 25), 12, shape=img.shape)
    img[rr, cc] = 0
    yield "annulus", img

    img = np.zeros((h, w), np.uint8)
    img[6:34, 27:32] = 1
    img[17:22, 6:54] = 1
    yield "cross", img

    img = np.zeros((h, w), np.uint8)
    img[5:35, 5:9] = 1
    img[31:35, 5:30] = 1
    rr, cc = polygon([8, 8, 20, 20], [38, 54, 54, 38])
    img[rr, cc] = 1
    yield "lshape_block", img

    rng = np.random.default_rng(90)
    for k in range(5):
        img = np.zeros((80, 100), np.uint8)
        pts = rng.integers([8, 8], [72, 92], size=(5, 2))
        for a, b in zip(pts[:-1], pts[1:]):
            thick_line(img, a[0], a[1], b[0], b[1], int(rng.integers(3, 6)))
        yield "strokes%d" % k, img


for name, img in shapes():
    img[0, :] = img[-1, :] = 0
    img[:, 0] = img[:, -1] = 0
    skel = skeletonize(img.astype(bool)).astype(np.uint8)
    with open("thin_%s.txt" % name, "w") as f:
        f.write("%d %d\n" % (img.shape[1], img.shape[0]))
        for row in img:
            f.write("".join(str(v) for v in row) + "\n")
        for row in skel:
            f.write("".join(str(v) for v in row) + "\n")
