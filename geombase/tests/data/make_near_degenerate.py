#!/usr/bin/python3
"""Writes near_degenerate.txt: reference answers, solved at 50 digits with mpmath, for inputs
near the degenerate cases of the kernel: nearly straight and nearly quadratic Beziers, far
coordinates, thin and small ellipses, tangent and shallow pairs, T-junctions and closed
one-segment Beziers; then, from a second generator (so that the first one's cases stay as they
were), Beziers with a cusp or a speed that nearly vanishes inside them, tiny circles and ellipses
nearly on top of each other, lines within a hair of vertical or horizontal far from the origin,
tangent lines of closed one-segment Beziers, and straight pieces written as Beziers (P0 = P1,
P2 = P3) against lines, conics and small loops.

Inputs are drawn as doubles and solved exactly as given. Each case is one line:
    kind name nparams params... nref ref...
kinds, their parameters and references:
    lineline       p1 p2 p3 p4                crossings on both segments: (x y angle opt)...
    linecircle     p1 p2 c r                  crossings of the infinite line
    lineellipse    p1 p2 c a b theta          crossings of the infinite line
    linespline     p1 p2 b0 b1 b2 b3          crossings of the infinite line with the Bezier
    circlespline   c r b0 b1 b2 b3
    ellipsespline  c a b theta b0 b1 b2 b3
    ellipseellipse c1 a1 b1 th1 c2 a2 b2 th2
    splinespline   a0 a1 a2 a3 b0 b1 b2 b3
    dist           p b0 b1 b2 b3              1 value: the distance from p to the Bezier
    splinelength   b0 b1 b2 b3                1 value: the length
    earclength     c a b start end theta      1 value: the length of the elliptic arc
angle is the angle between the curves' tangents at a crossing, in [0, pi/2]; opt is 1 for a
reference point that a result may match but need not: a crossing just beyond a Bezier's end,
or the closest approach of two curves that come within 1e-5 of each other without crossing.

Run: /usr/bin/python3 make_near_degenerate.py > near_degenerate.txt
"""

import math
import os
import random
import sys

import mpmath as mp

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_crossings import add, bezier_poly, conic_of_ellipse, conic_on_poly, evalp, high_first, mul, scale  # noqa: E402
from make_bezier_crossings import bez as point_on_bezier, crossings as bezier_pair_crossings, dbez as rate_on_bezier  # noqa: E402,E501

mp.mp.dps = 50
BAND = mp.mpf("1e-5")


def deriv(p):
    """Derivative of a polynomial, lowest power first."""
    return [i * a for i, a in enumerate(p)][1:] or [mp.mpf(0)]


def real_roots(p, lo=None, hi=None):
    """Real roots of p (lowest power first) in [lo, hi]; clusters of a multiple root merged."""
    c = high_first(p)
    m = max(abs(v) for v in c)
    if m == 0:
        return []
    c = [v / m for v in c]
    while c and abs(c[0]) < mp.mpf(10) ** -45:
        c = c[1:]
    if len(c) < 2:
        return []
    rs = sorted(mp.re(r) for r in mp.polyroots(c, maxsteps=1000, extraprec=800) if abs(mp.im(r)) < mp.mpf(10) ** -25)
    out = []
    for r in rs:
        if lo is not None and (r < lo or r > hi):
            continue
        if out and abs(r - out[-1]) < mp.mpf(10) ** -20:
            continue
        out.append(r)
    return out


def angle(u, v):
    nu, nv = mp.hypot(*u), mp.hypot(*v)
    if nu == 0 or nv == 0:
        return mp.mpf(0)
    return mp.asin(min(abs(u[0] * v[1] - u[1] * v[0]) / (nu * nv), mp.mpf(1)))


def implicit_refs(px, py, F, gradF, lo, hi, opt_outside=None):
    """Roots in [lo, hi] of F(x(t), y(t)) for a curve given by polynomials px, py (lowest power
    first), with the crossing angle; closest approaches within 1e-5 that do not cross, as optional
    entries. opt_outside = (a, b): roots outside [a, b] are optional."""
    f = F(px, py)
    dpx, dpy = deriv(px), deriv(py)
    refs = []
    roots = real_roots(f, lo, hi)
    for t in roots:
        x, y = evalp(px, t), evalp(py, t)
        g = gradF(x, y)
        tan = (-g[1], g[0])
        opt = 1 if opt_outside and (t < opt_outside[0] or t > opt_outside[1]) else 0
        refs.append((x, y, angle((evalp(dpx, t), evalp(dpy, t)), tan), opt))
    for t in real_roots(deriv(f), lo, hi):
        if any(abs(t - r) < mp.mpf(10) ** -12 for r in roots):
            continue
        x, y = evalp(px, t), evalp(py, t)
        g = gradF(x, y)
        d = abs(evalp(f, t)) / mp.hypot(*g)
        if d < BAND:
            refs.append((x, y, mp.mpf(0), 1))
    return refs


