// Plane-cone sections: the conic's description against exact references, the segment pieces
// within a height band, and their points on both surfaces.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ringcore/carve3d/conesection.h"
#include "ringcore/carve3d/tests/carve_util.h"

namespace {

using carvetest::Engine;

// A plate of the given plane, covering heights lo to hi.
C3DSurface BandPlate(double a, double b, double c, double d, double lo, double hi) {
    // Type 1 marks a plate, with the plane a*x + b*y + c*z + d = 0, which need not be scaled. Just
    // the heights of the corner points are set, in step with m_dBottomZ and m_dTopZ, so the band
    // reads the same from either place.
    C3DSurface s;
    s.m_nType = 1;
    s.m_dPlane[0] = a, s.m_dPlane[1] = b, s.m_dPlane[2] = c, s.m_dPlane[3] = d;
    s.m_ptBottomStart.z = s.m_ptBottomEnd.z = s.m_dBottomZ = lo;
    s.m_ptTopStart.z = s.m_ptTopEnd.z = s.m_dTopZ = hi;
    return s;
}

// Type 2 marks a cone whose radius at a height is t times the vertical distance from the apex. Its
// band is set in the same fields as the plate's.
C3DSurface BandCone(C3DDPoint apex, double t, double lo, double hi) {
    C3DSurface s;
    s.m_nType = 2;
    s.m_ptApex = apex;
    s.m_dTanAngle = t;
    s.m_ptBottomStart.z = s.m_ptBottomEnd.z = s.m_dBottomZ = lo;
    s.m_ptTopStart.z = s.m_ptTopEnd.z = s.m_dTopZ = hi;
    return s;
}

// An engine whose knife has tangent 1 (within the program's pi literal).
double UnitTan(Engine& e) {
    // The tangent is read back from the engine because its pi literal leaves it slightly off 1.
    // The tests work out their expected values from this t, which lets them use tolerances as
    // small as 1e-12.
    e.SetGraveParas(nullptr, 45, 4, 0, 0.1);
    return e.Tan();
}

// A tolerance that is absolute near 0 and relative for large values: 1e-7 at v = 0, 1e-5 at v =
// 99.
double Rel(double v) {
    return 1e-7 * (1.0 + std::fabs(v));
}

// Reads numbers up to the first token that is not one, so any words must be cut off the front
// before the call.
std::vector<double> Numbers(const std::string& s) {
    std::istringstream in(s);
    std::vector<double> v;
    double x;
    while (in >> x)
        v.push_back(x);
    return v;
}

// Returns the lines of the reference file that start with the given kind, each split at its bars.
// Field 0 is the kind itself, so the data starts at field 1. A file that cannot be opened gives no
// rows, which is why the caller asserts a least number of them.
std::vector<std::vector<std::string>> Rows(const std::string& kind) {
    std::ifstream in(std::string(SUITE_TEST_DATA) + "/cone_reference.txt");
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        // Searching backwards from position 0 can match just the start of the line, which makes
        // this a prefix test.
        if (line.rfind(kind + " |", 0) != 0) continue;
        std::vector<std::string> fields;
        size_t start = 0, bar;
        while ((bar = line.find('|', start)) != std::string::npos) {
            fields.push_back(line.substr(start, bar - start));
            start = bar + 1;
        }
        // The text after the last bar has no bar to end it and is added here.
        fields.push_back(line.substr(start));
        rows.push_back(fields);
    }
    return rows;
}

// Each coordinate gets a tolerance from its reference value, so a large x does not loosen the
// check on z.
bool Near3(const C3DDPoint& p, double x, double y, double z) {
    return std::fabs(p.x - x) <= Rel(x) && std::fabs(p.y - y) <= Rel(y) && std::fabs(p.z - z) <= Rel(z);
}

