#!/usr/bin/env python3
"""Speed limits of the short paths in jobfile_test.cpp (SpeedLimitsOfShortPaths), worked out
from the planning rules alone: the pulse tables of one acceleration row, the corner cap, the
corner search and the segment limits. Prints the figures the test holds.

The setting: X 200 pulses x 8 steps per 25 mm (64 pulses per mm, limit 8 table steps), Y 200 x 5
per 25 mm (40 pulses per mm, limit 5); row 0 alone on, 100 mm/s at 400 mm/s^2; start frequency
400; no jump-start speed; travel speed 600.

Run:  python3 cutterusb/plotlink/tests/speedlimits.py
"""
import math

CLOCK = 4000000.0
PPM = [200.0 * 8 / 25.0, 200.0 * 5 / 25.0]  # pulses per mm of X and Y
SUB = [8, 5]
V0, A0, F = 100.0, 400.0, 400
TRAVEL = 600.0
U32 = 4294967295.0


def tables(p):
    """Separations T (slowest first) and counts N, one row, constant acceleration."""
    t = [int(max(1.0, min(math.trunc(CLOCK * p / V0), U32)))]
    c = []
    k, d = 1, t[0]
    v = float(math.trunc(V0 / p))
    h = float(math.trunc(A0 / p))
    while True:
        v = v - abs(h) / v          # the speed one pulse earlier on the ramp
        if not v > F:
            break
        u = int(min(math.trunc(CLOCK / v), U32))
        if u == d:
            k += 1
        else:
            c.append(k)
            t.append(u)
            k, d = 1, u
    c.append(1)
    t.append(max(int(CLOCK) // F, 1))
    if k > 0:
        c.append(k)
    return t[::-1], c[::-1]


def nearest(T, s):
    if T[0] < s:
        return 0
    lo, hi = 0, len(T) - 1
    if hi == 0:
        return 0
    while hi > lo + 1:
        mid = (lo + hi) // 2
        if T[mid] == s:
            return mid
        if s < T[mid]:
            lo = mid
        else:
            hi = mid
    return lo if abs(s - T[hi]) >= abs(s - T[lo]) else hi


def steps_within(T, a, b, limit):
    def index(s):
        m = abs(s)
        if not m >= 0.0001:
            return 0
        i = nearest(T, int(min(math.trunc(CLOCK / m + 0.5), U32)))
        return -i if s < 0 else i
    return abs(index(a) - index(b)) < limit


def mm_to_pulses(axis, mm):
    v = mm * PPM[axis]
    m = min(math.trunc(abs(v) + 0.5), 2 ** 40)
    return -m if v < 0 else m


def separation(T, s):
    return int(min(math.trunc(CLOCK / s + 0.5), U32)) if s > 0.0001 else T[0]


def unit(a):
    l = math.hypot(a[0], a[1])
    return a if l < 0.00001 else (a[0] / l, a[1] / l)


def corner(T, top, a, b):
    a, b = unit(a), unit(b)
    lo = 0.0
    hi = TRAVEL if abs(a[0] - b[0]) < 0.0001 and abs(a[1] - b[1]) < 0.0001 else top
    while abs(lo - hi) >= 0.01:
        t = (lo + hi) / 2
        ok = (steps_within(T, a[0] * t * PPM[0], b[0] * t * PPM[0], SUB[0])
              and steps_within(T, a[1] * t * PPM[1], b[1] * t * PPM[1], SUB[1]))
        if ok:
            lo = t
        else:
            hi = t
    return lo


def limit_end(T, N, u, a, axis, f0, f1):
    """Returns (changed, new f1)."""
    g = abs(u[axis])
    if not g > 0:
        return False, f1
    S0 = separation(T, float(mm_to_pulses(axis, f0 * g)))
    S1 = separation(T, float(mm_to_pulses(axis, f1 * g)))
    if S0 == S1:
        return False, f1
    i, e = nearest(T, S0), nearest(T, S1)
    while i < e:
        if a < N[i]:
            break
        a -= N[i]
        if a == 0:
            break
        i += 1
    last = len(T) - 1
    i = min(i, last)
    o = T[i] if i == last else (T[i] + T[i + 1]) // 2
    r = CLOCK / max(o, 1) / PPM[axis] / g
    if abs(f1 - r) >= 0.0001:
        return (True, r) if r <= f1 else (False, f1)
    return False, r


def plan(T, N, top, cap, pts):
    """Limits of a path whose points already lie on whole pulses and need no merging."""
    v = [0.0] * len(pts)
    for j in range(1, len(pts) - 1):
        a = (pts[j][0] - pts[j - 1][0], pts[j][1] - pts[j - 1][1])
        b = (pts[j + 1][0] - pts[j][0], pts[j + 1][1] - pts[j][1])
        v[j] = min(corner(T, top, a, b), cap)
    segs = []
    for i in range(len(pts) - 1):
        dx = abs(mm_to_pulses(0, pts[i + 1][0] - pts[i][0]))
        dy = abs(mm_to_pulses(1, pts[i + 1][1] - pts[i][1]))
        u = unit((pts[i + 1][0] - pts[i][0], pts[i + 1][1] - pts[i][1]))
        segs.append((u, dx if dx >= dy else dy, 0 if dx >= dy else 1))
    while True:
        changed = False
        for i, (u, count, axis) in enumerate(segs):
            if v[i + 1] <= v[i]:
                c, v[i] = limit_end(T, N, u, count, axis, v[i + 1], v[i])
            else:
                c, v[i + 1] = limit_end(T, N, u, count, axis, v[i], v[i + 1])
            changed |= c
        if not changed:
            return v


def main():
    p = 1 / PPM[0]
    T, N = tables(p)
    top = CLOCK / T[-1] * p
    j = next((k for k in range(len(T) - 1) if T[k] - T[k + 1] <= 1), len(T) - 1)
    cap = CLOCK / T[j] * p
    print('entries', len(T), 'T[0..9]', T[:10], 'N[0..9]', N[:10], 'last', T[-1])
    print('cap index', j, 'T[j-1..j+1]', T[j - 1:j + 2], 'cap %.17g' % cap, 'top %.17g' % top)
    print('right angle %.17g' % corner(T, top, (1, 0), (0, 1)))
    x, y = 1 / 64.0, 1 / 40.0
    for name, pts in (('right angle', [(0, 0), (10, 0), (10, 10)]),
                      ('slight turn', [(0, 0), (20, 0), (40, 1)]),
                      ('x-major then y-major', [(0, 0), (6 * x, 1 * y), (6 * x, 401 * y), (7 * x, 403 * y)])):
        print(name, ['%.17g' % x for x in plan(T, N, top, cap, pts)])


if __name__ == '__main__':
    main()
