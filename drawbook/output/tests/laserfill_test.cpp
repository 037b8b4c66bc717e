// Laser records: the sweep record with its frame, and part fills by contour rings, hatch lines
// and cross hatch, turned back from the scan frame.
#include <cmath>
#include <limits>
#include <set>

#include <gtest/gtest.h>

#include "drawbook/model/elerecords.h"
#include "drawbook/output/gravemanager.h"
#include "ringcore/model/ringarray.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A 20 x 12 outer box with a 5 x 5 box wholly inside it, so a fill meets an outer and an inner
// outline. The tests rely on the outer box starting at 0, 0 for their bounds.
void Letter(CRingArray& rings) {
    rings.Add(CDRect(0, 0, 20, 12), nullptr);
    rings.Add(CDRect(4, 3, 9, 8), nullptr);
}

// The tests use kind 1 for contour rings, 2 for lines in one direction and 3 for cross hatch. The
// border defaults to 0, so the fill may reach the outline.
tagCHATCHSTYLE Hatch(int kind, double spacing, double angle, double border = 0) {
    tagCHATCHSTYLE h{};
    h.bEnabled = 1;
    h.nKind = kind;
    h.dSpacing = spacing;
    h.dAngle = angle;
    h.dCompensation = border;
    return h;
}

// The direction in degrees, in [0, 180), of every stroke of the record (consecutive points of a
// run).
std::set<long> StrokeAngles(const tagGRAVEDATA& d) {
    // Angles are kept as whole thousandths of a degree, 30 degrees as 30000, so that strokes
    // differing only by rounding fall together in the set.
    std::set<long> angles;
    // The points of all runs lie in one flat array, and only the counts tell where a run ends.
    // "at" is the first point of the current run; pairs start at at + 1, so the jump from one run
    // to the next is never taken for a stroke.
    INT_PTR at = 0;
    for (INT_PTR c = 0; c < d.arrPointCount.GetSize(); ++c) {
        const INT_PTR n = d.arrPointCount[c];
        for (INT_PTR k = at + 1; k < at + n; ++k) {
            const double dx = d.arrPoint[k].x - d.arrPoint[k - 1].x;
            const double dy = d.arrPoint[k].y - d.arrPoint[k - 1].y;
            // Two equal points have no direction; atan2(0, 0) would add a false angle of 0.
            if (std::hypot(dx, dy) < 1e-6) continue;
            double a = std::atan2(dy, dx) * 180 / 3.14159265358979;
            // A line drawn either way must give one angle: -150 becomes 30. Values from 179.9999
            // up fold to about 0, so a level stroke with a tiny slope does not show up as 180.
            if (a < 0) a += 180;
            if (a >= 179.9999) a -= 180;
            angles.insert(std::lround(a * 1000));
        }
        at += n;
    }
    return angles;
}

// Option 0 adds the frame as a third ring to the caller's own set, and option 1 leaves the set at
// two. Both must store one record that is found again under the element number 12.
TEST(LaserSwap, FrameRingStaysInTheCallersSetAndTheRecordIsStored) {
    for (int option : {0, 1}) {
        SCOPED_TRACE(option);
        CGraveManager m;
        CRingArray rings;
        Letter(rings);
        tagGRAVEKNIFESTYLE s{};
        s.SetOption(option);
        s.SetGraveType(3);
        s.SetLayer(0);
        s.SetLineSpace(0.5);
        s.SetOverlap(0.1);
        s.SetGraveDepth(0.25);
        s.SetFeedSpeed(40.0f);
        s.SetOutputKind(2);
        CDRect frame(-5, -5, 25, 17);
        EXPECT_EQ(m.PrepareLaserSwapData(nullptr, rings, 12, s, frame), 1);
        ASSERT_EQ(rings.GetRingNumbers(), option == 0 ? 3 : 2);
        if (option == 0) {
            const CDRect box = rings.GetOutRect();
            EXPECT_NEAR(box.left, -5, 1e-4);
            EXPECT_NEAR(box.right, 25, 1e-4);
        }
        CArray<tagGRAVEDATA*, tagGRAVEDATA*> records;
        ASSERT_EQ(m.GetGraveData(12, records), 1);
        ASSERT_EQ(records.GetSize(), 1);
        const tagGRAVEDATA& d = *records[0];
        EXPECT_EQ(d.nGraveType, 3);
        EXPECT_EQ(d.dDepth, 0.25);
        // 40 is exact as a float, so widening it to double allows a plain equality check; a speed
        // like 0.1 would not pass this way.
        EXPECT_EQ(d.dFeedSpeed, 40.0);
        EXPECT_EQ(m.GetKnifeNumber(), 1);
        ASSERT_GT(d.arrPointCount.GetSize(), 0);
        ASSERT_EQ(d.arrPassKey.GetSize(), d.arrPointCount.GetSize());
        // The run counts must add up to the number of points, or a reader walking the runs would
        // stop short or run past the end. Each run also has its own pass key of 1.
        INT_PTR total = 0;
        for (INT_PTR k = 0; k < d.arrPointCount.GetSize(); ++k) {
            total += d.arrPointCount[k];
            EXPECT_EQ(d.arrPassKey[k], 1);
        }
        EXPECT_EQ(total, d.arrPoint.GetSize());
        // With the frame the background is swept too: lines reach the frame's sides.
        double minX = 1e9;
        for (INT_PTR k = 0; k < d.arrPoint.GetSize(); ++k) {
            minX = std::min(minX, d.arrPoint[k].x);
            EXPECT_EQ(d.arrPoint[k].z, 0.0);
        }
        // The frame begins at -5 and the letter at 0, so -4 and -1 tell the two sweeps apart
        // without depending on where exactly the first line starts.
        if (option == 0)
            EXPECT_LT(minX, -4);
        else
            EXPECT_GT(minX, -1);
    }
}