TEST(ConeSection, TypesAndPointsAgreeWithExactReference) {
    auto rows = Rows("section");
    ASSERT_GE(rows.size(), 20u);
    for (auto& r : rows) {
        // Field 1 holds the plane's four numbers, the tangent and the apex; field 2 the type;
        // field 3 groups of a point index and its x, y, z; field 4 the word keys, a count and that
        // many triples.
        std::vector<double> in = Numbers(r[1]);
        int type = std::stoi(r[2]);
        std::vector<double> refs = Numbers(r[3]);
        std::vector<double> keys = Numbers(r[4].substr(r[4].find("keys") + 4));
        // f is the plane's constant measured from the apex, not from the origin. The check on the
        // key points below therefore subtracts the apex first.
        double a = in[0], b = in[1], c = in[2], f = in[3], t = in[4];
        C3DDPoint apex(in[5], in[6], in[7]);
        CArray<C3DDPoint, C3DDPoint> kp;
        tagC2DCurvePara para{};
        GetPlateConeCurvePara(kp, para, a, b, c, f, t, apex);
        SCOPED_TRACE(r[1]);
        EXPECT_EQ(para.nType, type);
        EXPECT_EQ(para.dTan, t);
        const C3DDPoint* pts[5] = {&para.pt0, &para.pt1, &para.pt2, &para.pt3, &para.pt4};
        for (size_t i = 0; i + 3 < refs.size(); i += 4) {
            int k = int(refs[i]);
            double x = refs[i + 1], y = refs[i + 2], z = refs[i + 3];
            // The second half axis can be given by either of its ends. m is the other one, pt3
            // mirrored in the centre pt1: a centre at 2 and an end at 5 give -1. When c is
            // practically 0, the end must match as it is.
            if (k == 3 && std::fabs(c) >= 1e-5) {
                // Either end of the second half axis.
                C3DDPoint m = para.pt1 * 2.0 - *pts[3];
                EXPECT_TRUE(Near3(*pts[3], x, y, z) || Near3(m, x, y, z)) << k;
            } else {
                EXPECT_TRUE(Near3(*pts[k], x, y, z))
                    << k << ": " << pts[k]->x << " " << pts[k]->y << " " << pts[k]->z;
            }
        }
        // Every key point lies on the plane and the cone; the exact extremes are among them.
        for (INT_PTR i = 0; i < kp.GetSize(); ++i) {
            C3DDPoint q = kp[i] - apex;
            EXPECT_NEAR(a * q.x + b * q.y + c * q.z + f, 0.0, 1e-7 * (1 + std::fabs(f)));
            // On the cone the distance from the axis equals t times the height from the apex,
            // above or below it.
            EXPECT_NEAR(std::hypot(q.x, q.y), t * std::fabs(q.z), 1e-7 * (1 + std::fabs(q.z)));
        }
        int n = int(keys[0]);
        // The order of the key points is left open, and extra ones are allowed as long as they
        // passed the checks above. Triple i starts at keys[1 + 3 * i], after the count.
        for (int i = 0; i < n; ++i) {
            bool found = false;
            for (INT_PTR j = 0; j < kp.GetSize(); ++j)
                found = found || Near3(kp[j], keys[1 + 3 * i], keys[2 + 3 * i], keys[3 + 3 * i]);
            EXPECT_TRUE(found) << "key " << i;
        }
        // Type 2 is the ellipse, a closed curve with four extreme points.
        if (type == 2) EXPECT_EQ(kp.GetSize(), 4);
    }
}

