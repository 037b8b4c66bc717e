#!/usr/bin/python3
"""Writes crossings.txt: reference crossings of figure pairs, solved at 60 digits with mpmath.

Each case is one line:
    kind name tol nparams params... nroots (x y t)...
kinds and their parameters:
    linespline     p1 p2 b0 b1 b2 b3          t = Bezier parameter
    circlespline   c r b0 b1 b2 b3            t = Bezier parameter
    ellipsespline  c a b theta b0 b1 b2 b3    t = Bezier parameter
    ellipseellipse c1 a1 b1 th1 c2 a2 b2 th2  t = eccentric angle on the first ellipse
    lineellipse    p1 p2 c a b theta          t = parameter along p1 -> p2
Roots are the real roots of the exact polynomial of each pair (double roots once). tol is the
distance within which the kernel's double-precision result must match.

Run: /usr/bin/python3 make_crossings.py > crossings.txt
"""

import mpmath as mp

mp.mp.dps = 60


def poly_real_roots(coeffs, lo=None, hi=None):
    """Real roots of a polynomial (highest power first), merged when equal to 1e-20."""
    while coeffs and abs(coeffs[0]) < mp.mpf(10) ** -40:
        coeffs = coeffs[1:]
    if len(coeffs) < 2:
        return []
    roots = mp.polyroots(coeffs, maxsteps=500, extraprec=400)
    out = []
    for r in roots:
        if abs(mp.im(r)) > mp.mpf(10) ** -20:
            continue
        x = mp.re(r)
        if lo is not None and (x < lo - mp.mpf(10) ** -30 or x > hi + mp.mpf(10) ** -30):
            continue
        if all(abs(x - y) > mp.mpf(10) ** -20 for y in out):
            out.append(x)
    return sorted(out)


def mul(p, q):
    """Product of polynomials, lowest power first."""
    out = [mp.mpf(0)] * (len(p) + len(q) - 1)
    for i, a in enumerate(p):
        for j, b in enumerate(q):
            out[i + j] += a * b
    return out


def add(*ps):
    n = max(len(p) for p in ps)
    out = [mp.mpf(0)] * n
    for p in ps:
        for i, a in enumerate(p):
            out[i] += a
    return out


def scale(p, s):
    return [a * s for a in p]


def bezier_poly(pts):
    """x(t), y(t) lowest power first."""
    (x0, y0), (x1, y1), (x2, y2), (x3, y3) = [(mp.mpf(a), mp.mpf(b)) for a, b in pts]
    px = [x0, 3 * (x1 - x0), 3 * (x0 - 2 * x1 + x2), -x0 + 3 * x1 - 3 * x2 + x3]
    py = [y0, 3 * (y1 - y0), 3 * (y0 - 2 * y1 + y2), -y0 + 3 * y1 - 3 * y2 + y3]
    return px, py


def evalp(p, t):
    return sum(a * t**i for i, a in enumerate(p))


def conic_of_ellipse(c, a, b, th):
    """Coefficients (A, B, C, D, E, F) of A x^2 + B x y + C y^2 + D x + E y + F = 0."""
    cx, cy, a, b, th = [mp.mpf(v) for v in (c[0], c[1], a, b, th)]
    ct, st = mp.cos(th), mp.sin(th)
    # u = (x - cx) ct + (y - cy) st, v = -(x - cx) st + (y - cy) ct; u^2/a^2 + v^2/b^2 = 1
    A = ct**2 / a**2 + st**2 / b**2
    B = 2 * ct * st * (1 / a**2 - 1 / b**2)
    C = st**2 / a**2 + ct**2 / b**2
    D = -2 * A * cx - B * cy
    E = -2 * C * cy - B * cx
    F = A * cx**2 + B * cx * cy + C * cy**2 - 1
    return A, B, C, D, E, F


def conic_on_poly(conic, px, py):
    A, B, C, D, E, F = conic
    return add(scale(mul(px, px), A), scale(mul(px, py), B), scale(mul(py, py), C), scale(px, D), scale(py, E), [F])


def high_first(p):
    return list(reversed(p))


cases = []


def emit(kind, name, tol, params, roots):
    cases.append((kind, name, tol, params, roots))


def line_spline(name, tol, p1, p2, pts):
    px, py = bezier_poly(pts)
    dx, dy = mp.mpf(p2[0]) - p1[0], mp.mpf(p2[1]) - p1[1]
    # dy (x - p1.x) - dx (y - p1.y) = 0
    f = add(scale(add(px, [-mp.mpf(p1[0])]), dy), scale(add(py, [-mp.mpf(p1[1])]), -dx))
    ts = poly_real_roots(high_first(f), 0, 1)
    emit("linespline", name, tol, [*p1, *p2] + [v for p in pts for v in p],
         [(evalp(px, t), evalp(py, t), t) for t in ts])


