#!/usr/bin/python3
"""Writes bezier_crossings.txt: reference crossings of cubic Bezier pairs, solved with mpmath.

Each case is one line:
    name ax0 ay0 ax1 ay1 ax2 ay2 ax3 ay3 bx0 by0 ... by3 n (x y t s angle)...
t and s are the parameters on the first and second segment, angle the angle between the two
tangents at the crossing in [0, pi/2] (0 for a tangency). The crossings are the real roots in
[0, 1] of the resultant of the two segments (the second one implicitised by a Sylvester
determinant), each matched to its parameter on the second segment and polished by Newton's
method at 60 digits. Pairs whose resultant vanishes (overlapping curves) are not written.

Run once: /usr/bin/python3 make_bezier_crossings.py > bezier_crossings.txt
"""

import random

import mpmath as mp

mp.mp.dps = 60


def bez(p, t):
    s = 1 - t
    return (s ** 3 * p[0][0] + 3 * s * s * t * p[1][0] + 3 * s * t * t * p[2][0] + t ** 3 * p[3][0],
            s ** 3 * p[0][1] + 3 * s * s * t * p[1][1] + 3 * s * t * t * p[2][1] + t ** 3 * p[3][1])


def dbez(p, t):
    s = 1 - t
    return (3 * s * s * (p[1][0] - p[0][0]) + 6 * s * t * (p[2][0] - p[1][0]) + 3 * t * t * (p[3][0] - p[2][0]),
            3 * s * s * (p[1][1] - p[0][1]) + 6 * s * t * (p[2][1] - p[1][1]) + 3 * t * t * (p[3][1] - p[2][1]))


def power(p, k):
    """Power-basis coefficients (highest first) of coordinate k."""
    a, b, c, d = (p[i][k] for i in range(4))
    return [-a + 3 * b - 3 * c + d, 3 * a - 6 * b + 3 * c, 3 * b - 3 * a, a]


def trim(c):
    while len(c) > 1 and abs(c[0]) < mp.mpf(10) ** -40:
        c = c[1:]
    return c


def sylvester_det(f, g):
    """Resultant of two polynomials (highest coefficient first) of their actual degrees."""
    f, g = trim(f), trim(g)
    m, n = len(f) - 1, len(g) - 1
    if m == 0:
        return f[0] ** n
    if n == 0:
        return g[0] ** m
    s = mp.zeros(m + n, m + n)
    for r in range(n):
        for j in range(m + 1):
            s[r, r + j] = f[j]
    for r in range(m):
        for j in range(n + 1):
            s[n + r, r + j] = g[j]
    return mp.det(s)


def resultant_poly(A, B):
    """Coefficients (highest first) of R(t) = Res_s(Bx(s) - Ax(t), By(s) - Ay(t)), degree <= 9."""
    bx, by = power(B, 0), power(B, 1)
    nodes = [mp.mpf(i) / 12 - mp.mpf(1) / 4 for i in range(19)]
    vals = []
    for t in nodes:
        x, y = bez(A, t)
        f = bx[:3] + [bx[3] - x]
        g = by[:3] + [by[3] - y]
        vals.append(sylvester_det(f, g))
    # Least squares on 19 nodes for the 10 coefficients, at 60 digits.
    V = mp.matrix([[t ** (9 - j) for j in range(10)] for t in nodes])
    coef = mp.lu_solve(V.T * V, V.T * mp.matrix(vals))
    return [coef[i] for i in range(10)]


def real_roots(coef, lo, hi):
    """Real roots in [lo, hi]. A tangency is a multiple root, which the solver splits into a
    cluster (real or complex) of width eps^(1/m); members of a cluster are merged into their mean."""
    scale = max(abs(c) for c in coef)
    if scale == 0:
        return None
    coef = [c / scale for c in coef]
    while coef and abs(coef[0]) < mp.mpf(10) ** -40:
        coef = coef[1:]
    if len(coef) < 2:
        return None if not coef else []
    cand = sorted(mp.re(r) for r in mp.polyroots(coef, maxsteps=800, extraprec=600)
                  if abs(mp.im(r)) < mp.mpf(10) ** -8)
    clusters = []
    for x in cand:
        if clusters and x - clusters[-1][-1] < mp.mpf(10) ** -6:
            clusters[-1].append(x)
        else:
            clusters.append([x])
    return [sum(c) / len(c) for c in clusters if lo <= sum(c) / len(c) <= hi]


def cubic_roots(c, lo, hi):
    while c and abs(c[0]) < mp.mpf(10) ** -40:
        c = c[1:]
    if len(c) < 2:
        return []
    return [mp.re(r) for r in mp.polyroots(c, maxsteps=800, extraprec=600)
            if abs(mp.im(r)) < mp.mpf(10) ** -12 and lo <= mp.re(r) <= hi]


def polish(A, B, t, s):
    """Newton's method on the pair of parameters; kept only when it stays put (at a tangency
    the Jacobian is singular and the resultant's root is the better value)."""
    try:
        t2, s2 = mp.findroot(lambda u, v: [bez(A, u)[0] - bez(B, v)[0], bez(A, u)[1] - bez(B, v)[1]], (t, s))
    except (ZeroDivisionError, ValueError):
        return t, s
    if abs(t2 - t) < mp.mpf(10) ** -6 and abs(s2 - s) < mp.mpf(10) ** -6:
        return t2, s2
    return t, s


