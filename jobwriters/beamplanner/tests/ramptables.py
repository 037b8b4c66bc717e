#!/usr/bin/env python3
"""Reference pulse tables computed with mpmath at 50 digits from the ramp formulas.

Usage (m may be a fraction such as 5/1600): ramptables.py exp clock m workSpeed softSpeed curve0Speed startFreq rampCoef
       ramptables.py curve clock m moveSpeed workSpeed startFreq softSpeed rampCoef on1 v1 a1 ... on5 v5 a5
Prints one line per entry: separation count.
"""
import sys
from mpmath import mp, mpf, exp, floor, ceil

mp.dps = 50


def trunc(x):
    return int(floor(x)) if x >= 0 else int(ceil(x))


def exponential(c, m, work, soft, curve0, start, coef):
    seps, counts = [], []
    tmin = trunc(c * m / work - 1)
    tsoft = trunc(c * m / soft) if curve0 > mpf("0.00001") else 0
    T = int(c) // int(start)
    t = T // 16
    n = 1
    while True:
        denom = 1 - exp(-coef * mpf("0.01") * t / c)
        nxt = trunc(tmin / denom) if denom > 0 else T
        if nxt >= T:
            nxt = T
            n += 1
        else:
            seps.append(T)
            counts.append(n)
            T, n = nxt, 1
            if len(seps) >= 2047:
                break
        t += (nxt // 16) if (T > tsoft and tsoft > 0) else nxt
        if not nxt > tmin:
            break
    return seps, counts


def curve(c, m, move, work, start, soft, coef, points):
    speed = [move] + [p[1] for p in points]
    accel = [work] + [p[2] for p in points]
    k = 0
    for i, p in enumerate(points, 1):
        if p[0] == 1:
            k = i

    def slope(j):
        dv = speed[j] - speed[j - 1]
        return 0 if dv == 0 else (accel[j] ** 2 - accel[j - 1] ** 2) / (2 * dv)

    seps = [trunc(c * m / speed[k])]
    counts = []
    pending = 1
    A = accel[k]
    Q = mpf(trunc(speed[k] / m))
    P = trunc(A / m)
    K = slope(k) if k >= 2 else 0
    soft_start = False
    start_exit = False
    while True:
        Q = Q - abs(P) / Q
        if Q < mpf("0.00001") or Q <= start:
            start_exit = True
            break
        nxt = trunc(c / Q)
        if nxt == seps[0]:
            pending += 1
        else:
            counts.insert(0, pending)
            seps.insert(0, nxt)
            pending = 1
            if len(seps) >= 2047:
                break
        if k >= 2:
            A = min(A - nxt * K / c, accel[k - 1])
            if Q + mpf("0.00001") < speed[k - 1] / m:
                k -= 1
                A = accel[k]
                if k >= 2:
                    K = slope(k)
        elif not soft_start:
            if Q + mpf("0.00001") < soft / m:
                soft_start = True
                A = coef
        else:
            A -= nxt * (coef * coef / 2 / soft) / c
            if A < 0:
                break
        P = trunc(A / m)
    counts.insert(0, pending)
    if start_exit:
        seps.insert(0, int(c) // int(start))
        counts.insert(0, 1)
    return seps[:2047], counts[:2047]


def number(text):
    if "/" in text:
        num, den = text.split("/")
        return mpf(num) / mpf(den)
    return mpf(text)


def main():
    a = sys.argv[1:]
    if a[0] == "exp":
        c, m, work, soft, curve0, start, coef = (number(x) for x in a[1:8])
        seps, counts = exponential(c, m, work, soft, curve0, start, coef)
    else:
        c, m, move, work, start, soft, coef = (number(x) for x in a[1:8])
        rest = [mpf(x) for x in a[8:]]
        points = [(int(rest[3 * i]), rest[3 * i + 1], rest[3 * i + 2]) for i in range(5)]
        seps, counts = curve(c, m, move, work, start, soft, coef, points)
    for s, n in zip(seps, counts):
        print(s, min(n, 65535))


main()
