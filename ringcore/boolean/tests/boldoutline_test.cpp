// Bold outlines: the three modes beside GEOS's round buffers, the stepping by the larger box
// side, open chains, sets without extent and widths too small to bold.

#include "ringcore/boolean/boldoutline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "region_util.h"
#include "ringcore/boolean/ringoutline.h"
#include "ringcore/model/ringarray.h"

using namespace regiontest;

namespace {

bool SameSet(const CRingArray& a, const CRingArray& b) {
    if (a.GetRingNumbers() != b.GetRingNumbers()) return false;
    for (int r = 0; r < a.GetRingNumbers(); ++r) {
        if (a.GetRingFigureNumber(r) != b.GetRingFigureNumber(r)) return false;
        for (int k = 0; k < a.GetRingFigureNumber(r); ++k)
            if (!ringtest::SameFigure(a.GetFigure(r, k), b.GetFigure(r, k))) return false;
    }
    return true;
}

// A square frame: a 20 x 20 square with a 10 x 10 hole.
void Frame(CRingArray& s) {
    AddRect(s, 0, 0, 20, 20);
    AddRect(s, 5, 5, 15, 15);
}

TEST(BoldOutline, ModesAgreeWithGeosRoundBuffers) {
    booltest::Geos geos;
    for (int shape = 0; shape < 2; ++shape) {
        CRingArray src;
        if (shape == 0)
            Frame(src);
        else
            FlatGlyphs(src, "Ra", 96);
        GEOSGeometry* g = geos.FromRings(src);
        for (const double w : {1.0, 3.0}) {
            GEOSGeometry* grown = RoundBuffer(geos, g, w / 2);
            GEOSGeometry* shrunk = RoundBuffer(geos, g, -w / 2);
            GEOSGeometry* band = GEOSDifference_r(geos.ctx(), grown, shrunk);
            // Mode 2: the grown shapes without their holes.
            double filledArea = 0;
            for (int i = 0; i < GEOSGetNumGeometries_r(geos.ctx(), grown); ++i) {
                const GEOSGeometry* p = GEOSGetGeometryN_r(geos.ctx(), grown, i);
                GEOSGeometry* shell = GEOSGeom_createPolygon_r(
                    geos.ctx(), GEOSGeom_clone_r(geos.ctx(), GEOSGetExteriorRing_r(geos.ctx(), p)), nullptr,
                    0);
                filledArea += geos.Area(shell);
                geos.Free(shell);
            }
            const double want[3] = {geos.Area(grown), geos.Area(band), filledArea};
            for (int mode = 0; mode < 3; ++mode) {
                CRingArray out;
                ChangeGraphBold(out, src, w, mode, 0, 1);
                GEOSGeometry* ours = geos.FromRings(out);
                EXPECT_NEAR(geos.Area(ours), want[mode], 1e-3 * want[mode])
                    << shape << " w " << w << " mode " << mode;
                int outer = 0, holes = 0;
                booltest::CountNesting(out, outer, holes);
                if (mode == 2) {
                    EXPECT_EQ(holes, 0);
                }
                geos.Free(ours);
            }
            geos.Free(grown);
            geos.Free(shrunk);
            geos.Free(band);
        }
        geos.Free(g);
    }
}

TEST(BoldOutline, WidthsFromTheLargerBoxSideOnAreStepped) {
    CRingArray src;
    Frame(src);
    const CDRect box = src.GetOutRect();
    const double m = std::max(box.Width(), box.Height()); // 20 and the lines' slack
    // Just below M one call; mode 2 appends to what out holds. From M on, out is emptied before
    // every step.
    {
        CRingArray out, single;
        AddRect(out, 100, 100, 101, 101);
        ChangeGraphBold(out, src, m - 0.01, 2, 0, 1);
        ChangeGraphBold1(single, src, m - 0.01, 2, 0, 1);
        EXPECT_EQ(out.GetRingNumbers(), 1 + single.GetRingNumbers());
        CRingArray atM, oneStep;
        AddRect(atM, 100, 100, 101, 101);
        ChangeGraphBold(atM, src, m, 2, 0, 1);
        ChangeGraphBold1(oneStep, src, m, 2, 0, 1);
        EXPECT_TRUE(SameSet(atM, oneStep));
    }
    // 2.5 M: the steps M, M and 0.5 M, each on the result of the one before; the grown shape
    // is the one of a single growth by 1.25 M.
    for (const int mode : {0, 2}) {
        CRingArray out, a, b, c;
        ChangeGraphBold(out, src, 2.5 * m, mode, 0, 1);
        ChangeGraphBold1(a, src, m, mode, 0, 1);
        ChangeGraphBold1(b, a, m, mode, 0, 1);
        ChangeGraphBold1(c, b, 0.5 * m, mode, 0, 1);
        EXPECT_TRUE(SameSet(out, c)) << mode;
        CRingArray once;
        ChangeGraphBold1(once, src, 2.5 * m, mode, 0, 1);
        EXPECT_NEAR(booltest::EvenOddArea(out), booltest::EvenOddArea(once),
                    1e-3 * booltest::EvenOddArea(once));
        EXPECT_NEAR(booltest::EvenOddArea(out),
                    std::pow(20 + 2.5 * m, 2) - (4 - 3.14159265358979) * std::pow(1.25 * m, 2), 2.0);
    }
    // Mode 1 is never stepped.
    CRingArray band, once;
    ChangeGraphBold(band, src, 2.5 * m, 1, 0, 1);
    ChangeGraphBold1(once, src, 2.5 * m, 1, 0, 1);
    EXPECT_TRUE(SameSet(band, once));
}

TEST(BoldOutline, OpenChainsEmptySetsAndTinyWidths) {
    // Open chains: both-side outlines whatever the mode.
    CRingArray open;
    CArray<CDPoint, CDPoint> pts;
    for (const CDPoint& p : {CDPoint(0, 0), CDPoint(10, 0), CDPoint(10, 8)})
        pts.Add(p);
    open.AddPolyline(pts);
    CRingArray spaced;
    ChangeGraphSpace(spaced, open, 2, 0, 1);
    ASSERT_GT(spaced.GetRingNumbers(), 0);
    for (const int mode : {0, 1, 2}) {
        CRingArray out;
        ChangeGraphBold(out, open, 2, mode, 0, 1);
        EXPECT_TRUE(SameSet(out, spaced)) << mode;
    }
    // A set without extent gives an empty result (the stepping could not advance); so does a
    // point, whose single step leaves nothing to go on with.
    CRingArray point, none;
    point.AddLine(CDPoint(3, 3), CDPoint(3, 3));
    for (CRingArray* s : {&point, &none}) {
        for (const int mode : {0, 2}) {
            CRingArray out;
            AddRect(out, 0, 0, 1, 1);
            ChangeGraphBold(out, *s, 5, mode, 0, 1);
            EXPECT_EQ(out.GetRingNumbers(), 0) << mode;
        }
    }
    // Widths below 1e-5 leave out untouched.
    CRingArray src;
    Frame(src);
    for (const double w : {0.0, 5e-6, -2.0}) {
        CRingArray out;
        AddRect(out, 0, 0, 1, 1);
        ChangeGraphBold(out, src, w, 0, 0, 1);
        EXPECT_EQ(out.GetRingNumbers(), 1) << w;
    }
}

} // namespace