def crossings(A, B):
    ts = real_roots(resultant_poly(A, B), mp.mpf(-1e-9), 1 + mp.mpf(1e-9))
    if ts is None:
        return None
    bx, by = power(B, 0), power(B, 1)
    found = []
    for t in ts:
        x, y = bez(A, t)
        for s in cubic_roots(bx[:3] + [bx[3] - x], mp.mpf(-1e-9), 1 + mp.mpf(1e-9)) + \
                cubic_roots(by[:3] + [by[3] - y], mp.mpf(-1e-9), 1 + mp.mpf(1e-9)):
            q = bez(B, s)
            if mp.hypot(q[0] - x, q[1] - y) < mp.mpf(10) ** -6:
                t, s = polish(A, B, t, s)
                t, s = min(max(t, 0), 1), min(max(s, 0), 1)
                p = bez(A, t)
                if all(mp.hypot(p[0] - f[0], p[1] - f[1]) > mp.mpf(10) ** -6 for f in found):
                    da, db = dbez(A, t), dbez(B, s)
                    na, nb = mp.hypot(*da), mp.hypot(*db)
                    if na == 0 or nb == 0:
                        ang = mp.mpf(0)
                    else:
                        cr = abs(da[0] * db[1] - da[1] * db[0]) / (na * nb)
                        ang = mp.asin(min(cr, 1))
                    found.append((p[0], p[1], t, s, ang))
                break
    return found


def fmt(v):
    return mp.nstr(v, 25, min_fixed=-30, max_fixed=30)


def emit(name, A, B):
    found = crossings(A, B)
    if found is None:
        return
    row = [name] + [fmt(v) for pt in A + B for v in pt] + [str(len(found))]
    for f in found:
        row += [fmt(v) for v in f]
    print(" ".join(row))


def pts(*vals):
    return [(mp.mpf(vals[i]), mp.mpf(vals[i + 1])) for i in range(0, 8, 2)]


def main():
    # Hand-made pairs: crossings away from the ends, at joints, tangencies.
    emit("s_curves_cross_three_times", pts(0, 0, 40, 120, 60, -120, 100, 0), pts(0, 10, 50, -60, 50, 60, 100, -10))
    emit("arch_over_bowl", pts(0, 0, 30, 60, 70, 60, 100, 0), pts(0, 40, 30, -20, 70, -20, 100, 40))
    emit("perpendicular_bows", pts(-10, 0, -3, 4, 3, 4, 10, 0), pts(0, -10, 4, -3, 4, 3, 0, 10))
    emit("shared_end_point", pts(0, 0, 10, 20, 30, 20, 40, 0), pts(40, 0, 50, -20, 70, -20, 80, 5))
    emit("end_on_other_middle", pts(0, 0, 10, 20, 30, 20, 40, 10), pts(20, 15, 25, 30, 35, 40, 50, 60))
    emit("shared_corner", pts(0, 0, 10, 20, 30, 20, 40, 0), pts(40, 0, 45, 20, 70, 30, 80, 10))
    emit("tangent_parabolas", pts(-3, 3, -1, -1, 1, -1, 3, 3), pts(-3, -3, -1, 1, 1, 1, 3, -3))
    emit("tangent_bump_on_chord", pts(0, 0, 20, 40, 80, 40, 100, 0), pts(0, 30, 30, 30, 70, 30, 100, 30))
    emit("shallow_crossing", pts(0, 0, 30, 1, 70, 3, 100, 4), pts(0, 4, 30, 3, 70, 1, 100, 0))
    emit("far_from_origin", pts(10000, 20000, 10030, 20060, 10070, 20060, 10100, 20000),
         pts(10000, 20040, 10030, 19980, 10070, 19980, 10100, 20040))
    emit("loop_against_line", pts(0, 0, 120, 60, -20, 60, 100, 0), pts(-10, 20, 30, 21, 70, 19, 110, 20))
    emit("small_pieces", pts(0, 0, "0.3", "0.6", "0.7", "0.6", 1, 0), pts(0, "0.4", "0.3", "-0.2", "0.7", "-0.2", 1, "0.4"))

    # Random pairs in a 100 mm square, some of them shifted far from the origin.
    rng = random.Random(20240611)
    for i in range(300):
        off = (0, 0) if i % 5 else (rng.uniform(-5000, 5000), rng.uniform(-5000, 5000))
        A = [(mp.mpf(round(rng.uniform(0, 100), 3) + off[0]), mp.mpf(round(rng.uniform(0, 100), 3) + off[1]))
             for _ in range(4)]
        B = [(mp.mpf(round(rng.uniform(0, 100), 3) + off[0]), mp.mpf(round(rng.uniform(0, 100), 3) + off[1]))
             for _ in range(4)]
        emit("random_%03d" % i, A, B)


if __name__ == "__main__":
    main()