def line_F(p1, p2):
    dx, dy = p2[0] - p1[0], p2[1] - p1[1]

    def F(px, py):
        return add(scale(add(px, [-p1[0]]), dy), scale(add(py, [-p1[1]]), -dx))

    return F, lambda x, y: (dy, -dx)


def conic_F(conic):
    A, B, C, D, E, Fc = conic

    def F(px, py):
        return conic_on_poly(conic, px, py)

    return F, lambda x, y: (2 * A * x + B * y + D, B * x + 2 * C * y + E)


def M(v):
    return mp.mpf(v)


def P(p):
    return (M(p[0]), M(p[1]))


def bez(pts):
    return bezier_poly([P(p) for p in pts])


def ellipse_conic(c, a, b, th):
    return conic_of_ellipse(P(c), M(a), M(b), M(th))


def line_poly(p1, p2):
    return [M(p1[0]), M(p2[0]) - M(p1[0])], [M(p1[1]), M(p2[1]) - M(p1[1])]


cases = []


def emit(kind, name, params, refs):
    cases.append((kind, name, params, refs))


def flat(*pts):
    out = []
    for p in pts:
        if isinstance(p, (tuple, list)):
            out += list(p)
        else:
            out.append(p)
    return out


# ---- members ---------------------------------------------------------------------------------

def line_spline(name, p1, p2, b):
    px, py = bez(b)
    F, g = line_F(P(p1), P(p2))
    emit("linespline", name, flat(p1, p2, *b),
         implicit_refs(px, py, F, g, M("-1e-5"), 1 + M("1e-5"), (0, 1)))


def circle_spline(name, c, r, b):
    px, py = bez(b)
    cx, cy, rr = M(c[0]), M(c[1]), M(r)
    F, g = conic_F((1, 0, 1, -2 * cx, -2 * cy, cx * cx + cy * cy - rr * rr))
    emit("circlespline", name, flat(c, r, *b), implicit_refs(px, py, F, g, 0, 1))


def ellipse_spline(name, c, a, b, th, bz):
    px, py = bez(bz)
    F, g = conic_F(ellipse_conic(c, a, b, th))
    emit("ellipsespline", name, flat(c, a, b, th, *bz), implicit_refs(px, py, F, g, 0, 1))


def line_circle(name, p1, p2, c, r):
    px, py = line_poly(p1, p2)
    cx, cy, rr = M(c[0]), M(c[1]), M(r)
    F, g = conic_F((1, 0, 1, -2 * cx, -2 * cy, cx * cx + cy * cy - rr * rr))
    emit("linecircle", name, flat(p1, p2, c, r), implicit_refs(px, py, F, g, None, None))


def line_ellipse(name, p1, p2, c, a, b, th):
    px, py = line_poly(p1, p2)
    F, g = conic_F(ellipse_conic(c, a, b, th))
    emit("lineellipse", name, flat(p1, p2, c, a, b, th), implicit_refs(px, py, F, g, None, None))


def line_line(name, p1, p2, p3, p4):
    p1, p2, p3, p4 = P(p1), P(p2), P(p3), P(p4)
    d1 = (p2[0] - p1[0], p2[1] - p1[1])
    d2 = (p4[0] - p3[0], p4[1] - p3[1])
    den = d1[0] * d2[1] - d1[1] * d2[0]
    refs = []
    if den != 0:
        w = (p3[0] - p1[0], p3[1] - p1[1])
        u = (w[0] * d2[1] - w[1] * d2[0]) / den
        v = (w[0] * d1[1] - w[1] * d1[0]) / den
        if 0 <= u <= 1 and 0 <= v <= 1:
            refs.append((p1[0] + u * d1[0], p1[1] + u * d1[1], angle(d1, d2), 0))
    emit("lineline", name, flat(p1, p2, p3, p4), refs)


def half_angle_ellipse(c, a, b, th):
    """x(s), y(s) of the ellipse times (1 + s^2), s = tan(phi / 2), and the weight 1 + s^2."""
    a, b, th = M(a), M(b), M(th)
    ct, st = mp.cos(th), mp.sin(th)
    w = [M(1), M(0), M(1)]
    cu = [M(1), M(0), M(-1)]
    sv = [M(0), M(2)]
    X = add(scale(w, M(c[0])), scale(cu, a * ct), scale(sv, -b * st))
    Y = add(scale(w, M(c[1])), scale(cu, a * st), scale(sv, b * ct))
    return X, Y, w


