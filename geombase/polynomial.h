// Real roots of polynomials in one variable and small linear systems.
//
// Coefficient arrays hold the highest power first: coef[0] multiplies x^n and coef[n] is the
// constant term. The closed forms take the coefficients as separate arguments in the same order.
// Nothing here allocates or keeps state; results come back through the count or flag only.
//
// Methods and costs:
// - Closed forms (quadratic, Cardano with the trigonometric case, Ferrari): constant time, but
//   their thresholds are absolute, so they are only as good as the coefficients' scale allows.
// - GetPolynomialRootsInInterval, what the intersection members use: the derivative's roots,
//   found the same way one degree lower (a quadratic in closed form), split the interval into
//   monotone pieces; each piece with a sign change holds one root, found by Newton steps kept
//   inside the bracket from the secant point. About n^2 / 2 brackets for degree n, each a few
//   Horner steps of O(n); no threshold on the coefficients, full double precision.
// - The interval solvers of degree 5 to 12 (GetAnswerof...Equation): critical points and
//   bisection to |f| < 1e-8, up to 200 halvings per root.
// - Linear systems: Cramer's rule (2x2), Gauss-Jordan with partial pivoting (3x3, 4x4).
#pragma once

// k2 x^2 + k1 x + k0 = 0. Writes 0, 1 or 2 roots.
int GetRealAnswerOfTwoTimeEquation(double k2, double k1, double k0, double* roots);

// k3 x^3 + k2 x^2 + k1 x + k0 = 0; a leading coefficient of 1e-5 or less gives the quadratic.
int GetRealAnswerOfThreeTimeEquation(double k3, double k2, double k1, double k0, double* roots);

// The monic cubic x^3 + k2 x^2 + k1 x + k0 = 0 (Cardano, trigonometric form for three roots).
// Writes 1, 2 or 3 roots, unsorted.
int GetRealAnswerOfThreeTimeEquation(double k2, double k1, double k0, double* roots);

// The monic quartic x^4 + k3 x^3 + k2 x^2 + k1 x + k0 = 0 (Ferrari). Writes 0 to 4 roots; a
// double root is written twice.
int GetRealAnswerOfFourTimeEquation(double k3, double k2, double k1, double k0, double* roots);

// k4 x^4 + k3 x^3 + k2 x^2 + k1 x + k0 = 0: the monic quartic divided through by k4 when
// |k4| > 1e-5, otherwise the four-coefficient cubic of the rest (so a NaN k4 takes the cubic).
int SolveQuarticOrCubic(double k4, double k3, double k2, double k1, double k0, double* roots);

// Newton steps on coef[0] x^4 + ... + coef[4] from x, each kept only while it shrinks the
// value; at most 8. A root already exact to rounding stays as it is.
double PolishQuarticRoot(const double* coef, double x);

// Real roots in [lo, hi] of coef[0] x^n + ... + coef[n] (n from 0 to 12), ascending, without
// closed forms and without thresholds on the coefficients: the roots of the derivative split
// [lo, hi] into pieces on which the polynomial is monotone, and each piece whose ends differ in
// sign holds one root, found by Newton steps kept inside the bracket (bisection where a step
// would leave it) to full double precision. A leading coefficient that is tiny next to the
// others only moves critical points out of the interval, so the true degree needs no guess.
// A critical point where |value| <= touch (in the polynomial's own units) is a touching root and
// is written once. The common cases are decided first from the polynomial's Bernstein
// coefficients: no sign change (and none within touch of 0) means no root, one sign change one
// simple root, bracketed by the interval's ends; more, and the interval is halved (up to four
// times) before the critical points are sought. roots needs room for n values; returns the
// count.
int GetPolynomialRootsInInterval(const double* coef, int n, double lo, double hi, double touch,
                                 double* roots);

// The root in [lo, hi] of coef[0] x^n + ... + coef[n] (n from 1 to 12), whose values at lo and
// hi (flo, fhi) have opposite signs: the bracketed Newton steps of the interval solver alone, for
// a caller that knows the polynomial is monotone there.
double GetPolynomialRootInBracket(const double* coef, int n, double lo, double hi, double flo, double fhi);

// The real cube root, sign kept.
double pow_1_3(double x);

// Value of a polynomial of the named degree (coef holds degree + 1 values) at x.
double GetFiveEquationValue(double* coef, double x);
double GetSixEquationValue(double* coef, double x);
double GetSevenEquationValue(double* coef, double x);
double GetEightEquationValue(double* coef, double x);
double GetNineEquationValue(double* coef, double x);
double GetTenEquationValue(double* coef, double x);
double GetElevenEquationValue(double* coef, double x);
double GetTwelveEquationValue(double* coef, double x);

// Bisection for a root between lo and hi of a polynomial of degree 5 to 12. The caller
// guarantees a sign change; the value at hi is never looked at. Returns the last midpoint.
double GetAnswerbyTwoDivide(double* coef, int degree, double lo, double hi);

// Divides the count values by coef[0] when |coef[0]| > 1e-8; otherwise leaves them alone.
void NormalCoefficient(double* coef, int count);

// Real roots in [lo, hi] of a polynomial of the named degree, ascending. roots needs room for
// degree + 1 values. Degrees 6 to 12 normalise the caller's coef array in place.
int GetAnswerofFiveEquation(double* coef, double* roots, double lo, double hi);
int GetAnswerofSixEquation(double* coef, double* roots, double lo, double hi);
int GetAnswerofSevenEquation(double* coef, double* roots, double lo, double hi);
int GetAnswerofEightEquation(double* coef, double* roots, double lo, double hi);
int GetAnswerofNineEquation(double* coef, double* roots, double lo, double hi);
int GetAnswerofTenEquation(double* coef, double* roots, double lo, double hi);
int GetAnswerofElevenEquation(double* coef, double* roots, double lo, double hi);
int GetAnswerofTwelveEquation(double* coef, double* roots, double lo, double hi);

// M x = v. Each returns 1 with x written over v, or 0 for a singular system. The 2x2 form
// (Cramer's rule) leaves M and, when singular, v unchanged; the 3x3 and 4x4 forms (Gauss-Jordan
// with partial pivoting) leave their elimination state in M and, when singular, in v.
int GetAnswerofTwoElements(double M[2][2], double v[2]);
int GetAnswerofThreeElements(double M[3][3], double v[3]);
int GetAnswerofFourElements(double M[4][4], double v[4]);

// b when a > b, else a.
double MinTwo(double a, double b);
// b when a < b, else a.
double MaxTwo(double a, double b);

// dst[i] = src[count - 1 - i]; the two arrays must not overlap.
void inverseArray(double* src, double* dst, int count);
