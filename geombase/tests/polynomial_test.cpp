#include "geombase/polynomial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "geombase/tests/oracle.h"

namespace {

using IntervalSolver = int (*)(double*, double*, double, double);
using ValueFunction = double (*)(double*, double);

IntervalSolver IntervalSolverOfDegree(int degree) {
    static const IntervalSolver solvers[] = {GetAnswerofFiveEquation,   GetAnswerofSixEquation,
                                             GetAnswerofSevenEquation,  GetAnswerofEightEquation,
                                             GetAnswerofNineEquation,   GetAnswerofTenEquation,
                                             GetAnswerofElevenEquation, GetAnswerofTwelveEquation};
    return solvers[degree - 5];
}

ValueFunction ValueFunctionOfDegree(int degree) {
    static const ValueFunction values[] = {
        GetFiveEquationValue, GetSixEquationValue, GetSevenEquationValue,  GetEightEquationValue,
        GetNineEquationValue, GetTenEquationValue, GetElevenEquationValue, GetTwelveEquationValue};
    return values[degree - 5];
}

struct ReferenceCase {
    std::string note;
    std::string kind;
    double lo = 0, hi = 0;
    std::vector<double> coef;
    std::vector<double> roots;
    std::vector<double> tols;
};

std::vector<ReferenceCase> ReadReferenceCases() {
    std::vector<ReferenceCase> cases;
    std::string note;
    for (const std::string& line : oracle::DataLines("polynomial_cases.txt")) {
        if (line.empty()) continue;
        if (line[0] == '#') {
            note = line.substr(line.find_first_not_of("# "));
            continue;
        }
        std::istringstream s(line);
        ReferenceCase c;
        c.note = note;
        int ncoef = 0, nroots = 0;
        s >> c.kind >> c.lo >> c.hi >> ncoef;
        c.coef.resize(ncoef);
        for (double& v : c.coef)
            s >> v;
        s >> nroots;
        c.roots.resize(nroots);
        c.tols.resize(nroots);
        for (int i = 0; i < nroots; ++i)
            s >> c.roots[i] >> c.tols[i];
        if (!s) ADD_FAILURE() << "unreadable case line: " << line;
        cases.push_back(c);
    }
    return cases;
}

// Unused slots of a root buffer keep this value, so writes beyond the count are seen.
constexpr double kSentinel = -12345.678;

TEST(PolynomialSolvers, AgreeWithHighPrecisionReferenceTable) {
    const std::vector<ReferenceCase> cases = ReadReferenceCases();
    ASSERT_GE(cases.size(), 50u);
    for (const ReferenceCase& c : cases) {
        SCOPED_TRACE(c.kind + ": " + c.note);
        double roots[16];
        std::fill(std::begin(roots), std::end(roots), kSentinel);
        std::vector<double> coef = c.coef;
        int n = -1;
        int room = 0;
        bool sorted = true;
        if (c.kind == "quad") {
            n = GetRealAnswerOfTwoTimeEquation(coef[0], coef[1], coef[2], roots);
            room = 2;
        } else if (c.kind == "cubic") {
            n = GetRealAnswerOfThreeTimeEquation(coef[0], coef[1], coef[2], coef[3], roots);
            room = 3;
        } else if (c.kind == "mcubic") {
            n = GetRealAnswerOfThreeTimeEquation(coef[0], coef[1], coef[2], roots);
            room = 3;
        } else if (c.kind == "quartic") {
            n = GetRealAnswerOfFourTimeEquation(coef[0], coef[1], coef[2], coef[3], roots);
            room = 4;
        } else if (c.kind == "interval") {
            const int degree = static_cast<int>(coef.size()) - 1;
            n = IntervalSolverOfDegree(degree)(coef.data(), roots, c.lo, c.hi);
            room = degree + 1;
            sorted = false;
        } else {
            ADD_FAILURE() << "unknown kind";
            continue;
        }
        ASSERT_EQ(n, static_cast<int>(c.roots.size()));
        for (int i = room; i < 16; ++i)
            EXPECT_EQ(roots[i], kSentinel) << "written beyond the room of the buffer at " << i;
        if (sorted) std::sort(roots, roots + n);
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(roots[i], c.roots[i], c.tols[i]) << "root " << i;
    }
}

TEST(PolynomialSolvers, QuadraticFollowsItsThresholds) {
    struct Case {
        const char* name;
        double k2, k1, k0;
        std::vector<double> roots; // in the solver's order
    };
    const Case cases[] = {
        {"constant", 0, 0, 5, {}},
        {"zero", 0, 0, 0, {}},
        {"both leading terms below 1e-5: k0 is not looked at", 1e-6, -1e-6, -1e3, {}},
        {"linear", 0, 2, -4, {2}},
        {"double root", 1, -2, 1, {1}},
        {"complex pair", 1, 0, 1, {}},
        {"small coefficients scaled up", 2e-5, -6e-5, 4e-5, {2, 1}},
        {"the larger root first", 1, -1, -6, {3, -2}},
        {"negative leading coefficient", -1, 1, 6, {3, -2}},
        {"slightly negative discriminant: the double root", 1, -2, 1 + 1e-11, {1}},
        {"negative discriminant", 1, -2, 1 + 1e-9, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double roots[2] = {kSentinel, kSentinel};
        ASSERT_EQ(GetRealAnswerOfTwoTimeEquation(c.k2, c.k1, c.k0, roots), static_cast<int>(c.roots.size()));
        for (size_t i = 0; i < c.roots.size(); ++i)
            EXPECT_NEAR(roots[i], c.roots[i], 1e-9);
    }
}

TEST(PolynomialSolvers, CubicAndQuarticReportRootsInTheirOrder) {
    struct Case {
        const char* name;
        int (*solve)(const double*, double*);
        double k[4];
        std::vector<double> roots;
    };
    auto monic3 = [](const double* k, double* r) {
        return GetRealAnswerOfThreeTimeEquation(k[0], k[1], k[2], r);
    };
    auto general3 = [](const double* k, double* r) {
        return GetRealAnswerOfThreeTimeEquation(k[0], k[1], k[2], k[3], r);
    };
    auto quartic = [](const double* k, double* r) {
        return GetRealAnswerOfFourTimeEquation(k[0], k[1], k[2], k[3], r);
    };
    const Case cases[] = {
        {"trigonometric branch", monic3, {-6, 11, -6}, {3, 1, 2}},
        {"x^3 - 1", monic3, {0, 0, -1}, {1}},
        {"D = 0 exactly: single then double root", monic3, {0, -3, 2}, {-2, 1}},
        {"(x - 2)^2 (x + 1)", monic3, {-3, 0, 4}, {-1, 2}},
        {"x^3 = 0", monic3, {0, 0, 0}, {0, 0}},
        {"tiny leading term: the quadratic", general3, {1e-5, 1, -3, 2}, {2, 1}},
        {"scaled to monic", general3, {-2, 12, -22, 12}, {3, 1, 2}},
        {"quartic 1..4", quartic, {-10, 35, -50, 24}, {4, 3, 2, 1}},
        {"biquadratic", quartic, {0, -5, 0, 4}, {2, -2, -1, 1}},
        {"two double roots", quartic, {2, -3, -4, 4}, {-2, -2, 1, 1}},
        {"x^4 = 0", quartic, {0, 0, 0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double roots[4] = {kSentinel, kSentinel, kSentinel, kSentinel};
        ASSERT_EQ(c.solve(c.k, roots), static_cast<int>(c.roots.size()));
        for (size_t i = 0; i < c.roots.size(); ++i)
            EXPECT_NEAR(roots[i], c.roots[i], 1e-7) << "root " << i;
    }
}

TEST(PolynomialSolvers, QuarticSymmetricAboutItsCentreKeepsItsRealRoots) {
    // The split term o is exactly 0 here but computes as about -1e-15.
    double roots[4];
    const int n = GetRealAnswerOfFourTimeEquation(-2, 2.0390625, -1.0390625, 0.18203125, roots);
    ASSERT_EQ(n, 2);
    std::sort(roots, roots + n);
    EXPECT_NEAR(roots[0], 0.33593648, 1e-7); // numpy.roots
    EXPECT_NEAR(roots[1], 0.66406352, 1e-7);
}

TEST(PolynomialSolvers, QuarticOrCubicTakesTheCubicForASmallOrNaNLead) {
    double want[4];
    const int m = GetRealAnswerOfThreeTimeEquation(1, -6, 11, -6, want);
    ASSERT_EQ(m, 3);
    for (double lead : {1e-5, -1e-6, std::numeric_limits<double>::quiet_NaN()}) {
        double roots[4];
        ASSERT_EQ(SolveQuarticOrCubic(lead, 1, -6, 11, -6, roots), m) << lead;
        for (int i = 0; i < m; ++i)
            EXPECT_EQ(roots[i], want[i]) << lead;
    }
    // 2 (x - 1)(x - 2)(x - 3)(x - 4), divided through by its lead.
    double roots[4];
    ASSERT_EQ(SolveQuarticOrCubic(2, -20, 70, -100, 48, roots), 4);
    std::sort(roots, roots + 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(roots[i], i + 1, 1e-9);
}

TEST(PolynomialSolvers, NewtonPolishSharpensARootAndStopsWhereItCannotHelp) {
    // (x - 1)(x - 2)(x - 3)(x - 4); its slope vanishes at 2.5.
    const double quartic[5] = {1, -10, 35, -50, 24};
    EXPECT_EQ(PolishQuarticRoot(quartic, 2), 2);
    EXPECT_EQ(PolishQuarticRoot(quartic, 2.5), 2.5);
    EXPECT_NEAR(PolishQuarticRoot(quartic, 2.001), 2, 1e-14);
    EXPECT_NEAR(PolishQuarticRoot(quartic, 0.99), 1, 1e-14);
    // Eight steps are not enough from far away.
    EXPECT_GT(PolishQuarticRoot(quartic, 100), 5);
}

TEST(PolynomialSolvers, CubeRootKeepsTheSign) {
    EXPECT_DOUBLE_EQ(pow_1_3(27), 3);
    EXPECT_DOUBLE_EQ(pow_1_3(-8), -2);
    EXPECT_EQ(pow_1_3(0), 0);
    EXPECT_NEAR(pow_1_3(-2e-9), -std::cbrt(2e-9), 1e-15);
}

TEST(PolynomialSolvers, ValueFamilyEvaluatesItsOwnDegree) {
    // coef[j] = j + 1: at x = 2 the sum of (j + 1) 2^(n - j) is exact in doubles.
    for (int degree = 5; degree <= 12; ++degree) {
        double coef[13];
        double expected = 0;
        for (int j = 0; j <= degree; ++j) {
            coef[j] = j + 1;
            expected += (j + 1) * std::ldexp(1.0, degree - j);
        }
        EXPECT_EQ(ValueFunctionOfDegree(degree)(coef, 2.0), expected) << "degree " << degree;
        EXPECT_EQ(ValueFunctionOfDegree(degree)(coef, 0.0), degree + 1) << "degree " << degree;
    }
}

TEST(PolynomialSolvers, IntervalSolverWritesEndsAndDoubleRootsOnce) {
    // x (x - 1)(x - 0.5)^2 (x + 2): roots at both ends and a double root inside.
    double coef[6] = {1, 0, -2.75, 2.25, -0.5, 0};
    double roots[6];
    const int n = GetAnswerofFiveEquation(coef, roots, 0, 1);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(roots[0], 0.0);
    EXPECT_NEAR(roots[1], 0.5, 1e-6);
    EXPECT_EQ(roots[2], 1.0);
}

TEST(PolynomialSolvers, DegreeSixStepsDownOnlyForAVanishingLead) {
    // Lead 1e-9: the caller's array stays, and the rest is solved as degree 5.
    double tiny[7] = {1e-9, 1, -3.9, 4.97, -2.601, 0.5382, -0.0324};
    const double tinyCopy[7] = {1e-9, 1, -3.9, 4.97, -2.601, 0.5382, -0.0324};
    double five[6] = {1, -3.9, 4.97, -2.601, 0.5382, -0.0324};
    double r6[7], r5[6];
    const int n6 = GetAnswerofSixEquation(tiny, r6, 0, 1);
    const int n5 = GetAnswerofFiveEquation(five, r5, 0, 1);
    EXPECT_TRUE(std::equal(std::begin(tiny), std::end(tiny), std::begin(tinyCopy)));
    ASSERT_EQ(n6, n5);
    ASSERT_EQ(n6, 4);
    for (int i = 0; i < n6; ++i)
        EXPECT_EQ(r6[i], r5[i]);

    // Lead 2: the caller's array is divided by 2.
    double two[7] = {2, -4, 6, 8, -10, 12, 1};
    double r[7];
    GetAnswerofSixEquation(two, r, 0, 1);
    const double halved[7] = {1, -2, 3, 4, -5, 6, 0.5};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(two[i], halved[i]) << i;
}

TEST(PolynomialSolvers, DegreeFiveFallbackKeepsRootsInsideTheClosedInterval) {
    struct Case {
        const char* name;
        double coef[6];
        double lo, hi;
        std::vector<double> roots;
    };
    const Case cases[] = {
        // 1e-9 x^5 + (x - 1)(x - 2)(x - 3)(x - 4): the quartic, roots in closed-form order.
        {"quartic", {1e-9, 1, -10, 35, -50, 24}, 0.5, 3.5, {3, 2, 1}},
        // Two vanishing leads: the cubic (x - 1)(x - 2)(x - 3), in closed-form order.
        {"cubic", {1e-9, 1e-9, 1, -6, 11, -6}, 0.5, 2.5, {1, 2}},
        // Three vanishing leads (the third below 1e-5): the quadratic (x - 0.5)(x - 4), whose
        // root on the interval's end is kept.
        {"quadratic", {0, 0, 1e-6, 1, -4.5, 2}, 0.5, 1, {0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double coef[6];
        std::copy(std::begin(c.coef), std::end(c.coef), coef);
        double roots[6];
        const int n = GetAnswerofFiveEquation(coef, roots, c.lo, c.hi);
        ASSERT_EQ(n, static_cast<int>(c.roots.size()));
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(roots[i], c.roots[i], 1e-9);
    }
}

TEST(PolynomialSolvers, HigherDegreeFallbackStepsDownToDegreeFive) {
    // Degree 12 with seven vanishing leads steps down one degree at a time to the degree-5
    // polynomial of the last six coefficients, and leaves the caller's array as it was.
    const double five[6] = {1, -3.9, 4.97, -2.601, 0.5382, -0.0324}; // roots 0.1 0.3 0.6 0.9 2
    double coef[13];
    std::fill(coef, coef + 7, 1e-10);
    std::copy(std::begin(five), std::end(five), coef + 7);
    double expectedCoef[13];
    std::copy(std::begin(coef), std::end(coef), expectedCoef);
    double fiveCopy[6];
    std::copy(std::begin(five), std::end(five), fiveCopy);

    double roots[13], expected[6];
    const int n = GetAnswerofTwelveEquation(coef, roots, 0, 1);
    const int n5 = GetAnswerofFiveEquation(fiveCopy, expected, 0, 1);
    ASSERT_EQ(n, 4);
    ASSERT_EQ(n, n5);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(roots[i], expected[i]);
    EXPECT_TRUE(std::equal(std::begin(coef), std::end(coef), std::begin(expectedCoef)));
}

TEST(PolynomialSolvers, TripleRootAtAnEndIsAlsoFoundAtItsNearbyCriticalPoint) {
    // x^3 (x - 0.2)(x - 0.6) on [0, 1]: 0 is written as the end, and the derivative's nearly
    // double root just inside the interval, where |f| is far below 1e-8, is written again.
    double coef[6] = {1, -0.8, 0.12, 0, 0, 0};
    double roots[6];
    const int n = GetAnswerofFiveEquation(coef, roots, 0, 1);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(roots[0], 0.0);
    EXPECT_NEAR(roots[1], 0.0, 1e-7);
    EXPECT_GT(roots[1], 0.0);
    // The flat polynomial (slope 0.0032 at 0.2) stops the bisection at |f| < 1e-8.
    EXPECT_NEAR(roots[2], 0.2, 1e-8 / 0.0032);
    EXPECT_NEAR(roots[3], 0.6, 1e-7);
}

TEST(PolynomialSolvers, BisectionEndsBelowDoubleResolution) {
    // x^5 - c with the root near 1.5e9: no double there gives |f| < 1e-8 and the interval can
    // never be narrower than 1e-8, so only the midpoint rule ends the halving.
    const double root = 1.5e9 + 0.3;
    double coef[6] = {1, 0, 0, 0, 0, -std::pow(root, 5)};
    const double t = GetAnswerbyTwoDivide(coef, 5, 1e9, 2e9);
    EXPECT_NEAR(t, root, 1e-6);

    // A NaN bound or value ends at once with the first midpoint.
    double lin[6] = {1, 0, 0, 0, 0, -0.5};
    EXPECT_TRUE(std::isnan(GetAnswerbyTwoDivide(lin, 5, std::nan(""), 1)));
    double bad[6] = {std::nan(""), 0, 0, 0, 0, 0};
    EXPECT_EQ(GetAnswerbyTwoDivide(bad, 5, 0, 1), 0.5);

    // x^5 - 1 on [-1e70, 1e70]: after the first midpoint (0) every step keeps lo = 0 and halves
    // hi, so reaching the root 1 would take about 233 halvings. The halving cap stops at the
    // 200th midpoint, 1e70 / 2^200, exactly.
    double wide[6] = {1, 0, 0, 0, 0, -1};
    EXPECT_EQ(GetAnswerbyTwoDivide(wide, 5, -1e70, 1e70), std::ldexp(1e70, -200));

    // An ordinary root is refined to the polynomial's tolerance.
    double quintic[6] = {1, 0, 0, 0, 0, -0.2};
    EXPECT_NEAR(GetAnswerbyTwoDivide(quintic, 5, 0, 1), std::pow(0.2, 0.2), 1e-8);
}

TEST(PolynomialSolvers, IntervalSolversSurviveNonFiniteInput) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (int degree = 5; degree <= 12; ++degree) {
        SCOPED_TRACE(degree);
        double roots[16];
        std::vector<double> coef(degree + 1, 1.0);
        coef[degree] = nan;
        EXPECT_LE(IntervalSolverOfDegree(degree)(coef.data(), roots, 0, 1), degree + 1);
        std::fill(coef.begin(), coef.end(), 1.0);
        EXPECT_LE(IntervalSolverOfDegree(degree)(coef.data(), roots, -inf, inf), degree + 1);
        std::fill(coef.begin(), coef.end(), 1.0);
        EXPECT_LE(IntervalSolverOfDegree(degree)(coef.data(), roots, nan, 1), degree + 1);
    }
}

TEST(LinearSystems, TwoByTwoSolvesOrLeavesTheRightSideAlone) {
    double m[2][2] = {{2, 1}, {1, 3}};
    double v[2] = {5, 10};
    ASSERT_EQ(GetAnswerofTwoElements(m, v), 1);
    EXPECT_NEAR(v[0], 1, 1e-12);
    EXPECT_NEAR(v[1], 3, 1e-12);
    EXPECT_EQ(m[0][0], 2);
    EXPECT_EQ(m[1][1], 3);

    double s[2][2] = {{1, 2}, {2, 4 + 5e-6}}; // det 5e-6 < 1e-5
    double w[2] = {7, 8};
    EXPECT_EQ(GetAnswerofTwoElements(s, w), 0);
    EXPECT_EQ(w[0], 7);
    EXPECT_EQ(w[1], 8);
}

template <int N>
void ExpectSolves(int (*solve)(double (*)[N], double*), const double (&m)[N][N], const double (&x)[N]) {
    double a[N][N];
    double v[N];
    for (int r = 0; r < N; ++r) {
        v[r] = 0;
        for (int c = 0; c < N; ++c) {
            a[r][c] = m[r][c];
            v[r] += m[r][c] * x[c];
        }
    }
    ASSERT_EQ(solve(a, v), 1);
    for (int r = 0; r < N; ++r)
        EXPECT_NEAR(v[r], x[r], 1e-9) << "unknown " << r;
}

TEST(LinearSystems, EliminationSolvesTablesOfSystems) {
    ExpectSolves<3>(GetAnswerofThreeElements, {{1, 2, 3}, {0, 1, 4}, {5, 6, 0}}, {1, -2, 3});
    ExpectSolves<3>(GetAnswerofThreeElements, {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}, {4, 5, 6});
    ExpectSolves<3>(GetAnswerofThreeElements, {{1e3, 1, 0}, {1, 1e-3, 1}, {0, 1, 1}}, {0.5, 0.25, -1});
    // A zero in the first pivot place with a non-zero entry below it.
    ExpectSolves<4>(GetAnswerofFourElements, {{0, 1, 2, 3}, {4, 0, 1, 2}, {3, 4, 0, 1}, {2, 3, 4, 0}},
                    {1, 2, 3, 4});
    ExpectSolves<4>(GetAnswerofFourElements, {{-1, 3, -3, 1}, {3, -6, 3, 0}, {-3, 3, 0, 0}, {1, 0, 0, 0}},
                    {0, 1.0 / 3, 0.5, 0});
    ExpectSolves<4>(GetAnswerofFourElements, {{0, 0, 0, 2}, {0, 0, 3, 0}, {0, 5, 0, 0}, {7, 0, 0, 0}},
                    {-1, 1, -2, 2});
}

TEST(LinearSystems, SingularSystemsGiveZero) {
    double a3[3][3] = {{1, 2, 3}, {2, 4, 6}, {0, 1, 1}};
    double v3[3] = {1, 2, 3};
    EXPECT_EQ(GetAnswerofThreeElements(a3, v3), 0);
    double z3[3][3] = {};
    double w3[3] = {1, 1, 1};
    EXPECT_EQ(GetAnswerofThreeElements(z3, w3), 0);
    double a4[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}, {0, 0, 0, 1}};
    double v4[4] = {1, 2, 3, 4};
    EXPECT_EQ(GetAnswerofFourElements(a4, v4), 0);
    double n4[4][4] = {{std::nan(""), 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    double u4[4] = {1, 2, 3, 4};
    GetAnswerofFourElements(n4, u4); // any result, but no crash
}

TEST(PolynomialHelpers, MinMaxAndReversal) {
    EXPECT_EQ(MinTwo(3, 2), 2);
    EXPECT_EQ(MinTwo(2, 3), 2);
    EXPECT_EQ(MaxTwo(2, 3), 3);
    EXPECT_EQ(MaxTwo(3, 2), 3);
    // Comparisons with NaN are false, so the first argument comes back.
    EXPECT_TRUE(std::isnan(MinTwo(std::nan(""), 1)));
    EXPECT_EQ(MinTwo(1, std::nan("")), 1);
    double src[4] = {1, 2, 3, 4};
    double dst[4] = {};
    inverseArray(src, dst, 4);
    EXPECT_EQ(dst[0], 4);
    EXPECT_EQ(dst[3], 1);
    inverseArray(src, dst, 0);
    EXPECT_EQ(dst[0], 4);
}

TEST(PolynomialHelpers, NormalisationNeedsAUsableLead) {
    double c[3] = {4, 2, -8};
    NormalCoefficient(c, 3);
    EXPECT_EQ(c[0], 1);
    EXPECT_EQ(c[1], 0.5);
    EXPECT_EQ(c[2], -2);
    double t[3] = {1e-8, 2, 3};
    NormalCoefficient(t, 3);
    EXPECT_EQ(t[0], 1e-8);
    EXPECT_EQ(t[1], 2);
}

} // namespace

namespace {

// Coefficients of the product of (x - r) over the roots, times lead, highest power first.
std::vector<double> FromRoots(const std::vector<double>& rs, double lead = 1) {
    std::vector<double> c{lead};
    for (double r : rs) {
        c.push_back(0);
        for (size_t i = c.size() - 1; i > 0; --i)
            c[i] -= r * c[i - 1];
    }
    return c;
}

// The bracketed steps stop once Newton's step predicts an error within a few units in the last
// place; the root must still be that close to the exact root of the double coefficients (a
// long-double bisection), here for roots well apart and for one 1e-6 from a second root, where
// the prediction is far from the truth until the last steps.
TEST(PolynomialSolvers, BracketedRootReachesTheLastBits) {
    struct Case {
        std::vector<double> coef;
        double lo, hi;
    };
    std::vector<Case> cases = {
        {{1, -0.3, 0.25, -0.075}, 0, 1},                   // (x - 0.3)(x^2 + 0.25)
        {{1, -0.3, 0.25, -0.075}, 0.2999, 0.31},           // the same from a tight bracket
        {FromRoots({0.5, 0.5 + 1e-6, -2}), 0.5 + 5e-7, 1}, // beside a close second root
        {FromRoots({0.123, 7, -3, 2}, 1e-3), 0, 1},        // quartic, small coefficients
        {FromRoots({0.99, 1.2, -0.4}), 0.5, 1},
    };
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int k = 0; k < 200; ++k) {
        const double r = 0.05 + 0.9 * (u(rng) + 1) / 2;
        cases.push_back({FromRoots({r, 3 + u(rng), u(rng) * 8 - 9}, u(rng) + 1.5), 0, 1});
    }
    for (const Case& c : cases) {
        const int n = static_cast<int>(c.coef.size()) - 1;
        auto value = [&](long double x) {
            long double v = c.coef[0];
            for (int i = 1; i <= n; ++i)
                v = v * x + c.coef[i];
            return v;
        };
        const double flo = static_cast<double>(value(c.lo)), fhi = static_cast<double>(value(c.hi));
        ASSERT_NE(flo < 0, fhi < 0);
        long double a = c.lo, b = c.hi;
        for (int i = 0; i < 200; ++i) {
            const long double m = (a + b) / 2;
            ((value(m) < 0) == (flo < 0) ? a : b) = m;
        }
        const long double ref = (a + b) / 2;
        const double t = GetPolynomialRootInBracket(c.coef.data(), n, c.lo, c.hi, flo, fhi);
        // The rounding band of the double evaluation around the root, over the slope there.
        long double size = 0, slope = 0;
        for (int i = 0; i <= n; ++i) {
            size = size * std::fabs(ref) + std::fabs(c.coef[i]);
            if (i < n) slope = slope * ref + (n - i) * c.coef[i];
        }
        const long double eps = std::numeric_limits<double>::epsilon();
        const long double band = 8 * eps + 4 * n * eps * size / std::fabs(slope);
        EXPECT_LE(std::fabs(t - ref), band) << "root " << static_cast<double>(ref);
    }
}

} // namespace

TEST(PolynomialSolvers, RootsInIntervalNeedNoThresholds) {
    struct Case {
        const char* name;
        std::vector<double> coef;
        double lo, hi, touch;
        std::vector<double> roots; // ascending
        double tol;
    };
    const Case cases[] = {
        {"a tiny leading coefficient is no reason to lose the quadratic's roots",
         {3e-12, 1, -1, 0.21},
         0,
         1,
         0,
         {0.3, 0.7},
         1e-11},
        {"the same cubic scaled down by 1e-200",
         {3e-212, 1e-200, -1e-200, 0.21e-200},
         0,
         1,
         0,
         {0.3, 0.7},
         1e-11},
        // Roots 1e-7 apart move by about 1e-9 when the coefficients are rounded to doubles.
        {"close roots are told apart",
         FromRoots({0.2, 0.5, 0.5000001}),
         0,
         1,
         0,
         {0.2, 0.5, 0.5000001},
         1e-8},
        {"a double root is a touching root, written once",
         FromRoots({0.4, 0.4, -2}),
         0,
         1,
         1e-12,
         {0.4},
         1e-7},
        {"without a touching band a double root is no crossing", {1, -0.8, 0.16 + 1e-9}, 0, 1, 0, {}, 0},
        {"no real roots", {1, 0, 1}, -5, 5, 0, {}, 0},
        {"roots outside the interval are left out", FromRoots({-0.5, 0.25, 1.5, 2}), 0, 1, 0, {0.25}, 1e-14},
        {"sextic with four roots in the interval",
         FromRoots({0.1, 0.3, 0.55, 0.9, 3, -4}, 2.5),
         0,
         1,
         0,
         {0.1, 0.3, 0.55, 0.9},
         1e-12},
        {"roots at both ends, though scaling rounds the values there",
         FromRoots({0, 1, 0.5}),
         0,
         1,
         0,
         {0, 0.5, 1},
         1e-15},
        {"a root at the end seen through rounding",
         FromRoots({0.3, 1.0 / 3.0}),
         0,
         1.0 / 3.0,
         0,
         {0.3, 1.0 / 3.0},
         1e-15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double roots[16];
        std::fill(std::begin(roots), std::end(roots), kSentinel);
        const int degree = static_cast<int>(c.coef.size()) - 1;
        const int n = GetPolynomialRootsInInterval(c.coef.data(), degree, c.lo, c.hi, c.touch, roots);
        ASSERT_EQ(n, static_cast<int>(c.roots.size()));
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(roots[i], c.roots[i], c.tol) << i;
        for (int i = degree; i < 16; ++i)
            EXPECT_EQ(roots[i], kSentinel) << "written beyond the room of the buffer at " << i;
    }
}
