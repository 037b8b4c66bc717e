// Box warps: every kind against the reference evaluation of the table of kinds, the worked
// cases, and the line and piece mappings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "surfwrap/bezierfit.h"
#include "surfwrap/boxwarp.h"
#include "curvepoint.h"
#include "warporacle.h"

namespace {

const std::vector<warporacle::Kind>& Table() {
    static const std::vector<warporacle::Kind> table =
        warporacle::LoadTable(std::string(SUITE_TEST_DATA) + "/warpkinds.txt");
    return table;
}

struct Box {
    double W, H;
};
struct Values {
    float k, b;
};

const Box kBoxes[] = {{100, 50}, {37, 81}};
const Values kValues[] = {{0.5f, 0.3f}, {0.2f, 0.5f},  {-0.3f, 0.7f},
                          {0.4f, 0.0f}, {0.35f, 1.0f}, {0.0f, 0.6f}};

TEST(BoxWarpTable, HoldsEveryKindOnce) {
    ASSERT_EQ(Table().size(), size_t(SURF_WARP_KINDS));
    for (int i = 0; i < SURF_WARP_KINDS; ++i)
        EXPECT_EQ(Table()[i].number, i);
}

// Every kind, on corners, edge points (including the break) and interior points, for several
// boxes, strengths and breaks.
TEST(BoxWarp, EveryKindMovesEdgesAsTheTableSays) {
    int checked = 0;
    for (const auto& kind : Table()) {
        for (const Box& box : kBoxes) {
            for (const Values& val : kValues) {
                const double ss[] = {0, 0.25, double(val.b), 0.6, 1};
                for (double su : ss) {
                    for (double sv : ss) {
                        const double x = su * box.W, y = sv * box.H;
                        double X, Y;
                        warporacle::Map(kind, x, y, box.W, box.H, val.k, val.b, X, Y);
                        const _answer got = GetTransXY(x, y, box.W, box.H, kind.number, val.k, val.b);
                        const double tol = 1e-9 * (box.W + box.H);
                        ASSERT_NEAR(got.x, X, tol) << "kind " << kind.number << " at " << x << "," << y
                                                   << " k " << val.k << " b " << val.b;
                        ASSERT_NEAR(got.y, Y, tol) << "kind " << kind.number << " at " << x << "," << y
                                                   << " k " << val.k << " b " << val.b;
                        ++checked;
                    }
                }
            }
        }
    }
    EXPECT_EQ(checked, SURF_WARP_KINDS * 2 * 6 * 25);
}

// The corners go where the edge columns put them: (0, 0) to (L(0), B(0)), (W, H) to (R(1), T(1)).
TEST(BoxWarp, CornersLandOnTheMovedEdgeEnds) {
    const double W = 80, H = 30;
    for (const auto& kind : Table()) {
        warporacle::Context c{W, H, double(0.45f), double(0.4f), true, 0};
        auto edge = [&](int i, bool across, double s, double keep) {
            c.across = across;
            c.s = s;
            return kind.edge[i] ? kind.edge[i]->Eval(c) : keep;
        };
        const struct { double x, y; } corners[] = {{0, 0}, {0, H}, {W, H}, {W, 0}};
        for (const auto& p : corners) {
            const double u = p.x / W, v = p.y / H;
            const double ex = u == 0 ? edge(2, false, v, 0) : edge(3, false, v, W);
            const double ey = v == 0 ? edge(0, true, u, 0) : edge(1, true, u, H);
            const _answer got = GetTransXY(p.x, p.y, W, H, kind.number, 0.45f, 0.4f);
            EXPECT_NEAR(got.x, ex, 1e-9) << "kind " << kind.number;
            EXPECT_NEAR(got.y, ey, 1e-9) << "kind " << kind.number;
        }
    }
}

// A kind that moves only B and T keeps every x; only L and R, every y.
TEST(BoxWarp, KindsKeepTheCoordinateTheyDoNotMove) {
    for (const auto& kind : Table()) {
        const bool movesY = kind.edge[0] || kind.edge[1];
        const bool movesX = kind.edge[2] || kind.edge[3];
        for (double x : {3.0, 41.0, 77.5})
            for (double y : {0.0, 12.0, 29.0}) {
                const _answer p = GetTransXY(x, y, 80, 30, kind.number, 0.3f, 0.45f);
                if (!movesX) {
                    EXPECT_NEAR(p.x, x, 1e-12) << "kind " << kind.number;
                }
                if (!movesY) {
                    EXPECT_NEAR(p.y, y, 1e-12) << "kind " << kind.number;
                }
            }
    }
}

TEST(BoxWarp, WorkedCases) {
    // Kind 0, k = 0.5, box 100 x 50.
    _answer p = GetTransXY(100, 0, 100, 50, 0, 0.5f, 0.5f);
    EXPECT_NEAR(p.x, 100, 1e-12);
    EXPECT_NEAR(p.y, -25, 1e-12);
    p = GetTransXY(0, 50, 100, 50, 0, 0.5f, 0.5f);
    EXPECT_NEAR(p.x, 0, 1e-12);
    EXPECT_NEAR(p.y, 50, 1e-12);
    p = GetTransXY(100, 50, 100, 50, 0, 0.5f, 0.5f);
    EXPECT_NEAR(p.x, 100, 1e-12);
    EXPECT_NEAR(p.y, 50, 1e-12);
    p = GetTransXY(50, 25, 100, 50, 0, 0.5f, 0.5f);
    EXPECT_NEAR(p.x, 50, 1e-12);
    EXPECT_NEAR(p.y, 18.75, 1e-12);

    // Kind 76, k = 0.2: A = 13.33..., the B curve's control points at y = -20.
    p = GetTransXY(50, 0, 100, 50, 76, 0.2f, 0.5f);
    EXPECT_NEAR(p.x, 50, 1e-9);
    EXPECT_NEAR(p.y, -15, 1e-5); // k is a float: 0.2f
    p = GetTransXY(50, 50, 100, 50, 76, 0.2f, 0.5f);
    EXPECT_NEAR(p.y, 50, 1e-12);
    const _Bezier bottom = TransLine(0, 0, 100, 0, 100, 50, 76, 0.2f, 0.5f);
    EXPECT_NEAR(bottom.y[1], -20, 1e-5);
    EXPECT_NEAR(bottom.y[2], -20, 1e-5);

    // Kind 120, k = 0: everything on y = H/2; k = 0.5: B and T pass 0 and H at the break and
    // meet at H/2 at both sides.
    for (double x : {0.0, 30.0, 100.0})
        for (double y : {0.0, 20.0, 50.0})
            EXPECT_NEAR(GetTransXY(x, y, 100, 50, 120, 0.0f, 0.4f).y, 25, 1e-12);
    EXPECT_NEAR(GetTransXY(40, 0, 100, 50, 120, 0.5f, 0.4f).y, 0, 1e-6);
    EXPECT_NEAR(GetTransXY(40, 50, 100, 50, 120, 0.5f, 0.4f).y, 50, 1e-6);
    for (double x : {0.0, 100.0}) {
        EXPECT_NEAR(GetTransXY(x, 0, 100, 50, 120, 0.5f, 0.4f).y, 25, 1e-12);
        EXPECT_NEAR(GetTransXY(x, 50, 100, 50, 120, 0.5f, 0.4f).y, 25, 1e-12);
    }

    // Kind 57: T runs from 0 at the left to (k + 1/2) H at the right.
    p = GetTransXY(0, 50, 100, 50, 57, 0.25f, 0.5f);
    EXPECT_NEAR(p.x, 0, 1e-12);
    EXPECT_NEAR(p.y, 0, 1e-12);
    EXPECT_NEAR(GetTransXY(100, 50, 100, 50, 57, 0.25f, 0.5f).y, 37.5, 1e-12);
}

TEST(BoxWarp, KindsSeventyAndSeventyOneAgree) {
    for (double x : {0.0, 13.0, 50.0, 99.0})
        for (double y : {0.0, 7.0, 31.0}) {
            const _answer a = GetTransXY(x, y, 100, 40, 70, 0.3f, 0.35f);
            const _answer b = GetTransXY(x, y, 100, 40, 71, 0.3f, 0.35f);
            EXPECT_EQ(a.x, b.x);
            EXPECT_EQ(a.y, b.y);
        }
}

TEST(BoxWarp, KindsOutsideTheTableAndEmptyBoxesLeavePointsInPlace) {
    for (int kind : {-1, 122, 200}) {
        const _answer p = GetTransXY(31, 17, 100, 40, kind, 0.5f, 0.5f);
        EXPECT_NEAR(p.x, 31, 1e-12);
        EXPECT_NEAR(p.y, 17, 1e-12);
    }
    for (double W : {0.0, -5.0, std::nan("")}) {
        const _answer p = GetTransXY(31, 17, W, 40, 0, 0.5f, 0.5f);
        EXPECT_EQ(p.x, 31);
        EXPECT_EQ(p.y, 17);
        const _answer q = GetTransXY(31, 17, 40, W, 0, 0.5f, 0.5f);
        EXPECT_EQ(q.x, 31);
        EXPECT_EQ(q.y, 17);
    }
    // The diagonal under kind 200 comes back with control points at its thirds.
    const _Bezier d = TransLine(0, 0, 100, 40, 100, 40, 200, 0.5f, 0.5f);
    const double ex[4] = {0, 100.0 / 3, 200.0 / 3, 100}, ey[4] = {0, 40.0 / 3, 80.0 / 3, 40};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(d.x[i], ex[i], 1e-9);
        EXPECT_NEAR(d.y[i], ey[i], 1e-9);
    }
}

