#!/usr/bin/python3
"""Writes reference.txt: what fontTools reads from the fonts the conversion tests convert.

Lines (| separated):
  metrics|font|height|ascent|descent|maxwidth|avewidth   header metrics at the run's size
  glyph|font|code|contours|x,y;x,y;...|...               on-curve points per contour, pixels,
                                                         x right from the origin, y down from
                                                         the cell top (Russian: from the box)
  cover|font|code|step|cols|rows|hex                     non-zero fill sampled at the centres
                                                         of a step-pixel grid, rows of bits

Fonts: WenQuanYi Micro Hei (GBK codes from python's gbk codec, em 512, weight 700: synthetic
bold, FreeType's emboldening by 1/24 em redone here on fontTools' points), DejaVu Sans for "&English..." (em 512, regular) and "&Russian..." (cell 512,
cp1251 codes).
"""
import math
import sys
from fontTools.ttLib import TTFont, TTCollection
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.boundsPen import BoundsPen

WQY = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
STEP = 4


def half_up(v):
    import math
    return int(math.floor(v + 0.5))


def contours_of(font, ch):
    gs = font.getGlyphSet()
    name = font.getBestCmap().get(ord(ch))
    if name is None:
        return None
    pen = DecomposingRecordingPen(gs)
    gs[name].draw(pen)
    out, cur = [], None
    for op, args in pen.value:
        if op == "moveTo":
            cur = [("on", args[0])]
        elif op in ("lineTo",):
            cur.append(("on", args[0]))
        elif op == "qCurveTo":
            for p in args[:-1]:
                cur.append(("off", p))
            if args[-1] is not None:
                cur.append(("on", args[-1]))
        elif op == "curveTo":
            cur.append(("off", args[0])); cur.append(("off", args[1])); cur.append(("on", args[2]))
        elif op in ("closePath", "endPath"):
            out.append(cur)
            cur = None
    return out


def emboldened(font, ch, scale, strength):
    """The glyph's contours as FreeType's FT_Outline_EmboldenXY leaves them (the layer's
    synthetic bold): pixels, y up, each point (kind, (x, y))."""
    glyf = font["glyf"]
    name = font.getBestCmap().get(ord(ch))
    coords, ends, flags = glyf[name].getCoordinates(glyf)
    pts = [(x * scale, y * scale) for x, y in coords]
    on = [bool(f & 1) for f in flags]
    area = 0.0
    first = 0
    for last in ends:
        for i in range(first, last + 1):
            prev = pts[last] if i == first else pts[i - 1]
            area += (pts[i][1] - prev[1]) * (pts[i][0] + prev[0])
        first = last + 1
    truetype = area < 0
    xs = ys = (strength // 2) / 64.0
    first = 0
    for last in ends:
        l_in = 0.0
        inv = (0.0, 0.0)
        anchor, l_anchor = (0.0, 0.0), 0.0
        i, j, k = last, first, -1
        while j != i and i != k:
            if j != k:
                ox, oy = pts[j][0] - pts[i][0], pts[j][1] - pts[i][1]
                l_out = math.hypot(ox, oy)
                if l_out == 0:
                    j = j + 1 if j < last else first
                    continue
                out = (ox / l_out, oy / l_out)
            else:
                out, l_out = anchor, l_anchor
            if l_in != 0:
                if k < 0:
                    k, anchor, l_anchor = i, inv, l_in
                d = inv[0] * out[0] + inv[1] * out[1]
                if d > -0xF000 / 65536:
                    d += 1
                    sx, sy = inv[1] + out[1], inv[0] + out[0]
                    if truetype:
                        sx = -sx
                    else:
                        sy = -sy
                    q = out[0] * inv[1] - out[1] * inv[0]
                    if truetype:
                        q = -q
                    l = min(l_in, l_out)
                    sx = sx * xs / d if xs * q <= l * d else sx * l / q
                    sy = sy * ys / d if ys * q <= l * d else sy * l / q
                else:
                    sx = sy = 0.0
                while i != j:
                    pts[i] = (pts[i][0] + xs + sx, pts[i][1] + ys + sy)
                    i = i + 1 if i < last else first
            else:
                i = j
            inv, l_in = out, l_out
            j = j + 1 if j < last else first
        first = last + 1
    out, first = [], 0
    for last in ends:
        out.append([("on" if on[n] else "off", pts[n]) for n in range(first, last + 1)])
        first = last + 1
    return out


def flatten(contour):
    """Polygon of a TrueType contour (quadratics split into 8 steps)."""
    pts = contour[:]
    if all(k == "off" for k, _ in pts):
        # all off-curve: implied on-curve midpoints
        q = []
        for i in range(len(pts)):
            a, b = pts[i][1], pts[(i + 1) % len(pts)][1]
            q.append(("off", a)); q.append(("on", ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)))
        pts = q
    # rotate so it starts on-curve
    while pts[0][0] != "on":
        pts = pts[1:] + pts[:1]
    # expand implied points
    exp = []
    for i in range(len(pts)):
        exp.append(pts[i])
        n = pts[(i + 1) % len(pts)]
        if pts[i][0] == "off" and n[0] == "off":
            a, b = pts[i][1], n[1]
            exp.append(("on", ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)))
    poly = []
    i = 0
    n = len(exp)
    while i < n:
        k, p = exp[i]
        nk, np_ = exp[(i + 1) % n]
        if nk == "on":
            poly.append(p); i += 1
        else:
            e = exp[(i + 2) % n][1]
            for t in range(8):
                s = t / 8
                poly.append(((1 - s) ** 2 * p[0] + 2 * (1 - s) * s * np_[0] + s * s * e[0],
                             (1 - s) ** 2 * p[1] + 2 * (1 - s) * s * np_[1] + s * s * e[1]))
            i += 2
    return poly


