#!/usr/bin/python3
"""Writes polynomial_cases.txt: reference roots of the kernel's polynomial solvers.

Every polynomial is given by double coefficients; its roots are computed from those exact
doubles with mpmath at 60 digits. The expected root count is the one the solvers define:
the closed forms' thresholds (a double root written once or twice, close roots merged) and,
for the interval solvers, the scan over critical points evaluated in exact arithmetic. Each
threshold comparison must be decided by a wide margin, or the case is refused, so that the
double-precision solvers cannot legitimately land on the other side.

Run:  /usr/bin/python3 make_polynomial_cases.py > polynomial_cases.txt
"""
import mpmath as mp

mp.mp.dps = 60

# Margin: a compared quantity must lie this factor away from its threshold.
MARGIN = 3


class Ambiguous(Exception):
    pass


def decide_less(value, threshold):
    """value < threshold, refusing values near the threshold."""
    value = mp.mpf(value)
    if threshold > 0 and threshold / MARGIN < abs(value) < threshold * MARGIN and value > 0:
        raise Ambiguous("%s near %s" % (mp.nstr(value, 5), threshold))
    return value < threshold


def from_roots(lead, real_roots, complex_pairs):
    """Double coefficients (highest first) of lead * prod(x - r) * prod((x - a)^2 + b^2)."""
    poly = [mp.mpf(lead)]
    factors = [[1, -mp.mpf(r)] for r in real_roots]
    factors += [[1, -2 * mp.mpf(a), mp.mpf(a) ** 2 + mp.mpf(b) ** 2] for a, b in complex_pairs]
    for f in factors:
        out = [mp.mpf(0)] * (len(poly) + len(f) - 1)
        for i, p in enumerate(poly):
            for j, q in enumerate(f):
                out[i + j] += p * q
        poly = out
    return [float(c) for c in poly]


def real_roots_of(coef, imag_margin=1e-3):
    """Real roots of a polynomial whose roots are simple or clearly complex."""
    coef = [mp.mpf(c) for c in coef]
    while coef and coef[0] == 0:
        coef = coef[1:]
    if len(coef) < 2:
        return []
    roots = mp.polyroots(coef, maxsteps=500, extraprec=400)
    out = []
    for r in roots:
        r = mp.mpc(r)
        if abs(r.imag) < mp.mpf("1e-30"):
            out.append(r.real)
        elif abs(r.imag) < imag_margin:
            raise Ambiguous("root with small imaginary part")
    return sorted(out)


def polyval(coef, x):
    s = mp.mpf(0)
    for c in coef:
        s = s * x + c
    return s


# ---- closed forms ----------------------------------------------------------------------

def quadratic_expect(k2, k1, k0):
    k2, k1, k0 = mp.mpf(k2), mp.mpf(k1), mp.mpf(k0)
    if abs(k2) < 1e-5 and abs(k1) < 1e-5:
        return []
    m = max(abs(k2), abs(k1), abs(k0))
    if 1e-5 < m < 1:
        k2, k1, k0 = k2 / m, k1 / m, k0 / m
    if decide_less(abs(k2), 1e-10):
        return [-k0 / k1]
    p, q = k1 / k2, k0 / k2
    d = p * p - 4 * q
    if d < 0 and not decide_less(-d, 1e-10):
        return []
    s = mp.sqrt(abs(d))
    if not decide_less(s, 1e-5) and s > 1e-5:
        return [(s - p) / 2, (-p - s) / 2]
    return [-p / 2]


def monic_cubic_expect(k2, k1, k0):
    k2, k1, k0 = mp.mpf(k2), mp.mpf(k1), mp.mpf(k0)
    p = (3 * k1 - k2 * k2) / 3
    q = (2 * k2 ** 3 - 9 * k2 * k1 + 27 * k0) / 27
    d = p ** 3 / 27 + q * q / 4
    scale = abs(p) ** 3 / 27 + q * q / 4
    if abs(d) < mp.mpf("1e-9") * scale:
        raise Ambiguous("cubic discriminant near 0")
    roots = real_roots_of([1, k2, k1, k0], 1e-6)
    if d > 0:
        assert len(roots) == 1
    else:
        assert len(roots) == 3
    return roots