// b = 0 takes the second part over the whole edge; b = 1 with s = 1 gives the break value.
TEST(BoxWarp, BreakAtTheEnds) {
    // Kind 16: B = tri(0, -kH, 0). With b = 0 the edge runs from -kH at the left to 0.
    EXPECT_NEAR(GetTransXY(0, 0, 100, 50, 16, 0.5f, 0.0f).y, -25, 1e-12);
    EXPECT_NEAR(GetTransXY(50, 0, 100, 50, 16, 0.5f, 0.0f).y, -12.5, 1e-12);
    EXPECT_NEAR(GetTransXY(100, 0, 100, 50, 16, 0.5f, 1.0f).y, -25, 1e-12);
}

// With the break at 1, points just past the far side extend the first part instead of
// dividing by zero.
TEST(BoxWarp, BreakAtOneStaysFiniteBeyondTheBox) {
    for (int kind : {16, 20, 48, 60, 61, 74, 96, 112, 120}) {
        const _answer p = GetTransXY(100.000001, 50.000001, 100, 50, kind, 0.5f, 1.0f);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << "kind " << kind;
        const _answer q = GetTransXY(100, 50, 100, 50, kind, 0.5f, 1.0f);
        EXPECT_NEAR(p.x, q.x, 1e-3) << "kind " << kind;
        EXPECT_NEAR(p.y, q.y, 1e-3) << "kind " << kind;
    }
}