def ellipse_ellipse(name, c1, a1, b1, th1, c2, a2, b2, th2):
    # The first ellipse turned so that no crossing falls at phi = pi (s infinite): the
    # parameterisation starts at a random angle, which leaves the points unchanged.
    conic = ellipse_conic(c2, a2, b2, th2)
    A, B, C, D, E, Fc = conic
    refs = []
    for shift in (M(0), mp.pi / 3):
        X, Y, w = half_angle_ellipse(c1, a1, b1, M(th1))
        # phi' = phi + shift: rotate the parameter by turning (cos, sin) of the first ellipse.
        a1m, b1m, t1 = M(a1), M(b1), M(th1)
        ct, st = mp.cos(t1), mp.sin(t1)
        cs, ss = mp.cos(shift), mp.sin(shift)
        cu = [M(1), M(0), M(-1)]
        sv = [M(0), M(2)]
        cosp = add(scale(cu, cs), scale(sv, -ss))  # cos(phi + shift) (1 + s^2)
        sinp = add(scale(cu, ss), scale(sv, cs))
        X = add(scale(w, M(c1[0])), scale(cosp, a1m * ct), scale(sinp, -b1m * st))
        Y = add(scale(w, M(c1[1])), scale(cosp, a1m * st), scale(sinp, b1m * ct))
        q = add(scale(mul(X, X), A), scale(mul(X, Y), B), scale(mul(Y, Y), C), scale(mul(X, w), D),
                scale(mul(Y, w), E), scale(mul(w, w), Fc))
        roots = real_roots(q)
        pts = []
        for s_ in roots:
            W = evalp(w, s_)
            pts.append((evalp(X, s_) / W, evalp(Y, s_) / W, s_))
        # the point at s infinite (phi = pi - shift) must not be a crossing
        phi_inf = mp.pi + shift
        xi = M(c1[0]) + a1m * mp.cos(phi_inf) * ct - b1m * mp.sin(phi_inf) * st
        yi = M(c1[1]) + a1m * mp.cos(phi_inf) * st + b1m * mp.sin(phi_inf) * ct
        gi = (2 * A * xi + B * yi + D, B * xi + 2 * C * yi + E)
        if abs(A * xi * xi + B * xi * yi + C * yi * yi + D * xi + E * yi + Fc) / mp.hypot(*gi) < BAND:
            continue
        for (x, y, s_) in pts:
            g2 = (2 * A * x + B * y + D, B * x + 2 * C * y + E)
            # tangent of the first ellipse at the point: derivative of (X/w, Y/w) in s
            dX, dY, dw = evalp(deriv(X), s_), evalp(deriv(Y), s_), evalp(deriv(w), s_)
            W = evalp(w, s_)
            t1v = ((dX * W - evalp(X, s_) * dw), (dY * W - evalp(Y, s_) * dw))
            refs.append((x, y, angle(t1v, (-g2[1], g2[0])), 0))
        # closest approaches within the band
        for s_ in real_roots(deriv(q)):
            if any(abs(s_ - r) < mp.mpf(10) ** -12 for r in roots):
                continue
            W = evalp(w, s_)
            x, y = evalp(X, s_) / W, evalp(Y, s_) / W
            g2 = (2 * A * x + B * y + D, B * x + 2 * C * y + E)
            if abs(A * x * x + B * x * y + C * y * y + D * x + E * y + Fc) / mp.hypot(*g2) < BAND:
                refs.append((x, y, M(0), 1))
        break
    emit("ellipseellipse", name, flat(c1, a1, b1, th1, c2, a2, b2, th2), refs)


def spline_spline(name, a, b):
    A = [P(p) for p in a]
    B = [P(p) for p in b]
    found = bezier_pair_crossings(A, B)
    if found is None:
        return
    refs = [(x, y, ang, 0) for (x, y, t, s, ang) in found]
    if a[0] == a[1] and a[2] == a[3]:
        # A straight first piece: where the second comes within 1e-5 of it without crossing,
        # a contact may be reported (optional), as for a line.
        px, py = bez(b)
        F, g = line_F(P(a[0]), P(a[3]))
        d = (A[3][0] - A[0][0], A[3][1] - A[0][1])
        for (x, y, ang, opt) in implicit_refs(px, py, F, g, 0, 1):
            u = ((x - A[0][0]) * d[0] + (y - A[0][1]) * d[1]) / (d[0] ** 2 + d[1] ** 2)
            if opt and 0 <= u <= 1:
                refs.append((x, y, ang, opt))
    emit("splinespline", name, flat(*a, *b), refs)