def cubic_expect(k3, k2, k1, k0):
    if not decide_less(abs(k3), 1e-5) and abs(k3) > 1e-5:
        return monic_cubic_expect(mp.mpf(k2) / k3, mp.mpf(k1) / k3, mp.mpf(k0) / k3)
    return quadratic_expect(k2, k1, k0)


def quartic_expect(k3, k2, k1, k0):
    k3, k2, k1, k0 = (mp.mpf(c) for c in (k3, k2, k1, k0))
    if abs(k3) < 1e-5 and abs(k1) < 1e-5:
        d = k2 * k2 - 4 * k0
        if d < 0 and not decide_less(-d, 1e-5):
            return []
        h = mp.sqrt(abs(d))
        out = []
        s = h - k2
        if abs(s) < 1e-5:
            out.append(mp.mpf(0))
        elif s > 0:
            out += [mp.sqrt(s / 2), -mp.sqrt(s / 2)]
        m = -k2 - h
        if abs(m) < 1e-5:
            out.append(mp.mpf(0))
        elif m > 0:
            out += [-mp.sqrt(m / 2), mp.sqrt(m / 2)]
        return out
    return real_roots_of([1, k3, k2, k1, k0], 1e-5)


# ---- interval solvers: the scan over critical points in exact arithmetic ------------------

def bisect_exact(coef, a, b):
    fa = polyval(coef, a)
    for _ in range(300):
        m = (a + b) / 2
        fm = polyval(coef, m)
        if fm == 0:
            return m
        if (fm > 0) == (fa > 0):
            a, fa = m, fm
        else:
            b = m
    return (a + b) / 2


def interval_expect(coef, lo, hi):
    """List of (root, kind): kind 'end' for lo or hi, 'crit' for a critical point, 'simple'."""
    coef = [mp.mpf(c) for c in coef]
    lo, hi = mp.mpf(lo), mp.mpf(hi)
    n = len(coef) - 1
    if n >= 6 and not decide_less(abs(coef[0]), 1e-8):
        coef = [c / coef[0] for c in coef]
    if decide_less(abs(coef[0]), 1e-8) or abs(coef[0]) <= 1e-8:
        raise Ambiguous("fallback cases are tested on their own")
    der = [(n - j) * coef[j] for j in range(n)]
    if n == 5:
        crit = real_roots_of(der)
    else:
        crit = [r for r, _ in interval_expect(der, lo, hi)]
    for z in crit:
        if z != lo and z != hi and min(abs(z - lo), abs(z - hi)) < 1e-9:
            raise Ambiguous("critical point at an end")
    scan = [(lo, "end")] + [(z, "crit") for z in crit if lo < z < hi] + [(hi, "end")]

    def small(x):
        return decide_less(abs(polyval(coef, x)), 1e-8)

    out = []
    i = 0
    while i < len(scan):
        x, kind = scan[i]
        if small(x):
            out.append((x, kind))
            i += 1
            continue
        if i == len(scan) - 1:
            break
        xn, kindn = scan[i + 1]
        if small(xn):
            out.append((xn, kindn))
            i += 2
        else:
            if polyval(coef, x) * polyval(coef, xn) < 0:
                out.append((bisect_exact(coef, x, xn), "simple"))
            i += 1
    return out


def interval_tolerance(coef, root, kind):
    if kind == "end":
        return 0.0
    if kind == "crit":
        return 1e-6
    # The bisection stops at |f| < 1e-8 on the normalised polynomial or a width of 1e-8.
    norm = [mp.mpf(c) / coef[0] for c in coef] if len(coef) > 6 else [mp.mpf(c) for c in coef]
    der = [(len(norm) - 1 - j) * c for j, c in enumerate(norm[:-1])]
    slope = abs(polyval(der, root))
    return float(4 * (mp.mpf("1e-8") / slope) + mp.mpf("2e-8"))


# ---- the table -----------------------------------------------------------------------------

def fmt(x):
    return repr(float(x))


lines = []