// The mapped line and piece run through the warped points at their thirds, and end exactly on
// the warped end points.
TEST(BoxWarp, LinesAndPiecesPassThroughTheirWarpedPoints) {
    const double W = 90, H = 60;
    for (int kind : {0, 21, 50, 63, 74, 75, 84, 95, 107, 113, 121}) {
        const _Bezier line = TransLine(5, 55, 80, 10, W, H, kind, 0.4f, 0.35f);
        const _answer a = GetTransXY(5, 55, W, H, kind, 0.4f, 0.35f);
        const _answer e = GetTransXY(80, 10, W, H, kind, 0.4f, 0.35f);
        EXPECT_EQ(line.x[0], a.x);
        EXPECT_EQ(line.y[0], a.y);
        EXPECT_EQ(line.x[3], e.x);
        EXPECT_EQ(line.y[3], e.y);
        for (int i = 1; i <= 2; ++i) {
            const _answer m = GetTransXY(5 + 75.0 * i / 3, 55 - 45.0 * i / 3, W, H, kind, 0.4f, 0.35f);
            const CDPoint c = PieceAt(line, i / 3.0);
            EXPECT_NEAR(c.x, m.x, 1e-9) << "kind " << kind;
            EXPECT_NEAR(c.y, m.y, 1e-9) << "kind " << kind;
        }

        const _Bezier src = {{10, 0, 90, 70}, {5, 60, 60, 20}};
        const _Bezier out = TransBezier(src, W, H, kind, 0.4f, 0.35f);
        for (int i = 0; i <= 3; ++i) {
            // Inner samples are taken at the single-precision thirds.
            const double ts = i == 0 ? 0 : i == 3 ? 1 : double(float(i / 3.0));
            const CDPoint s = PieceAt(src, ts);
            const _answer m = i == 0   ? GetTransXY(src.x[0], src.y[0], W, H, kind, 0.4f, 0.35f)
                              : i == 3 ? GetTransXY(src.x[3], src.y[3], W, H, kind, 0.4f, 0.35f)
                                       : GetTransXY(s.x, s.y, W, H, kind, 0.4f, 0.35f);
            const CDPoint c = PieceAt(out, i / 3.0);
            EXPECT_NEAR(c.x, m.x, 1e-9) << "kind " << kind << " t " << i;
            EXPECT_NEAR(c.y, m.y, 1e-9) << "kind " << kind << " t " << i;
        }
    }
}

} // namespace