TEST(ConeSection, ParabolaAxisPointsAndThroughApexType) {
    C3DDPoint apex(1, 2, 3);
    CArray<C3DDPoint, C3DDPoint> kp;
    // A leftover point, put in to show that the call empties the array: a plane through the apex
    // must end with 0 key points.
    kp.Add(apex);
    tagC2DCurvePara para{};
    GetPlateConeCurvePara(kp, para, 0.6, 0.8, 0.5, 0.0, 0.5, apex);
    // Here c equals the tangent, which alone would make a parabola, but f = 0 puts the plane
    // through the apex, and type 4 takes precedence. With f = -2 the same slope gives type 1.
    EXPECT_EQ(para.nType, 4);
    EXPECT_EQ(kp.GetSize(), 0);
    GetPlateConeCurvePara(kp, para, 0.6, 0.8, 0.5, -2.0, 0.5, apex);
    EXPECT_EQ(para.nType, 1);
    // The second axis point lies on the plane's axis (v = 0) and on the plane.
    for (const C3DDPoint& p : {para.pt1, para.pt4}) {
        C3DDPoint q = p - apex;
        EXPECT_NEAR(0.6 * q.x + 0.8 * q.y + 0.5 * q.z - 2.0, 0.0, 1e-12);
        // This is the coordinate across the axis, which is 0 for points on it.
        EXPECT_NEAR(-0.8 * q.x + 0.6 * q.y, 0.0, 1e-12);
    }
    // An unscaled plane is scaled first.
    GetPlateConeCurvePara(kp, para, 3, 4, 2.5, -10, 0.5, apex);
    // Dividing by hypot(3, 4) = 5 turns the plane into the one used above: 0.6, 0.8, 0.5, -2.
    EXPECT_NEAR(para.dA, 0.6, 1e-15);
    EXPECT_NEAR(para.dF, -2.0, 1e-15);
    EXPECT_EQ(para.nType, 1);
}

// The apex is at the origin, so d is also the constant seen from the apex. With d = 0 the type is
// 4. Otherwise |c| / hypot(a, b) is compared with the tangent 1: larger gives 2, equal 1, smaller
// 3. The last case, (0, 2, 2), has the ratio 1 and shows that the plane is scaled before
// comparing.
TEST(ConeSection, StandAloneTypeClassification) {
    C3DSurface cone = BandCone(C3DDPoint(0, 0, 0), 1.0, 0, 10);
    struct Case {
        double a, b, c, d;
        int type;
    } cases[] = {{0, 0, 1, -2, 2},   {1, 0, 0.5, 0, 4}, {1, 0, 0, -1, 3}, {1, 0, 1, -1, 1},
                 {1, 0, 0.5, -1, 3}, {1, 0, 2, -1, 2},  {0, 2, 2, -1, 1}};
    for (const Case& c : cases) {
        C3DSurface plate = BandPlate(c.a, c.b, c.c, c.d, 0, 10);
        EXPECT_EQ(GetCurveInterType(plate, cone, 1.0), c.type) << c.a << " " << c.c << " " << c.d;
    }
}

TEST(PlateConeCurve, LevelCutIsASquareOnTheCircle) {
    Engine e;
    double t = UnitTan(e);
    C3DSurface plate = BandPlate(0, 0, 1, -3, 0, 10), cone = BandCone(C3DDPoint(2, 1, -1), t, 0, 10);
    CArray<C3DDPoint, C3DDPoint> out;
    e.GetPlateConeAllIntersect(out, plate, cone);
    ASSERT_EQ(out.GetSize(), 8);
    // The plane is z = 3 and the apex is at z = -1, so the circle has a radius of 4 * t around (2,
    // 1).
    double r = 4 * t;
    C3DDPoint corners[5] = {{2 - r, 1, 3}, {2, 1 + r, 3}, {2 + r, 1, 3}, {2, 1 - r, 3}, {2 - r, 1, 3}};
    // The output is a flat list of segments, two points each, so a shared corner appears twice: as
    // one segment's end and the next one's start. The fifth corner repeats the first to close the
    // square.
    for (int i = 0; i < 4; ++i) {
        EXPECT_PT3(out[2 * i], corners[i].x, corners[i].y, corners[i].z, 1e-12);
        EXPECT_PT3(out[2 * i + 1], corners[i + 1].x, corners[i + 1].y, corners[i + 1].z, 1e-12);
    }
    // Outside the band: nothing.
    C3DSurface low = BandPlate(0, 0, 1, -11, 0, 10);
    // Emptied so that the size check counts just the second call's points. That plane is z = 11,
    // above the band's top of 10.
    out.RemoveAll();
    e.GetPlateConeAllIntersect(out, low, cone);
    EXPECT_EQ(out.GetSize(), 0);
}