def dist(name, p, b):
    px, py = bez(b)
    P0 = P(p)
    dx, dy = add(px, [-P0[0]]), add(py, [-P0[1]])
    f = add(mul(dx, deriv(px)), mul(dy, deriv(py)))
    best = min(mp.hypot(evalp(dx, t), evalp(dy, t)) for t in [M(0), M(1)] + real_roots(f, 0, 1))
    emit("dist", name, flat(p, *b), [best])


def spline_length(name, b):
    px, py = bez(b)
    dpx, dpy = deriv(px), deriv(py)
    sp2 = add(mul(dpx, dpx), mul(dpy, dpy))
    cuts = [M(0)] + [t for t in real_roots(deriv(sp2), 0, 1) if 0 < t < 1] + [M(1)]
    L = mp.quad(lambda t: mp.sqrt(max(evalp(sp2, t), 0)), cuts)
    emit("splinelength", name, flat(*b), [L])


def earc_length(name, c, a, b, s, e, th):
    a_, b_, th_ = M(a), M(b), M(th)
    ct, st = mp.cos(th_), mp.sin(th_)

    def param(p):
        x, y = M(p[0]) - M(c[0]), M(p[1]) - M(c[1])
        u, v = x * ct + y * st, -x * st + y * ct
        return mp.atan2(a_ * v, b_ * u) % (2 * mp.pi)

    t1, t2 = param(s), param(e)
    if t2 <= t1:
        t2 += 2 * mp.pi
    cuts = [t1] + [k * mp.pi / 2 for k in range(0, 9) if t1 < k * mp.pi / 2 < t2] + [t2]
    L = mp.quad(lambda t: mp.sqrt((a_ * mp.sin(t)) ** 2 + (b_ * mp.cos(t)) ** 2), cuts)
    emit("earclength", name, flat(c, a, b, s, e, th), [L])


# ---- inputs ----------------------------------------------------------------------------------

rng = random.Random(20261219)


def U(lo, hi):
    return rng.uniform(lo, hi)


def offset():
    """A place in the drawing: near the origin or up to 10 m away."""
    return (0.0, 0.0) if rng.random() < 0.4 else (U(-10000, 10000), U(-10000, 10000))


def shift(pts, o):
    return [(p[0] + o[0], p[1] + o[1]) for p in pts]


def random_bezier(size, o):
    return shift([(U(0, size), U(0, size)) for _ in range(4)], o)


def nearly_straight(p0, p3, wobble):
    """Control points on the chord at 1/3 and 2/3, moved off it by up to wobble."""
    d = (p3[0] - p0[0], p3[1] - p0[1])
    n = math.hypot(*d)
    nx, ny = -d[1] / n, d[0] / n
    w1, w2 = U(-wobble, wobble), U(-wobble, wobble)
    return [p0, (p0[0] + d[0] / 3 + w1 * nx, p0[1] + d[1] / 3 + w1 * ny),
            (p0[0] + 2 * d[0] / 3 + w2 * nx, p0[1] + 2 * d[1] / 3 + w2 * ny), p3]


def nearly_quadratic(p0, q, p3, eps):
    """The cubic form of a quadratic (p0, q, p3), its control points moved by up to eps."""
    return [p0, (p0[0] + 2 * (q[0] - p0[0]) / 3 + U(-eps, eps), p0[1] + 2 * (q[1] - p0[1]) / 3 + U(-eps, eps)),
            (p3[0] + 2 * (q[0] - p3[0]) / 3 + U(-eps, eps), p3[1] + 2 * (q[1] - p3[1]) / 3 + U(-eps, eps)), p3]


def closed_loop(o, size):
    p0 = (o[0] + U(-size, size), o[1] + U(-size, size))
    return [p0, (p0[0] + U(-size, size), p0[1] + U(size / 2, size)),
            (p0[0] + U(-size, size), p0[1] + U(size / 2, size)), p0]


def shaped_bezier(o, size):
    k = rng.randrange(4)
    if k == 0:
        return random_bezier(size, o)
    if k == 1:
        a = (o[0] + U(0, size), o[1] + U(0, size))
        b = (o[0] + U(0, size), o[1] + U(0, size))
        return nearly_straight(a, b, 10 ** U(-9, -3) * size)
    if k == 2:
        a = (o[0], o[1])
        return nearly_quadratic(a, (o[0] + U(0, size), o[1] + U(0, size)), (o[0] + size, o[1] + U(0, size)),
                                10 ** U(-9, -4) * size)
    return closed_loop(o, size / 2)


