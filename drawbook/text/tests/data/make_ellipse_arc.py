#!/usr/bin/python3
# Writes ellipse_arc.txt: points at equal arc-length steps along an elliptic arc, from mpmath
# quadrature of the arc length and root finding of the parameter, for the test of text along an
# arc. The arc: centre (100, 80), half axes a = 60 along x and b = 30, parameter t (point
# (cx + a cos t, cy + b sin t)) growing from 0.3 to 2.6; n points from its start to its end.
#   /usr/bin/python3 make_ellipse_arc.py > ellipse_arc.txt
import mpmath

mpmath.mp.dps = 40
CX, CY, A, B = 100, 80, 60, 30
T0, T1 = mpmath.mpf("0.3"), mpmath.mpf("2.6")
N = 6


def speed(t):
    return mpmath.sqrt((A * mpmath.sin(t)) ** 2 + (B * mpmath.cos(t)) ** 2)


def length(t):
    return mpmath.quad(speed, [T0, t])


def point(t):
    return CX + A * mpmath.cos(t), CY + B * mpmath.sin(t)


total = length(T1)
print("arc|%d|%d|%d|%d|%s|%s|%d" % (CX, CY, A, B, mpmath.nstr(T0, 17), mpmath.nstr(T1, 17), N))
print("length|%s" % mpmath.nstr(total, 17))
for k in range(N):
    s = total * k / (N - 1)
    t = T0 if k == 0 else mpmath.findroot(lambda u: length(u) - s, T0 + (T1 - T0) * k / (N - 1))
    x, y = point(t)
    print("point|%d|%s|%s" % (k, mpmath.nstr(x, 17), mpmath.nstr(y, 17)))