TEST(PlateConeCurve, PlaneThroughApexGivesTwoLinesOrNothing) {
    Engine e;
    double t = UnitTan(e);
    C3DDPoint apex(0, 0, 0);
    C3DSurface cone = BandCone(apex, t, 0, 4);
    CArray<C3DDPoint, C3DDPoint> out;
    // On x = -0.5 * z the cone gives y = +-sqrt(0.75) * z, two lines that leave the apex and end
    // at x = -2, y = +-3.46 at the band's top of 4. The negative y side is expected first.
    C3DSurface steep = BandPlate(1, 0, 0.5, 0, 0, 4);
    e.GetPlateConeAllIntersect(out, steep, cone);
    ASSERT_EQ(out.GetSize(), 4);
    for (int i = 0; i < 4; i += 2) {
        EXPECT_PT3(out[i], 0, 0, 0, 1e-12);
        EXPECT_NEAR(out[i + 1].z, 4, 1e-12);
        EXPECT_NEAR(out[i + 1].x, -2, 1e-12);
    }
    EXPECT_LT(out[1].y, 0);
    EXPECT_GT(out[3].y, 0);
    out.RemoveAll();
    // With c = 1.5 the plane is flatter than the cone's side and meets it just in the apex, which
    // gives no segment.
    C3DSurface flat = BandPlate(1, 0, 1.5, 0, 0, 4);
    e.GetPlateConeAllIntersect(out, flat, cone);
    EXPECT_EQ(out.GetSize(), 0);
}

TEST(PlateConeCurve, HyperbolaBandInTheGapStartsAtUpperVertex) {
    Engine e;
    double t = UnitTan(e);
    // c = 0.5 < t, f = -1: Q = c f / (t^2 - c^2), R = t |f| / (t^2 - c^2).
    double c = 0.5, f = -1, Q = c * f / (t * t - c * c), R = t / (t * t - c * c);
    // With t = 1, Q is about -0.67 and R about 1.33, so the two branches end at heights -2 and
    // 0.67. The band starts at -1.9, between them, where the plane misses the cone. The curve must
    // therefore begin at the upper vertex and not at the band's edge.
    C3DSurface plate = BandPlate(1, 0, c, f, Q - R + 0.1, 8), cone = BandCone(C3DDPoint(0, 0, 0), t, -8, 8);
    CArray<C3DDPoint, C3DDPoint> out;
    e.GetPlateConeAllIntersect(out, plate, cone);
    ASSERT_GE(out.GetSize(), 4);
    // The vertex's x follows from the plane equation with y = 0: 1 - 0.5 * 0.67, about 0.67.
    double wx = -f - c * (Q + R);
    EXPECT_PT3(out[0], wx, 0, Q + R, 1e-7); // the root of |D| near 0 costs digits
    // The pieces are appended minus sign first: the first piece runs on the v < 0 side.
    bool sawPlus = false;
    for (INT_PTR i = 0; i < out.GetSize(); ++i) {
        EXPECT_GE(out[i].z, Q + R - 1e-9);
        if (out[i].y > 1e-9) sawPlus = true;
        // Until the first point with positive y turns up, all points must be on the negative side.
        if (!sawPlus) EXPECT_LE(out[i].y, 1e-9);
    }
    EXPECT_TRUE(sawPlus);
}

