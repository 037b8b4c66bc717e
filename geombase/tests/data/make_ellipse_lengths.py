#!/usr/bin/python3
# Arc lengths of ellipses by high-precision quadrature, for measure_test.cpp.
# Each line: a b theta cx cy ts te length, where the arc runs counter-clockwise in eccentric
# angle from ts to te (te <= ts wraps through 2pi; ts == te is the whole ellipse).
# Run once: /usr/bin/python3 make_ellipse_lengths.py > ellipse_lengths.txt
import random
from mpmath import mp, mpf, quad, sqrt, sin, cos, pi

mp.dps = 30
random.seed(20240601)


def length(a, b, ts, te):
    a, b, ts, te = mpf(a), mpf(b), mpf(ts), mpf(te)
    if te <= ts:
        te += 2 * pi
    return quad(lambda t: sqrt((a * sin(t)) ** 2 + (b * cos(t)) ** 2), [ts, te])


cases = [
    (2, 1, 0, 0, 0, 0.0, 0.0),            # whole ellipse
    (2, 1, 0, 0, 0, 0.0, float(pi)),      # upper half
    (2, 1, 0, 0, 0, float(pi), 0.0),      # lower half
    (5, 3, 0.3, 1, -2, 0.2, 1.2),         # one quadrant
    (5, 3, 0.3, 1, -2, 1.2, 0.2),         # nearly whole, same quadrant
    (4, 4, 0, 0, 0, 0.5, 2.5),            # circle
    (1, 3, 0.7, 2, 2, 0.4, 3.9),          # b > a
]
for _ in range(14):
    a = random.uniform(1, 10)
    b = random.uniform(0.2, 1) * a
    cases.append((round(a, 4), round(b, 4), round(random.uniform(-3, 7), 4), round(random.uniform(-20, 20), 3),
                  round(random.uniform(-20, 20), 3), round(random.uniform(0, 6.28), 4),
                  round(random.uniform(0, 6.28), 4)))

for a, b, th, cx, cy, ts, te in cases:
    print("%r %r %r %r %r %r %r %s" % (a, b, th, cx, cy, ts, te, mp.nstr(length(a, b, ts, te), 17)))
