#!/usr/bin/python3
"""Writes clip_cases.txt: figures clipped against rectangles by shapely, as a reference for the
kernel's clippers.

Each figure is flattened densely (an ellipse into 40000 chords, a Bezier segment into 4000),
intersected with the closed rectangle by shapely, and the pieces are joined where they meet
(shapely.ops.linemerge). Each case is one line:
    kind name left top right bottom nparams params... status npieces (length x0 y0 x1 y1)...
kinds and their parameters:
    line     x1 y1 x2 y2
    ellipse  cx cy a b theta
    arc      cx cy a b theta sx sy ex ey     (counter-clockwise from s to e, points on the ellipse)
    chain    n x0 y0 ... (n points, 3k + 1)
status: outside (nothing inside), whole (the figure lies inside), pieces. Pieces are listed in
shapely's order; their ends are unordered.

Run once: /usr/bin/python3 make_clip_cases.py > clip_cases.txt
"""

import math

from shapely.geometry import LineString, MultiLineString, box
from shapely.ops import linemerge


def ellipse_point(cx, cy, a, b, th, t):
    x, y = a * math.cos(t), b * math.sin(t)
    return (cx + x * math.cos(th) - y * math.sin(th), cy + x * math.sin(th) + y * math.cos(th))


def ecc_angle(p, cx, cy, a, b, th):
    dx, dy = p[0] - cx, p[1] - cy
    x = dx * math.cos(th) + dy * math.sin(th)
    y = -dx * math.sin(th) + dy * math.cos(th)
    return math.atan2(a * y, b * x)


def bezier_point(p, t):
    s = 1 - t
    return (s ** 3 * p[0][0] + 3 * s * s * t * p[1][0] + 3 * s * t * t * p[2][0] + t ** 3 * p[3][0],
            s ** 3 * p[0][1] + 3 * s * s * t * p[1][1] + 3 * s * t * t * p[2][1] + t ** 3 * p[3][1])


def pieces_of(geom):
    if geom.is_empty:
        return []
    if geom.geom_type == "LineString":
        return [geom]
    lines = [g for g in getattr(geom, "geoms", []) if g.geom_type == "LineString" and g.length > 0]
    if not lines:
        return []
    merged = linemerge(MultiLineString(lines))
    return [merged] if merged.geom_type == "LineString" else list(merged.geoms)


def fmt(v):
    return repr(float(v))


def emit(kind, name, rect, params, polyline):
    line = LineString(polyline)
    clip = line.intersection(box(rect[0], rect[1], rect[2], rect[3]))
    parts = pieces_of(clip)
    if not parts:
        status = "outside"
    elif abs(sum(p.length for p in parts) - line.length) < 1e-9 * max(1.0, line.length):
        status = "whole"
    else:
        status = "pieces"
    row = [kind, name] + [fmt(v) for v in rect] + [str(len(params))] + [fmt(v) for v in params]
    row += [status, str(len(parts))]
    for p in parts:
        (x0, y0), (x1, y1) = p.coords[0], p.coords[-1]
        row += [fmt(p.length), fmt(x0), fmt(y0), fmt(x1), fmt(y1)]
    print(" ".join(row))


def line_case(name, rect, p, q):
    emit("line", name, rect, [p[0], p[1], q[0], q[1]], [p, q])


def ellipse_case(name, rect, cx, cy, a, b, th, n=40000):
    pts = [ellipse_point(cx, cy, a, b, th, 2 * math.pi * i / n) for i in range(n)]
    pts.append(pts[0])
    emit("ellipse", name, rect, [cx, cy, a, b, th], pts)


def arc_case(name, rect, cx, cy, a, b, th, t0, t1, n=40000):
    s = ellipse_point(cx, cy, a, b, th, t0)
    e = ellipse_point(cx, cy, a, b, th, t1)
    u0 = ecc_angle(s, cx, cy, a, b, th)
    u1 = ecc_angle(e, cx, cy, a, b, th)
    if u1 <= u0:
        u1 += 2 * math.pi
    m = max(8, int(n * (u1 - u0) / (2 * math.pi)))
    pts = [s] + [ellipse_point(cx, cy, a, b, th, u0 + (u1 - u0) * i / m) for i in range(1, m)] + [e]
    emit("arc", name, rect, [cx, cy, a, b, th, s[0], s[1], e[0], e[1]], pts)


