#include "geombase/clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "geombase/tests/oracle.h"

namespace {

using oracle::PointArray;
using oracle::real;

// One inside piece: its length and its two ends (unordered).
struct Piece {
    double length;
    CDPoint a, b;
};

struct ClipCase {
    std::string kind, name, status;
    CDRect rect;
    std::vector<double> params;
    std::vector<Piece> pieces;
};

// clip_cases.txt, made by make_clip_cases.py (shapely on densely flattened figures).
std::vector<ClipCase> LoadCases() {
    std::vector<ClipCase> cases;
    for (const std::string& line : oracle::DataLines("clip_cases.txt")) {
        std::istringstream is(line);
        ClipCase c;
        double l, t, r, b;
        int n = 0, m = 0;
        is >> c.kind >> c.name >> l >> t >> r >> b >> n;
        c.rect = CDRect(l, t, r, b);
        c.params.resize(size_t(n));
        for (double& v : c.params)
            is >> v;
        is >> c.status >> m;
        c.pieces.resize(size_t(m));
        for (Piece& p : c.pieces)
            is >> p.length >> p.a.x >> p.a.y >> p.b.x >> p.b.y;
        if (is) cases.push_back(c);
    }
    return cases;
}

bool Near(const CDPoint& p, const CDPoint& q, double tol) {
    return std::hypot(p.x - q.x, p.y - q.y) < tol;
}

// Joins pieces that share an end, as the reference does (an inside arc split at a point on an
// edge, or a closed figure cut open at its own start).
std::vector<Piece> Merge(std::vector<Piece> pieces) {
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < pieces.size() && !joined; ++i)
            for (size_t j = 0; j < pieces.size() && !joined; ++j) {
                if (i == j) continue;
                Piece& p = pieces[i];
                Piece& q = pieces[j];
                CDPoint ends[2][2] = {{p.a, p.b}, {p.b, p.a}};
                for (auto& pe : ends)
                    for (const CDPoint& qe : {q.a, q.b})
                        if (!joined && Near(pe[0], qe, 1e-6)) {
                            const CDPoint other = Near(q.a, qe, 1e-9) ? q.b : q.a;
                            p = Piece{p.length + q.length, pe[1], other};
                            pieces.erase(pieces.begin() + long(j));
                            joined = true;
                        }
            }
    }
    return pieces;
}

void ExpectSamePieces(const ClipCase& c, std::vector<Piece> got) {
    got = Merge(got);
    ASSERT_EQ(got.size(), c.pieces.size()) << c.name;
    for (const Piece& want : c.pieces) {
        bool found = false;
        for (const Piece& p : got) {
            const bool ends = (Near(p.a, want.a, 1e-4) && Near(p.b, want.b, 1e-4)) ||
                              (Near(p.a, want.b, 1e-4) && Near(p.b, want.a, 1e-4));
            if (ends && std::fabs(p.length - want.length) < 1e-4) found = true;
        }
        EXPECT_TRUE(found) << c.name << ": no piece of length " << want.length << " from " << want.a.x << ", "
                           << want.a.y << " to " << want.b.x << ", " << want.b.y;
    }
}

// Length of the counter-clockwise arc from p to q of the ellipse.
double ArcLength(CDPoint c, double a, double b, double th, CDPoint p, CDPoint q) {
    const double t0 = oracle::EccentricAngle(p, c, a, b, th);
    double t1 = oracle::EccentricAngle(q, c, a, b, th);
    if (t1 <= t0) t1 += 2 * 3.14159265358979323846;
    const oracle::Ellipse e(c, a, b, th);
    return double(oracle::Length([&](real u) { return e(t0 + (t1 - t0) * u); }));
}