def ellipse_shape():
    k = rng.randrange(3)
    if k == 0:  # ordinary
        a = U(5, 300)
        return a, a * U(0.2, 1)
    if k == 1:  # thin
        a = U(10, 500)
        return a, a * 10 ** U(-3.5, -1.5)
    a = U(0.05, 1.25)  # small
    return a, a * U(0.1, 1)


# ---- inputs found wrong by an independent check ----------------------------------------------
# Drawn from a second generator after the first one's cases, so that those stay as they were.

def cusp_bezier(o, size, eps):
    """P2 chosen so that the speed vanishes at a t0 inside the piece, then moved by up to eps:
    a cusp, or with eps > 0 a speed that falls nearly to 0 there."""
    while True:
        p0, p1, p3 = [(U2(0, size), U2(0, size)) for _ in range(3)]
        t0 = U2(0.05, 0.95)
        k = 2 * t0 * (1 - t0) - t0 * t0
        if abs(k) > 0.05:
            break
    p2 = tuple((-(1 - t0) ** 2 * (p1[j] - p0[j]) + 2 * t0 * (1 - t0) * p1[j] - t0 * t0 * p3[j]) / k for j in (0, 1))
    p2 = (p2[0] + U2(-eps, eps), p2[1] + U2(-eps, eps))
    return shift([p0, p1, p2, p3], o)


def straight_bezier(p0, p3):
    """A straight piece written as a Bezier: P1 on P0, P2 on P3."""
    return [p0, p0, p3, p3]


def U2(lo, hi):
    return rng2.uniform(lo, hi)


def offset2():
    return (0.0, 0.0) if rng2.random() < 0.3 else (U2(-10000, 10000), U2(-10000, 10000))


def loop2(o, size):
    p0 = (o[0] + U2(-size, size), o[1] + U2(-size, size))
    return [p0, (p0[0] + U2(-size, size), p0[1] + U2(size / 2, size)),
            (p0[0] + U2(-size, size), p0[1] + U2(size / 2, size)), p0]


def tangent_line(b, t, off, reach):
    """The line along the tangent of b at t, moved off it by off, reaching reach each way."""
    x = point_on_bezier(b, t)
    r = rate_on_bezier(b, t)
    n = math.hypot(*r)
    d = (r[0] / n, r[1] / n)
    x = (x[0] - off * d[1], x[1] + off * d[0])
    return (x[0] - reach * d[0], x[1] - reach * d[1]), (x[0] + reach * d[0], x[1] + reach * d[1])