def circle_spline(name, tol, c, r, pts):
    px, py = bezier_poly(pts)
    conic = (1, 0, 1, -2 * mp.mpf(c[0]), -2 * mp.mpf(c[1]), mp.mpf(c[0]) ** 2 + mp.mpf(c[1]) ** 2 - mp.mpf(r) ** 2)
    ts = poly_real_roots(high_first(conic_on_poly(conic, px, py)), 0, 1)
    emit("circlespline", name, tol, [*c, r] + [v for p in pts for v in p],
         [(evalp(px, t), evalp(py, t), t) for t in ts])


def ellipse_spline(name, tol, c, a, b, th, pts):
    px, py = bezier_poly(pts)
    ts = poly_real_roots(high_first(conic_on_poly(conic_of_ellipse(c, a, b, th), px, py)), 0, 1)
    emit("ellipsespline", name, tol, [*c, a, b, th] + [v for p in pts for v in p],
         [(evalp(px, t), evalp(py, t), t) for t in ts])


def line_ellipse(name, tol, p1, p2, c, a, b, th):
    x0, y0 = mp.mpf(p1[0]), mp.mpf(p1[1])
    px = [x0, mp.mpf(p2[0]) - x0]
    py = [y0, mp.mpf(p2[1]) - y0]
    ts = poly_real_roots(high_first(conic_on_poly(conic_of_ellipse(c, a, b, th), px, py)))
    emit("lineellipse", name, tol, [*p1, *p2, *c, a, b, th], [(evalp(px, t), evalp(py, t), t) for t in ts])


def ellipse_ellipse(name, tol, c1, a1, b1, th1, c2, a2, b2, th2):
    # First ellipse by the half-angle s = tan(phi / 2): cos = (1 - s^2)/(1 + s^2), sin = 2 s/(1 + s^2).
    a1m, b1m, t1 = mp.mpf(a1), mp.mpf(b1), mp.mpf(th1)
    ct, st = mp.cos(t1), mp.sin(t1)
    w = [mp.mpf(1), mp.mpf(0), mp.mpf(1)]  # 1 + s^2
    cu = [mp.mpf(1), mp.mpf(0), mp.mpf(-1)]  # (1 - s^2)
    sv = [mp.mpf(0), mp.mpf(2)]  # 2 s
    # homogeneous x, y times w
    X = add(scale(w, mp.mpf(c1[0])), scale(cu, a1m * ct), scale(sv, -b1m * st))
    Y = add(scale(w, mp.mpf(c1[1])), scale(cu, a1m * st), scale(sv, b1m * ct))
    A, B, C, D, E, F = conic_of_ellipse(c2, a2, b2, th2)
    q = add(scale(mul(X, X), A), scale(mul(X, Y), B), scale(mul(Y, Y), C), scale(mul(X, w), D),
            scale(mul(Y, w), E), scale(mul(w, w), F))
    phis = [2 * mp.atan(s) for s in poly_real_roots(high_first(q))]
    # phi = pi is s = infinity: test it directly.
    xp = mp.mpf(c1[0]) - a1m * ct
    yp = mp.mpf(c1[1]) - a1m * st
    if abs(A * xp**2 + B * xp * yp + C * yp**2 + D * xp + E * yp + F) < mp.mpf(10) ** -30:
        phis.append(mp.pi)
    pts = []
    for phi in phis:
        x = mp.mpf(c1[0]) + a1m * mp.cos(phi) * ct - b1m * mp.sin(phi) * st
        y = mp.mpf(c1[1]) + a1m * mp.cos(phi) * st + b1m * mp.sin(phi) * ct
        pts.append((x, y, phi % (2 * mp.pi)))
    emit("ellipseellipse", name, tol, [*c1, a1, b1, th1, *c2, a2, b2, th2], pts)


def fmt(v):
    return mp.nstr(mp.mpf(v), 25)