TEST(ClipTest, ClippingAgreesWithShapelyOnATableOfFigures) {
    const std::vector<ClipCase> cases = LoadCases();
    ASSERT_GE(cases.size(), 30u);
    for (const ClipCase& c : cases) {
        CDRect rect = c.rect;
        const std::vector<double>& v = c.params;
        if (c.kind == "line") {
            CDPoint p1(v[0], v[1]), p2(v[2], v[3]);
            const int r = GetLineClip(rect, p1, p2);
            if (c.status == "outside") {
                EXPECT_EQ(r, 0) << c.name;
                continue;
            }
            ASSERT_EQ(r, 1) << c.name;
            ExpectSamePieces(c, {Piece{std::hypot(p2.x - p1.x, p2.y - p1.y), p1, p2}});
        } else if (c.kind == "ellipse" || c.kind == "arc") {
            const CDPoint centre(v[0], v[1]);
            PointArray out;
            const int r = c.kind == "ellipse" ? GetClipEllipse(out, rect, centre, v[2], v[3], v[4])
                                              : GetClipEllipseArc(out, rect, centre, v[2], v[3], v[4],
                                                                  CDPoint(v[5], v[6]), CDPoint(v[7], v[8]));
            if (c.status == "outside") {
                EXPECT_EQ(r, -1) << c.name;
            } else if (c.status == "whole") {
                EXPECT_EQ(r, 0) << c.name;
                EXPECT_EQ(out.GetSize(), 0) << c.name;
            } else {
                ASSERT_GT(r, 0) << c.name;
                ASSERT_EQ(r, out.GetSize()) << c.name;
                ASSERT_EQ(r % 2, 0) << c.name;
                std::vector<Piece> got;
                for (int i = 0; i < r; i += 2)
                    got.push_back(
                        Piece{ArcLength(centre, v[2], v[3], v[4], out[i], out[i + 1]), out[i], out[i + 1]});
                ExpectSamePieces(c, got);
            }
        } else {
            PointArray chain, out;
            for (int i = 0; i < int(v[0]); ++i)
                chain.Add(CDPoint(v[size_t(1 + 2 * i)], v[size_t(2 + 2 * i)]));
            CWordArray numbers;
            const int r = GetClipSplineCut(rect, chain, out, numbers);
            if (c.status == "outside") {
                EXPECT_EQ(r, -1) << c.name;
                EXPECT_EQ(out.GetSize(), 0) << c.name;
                continue;
            }
            if (c.status == "whole" && r == 0) {
                EXPECT_EQ(out.GetSize(), 0) << c.name;
                continue;
            }
            ASSERT_GT(r, 0) << c.name;
            ASSERT_EQ(numbers.GetSize(), out.GetSize()) << c.name;
            // Pieces numbered 1, 2, ... in a row, each a chain of 3k + 1 points.
            std::vector<std::vector<CDPoint>> pieces;
            for (INT_PTR i = 0; i < out.GetSize(); ++i) {
                if (i == 0 || numbers[i] != numbers[i - 1]) {
                    pieces.emplace_back();
                    EXPECT_EQ(numbers[i], pieces.size()) << c.name;
                }
                pieces.back().push_back(out[i]);
            }
            EXPECT_EQ(int(pieces.size()), r) << c.name;
            std::vector<Piece> got;
            for (const auto& p : pieces) {
                EXPECT_EQ(p.size() % 3, 1u) << c.name;
                got.push_back(Piece{oracle::ChainLength(p.data(), p.size()), p.front(), p.back()});
            }
            ExpectSamePieces(c, got);
        }
    }
}

TEST(ClipTest, LineClipMovesOnlyOutsidePoints) {
    CDRect rect(0, 0, 100, 60);
    CDPoint p(10, 10), q(90, 50);
    EXPECT_EQ(GetLineClip(rect, p, q), 1);
    EXPECT_TRUE(p.x == 10 && p.y == 10 && q.x == 90 && q.y == 50);

    p = CDPoint(50, 30);
    q = CDPoint(150, 40);
    EXPECT_EQ(GetLineClip(rect, p, q), 1);
    EXPECT_TRUE(p.x == 50 && p.y == 30);
    EXPECT_EQ(q.x, 100);
    EXPECT_EQ(q.y, 35);

    // Within 1e-5 outside an edge counts as inside and stays where it is.
    p = CDPoint(100.000005, 10);
    q = CDPoint(100.000005, 50);
    EXPECT_EQ(GetLineClip(rect, p, q), 1);
    EXPECT_EQ(p.x, 100.000005);

    // Passing outside a corner: rejected at the right edge, after the top edge moved p.
    p = CDPoint(90, -20);
    q = CDPoint(130, 20);
    EXPECT_EQ(GetLineClip(rect, p, q), 0);
    EXPECT_EQ(p.x, 110);
    EXPECT_EQ(p.y, 0);
}