def more_cases():
    # Cusps and speeds that nearly vanish inside the piece; straight pieces written as Beziers,
    # whose speed vanishes at both ends.
    for i in range(160):
        o = offset2()
        size = 10 ** U2(-1, 3)
        if i % 8 == 7:
            a = (o[0] + U2(0, size), o[1] + U2(0, size))
            b = straight_bezier(a, (a[0] + U2(-size, size), a[1] + U2(-size, size)))
        else:
            b = cusp_bezier(o, size, 0.0 if i % 4 == 0 else size * 10 ** U2(-12, -1))
        spline_length("slc_%03d" % i, b)

    # Tiny circles and ellipses nearly on top of each other: centres 1e-4 to 1e-2 apart, the
    # second sometimes turned a little or a hair larger; some centre lines along an axis.
    for i in range(40):
        o = offset2()
        r = U2(0.05, 1.25)
        d = 10 ** U2(-4, -2)
        k = i % 4
        ang = rng2.choice([0.0, math.pi / 2, math.pi, -math.pi / 2]) if k == 1 else U2(-math.pi, math.pi)
        c2 = (o[0] + d * math.cos(ang), o[1] + d * math.sin(ang))
        if k < 2:
            r2 = r if rng2.random() < 0.5 else r * (1 + U2(-1e-3, 1e-3))
            ellipse_ellipse("eec_%02d" % i, o, r, r, 0.0, c2, r2, r2, 0.0)
        else:
            a = r
            bb = a * U2(0.2, 0.9)
            th = U2(-3, 3)
            th2 = th + (10 ** U2(-4, -1) if k == 3 else 0.0)
            ellipse_ellipse("eec_%02d" % i, o, a, bb, th, c2, a, bb, th2)

    # Lines within 1e-9 to 1e-4 of vertical or horizontal over their length, far from the
    # origin, against circles and ellipses they cross far from their first point.
    for i in range(40):
        o = (U2(-10000, 10000), U2(-10000, 10000))
        L = U2(100, 1000)
        tilt = rng2.choice([-1, 1]) * 10 ** U2(-9, -4)
        vertical = i % 2 == 0
        a, bb = ellipse_shape2()
        th = rng2.choice([0.0, math.pi / 2, U2(-3, 3)])
        c = (o[0] + U2(-0.9, 0.9) * bb, o[1] + U2(-0.9, 0.9) * bb)
        if vertical:
            p1 = (c[0] + U2(-0.9, 0.9) * bb, c[1] - L * U2(0.3, 1))
            p2 = (p1[0] + tilt, p1[1] + L)
        else:
            p1 = (c[0] - L * U2(0.3, 1), c[1] + U2(-0.9, 0.9) * bb)
            p2 = (p1[0] + L, p1[1] + tilt)
        if i % 4 < 2:
            line_circle("lcv_%02d" % i, p1, p2, c, a)
        else:
            line_ellipse("lev_%02d" % i, p1, p2, c, a, bb, th)

    # Tangent lines of closed one-segment Beziers, exact or moved off by 1e-9 to 1e-4 of the
    # loop's size to either side (two nearby crossings, or none).
    for i in range(40):
        o = offset2()
        size = 10 ** U2(-0.5, 3)
        b = loop2(o, size / 2)
        t = U2(0.05, 0.95)
        off = 0.0 if i % 5 == 0 else rng2.choice([-1, 1]) * size * 10 ** U2(-9, -4)
        p1, p2 = tangent_line(b, t, off, size * U2(0.5, 2))
        line_spline("lst_%02d" % i, p1, p2, b)

    # Straight pieces written as Beziers against lines, circles, ellipses and small loops, the
    # loops touched or crossed at a shallow angle.
    for i in range(40):
        o = offset2()
        k = i % 4
        if k == 0:
            size = 10 ** U2(-0.5, 1.5)
            lp = loop2(o, size / 2)
            t = U2(0.1, 0.9)
            off = rng2.choice([-1, 1]) * size * 10 ** U2(-12, -5)
            q1, q2 = tangent_line(lp, t, off, size * U2(0.05, 1))
            spline_spline("sst_%02d" % i, straight_bezier(q1, q2), lp)
        elif k == 1:
            size = U2(1, 1000)
            q1 = (o[0] + U2(-size, size), o[1] + U2(-size, size))
            q2 = (o[0] + U2(-size, size), o[1] + U2(-size, size))
            x = (q1[0] + U2(0, 1) * (q2[0] - q1[0]), q1[1] + U2(0, 1) * (q2[1] - q1[1]))
            ang = U2(0, math.pi)
            line_spline("lss_%02d" % i, (x[0] - size * math.cos(ang), x[1] - size * math.sin(ang)),
                        (x[0] + size * math.cos(ang), x[1] + size * math.sin(ang)), straight_bezier(q1, q2))
        else:
            a, bb = ellipse_shape2()
            c = (o[0], o[1])
            ang = U2(0, math.pi)
            h = U2(-1.2, 1.2) * bb
            L = a * U2(1, 3)
            q1 = (c[0] - L * math.cos(ang) - h * math.sin(ang), c[1] - L * math.sin(ang) + h * math.cos(ang))
            q2 = (c[0] + L * math.cos(ang) * U2(0, 1) - h * math.sin(ang),
                  c[1] + L * math.sin(ang) * U2(0, 1) + h * math.cos(ang))
            if k == 2:
                circle_spline("css_%02d" % i, c, a, straight_bezier(q1, q2))
            else:
                ellipse_spline("ess_%02d" % i, c, a, bb, U2(-3, 3), straight_bezier(q1, q2))


def ellipse_shape2():
    k = rng2.randrange(3)
    if k == 0:
        a = U2(5, 300)
        return a, a * U2(0.2, 1)
    if k == 1:
        a = U2(10, 500)
        return a, a * 10 ** U2(-3.5, -1.5)
    a = U2(0.05, 1.25)
    return a, a * U2(0.1, 1)


rng2 = random.Random(20261220)