def main():
    # Bezier and line.
    S = [(0, 0), (1, 2), (2, -2), (3, 0)]
    BUMP = [(0, 0), (1, 1), (2, 1), (3, 0)]
    line_spline("s_curve_three_crossings", 1e-9, (-1, 0), (4, 0), S)
    line_spline("s_curve_oblique", 1e-9, (-0.5, -1), (3.5, 0.7), S)
    line_spline("bump_near_tangent", 1e-7, (-1, 0.7499), (4, 0.7499), BUMP)
    line_spline("bump_tangent", 1e-6, (-1, 0.75), (4, 0.75), BUMP)
    line_spline("far_from_origin", 1e-7, (1000.25, 2000.5), (1003.5, 2001.0),
                [(1000, 2000), (1001, 2003), (1002.5, 1998), (1004, 2001)])
    line_spline("nearly_parallel", 1e-7, (0, 0.001), (10, 0.0011), [(0, 0), (3, 0.0005), (7, 0.0015), (10, 0.002)])
    line_spline("miss", 1e-9, (0, 5), (3, 5), BUMP)

    # Bezier and circle. The sextic is normalised and its bisection stops at |f| < 1e-8: points
    # are good to a few 1e-6.
    ARCH = [(-2, 0), (-1, 2.5), (1, 2.5), (2, 0)]
    circle_spline("arch_two_crossings", 5e-6, (0, 0), 1.9, ARCH)
    circle_spline("arch_outside", 5e-6, (0, 0), 1.5, ARCH)
    circle_spline("s_curve_two_crossings", 5e-6, (1.5, 0), 1.2, [(0, 0), (1, 3), (2, -3), (3, 0)])
    circle_spline("cup_four_crossings", 5e-6, (0.05, 0.5), 1.8, [(-2, 2), (-2, -2.5), (2, -2.5), (2, 2)])
    # The same cup with the circle on its axis of symmetry: the sextic's critical points come in
    # symmetric pairs.
    circle_spline("cup_four_crossings_symmetric", 5e-6, (0, 0.5), 1.8, [(-2, 2), (-2, -2.5), (2, -2.5), (2, 2)])
    circle_spline("straight_tangent", 5e-6, (0, 0), 1, [(-2, 1), (-0.5, 1), (0.7, 1), (2, 1)])
    circle_spline("straight_near_tangent", 5e-6, (0, 0), 1, [(-2, 0.9999), (-0.5, 0.9999), (0.7, 0.9999), (2, 0.9999)])
    circle_spline("offset_centre", 5e-6, (10.5, -3.25), 2, [(8, -4), (9.5, 0), (12, -6), (13, -2)])

    # Bezier and ellipse.
    ellipse_spline("rotated_crossings", 5e-6, (1, 2), 3, 1.5, 0.6, [(-2, 1), (0, 6), (2, -3), (4, 3)])
    ellipse_spline("straight_tangent_top", 1e-6, (0, 0), 2, 1, 0, [(-3, 1), (-1, 1), (1.5, 1), (3, 1)])
    ellipse_spline("quarter_turn", 5e-6, (0, 0), 2, 1, 1.570796325, [(-3, 0.5), (-1, 2.5), (1, -2.5), (3, 0.5)])
    ellipse_spline("boxes_overlap_no_crossing", 1e-9, (0, 0), 2, 1, 0, [(1.5, 1.2), (2.2, 1.1), (2.3, 0.6), (2.5, 0.5)])
    ellipse_spline("near_tangent_top", 1e-6, (0, 0), 2, 1, 0, [(-3, 0.9999), (-1, 0.9999), (1.5, 0.9999), (3, 0.9999)])

    # Line and ellipse.
    line_ellipse("rotated_crossing", 1e-9, (-4, -1), (4, 2), (0.5, 0.25), 3, 1.2, 0.4)
    line_ellipse("near_tangent", 1e-6, (-5, 0.99999), (5, 0.99999), (0, 0), 3, 1, 0)
    line_ellipse("along_own_x_axis", 1e-9, (-5, 0.5), (5, 0.5), (0, 0), 3, 1, 0)
    line_ellipse("along_own_y_axis", 1e-9, (1, -3), (1, 3), (0, 0), 3, 1, 0)
    line_ellipse("nearly_parallel_to_axis", 1e-8, (-5, 0.5), (5, 0.501), (0, 0), 3, 1, 0)
    line_ellipse("rotated_disjoint", 1e-9, (-4, 3), (4, 3.5), (0.5, 0.25), 3, 1.2, 0.4)
    line_ellipse("quarter_turn", 1e-7, (-4, 1), (4, -0.5), (1, -1), 3, 1, 1.570796325)

    # Two ellipses.
    ellipse_ellipse("four_crossings", 1e-8, (0, 0), 3, 1, 0, (0.3, 0.2), 2.5, 1.2, 1.1)
    ellipse_ellipse("two_crossings", 1e-8, (0, 0), 2, 1, 0.3, (2.5, 1), 2, 0.8, -0.7)
    ellipse_ellipse("touching_outside", 1e-5, (0, 0), 2, 1, 0, (4, 0), 2, 1, 0)
    ellipse_ellipse("circle_inscribed", 1e-5, (0, 0), 1, 1, 0, (0, 0), 2, 1, 0)
    ellipse_ellipse("far_apart", 1e-9, (0, 0), 2, 1, 0.2, (10, 3), 1.5, 1, 1)
    ellipse_ellipse("nearly_coaxial", 1e-7, (0, 0), 3, 1, 0, (0.01, 0), 2.9, 1.05, 0.002)
    # Pairs symmetric about the first ellipse's own x axis: the quartic is a perfect square.
    ellipse_ellipse("circle_on_major_axis", 1e-6, (1, 0), 1, 1, 0, (0, 0), 1, 1.5, 0)
    ellipse_ellipse("ellipses_on_one_axis", 1e-6, (0.5, 0), 3, 1, 0, (2, 0), 2, 1.5, 0)
    ellipse_ellipse("circle_and_nearly_round", 1e-7, (0.3, -0.2), 1.5, 1.5, 0, (1, 0.5), 1.2, 1.19988, 0.7)
    for kind, name, tol, params, roots in cases:
        fields = [kind, name, repr(tol), str(len(params))] + [fmt(p) for p in params] + [str(len(roots))]
        for x, y, t in roots:
            fields += [fmt(x), fmt(y), fmt(t)]
        print(" ".join(fields))


if __name__ == "__main__":
    main()