// One end on an edge and the other outside it: the outside end moves onto the edge at the
// crossing, which is the end on the edge itself, whichever end is given first.
TEST(ClipTest, LineClipWithOneEndOnAnEdge) {
    const CDRect rect(0, 0, 100, 60);
    struct Row {
        CDPoint onEdge, outside;
    } rows[] = {
        {{50, 0}, {70, -20}},   // top edge
        {{0, 30}, {-20, 50}},   // left edge
        {{100, 30}, {120, 10}}, // right edge
        {{40, 60}, {20, 80}},   // bottom edge
    };
    for (const Row& r : rows) {
        for (int order = 0; order < 2; ++order) {
            CDPoint p = order == 0 ? r.onEdge : r.outside;
            CDPoint q = order == 0 ? r.outside : r.onEdge;
            ASSERT_EQ(GetLineClip(rect, p, q), 1) << r.onEdge.x << ", " << r.onEdge.y << " order " << order;
            EXPECT_TRUE(p.x == r.onEdge.x && p.y == r.onEdge.y) << r.onEdge.x << ", " << r.onEdge.y;
            EXPECT_TRUE(q.x == r.onEdge.x && q.y == r.onEdge.y) << r.onEdge.x << ", " << r.onEdge.y;
        }
    }
}

TEST(ClipTest, EllipseEdgeCases) {
    CDRect rect(0, 0, 100, 60);
    PointArray out;
    out.Add(CDPoint(-1, -1));
    // Wholly inside: 0, out untouched; around the rectangle: -1.
    EXPECT_EQ(GetClipEllipse(out, rect, CDPoint(50, 30), 20, 20, 0), 0);
    EXPECT_EQ(out.GetSize(), 1);
    EXPECT_EQ(GetClipEllipse(out, rect, CDPoint(50, 30), 80, 80, 0), -1);

    // Through the bottom-right corner from inside: the corner comes from two edges, and the
    // inside arc runs counter-clockwise from the bottom edge round to the right edge.
    ASSERT_EQ(GetClipEllipse(out, rect, CDPoint(97, 56), 5, 5, 0), 2);
    EXPECT_NEAR(out[0].x, 94, 1e-9);
    EXPECT_NEAR(out[0].y, 60, 1e-9);
    EXPECT_NEAR(out[1].x, 100, 1e-9);
    EXPECT_NEAR(out[1].y, 52, 1e-9);

    // Touching the corner from outside: the two crossings (the corner, from both edges) bound
    // no inside arc, so nothing lies inside; it is not the "use it unclipped" answer.
    EXPECT_EQ(GetClipEllipse(out, rect, CDPoint(103, 64), 5, 5, 0), -1);
    // Likewise an arc of that circle starting at the corner and running outside.
    EXPECT_EQ(GetClipEllipseArc(out, rect, CDPoint(103, 64), 5, 5, 0, CDPoint(100, 60), CDPoint(108, 64)),
              -1);

    // An arc from inside to outside gives its start and the crossing.
    const CDPoint s(90 + 20 * std::cos(2.0), 30 + 15 * std::sin(2.0));
    const CDPoint e(90 + 20 * std::cos(6.0), 30 + 15 * std::sin(6.0));
    ASSERT_EQ(GetClipEllipseArc(out, rect, CDPoint(90, 30), 20, 15, 0, s, e), 2);
    EXPECT_TRUE(out[0] == s);
    EXPECT_NEAR(out[1].x, 100, 1e-9);
    EXPECT_NEAR(out[1].y, 30 - 15 * std::sqrt(0.75), 1e-9);
}

TEST(ClipTest, ChainWhollyInsideIsUsedUnclipped) {
    CDRect rect(0, 0, 100, 60);
    PointArray chain, out;
    CWordArray numbers;
    for (const CDPoint& p : {CDPoint(10, 10), CDPoint(20, 30), CDPoint(40, 30), CDPoint(50, 10)})
        chain.Add(p);
    out.Add(CDPoint(1, 1));
    numbers.Add(7);
    EXPECT_EQ(GetClipSplineCut(rect, chain, out, numbers), 0);
    EXPECT_EQ(out.GetSize(), 0);
    EXPECT_EQ(numbers.GetSize(), 0);
}