def emit(kind, coef, lo, hi, roots_tols, note):
    parts = [kind, fmt(lo), fmt(hi), str(len(coef))] + [fmt(c) for c in coef]
    parts.append(str(len(roots_tols)))
    for r, t in roots_tols:
        parts += [fmt(r), fmt(t)]
    lines.append("# " + note)
    lines.append(" ".join(parts))


def closed(kind, coef, expect, note, tol=1e-9):
    roots = sorted(expect(*coef))
    scale = max(1.0, max(abs(float(c)) for c in coef))
    emit(kind, coef, 0, 0, [(r, tol * scale) for r in roots], note)


closed("quad", [1, -3, 2], quadratic_expect, "two simple roots")
closed("quad", [-2, 3, 5], quadratic_expect, "negative leading coefficient")
closed("quad", [1, 2, 5], quadratic_expect, "complex pair: no root")
closed("quad", [1, -2, 1], quadratic_expect, "exact double root, written once")
closed("quad", [1, -2, 1 - 1e-12], quadratic_expect, "roots 2e-6 apart: merged into one")
closed("quad", [1, -2, 1 - 1e-8], quadratic_expect, "roots 2e-4 apart: two")
closed("quad", [1, -2, 1 + 1e-12], quadratic_expect, "complex pair 1e-6 off the axis: one root")
closed("quad", [1, -2, 1 + 1e-9], quadratic_expect, "complex pair 3e-5 off the axis: none")
closed("quad", [2e-5, -6e-5, 4e-5], quadratic_expect, "small coefficients scaled up")
closed("quad", [3, 1e5, -7], quadratic_expect, "widely spread roots", tol=1e-12)
closed("quad", [1e-12, 1, -3], quadratic_expect, "vanishing square: linear")
closed("quad", [0, 2, -4], quadratic_expect, "linear")
closed("quad", [0, 0, 5], quadratic_expect, "constant: no root")

closed("cubic", [2, -12, 22, -12], cubic_expect, "three roots through the monic form")
closed("cubic", [-0.5, 1, 2.5, -3], cubic_expect, "negative leading coefficient")
closed("cubic", [1e-6, 1, -3, 2], cubic_expect, "leading coefficient below 1e-5: the quadratic")
closed("cubic", [4, 0, 0, -4], cubic_expect, "one real root")

closed("mcubic", [-6, 11, -6], monic_cubic_expect, "three simple roots")
for note, real, pairs in [
    ("one real root and a complex pair", [-1.5], [(0.5, 2)]),
    ("near-double roots 1e-4 apart", [1, 1 + 1e-4, -2], []),
    ("near-double roots 1e-3 apart", [0.5, 0.501, 3], []),
    ("complex pair 1e-4 off the axis", [-2], [(1, 1e-4)]),
    ("roots of very different size", [1000, 1, -0.001], []),
    ("three negative roots", [-0.1, -0.2, -7], []),
]:
    c = from_roots(1, real, pairs)
    closed("mcubic", c[1:], monic_cubic_expect, note, tol=1e-7)

for note, real, pairs in [
    ("four simple roots", [1, 2, 3, 4], []),
    ("four roots of both signs", [-3, -1, 0.5, 2], []),
    ("two roots and a complex pair", [1, 2], [(1, 2)]),
    ("two complex pairs", [], [(1, 1), (-2, 0.5)]),
    ("near-double roots 1e-3 apart", [1, 1.001, -1, 3], []),
    ("close pair near 0", [-0.01, 0.01, 5, -6], []),
]:
    c = from_roots(1, real, pairs)
    closed("quartic", c[1:], quartic_expect, note, tol=1e-7)
for note, c in [
    ("biquadratic: four roots", [0, -5, 0, 4]),
    ("biquadratic: two roots", [0, -3, 0, -4]),
    ("biquadratic: none", [0, 5, 0, 4]),
    ("biquadratic: two double roots, each written twice", [0, -2, 0, 1]),
    ("biquadratic: x^2 (x^2 - 1), zero written once", [0, -1, 0, 0]),
    ("biquadratic: x^4, zero twice", [0, 0, 0, 0]),
]:
    closed("quartic", c, quartic_expect, note, tol=1e-9)


def interval(note, lead, real, pairs, lo=0.0, hi=1.0):
    coef = from_roots(lead, real, pairs)
    found = interval_expect(coef, lo, hi)
    emit("interval", coef, lo, hi, [(r, interval_tolerance(coef, r, k)) for r, k in found], note)