def winding(polys, x, y):
    w = 0
    for poly in polys:
        n = len(poly)
        for i in range(n):
            x0, y0 = poly[i]; x1, y1 = poly[(i + 1) % n]
            if y0 <= y < y1 or y1 <= y < y0:
                xc = x0 + (y - y0) * (x1 - x0) / (y1 - y0)
                if xc > x:
                    w += 1 if y1 > y0 else -1
    return w


def emit(out, tag, font, scale, top, codes, dx=None, bold=0):
    ascent_px = top
    for label, ch in codes:
        cs = contours_of(font, ch)
        if not cs:
            continue
        # pixels, y down from the cell top
        px = [[(k, (p[0] * scale, ascent_px - p[1] * scale)) for k, p in c] for c in cs]
        if bold:
            px = [[(k, (p[0], ascent_px - p[1])) for k, p in c] for c in emboldened(font, ch, scale, bold)]
        if dx == "box":
            gs = font.getGlyphSet()
            bp = BoundsPen(gs)
            gs[font.getBestCmap()[ord(ch)]].draw(bp)
            xmin, ymin, xmax, ymax = bp.bounds
            ox, oy = xmin * scale, ascent_px - ymax * scale
            px = [[(k, (p[0] - ox, p[1] - oy)) for k, p in c] for c in px]
        on = ["; ".join("%.2f,%.2f" % p for k, p in c if k == "on") for c in px]
        out.write("glyph|%s|%d|%d|%s\n" % (tag, label, len(px), "|".join(on)))
        polys = [flatten(c) for c in px]
        cols, rows = 800 // STEP, 640 // STEP
        bits = []
        for r in range(rows):
            v = 0
            row = []
            for c in range(cols):
                inside = winding(polys, c * STEP + STEP / 2, r * STEP + STEP / 2) != 0
                row.append("1" if inside else "0")
            bits.append("".join(row))
        packed = "".join("%x" % int("".join(b[i:i + 4]).ljust(4, "0"), 2) for b in bits for i in range(0, cols, 4))
        out.write("cover|%s|%d|%d|%d|%d|%s\n" % (tag, label, STEP, cols, rows, packed))


def win_metrics(font):
    os2 = font["OS/2"]
    return os2.usWinAscent, os2.usWinDescent, font["head"].unitsPerEm, os2.xAvgCharWidth, font["hhea"].advanceWidthMax


def main():
    out = open(sys.argv[1] if len(sys.argv) > 1 else "reference.txt", "w")
    wqy = TTCollection(WQY).fonts[0]
    a, d, upem, avg, mx = win_metrics(wqy)
    s = 512 / upem
    bold = half_up(512 * 64 / 24) / 64
    asc = half_up(a * s)
    out.write("metrics|wqy|%d|%d|%d|%d|%d\n" % (asc + half_up(d * s), asc, half_up(d * s), half_up(mx * s + bold), half_up(avg * s + bold)))
    gbk = [0xB0A1, 0xB0A2, 0xB0A3, 0xB0A8, 0xB0C5, 0xB0FE]
    emit(out, "wqy", wqy, s, asc, [(c, bytes([c >> 8, c & 0xFF]).decode("gbk")) for c in gbk],
         bold=half_up(512 * 64 / 24))

    dv = TTFont(DEJAVU)
    a, d, upem, avg, mx = win_metrics(dv)
    s = 512 / upem
    asc = half_up(a * s)
    out.write("metrics|english|%d|%d|%d|%d|%d\n" % (asc + half_up(d * s), asc, half_up(d * s), half_up(mx * s), half_up(avg * s)))
    emit(out, "english", dv, s, asc, [(c, chr(c)) for c in (0x41, 0x4F, 0x67, 0x26, 0x7E)])

    ppem = 512 * upem / (a + d)
    s = ppem / upem
    asc = half_up(512 * a / (a + d))
    out.write("metrics|russian|%d|%d|%d|%d|%d\n" % (512, asc, 512 - asc, half_up(mx * s), half_up(avg * s)))
    emit(out, "russian", dv, s, asc, [(c, bytes([c]).decode("cp1251")) for c in (0xC0, 0xC4, 0xDF, 0xE6, 0xFE)], dx="box")


main()