TEST(LaserPartFill, QuarterTurnHatchIsTurnedBackByExactSwaps) {
    for (double angle : {90.0, -90.0}) {
        SCOPED_TRACE(angle);
        CGraveManager m;
        CRingArray rings;
        Letter(rings);
        tagGRAVEDATA d;
        tagGRAVEKNIFESTYLE s{};
        tagCHATCHSTYLE h = Hatch(2, 1.0, angle);
        // For a line hatch the result is the number of runs; the contour fill further down returns
        // 0 and puts its result in rings instead.
        const int paths = m.PrepareLaserPartFill(nullptr, &d, rings, s, h);
        EXPECT_EQ(d.nGraveType, 0);
        ASSERT_GT(paths, 0);
        EXPECT_EQ(paths, d.arrPointCount.GetSize());
        // Strokes parallel to an axis with bit-equal coordinates along them.
        INT_PTR at = 0;
        // Both 90 and -90 give 90 here, so vertical strokes are expected for either sign.
        const bool vertical = std::fabs(std::fmod(std::fabs(angle), 180.0) - 90.0) < 1e-9;
        for (INT_PTR c = 0; c < d.arrPointCount.GetSize(); ++c) {
            const INT_PTR n = d.arrPointCount[c];
            for (INT_PTR k = at + 1; k < at + n; ++k) {
                // Turning back with sine and cosine would leave tiny differences, because the
                // cosine of a rounded 90 degrees is not exactly 0. Hence the plain equality along
                // a stroke. Short links that change only x between two vertical lines are left out
                // by the test on y.
                const C3DDPoint a = d.arrPoint[k - 1], b = d.arrPoint[k];
                if (vertical && std::fabs(a.y - b.y) > 1e-9)
                    EXPECT_EQ(a.x, b.x);
                else if (!vertical && std::fabs(a.x - b.x) > 1e-9)
                    EXPECT_EQ(a.y, b.y);
            }
            at += n;
        }
        // Everything inside the letter's box, within the flattening of the engine.
        for (INT_PTR k = 0; k < d.arrPoint.GetSize(); ++k) {
            EXPECT_GE(d.arrPoint[k].x, -1e-9);
            EXPECT_LE(d.arrPoint[k].x, 20 + 1e-9);
            EXPECT_GE(d.arrPoint[k].y, -1e-9);
            EXPECT_LE(d.arrPoint[k].y, 12 + 1e-9);
        }
    }
}

TEST(LaserPartFill, CrossHatchAt30GivesLinesAt30And120) {
    CGraveManager m;
    CRingArray rings;
    Letter(rings);
    tagGRAVEDATA d;
    tagGRAVEKNIFESTYLE s{};
    tagCHATCHSTYLE h = Hatch(3, 0.8, 30.0);
    m.PrepareLaserPartFill(nullptr, &d, rings, s, h);
    // Cross hatch adds a second pass at a right angle to the first: 30 + 90 = 120. The set must
    // hold exactly these two, so a stray link in another direction inside a run fails as well.
    const std::set<long> want = {30000, 120000};
    EXPECT_EQ(StrokeAngles(d), want);
    // One direction only for a line hatch.
    tagGRAVEDATA single;
    h = Hatch(2, 0.8, 30.0);
    m.PrepareLaserPartFill(nullptr, &single, rings, s, h);
    EXPECT_EQ(StrokeAngles(single), std::set<long>{30000});
    EXPECT_GT(d.arrPointCount.GetSize(), single.arrPointCount.GetSize());
}

TEST(LaserPartFill, ContourFillMakesNestedRingsAtTheSpacing) {
    CGraveManager m;
    CRingArray rings;
    rings.Add(CDRect(0, 0, 20, 20), nullptr);
    tagGRAVEDATA d;
    tagGRAVEKNIFESTYLE s{};
    tagCHATCHSTYLE h = Hatch(1, 2.0, 0.0);
    // A contour fill leaves the point array empty and sets type 5. Its rings go to ringPath, with
    // one pass key for each ring.
    EXPECT_EQ(m.PrepareLaserPartFill(nullptr, &d, rings, s, h), 0);
    EXPECT_EQ(d.nGraveType, 5);
    ASSERT_GT(d.ringPath.GetRingNumbers(), 1);
    EXPECT_EQ(d.arrPassKey.GetSize(), d.ringPath.GetRingNumbers());
    EXPECT_EQ(d.arrPoint.GetSize(), 0);
}

TEST(LaserPartFill, SpacingOrAngleThatCannotScanGivesNoLines) {
    CGraveManager m;
    // A spacing of 1e-9 is a valid number but would ask for some 12 billion lines across the 12
    // high letter, so it has to be refused like 0, a negative spacing or NaN.
    const tagCHATCHSTYLE cases[] = {Hatch(2, 0, 10), Hatch(2, -1, 10), Hatch(3, kNaN, 10), Hatch(2, 1, kNaN),
                                    Hatch(3, 1e-9, 0)};
    for (tagCHATCHSTYLE h : cases) {
        CRingArray rings;
        Letter(rings);
        tagGRAVEDATA d;
        // The record already holds one run count. The returned 1 agrees with that single entry,
        // and the empty point array shows that the refused hatch added nothing.
        d.arrPointCount.Add(3);
        tagGRAVEKNIFESTYLE s{};
        EXPECT_EQ(m.PrepareLaserPartFill(nullptr, &d, rings, s, h), 1);
        EXPECT_EQ(d.arrPoint.GetSize(), 0);
    }
}

} // namespace