interval("deg 5: four simple roots inside, one outside", 1, [0.1, 0.3, 0.6, 0.9, 2.0], [])
interval("deg 5: double root inside, found once", 1, [0.5, 0.5, 0.25, -1, 3], [])
interval("deg 5: roots 1e-6 apart merged at the critical point", 1, [0.5, 0.500001, 0.2, -1, 3], [])
interval("deg 5: roots 1e-2 apart kept apart", 2, [0.5, 0.51, 0.2, -1, 3], [])
interval("deg 5: roots at both ends of the interval", 1, [0.0, 1.0, 0.4, -2, 5], [])
interval("deg 5: complex pairs only", -3, [4], [(0.5, 0.3), (0.2, 1)])
interval("deg 5: wider interval", 0.5, [-1.5, -0.25, 0.75, 1.5, 2.5], [], -2.0, 3.0)
interval("deg 6: leading 2, normalised", 2, [0.1, 0.35, 0.7, 1.5, -0.5, 3], [])
interval("deg 6: triple root", 1, [0.5, 0.5, 0.5, 0.125, -1, 2], [])
interval("deg 6: complex pair near a root", 1, [0.3, 0.8, -1, 2], [(0.55, 0.05)])
interval("deg 7: double and simple roots", -1, [0.25, 0.25, 0.75, -0.5, 1.25, 2, 3], [])
interval("deg 7: near-double 1e-6 apart", 1, [0.6, 0.600001, 0.1, -1, 2, 3, 4], [])
interval("deg 7: root 3e-10 above lo, reported as lo", 1, [3e-10, 0.5, -0.5, 1.5, 2, -2, 3], [])
interval("deg 7: root 3e-10 below hi, reported as hi", -1, [1 - 3e-10, 0.5, -0.5, 1.5, 2, -2, 3], [])
interval("deg 8: seven roots on a wide interval", 1, [-1.75, -1, -0.25, 0.5, 1.25, 2, 2.75, 5], [],
         -2.0, 3.0)
interval("deg 8: two double roots", 4, [0.25, 0.25, 0.75, 0.75, -1, 2, 3, -3], [])
interval("deg 9: mixed", 1, [0.2, 0.45, 0.7, -0.5, 1.5, 2.5, -2.5], [(0.9, 0.5)])
interval("deg 9: triple root at an end", 1, [0.0, 0.0, 0.0, 0.5, 2, -2, 3, -3, 4], [])
interval("deg 10: five roots and complex pairs", 1, [0.1, 0.3, 0.5, 0.7, 0.95, -2], [(0.2, 1), (1, 1)])
interval("deg 10: near-double 1e-2 apart", 1, [0.4, 0.41, -1, 2, 3, -3, 4, -4, 5, 6], [])
interval("deg 11: spread roots", 1, [-1.9, -1.4, -0.9, -0.4, 0.1, 0.6, 1.1, 1.6, 2.1, 2.6, 4], [],
         -2.0, 3.0)
interval("deg 11: double root and complex pairs", -2, [0.5, 0.5, 0.9, -1, 2, 3, 7], [(0.3, 0.5), (5, 1)])
interval("deg 12: roots on a wide interval", 1,
         [-1.875, -1.5, -1, -0.5, 0, 0.5, 1, 1.5, 2, 2.5, 2.875, 6], [], -2.0, 3.0)
interval("deg 12: double, triple and simple roots", 1, [0.25, 0.25, 0.5, 0.5, 0.5, 0.875, -2, 2, 3, -3, 4, -4], [])
interval("deg 12: no root inside", 1, [], [(0.5, 1), (0.2, 2), (-1, 1), (2, 1), (0.8, 3), (3, 3)])

print("# Reference roots for the polynomial solvers. Made by make_polynomial_cases.py; do not edit.")
print("# kind lo hi ncoef coef... nroots (root tolerance)...")
print("# quad/cubic/mcubic/quartic: roots ascending, compared with the sorted output.")
print("# interval: roots in solver order (ascending), count as the scan defines it.")
print("\n".join(lines))