def main():
    # Bezier and line: through the middle, along a nearly straight Bezier, T-junctions at an end.
    for i in range(40):
        o = offset()
        b = shaped_bezier(o, U(0.5, 1000))
        t = U(0, 1)
        x = point_on_bezier(b, t)
        k = i % 4
        if k == 0:
            ang = U(0, math.pi)
        elif k == 1:  # shallow: close to the Bezier's own direction
            r = rate_on_bezier(b, t)
            ang = math.atan2(r[1], r[0]) + 10 ** U(-5, -1)
        elif k == 2:  # T-junction: through an end
            x = b[0] if rng.random() < 0.5 else b[3]
            ang = U(0, math.pi)
        else:  # vertical or horizontal
            ang = rng.choice([0, math.pi / 2])
        L = U(1, 2000)
        d = (math.cos(ang), math.sin(ang))
        line_spline("ls_%02d" % i, (x[0] - L * d[0], x[1] - L * d[1]), (x[0] + L * d[0] * 0.7, x[1] + L * d[1] * 0.7), b)

    # Bezier and circle, Bezier and ellipse: small conics on long curves, thin ellipses, far away.
    for i in range(40):
        o = offset()
        size = U(0.5, 1000)
        b = shaped_bezier(o, size)
        x = point_on_bezier(b, U(0, 1))
        r = size * 10 ** U(-3, 0)
        if i % 2:
            circle_spline("cs_%02d" % i, (x[0] + U(-r, r), x[1] + U(-r, r)), r, b)
        else:
            a, bb = ellipse_shape()
            ellipse_spline("es_%02d" % i, (x[0] + U(-a, a), x[1] + U(-bb, bb)), a, bb, U(-3, 3), b)

    # Lines against circles and thin ellipses: steep, flat, nearly along an axis, far away.
    for i in range(40):
        o = offset()
        a, bb = ellipse_shape()
        th = U(-3, 3) if i % 3 else rng.choice([0.0, 0.3])
        c = (o[0] + U(-100, 100), o[1] + U(-100, 100))
        tq = U(0, 2 * math.pi)
        onc = (c[0] + a * math.cos(tq) * math.cos(th) - bb * math.sin(tq) * math.sin(th),
               c[1] + a * math.cos(tq) * math.sin(th) + bb * math.sin(tq) * math.cos(th))
        if i % 4 == 0:  # nearly along the minor axis
            ang = th + math.pi / 2 + 10 ** U(-7, -3)
            onc = (c[0] + U(-0.5, 0.5) * bb, c[1] + U(-0.5, 0.5) * bb)
        else:
            ang = U(0, math.pi)
        d = (math.cos(ang), math.sin(ang))
        L = U(1, 3) * a
        p1, p2 = (onc[0] - L * d[0], onc[1] - L * d[1]), (onc[0] + L * d[0], onc[1] + L * d[1])
        if i % 2:
            line_circle("lc_%02d" % i, p1, p2, c, a)
        else:
            line_ellipse("le_%02d" % i, p1, p2, c, a, bb, th)

    # Segment pairs: nearly parallel crossings, overlaps a hair apart, far away.
    for i in range(30):
        o = offset()
        p1 = (o[0] + U(-500, 500), o[1] + U(-500, 500))
        ang = U(0, math.pi)
        L1 = U(0.5, 1000)
        p2 = (p1[0] + L1 * math.cos(ang), p1[1] + L1 * math.sin(ang))
        t = U(0.1, 0.9)
        x = (p1[0] + t * (p2[0] - p1[0]), p1[1] + t * (p2[1] - p1[1]))
        a2 = ang + (10 ** U(-6, -2) if i % 2 else U(0.1, 3))
        L2 = U(0.5, 1000)
        u = U(0.1, 0.9)
        p3 = (x[0] - u * L2 * math.cos(a2), x[1] - u * L2 * math.sin(a2))
        p4 = (x[0] + (1 - u) * L2 * math.cos(a2), x[1] + (1 - u) * L2 * math.sin(a2))
        line_line("ll_%02d" % i, p1, p2, p3, p4)

    # Ellipse pairs: concentric turned copies, thin across large, small ones, far away.
    for i in range(40):
        o = offset()
        k = i % 4
        if k == 0:
            a = U(1, 100)
            bb = a * 10 ** U(-2.5, -0.5)
            th = U(-3, 3)
            ellipse_ellipse("ee_%02d" % i, o, a, bb, th, o, a, bb, th + 10 ** U(-3, -0.5))
        elif k == 1:
            a, bb = U(100, 400), U(50, 300)
            a2 = U(100, 400)
            ellipse_ellipse("ee_%02d" % i, o, a, bb, 0.0, (o[0] + U(-300, 300), o[1] + U(-300, 300)), a2,
                            10 ** U(-1, 0.5), U(0, 3))
        elif k == 2:
            a, bb = U(0.05, 1.25), U(0.05, 1.25)
            ellipse_ellipse("ee_%02d" % i, o, a, bb, U(-3, 3), (o[0] + U(-1, 1), o[1] + U(-1, 1)), U(0.05, 1.25),
                            U(0.05, 1.25), U(-3, 3))
        else:
            a, bb = ellipse_shape()
            a2, b2 = ellipse_shape()
            ellipse_ellipse("ee_%02d" % i, o, a, bb, U(-3, 3), (o[0] + U(-a, a), o[1] + U(-bb, bb)), a2, b2,
                            U(-3, 3))

    # Bezier pairs: nearly straight or quadratic, shallow crossings, a node on another outline.
    for i in range(40):
        o = offset()
        size = U(0.5, 500)
        a = shaped_bezier(o, size)
        k = i % 3
        if k == 0:
            b = shaped_bezier(o, size)
        elif k == 1:  # shallow: a copy turned by a small angle about a point of it
            c = point_on_bezier(a, U(0.2, 0.8))
            r = 10 ** U(-4, -1.5)
            cr, sr = math.cos(r), math.sin(r)
            b = [(c[0] + (p[0] - c[0]) * cr - (p[1] - c[1]) * sr, c[1] + (p[0] - c[0]) * sr + (p[1] - c[1]) * cr)
                 for p in reversed(a)]
            b = [(p[0] + U(-1, 1) * size * 1e-3, p[1] + U(-1, 1) * size * 1e-3) for p in b]
        else:  # a node of one lying on the other
            x = point_on_bezier(a, U(0.1, 0.9))
            b = random_bezier(size, (x[0] - size / 2, x[1] - size / 2))
            b[0] = x
        spline_spline("ss_%02d" % i, a, b)

    # Distances to nearly straight, nearly quadratic and closed one-segment Beziers.
    for i in range(40):
        o = offset()
        size = U(0.5, 1000)
        b = shaped_bezier(o, size)
        if i % 4 == 3:
            b = closed_loop(o, size / 2)
        x = point_on_bezier(b, U(0, 1))
        r = size * 10 ** U(-5, -0.5)
        ang = U(0, 2 * math.pi)
        dist("d_%02d" % i, (x[0] + r * math.cos(ang), x[1] + r * math.sin(ang)), b)

    # Lengths: cusps, nearly straight, closed, small; elliptic arcs of flat ellipses, ends near
    # the ends of the axes.
    for i in range(40):
        o = offset()
        size = U(0.5, 1000)
        if i % 4 == 0:  # a cusp or nearly one: P1 and P2 exchanged across the chord
            p0, p3 = (o[0], o[1]), (o[0] + size, o[1])
            h = size * U(0.2, 1)
            b = [p0, (o[0] + size * (1 + U(-1e-3, 1e-3)), o[1] + h), (o[0] + U(-1e-3, 1e-3) * size, o[1] + h), p3]
        else:
            b = shaped_bezier(o, size)
        spline_length("sl_%02d" % i, b)
    for i in range(40):
        o = offset()
        a, bb = ellipse_shape()
        if i % 3 == 0:
            bb = a * 10 ** U(-4, -2)
        th = U(-3, 3)

        def at(t):
            return (o[0] + a * math.cos(t) * math.cos(th) - bb * math.sin(t) * math.sin(th),
                    o[1] + a * math.cos(t) * math.sin(th) + bb * math.sin(t) * math.cos(th))

        k = i % 4
        if k == 0:  # starting just before the end of the a axis
            t1, t2 = -10 ** U(-6, -2), U(0.1, 6)
        elif k == 1:  # ends near the b axis
            t1, t2 = math.pi / 2 - 10 ** U(-6, -2), math.pi / 2 + 10 ** U(-6, -2)
        else:
            t1, t2 = U(0, 2 * math.pi), U(0, 2 * math.pi)
        earc_length("el_%02d" % i, o, a, bb, at(t1), at(t2), th)

    more_cases()

    for kind, name, params, refs in cases:
        fields = [kind, name, str(len(params))] + [repr(float(p)) for p in params]
        if kind in ("dist", "splinelength", "earclength"):
            fields += ["1", mp.nstr(refs[0], 25)]
        else:
            fields.append(str(len(refs)))
            for (x, y, ang, opt) in refs:
                fields += [mp.nstr(x, 25), mp.nstr(y, 25), mp.nstr(ang, 10), str(opt)]
        print(" ".join(fields))


if __name__ == "__main__":
    main()
