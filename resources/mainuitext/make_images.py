#!/usr/bin/env python3
"""Draws the images of the main program's resource library into English/: the four toolbar
strips (16 x 15 pixels a button, 24-bit BMP on the button grey) and the tool cursors (32 x 32
PNG with transparency, the hot spot at the centre unless given in the script).

Each picture is a few strokes on a small grid, written here as lists of lines, boxes and dots,
so the images can be remade and changed without an image editor."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "English")
GREY = (192, 192, 192)
BLACK = (0, 0, 0)
BLUE = (0, 0, 160)
RED = (176, 0, 0)
WHITE = (255, 255, 255)
YELLOW = (224, 192, 0)
GREEN = (0, 128, 0)


class Canvas:
    def __init__(self, w, h, fill):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def dot(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.dot(x0 + round((x1 - x0) * i / n), y0 + round((y1 - y0) * i / n), c)

    def box(self, x0, y0, x1, y1, c, fill=None):
        if fill is not None:
            for y in range(y0 + 1, y1):
                for x in range(x0 + 1, x1):
                    self.dot(x, y, fill)
        self.line(x0, y0, x1, y0, c)
        self.line(x1, y0, x1, y1, c)
        self.line(x1, y1, x0, y1, c)
        self.line(x0, y1, x0, y0, c)

    def blit(self, other, ox, oy):
        for y in range(other.h):
            for x in range(other.w):
                self.dot(ox + x, oy + y, other.px[y][x])


def bmp(path, canvas):
    row = (canvas.w * 3 + 3) & ~3
    data = b""
    for y in range(canvas.h - 1, -1, -1):
        r = b"".join(bytes((b, g, rr)) for (rr, g, b) in canvas.px[y])
        data += r + bytes(row - len(r))
    head = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, canvas.w, canvas.h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(head + info + data)


def png(path, canvas, transparent):
    raw = b""
    for y in range(canvas.h):
        raw += b"\0" + b"".join(bytes(c) + (b"\0" if c == transparent else b"\xff") for c in canvas.px[y])

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", canvas.w, canvas.h, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def button(draw):
    c = Canvas(16, 15, GREY)
    draw(c)
    return c


# --- standard bar: New, Open, Save, Cut, Copy, Paste, Undo, Redo, Print ---
def new(c):
    c.box(3, 1, 11, 13, BLACK, WHITE)
    c.line(9, 1, 11, 3, BLACK)


def open_(c):
    c.box(1, 5, 12, 13, BLACK, YELLOW)
    c.line(1, 5, 3, 3, BLACK)
    c.line(3, 3, 7, 3, BLACK)
    c.line(10, 2, 14, 2, BLUE)
    c.line(14, 2, 14, 5, BLUE)


def save(c):
    c.box(1, 1, 14, 13, BLACK, BLUE)
    c.box(4, 1, 11, 6, BLACK, WHITE)
    c.box(4, 9, 11, 13, BLACK, GREY)


def cut(c):
    c.line(4, 1, 10, 9, BLACK)
    c.line(11, 1, 5, 9, BLACK)
    c.box(2, 9, 6, 13, BLACK)
    c.box(9, 9, 13, 13, BLACK)


def copy(c):
    c.box(1, 1, 8, 9, BLACK, WHITE)
    c.box(6, 5, 13, 13, BLACK, WHITE)


def paste(c):
    c.box(2, 2, 11, 13, BLACK, YELLOW)
    c.box(5, 1, 8, 3, BLACK, GREY)
    c.box(7, 6, 14, 13, BLACK, WHITE)


def undo(c):
    c.line(4, 4, 11, 4, BLUE)
    c.line(11, 4, 13, 6, BLUE)
    c.line(13, 6, 13, 9, BLUE)
    c.line(13, 9, 11, 11, BLUE)
    c.line(4, 4, 7, 1, BLUE)
    c.line(4, 4, 7, 7, BLUE)


def redo(c):
    c.line(11, 4, 4, 4, BLUE)
    c.line(4, 4, 2, 6, BLUE)
    c.line(2, 6, 2, 9, BLUE)
    c.line(2, 9, 4, 11, BLUE)
    c.line(11, 4, 8, 1, BLUE)
    c.line(11, 4, 8, 7, BLUE)


def print_(c):
    c.box(1, 6, 14, 11, BLACK, GREY)
    c.box(4, 1, 11, 6, BLACK, WHITE)
    c.box(4, 10, 11, 14, BLACK, WHITE)


# --- tools bar: selection mode, text mode, rectangle, rounded rectangle, reverse rounded ---
def select(c):
    for k in range(9):
        c.line(4, 2 + k, 4 + k, 2 + k, BLACK)
    c.line(8, 10, 11, 14, BLACK)


def text(c):
    c.line(3, 2, 12, 2, BLACK)
    c.line(3, 3, 12, 3, BLACK)
    c.line(7, 2, 7, 13, BLACK)
    c.line(8, 2, 8, 13, BLACK)
    c.line(5, 13, 10, 13, BLACK)


def rect(c):
    c.box(2, 3, 13, 11, BLACK)


def rdrect(c):
    c.line(4, 3, 11, 3, BLACK)
    c.line(4, 11, 11, 11, BLACK)
    c.line(2, 5, 2, 9, BLACK)
    c.line(13, 5, 13, 9, BLACK)
    for (a, b) in [(3, 4), (12, 4), (3, 10), (12, 10)]:
        c.dot(a, b, BLACK)


def reverserd(c):
    c.line(5, 3, 10, 3, BLACK)
    c.line(5, 11, 10, 11, BLACK)
    c.line(2, 6, 2, 8, BLACK)
    c.line(13, 6, 13, 8, BLACK)
    for (a, b) in [(4, 4), (4, 5), (3, 5), (11, 4), (11, 5), (12, 5), (4, 10), (4, 9), (3, 9), (11, 10), (11, 9), (12, 9)]:
        c.dot(a, b, BLACK)


# --- tools bar, figures: line, polyline, Bezier, line-arc path, ellipse, arc, pie, chord, polygon,
# regular polygon, star, spiral, angle measure, horizontal and vertical cut lines ---
def ring(c, cx, cy, rx, ry, col, start=0, end=360):
    import math
    for k in range(start, end + 1, 4):
        t = math.radians(k)
        c.dot(round(cx + rx * math.cos(t)), round(cy - ry * math.sin(t)), col)


def line(c):
    c.line(2, 12, 13, 2, BLACK)


def polyline(c):
    c.line(1, 12, 5, 3, BLACK)
    c.line(5, 3, 9, 11, BLACK)
    c.line(9, 11, 14, 2, BLACK)


def bezier(c):
    ring(c, 5, 8, 4, 5, BLACK, 0, 180)
    ring(c, 11, 8, 3, 5, BLACK, 180, 360)
    c.box(0, 7, 2, 9, BLUE)
    c.box(13, 7, 15, 9, BLUE)


def linearc(c):
    c.line(1, 12, 7, 12, BLACK)
    c.line(7, 12, 7, 7, BLACK)
    ring(c, 10, 7, 3, 4, BLACK, 0, 180)
    c.line(13, 7, 13, 12, BLACK)


def ellipse(c):
    ring(c, 7, 7, 6, 4, BLACK)


def arc(c):
    ring(c, 7, 9, 6, 5, BLACK, 0, 180)


def pie(c):
    ring(c, 7, 9, 6, 6, BLACK, 0, 90)
    c.line(7, 9, 13, 9, BLACK)
    c.line(7, 9, 7, 3, BLACK)


def chord(c):
    ring(c, 7, 9, 6, 5, BLACK, 0, 180)
    c.line(1, 9, 13, 9, BLACK)


def polygon(c):
    c.line(2, 11, 4, 3, BLACK)
    c.line(4, 3, 12, 5, BLACK)
    c.line(12, 5, 10, 12, BLACK)
    c.line(10, 12, 2, 11, BLACK)


def regpolygon(c):
    c.line(7, 1, 13, 5, BLACK)
    c.line(13, 5, 11, 12, BLACK)
    c.line(11, 12, 3, 12, BLACK)
    c.line(3, 12, 1, 5, BLACK)
    c.line(1, 5, 7, 1, BLACK)


def star(c):
    pts = [(7, 1), (9, 5), (14, 5), (10, 8), (12, 13), (7, 10), (2, 13), (4, 8), (0, 5), (5, 5)]
    for k in range(len(pts)):
        (a, b), (x, y) = pts[k], pts[(k + 1) % len(pts)]
        c.line(a, b, x, y, BLACK)


def spiral(c):
    import math
    for k in range(0, 720, 6):
        t = math.radians(k)
        r = 0.8 + 6 * k / 720
        c.dot(round(7 + r * math.cos(t)), round(7 - r * math.sin(t)), BLACK)


def measureangle(c):
    c.line(2, 12, 14, 12, BLACK)
    c.line(2, 12, 10, 2, BLACK)
    ring(c, 2, 12, 6, 6, RED, 0, 50)


def hcut(c):
    c.line(0, 7, 15, 7, RED)
    c.box(3, 2, 12, 12, BLACK)


def vcut(c):
    c.line(7, 0, 7, 14, RED)
    c.box(2, 3, 12, 11, BLACK)


# --- view bar: zoom in, zoom out, zoom window, pan, whole page, all objects ---
def lens(c, sign):
    c.box(2, 2, 9, 9, BLACK, WHITE)
    c.line(9, 9, 13, 13, BLACK)
    c.line(10, 9, 14, 13, BLACK)
    c.line(4, 5, 7, 5, BLACK)
    c.line(4, 6, 7, 6, BLACK)
    if sign == "+":
        c.line(5, 4, 5, 7, BLACK)
        c.line(6, 4, 6, 7, BLACK)


def zoomrect(c):
    for x in range(1, 14, 2):
        c.dot(x, 2, RED)
        c.dot(x, 12, RED)
    for y in range(2, 13, 2):
        c.dot(1, y, RED)
        c.dot(13, y, RED)
    c.line(7, 5, 7, 9, BLACK)
    c.line(5, 7, 9, 7, BLACK)


def pan(c):
    c.line(7, 1, 7, 13, BLACK)
    c.line(1, 7, 13, 7, BLACK)
    for (x0, y0, x1, y1) in [(7, 1, 5, 3), (7, 1, 9, 3), (7, 13, 5, 11), (7, 13, 9, 11), (1, 7, 3, 5), (1, 7, 3, 9), (13, 7, 11, 5), (13, 7, 11, 9)]:
        c.line(x0, y0, x1, y1, BLACK)


def page(c):
    c.box(3, 1, 12, 13, BLACK, WHITE)
    c.box(5, 4, 10, 9, BLUE)


# --- tools bar: the node editor ---
def knotedit(c):
    c.box(5, 2, 9, 6, BLUE)
    c.dot(7, 4, BLACK)
    for x, y in ((10, 6), (11, 7), (12, 8), (13, 9), (5, 7), (4, 8), (4, 9), (3, 10), (3, 11), (2, 12)):
        c.dot(x, y, BLACK)


def allobjects(c):
    c.box(1, 1, 14, 13, RED)
    c.box(3, 3, 7, 7, BLACK)
    c.box(8, 6, 12, 11, BLACK)


# --- node bar: one knot on its outline per command ---
def node(k):
    """The k-th button of the node bar: a knot box (blue for the knot commands, red for the path
    commands) on a curve. The box's height and the curve's tail give every button its own black
    pixels, which is what the tests find buttons by; green dots count the button within its five."""

    def draw(c):
        y0 = 1 + k % 4
        col = BLUE if k < 16 else RED
        c.box(5, y0, 9, y0 + 4, col)
        c.dot(7, y0 + 2, BLACK)
        c.dot(6, y0 + 3, BLACK)
        c.dot(8, y0 + 3, BLACK)
        c.line(2, 12, 5, y0 + 5, BLACK)
        v = k // 4
        c.line(10, y0 + 5, 11 + v % 4, y0 + 6 + 2 * (v // 4), BLACK)
        for i in range(k % 5):
            c.dot(2 + 3 * i, 14, GREEN)

    return draw


# --- drawing tools bar: cuts by line, rectangle and ellipse; ruler, length and area measures;
# mirror about horizontal, vertical and free axes, rotate; splits by strips, rays and rings;
# origin, new table, perspective, part fill ---
def cutline(c):
    c.box(1, 4, 10, 12, BLACK)
    c.line(0, 13, 15, 1, RED)


def cutrect(c):
    c.box(1, 4, 10, 12, BLACK)
    c.box(6, 1, 14, 8, RED)


def cutellipse(c):
    c.box(1, 4, 10, 12, BLACK)
    ring(c, 10, 5, 4, 3, RED)


def ruler(c):
    c.box(1, 5, 14, 9, BLACK, YELLOW)
    for x in range(3, 14, 2):
        c.line(x, 5, x, 6 if x % 4 else 7, BLACK)


def measurelength(c):
    ring(c, 7, 8, 6, 4, BLACK)
    c.line(1, 14, 14, 14, RED)


def measurearea(c):
    c.box(2, 3, 13, 12, BLACK, BLUE)


def mirrorh(c):
    c.line(1, 7, 14, 7, RED)
    c.line(4, 2, 10, 5, BLACK)
    c.line(4, 12, 10, 9, BLACK)


def mirrorv(c):
    c.line(7, 1, 7, 14, RED)
    c.line(2, 4, 5, 10, BLACK)
    c.line(12, 4, 9, 10, BLACK)


def mirrorfree(c):
    c.line(1, 13, 13, 1, RED)
    c.box(2, 2, 6, 6, BLACK)
    c.box(9, 9, 13, 13, BLACK)


def rotate(c):
    ring(c, 7, 7, 5, 5, BLACK, 30, 330)
    c.line(11, 4, 13, 2, BLACK)
    c.line(11, 4, 13, 6, BLACK)
    c.dot(7, 7, RED)


def splitstrips(c):
    for y in (2, 6, 10):
        c.box(1, y, 14, y + 2, BLACK)


def splitrays(c):
    for x, y in ((14, 7), (11, 1), (4, 1), (1, 7), (4, 13), (11, 13)):
        c.line(7, 7, x, y, BLACK)


def splitrings(c):
    ring(c, 7, 7, 2, 2, BLACK)
    ring(c, 7, 7, 4, 4, BLACK)
    ring(c, 7, 7, 6, 6, BLACK)


def origin(c):
    c.line(7, 1, 7, 13, BLACK)
    c.line(1, 7, 13, 7, BLACK)
    ring(c, 7, 7, 3, 3, RED)


def table(c):
    c.box(1, 2, 14, 12, BLACK)
    c.line(1, 7, 14, 7, BLACK)
    c.line(5, 2, 5, 12, BLACK)
    c.line(10, 2, 10, 12, BLACK)


def perspective(c):
    c.line(4, 2, 11, 2, BLACK)
    c.line(11, 2, 14, 12, BLACK)
    c.line(14, 12, 1, 12, BLACK)
    c.line(1, 12, 4, 2, BLACK)
    c.box(0, 11, 2, 13, BLUE)


def partfill(c):
    c.box(1, 2, 14, 12, BLACK)
    c.box(4, 5, 10, 10, BLACK, RED)


# --- open-path bar: the two editors, then a band across an outline per command ---
def openpath(c, kind):
    if kind == "shape":
        c.box(2, 2, 13, 12, BLACK)
        c.box(6, 1, 9, 13, RED)
    elif kind == "paths":
        c.box(2, 2, 13, 12, BLUE)
        c.line(4, 10, 11, 4, RED)
        c.dot(4, 10, BLACK)
    else:
        c.box(3, 3, 12, 11, BLACK)
        if kind == "h":
            c.box(1, 6, 14, 8, BLUE)
        elif kind == "v":
            c.box(6, 1, 8, 13, BLUE)
        elif kind == "free":
            c.line(1, 12, 13, 2, BLUE)
            c.line(2, 13, 14, 3, BLUE)
        elif kind == "width":
            c.box(1, 5, 14, 9, RED)
        elif kind == "open":
            c.line(3, 7, 12, 7, GREY)
            c.line(7, 3, 7, 11, GREY)
        else:
            c.box(1, 6, 14, 8, RED)
            c.dot(13, 13, BLACK)


# --- font and text bars: a slot a control covers, and the arc layout button ---
def blankslot(c):
    pass


def arclayout(c):
    ring(c, 7, 13, 6, 6, BLACK, 180, 360)
    c.line(2, 2, 5, 2, BLACK)
    c.line(9, 2, 12, 2, BLACK)
    c.line(3, 1, 3, 5, BLACK)


# --- graph-parameter bar: a shape with its size marks, and a box around a shape ---
def graphparams(c):
    c.box(2, 3, 11, 11, BLACK)
    c.line(2, 13, 11, 13, BLUE)
    c.line(13, 3, 13, 11, BLUE)
    c.dot(2, 12, BLUE)
    c.dot(11, 12, BLUE)


def addbox(c):
    c.box(1, 1, 14, 13, RED)
    ring(c, 7, 7, 3, 3, BLACK)


STRIPS = {
    "mainuistandard.bmp": [new, open_, save, cut, copy, paste, undo, redo, print_],
    "mainuitools.bmp": [select, text, rect, rdrect, reverserd, line, polyline, bezier, linearc, ellipse, arc, pie,
                        chord, polygon, regpolygon, star, spiral, measureangle, hcut, vcut, knotedit],
    "mainuiview.bmp": [lambda c: lens(c, "+"), lambda c: lens(c, "-"), zoomrect, pan, page, allobjects],
    # Knot commands, then the path commands (the order of the node bar's buttons).
    "mainuinode.bmp": [node(k) for k in range(31)],
    "mainuidrawing.bmp": [cutline, cutrect, cutellipse, ruler, measurelength, measurearea, mirrorh, mirrorv,
                          mirrorfree, rotate, splitstrips, splitrays, splitrings, origin, table, perspective,
                          partfill],
    # The open-path editor and the tool-path editor.
    "mainuiopenpath.bmp": [lambda c: openpath(c, "shape"), lambda c: openpath(c, "paths"),
                           lambda c: openpath(c, "h"), lambda c: openpath(c, "v"), lambda c: openpath(c, "free"),
                           lambda c: openpath(c, "width"), lambda c: openpath(c, "open"),
                           lambda c: openpath(c, "select")],
    # Font and text bars: the font bar's control slots and the arrangement bar's two control
    # slots and its arc layout button.
    "mainuifont.bmp": [blankslot] * 7,
    "mainuiarrange.bmp": [blankslot, blankslot, arclayout],
    # Graph-parameter bar: the two combo slots, graph parameters and add box.
    "mainuigraphpara.bmp": [blankslot, blankslot, graphparams, addbox],
}


def cursor(draw):
    c = Canvas(32, 32, WHITE)
    c.line(15, 4, 15, 12, BLACK)
    c.line(15, 18, 15, 26, BLACK)
    c.line(4, 15, 12, 15, BLACK)
    c.line(18, 15, 26, 15, BLACK)
    small = button(draw)
    for y in range(small.h):
        for x in range(small.w):
            if small.px[y][x] != GREY:
                c.dot(17 + x, 17 + y, small.px[y][x])
    return c


CURSORS = {
    "currect.png": rect,
    "currdrect.png": rdrect,
    "zoommulti2.png": lambda c: lens(c, "+"),
    "zoomdivide2.png": lambda c: lens(c, "-"),
    "zoomrect.png": zoomrect,
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, buttons in STRIPS.items():
        strip = Canvas(16 * len(buttons), 15, GREY)
        for k, draw in enumerate(buttons):
            strip.blit(button(draw), 16 * k, 0)
        bmp(os.path.join(OUT, name), strip)
    for name, draw in CURSORS.items():
        png(os.path.join(OUT, name), cursor(draw), WHITE)


if __name__ == "__main__":
    main()