def chain_case(name, rect, pts, n=4000):
    poly = [pts[0]]
    for k in range(0, len(pts) - 1, 3):
        seg = pts[k:k + 4]
        poly += [bezier_point(seg, i / n) for i in range(1, n + 1)]
    flat = [len(pts)] + [v for p in pts for v in p]
    emit("chain", name, rect, flat, poly)


def main():
    R = (0.0, 0.0, 100.0, 60.0)
    S = (-20.0, -10.0, 35.0, 25.0)

    line_case("inside", R, (10, 10), (90, 50))
    line_case("out_across_right", R, (50, 30), (130, 45))
    line_case("through_two_edges", R, (-20, 10), (120, 55))
    line_case("in_from_top_out_left", R, (30, -15), (-10, 40))
    line_case("past_a_corner", R, (90, -20), (130, 20))
    line_case("wholly_left", R, (-30, 10), (-5, 50))
    line_case("along_the_bottom_edge", R, (20, 60), (80, 60))
    line_case("corner_to_corner_and_beyond", R, (-50, -30), (150, 90))
    line_case("vertical_through", R, (40, -30), (40, 100))
    line_case("horizontal_through", S, (-40, 5), (60, 5))

    ellipse_case("circle_inside", R, 50, 30, 20, 20, 0)
    ellipse_case("circle_around_rect", R, 50, 30, 80, 80, 0)
    ellipse_case("circle_over_right_edge", R, 95, 30, 15, 15, 0)
    ellipse_case("ellipse_over_top_edge", R, 40, 5, 30, 12, 0.3)
    ellipse_case("rotated_ellipse_over_three_edges", R, 50, 30, 70, 25, 0.4)
    ellipse_case("ellipse_crossing_all_edges", R, 50, 30, 60, 40, 0.0)
    ellipse_case("ellipse_far_away", R, 300, 300, 20, 10, 1.0)
    ellipse_case("small_square_tall_ellipse", S, 10, 5, 30, 8, 1.2)
    ellipse_case("ellipse_over_corner", R, 100, 60, 20, 10, -0.7)

    arc_case("arc_inside", R, 50, 30, 20, 15, 0.2, 0.3, 2.5)
    arc_case("arc_inside_to_outside", R, 90, 30, 20, 15, 0.0, 2.0, 6.0)
    arc_case("arc_through_pi", R, 15, 30, 20, 20, 0.0, 2.0, -2.0 + 2 * math.pi)
    arc_case("arc_crossing_twice", R, 50, 62, 30, 10, 0.1, 3.5, 6.0)
    arc_case("arc_outside", R, 50, 200, 30, 10, 0.0, 0.5, 2.5)
    arc_case("long_arc_over_corner", R, 0, 0, 30, 20, 0.5, 0.2, 5.5)
    arc_case("rotated_arc_over_two_edges", S, 0, 0, 40, 15, -0.9, 1.0, 4.0)

    chain_case("chain_inside", R, [(10, 10), (20, 30), (40, 30), (50, 10), (60, 5), (80, 20), (90, 40)])
    chain_case("chain_outside", R, [(110, 10), (120, 30), (140, 30), (150, 10)])
    chain_case("wave_over_top_edge", R, [(0, 10), (15, -20), (30, -20), (45, 10), (60, 40), (75, -30), (95, 10)])
    chain_case("wave_through_left_and_right", R, [(-20, 30), (10, 50), (20, 10), (50, 30), (80, 50), (90, 10),
                                                  (130, 30)])
    chain_case("bezier_circle_over_corner", R,
               [(120, 60), (120, 71.045695), (111.045695, 80), (100, 80), (88.954305, 80), (80, 71.045695),
                (80, 60), (80, 48.954305), (88.954305, 40), (100, 40), (111.045695, 40), (120, 48.954305),
                (120, 60)])
    chain_case("loop_segment_in_small_square", S, [(-30, 0), (60, 40), (-10, 40), (40, -5)])
    chain_case("curve_inside_with_control_points_out", R, [(10, 40), (10, 65), (90, 65), (90, 40)])
    chain_case("s_curve_over_bottom", R, [(5, 40), (30, 90), (60, -10), (95, 70)])


main()