// A chain whose point count is not 3k + 1 can leave a last piece of fewer than four points that
// is not the final single point; it is classified by its first point and nothing past the list
// is read.
TEST(ClipTest, ShortLastPieceIsClassifiedByItsFirstPoint) {
    CDRect rect(0, 0, 100, 60);
    PointArray chain, out;
    CWordArray numbers;
    for (const CDPoint& p :
         {CDPoint(50, 30), CDPoint(50 + 50.0 / 3, 30 + 50.0 / 3), CDPoint(50 + 100.0 / 3, 30 + 100.0 / 3),
          CDPoint(100, 80), CDPoint(130, 90), CDPoint(140, 100)})
        chain.Add(p);
    EXPECT_EQ(GetClipSplineCut(rect, chain, out, numbers), 1);
    ASSERT_EQ(out.GetSize(), 4);
    EXPECT_NEAR(out[3].x, 80, 1e-9);
    EXPECT_NEAR(out[3].y, 60, 1e-9);

    // A short piece starting on the edge counts as inside, whatever follows its first point.
    chain[1] = CDPoint(50 + 50.0 / 3, 30 + 20.0 / 3);
    chain[2] = CDPoint(50 + 100.0 / 3, 30 + 40.0 / 3);
    chain[3] = CDPoint(100, 50);
    EXPECT_EQ(GetClipSplineCut(rect, chain, out, numbers), 2);
    ASSERT_EQ(out.GetSize(), 7);
    EXPECT_EQ(numbers[6], 2);
    EXPECT_EQ(out[6].x, 140);
}

TEST(ClipTest, CrossingRecordsAreKeptInChainOrderOnce) {
    CIntersectArray list;
    const tagINTERSECTPOINT recs[] = {
        {CDPoint(0, 0), 0, 2, 0.5}, {CDPoint(0, 0), 0, 0, 0.7}, {CDPoint(0, 0), 0, 2, 0.1},
        {CDPoint(0, 0), 0, 1, 0.0}, {CDPoint(0, 0), 0, 0, 0.2}, {CDPoint(0, 0), 0, 2, 0.500009},
        {CDPoint(0, 0), 0, 0, 0.7},
    };
    for (const tagINTERSECTPOINT& r : recs)
        InsertSplineInterPoints(list, r);
    const int wantIndex[] = {0, 0, 1, 2, 2};
    const double wantT[] = {0.2, 0.7, 0.0, 0.1, 0.5};
    ASSERT_EQ(list.GetSize(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list[i].index, wantIndex[i]);
        EXPECT_EQ(list[i].parameter, wantT[i]);
    }
}

TEST(ClipTest, EllipseAnglesAndTheRayPoint) {
    const CDPoint c(10, -5);
    const double a = 8, b = 3, th = 0.6;
    for (double t : {-3.0, -1.2, 0.0, 0.4, 2.9, 3.14159265358979}) {
        EXPECT_NEAR(GetEllPointAngle(oracle::EllipsePoint(c, a, b, th, t), c, a, b, th), t, 1e-12);
    }
    CIntersectArray list;
    for (double t : {2.0, -1.0, 0.5, -3.0})
        list.Add(tagINTERSECTPOINT{oracle::EllipsePoint(c, a, b, th, t), 3, 0, 0.0});
    SortEllIntersect(list, c, a, b, th);
    const double want[] = {-3.0, -1.0, 0.5, 2.0};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(list[i].parameter, want[i], 1e-12);

    // The point of the ellipse on the ray from the centre, for points inside and outside.
    for (const CDPoint& p : {CDPoint(12, -4), CDPoint(30, 20), CDPoint(10, -9), CDPoint(-1, -5)}) {
        CDPoint q;
        GetEArcRealPoint(q, c, a, b, th, p);
        EXPECT_LT(double(oracle::DistToEllipse(c, a, b, th, q)), 1e-9);
        const double cross = (p.x - c.x) * (q.y - c.y) - (p.y - c.y) * (q.x - c.x);
        const double dot = (p.x - c.x) * (q.x - c.x) + (p.y - c.y) * (q.y - c.y);
        EXPECT_NEAR(cross, 0, 1e-9);
        EXPECT_GT(dot, 0);
    }
}

} // namespace