TEST(PlateConeCurve, EllipseIsSplitAtItsWidestLevel) {
    Engine e;
    double t = UnitTan(e);
    // With t = 1 this gives q = 3, Q = 2 and R = 1: the ellipse lies between heights 1 and 3 and
    // is widest at 2. The band below starts at 1.5 and goes up to 4.
    double c = 2, f = -3, q = c * c - t * t, Q = -c * f / q, R = t * std::fabs(f) / q;
    // The band starts in the lower half and reaches past the top.
    C3DSurface plate = BandPlate(0.6, 0.8, c, f, Q - R / 2, Q + 2 * R),
               cone = BandCone(C3DDPoint(0, 0, 0), t, -10, 10);
    CArray<C3DDPoint, C3DDPoint> out;
    e.GetPlateConeAllIntersect(out, plate, cone);
    ASSERT_GT(out.GetSize(), 0);
    bool reachesTop = false, meetsQ = false;
    for (INT_PTR i = 0; i + 1 < out.GetSize(); i += 2) {
        double lo = std::min(out[i].z, out[i + 1].z), hi = std::max(out[i].z, out[i + 1].z);
        // No segment may cross the level Q; each lies wholly above or wholly below it.
        EXPECT_FALSE(lo < Q - 1e-9 && hi > Q + 1e-9) << lo << " " << hi;
        if (std::fabs(hi - (Q + R)) < 1e-9) reachesTop = true;
        if (std::fabs(hi - Q) < 1e-9) meetsQ = true;
        EXPECT_GE(lo, Q - R / 2 - 1e-9);
    }
    EXPECT_TRUE(reachesTop);
    EXPECT_TRUE(meetsQ);
}

TEST(PlateConeCurve, EllipseWithinTheBandIsAppendedWhole) {
    Engine e;
    double t = UnitTan(e);
    double c = 2, f = -3, q = c * c - t * t, Q = -c * f / q, R = t * std::fabs(f) / q;
    struct Case {
        double lo, hi, top; // band and the highest height the pieces must reach
    } cases[] = {{Q - R - 1, Q + R + 1, Q + R},
                 {Q - R, Q + R + 1, Q + R},
                 {Q - R - 1, Q + R / 2, Q + R / 2},
                 {Q - R - 1, Q - R / 2, Q - R / 2}};
    for (const Case& k : cases) {
        C3DSurface plate = BandPlate(0.6, 0.8, c, f, k.lo, k.hi),
                   cone = BandCone(C3DDPoint(0, 0, 0), t, -10, 10);
        CArray<C3DDPoint, C3DDPoint> out;
        e.GetPlateConeAllIntersect(out, plate, cone);
        ASSERT_GT(out.GetSize(), 0) << k.lo << " " << k.hi;
        double lo = 1e9, hi = -1e9;
        for (INT_PTR i = 0; i < out.GetSize(); ++i)
            lo = std::min(lo, out[i].z), hi = std::max(hi, out[i].z);
        EXPECT_NEAR(lo, Q - R, 1e-9);
        EXPECT_NEAR(hi, k.top, 1e-9);
    }
    // A band wholly below the ellipse appends nothing.
    C3DSurface plate = BandPlate(0.6, 0.8, c, f, Q - R - 2, Q - R - 1),
               cone = BandCone(C3DDPoint(0, 0, 0), t, -10, 10);
    CArray<C3DDPoint, C3DDPoint> out;
    // This band runs from -1 to 0, while the ellipse starts at 1.
    e.GetPlateConeAllIntersect(out, plate, cone);
    EXPECT_EQ(out.GetSize(), 0);
}

TEST(PlateConeCurve, PieceOfCoincidentEndsIsOneZeroSegment) {
    tagC2DCurvePara para{};
    CArray<C3DDPoint, C3DDPoint> keys, out;
    C3DDPoint apex(0, 0, 0);
    GetPlateConeCurvePara(keys, para, 0.6, 0.8, 2, -3, 1, apex);
    // This point is not on the plane, where 0.6 + 1.6 + 6 - 3 gives 5.2 and not 0. The ends must
    // thus come out as they were passed in, and still as a pair, so that the list stays even.
    C3DDPoint p(1, 2, 3);
    AddPlateConeCurvePiece(out, p, p, &keys, &para);
    ASSERT_EQ(out.GetSize(), 2);
    EXPECT_PT3(out[0], 1, 2, 3, 0);
    EXPECT_PT3(out[1], 1, 2, 3, 0);
}

TEST(PlateConeCurve, PiecesRunThroughTheirKeyPointsSortedByHeight) {
    Engine e;
    double t = UnitTan(e);
    C3DSurface plate = BandPlate(0.6, 0.8, 2, -3, -10, 10), cone = BandCone(C3DDPoint(0, 0, 0), t, -10, 10);
    CArray<C3DDPoint, C3DDPoint> out;
    e.GetPlateConeAllIntersect(out, plate, cone);
    CArray<C3DDPoint, C3DDPoint> keys;
    tagC2DCurvePara para{};
    C3DDPoint apex(0, 0, 0);
    // Worked out separately for the same plane. The apex is at the origin, so the plate's d can be
    // passed as f.
    GetPlateConeCurvePara(keys, para, 0.6, 0.8, 2, -3, t, apex);
    // Every key point is a segment end; consecutive segments join; heights never fall.
    for (INT_PTR k = 0; k < keys.GetSize(); ++k) {
        bool found = false;
        for (INT_PTR i = 0; i < out.GetSize(); ++i)
            found = found || out[i] == keys[k];
        EXPECT_TRUE(found) << k;
    }
    // Steps by 2 to compare the two ends of a segment, the lower one first.
    for (INT_PTR i = 0; i + 1 < out.GetSize(); i += 2)
        EXPECT_LE(out[i].z, out[i + 1].z);
}

// Every appended point lies on the plane, on the cone and in the band, for random planes of
// every kind.
TEST(PlateConeCurve, EveryPointIsOnBothSurfacesWithinTheBand) {
    Engine e;
    double t = UnitTan(e);
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-1, 1);
    int nonEmpty = 0;
    for (int i = 0; i < 3000; ++i) {
        double a = u(rng), b = u(rng), c = 2 * u(rng), d = 5 * u(rng);
        // The remainder 0 has no case and keeps the random plane, so a fifth of the 3000 rounds
        // stays general.
        switch (i % 5) {
        case 1:
            // Sets the slope equal to the cone's and keeps the random sign of c, so that both
            // directions occur.
            c = std::copysign(t * std::hypot(a, b), c);
            break; // parabola
        case 2:
            c = 0;
            break; // vertical
        case 3:
            d = 0;
            break; // through the apex
        case 4:
            a = b = 0;
            c = 1;
            break; // level
        }
        C3DDPoint apex(3 * u(rng), 3 * u(rng), 2 * u(rng));
        // lo is at least -4 and hi at most 10, so the plate's band always lies within the cone's
        // and is the one that limits the result.
        double lo = 4 * u(rng), hi = lo + 6 * std::fabs(u(rng));
        C3DSurface plate = BandPlate(a, b, c, d - (a * apex.x + b * apex.y + c * apex.z) * 0, lo, hi);
        C3DSurface cone = BandCone(apex, t, -10, 10);
        CArray<C3DDPoint, C3DDPoint> out;
        e.GetPlateConeAllIntersect(out, plate, cone);
        ASSERT_EQ(out.GetSize() % 2, 0);
        if (out.GetSize()) ++nonEmpty;
        // The random planes are not of unit length. Dividing by this makes the residual a true
        // distance, so one tolerance fits them all.
        double scale = std::sqrt(a * a + b * b + c * c);
        for (INT_PTR k = 0; k < out.GetSize(); ++k) {
            const C3DDPoint& p = out[k];
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
            EXPECT_NEAR((a * p.x + b * p.y + c * p.z + d) / scale, 0.0, 1e-7) << i;
            EXPECT_NEAR(carvetest::ConeValue(cone, p), 0.0, 1e-5) << i << " " << i % 5;
            EXPECT_GE(p.z, lo - 1e-5) << i;
            EXPECT_LE(p.z, hi + 1e-5) << i;
        }
    }
    // Rounds without output pass the checks above without testing anything, so a least number of
    // rounds must produce points.
    EXPECT_GT(nonEmpty, 1000);
}

} // namespace
