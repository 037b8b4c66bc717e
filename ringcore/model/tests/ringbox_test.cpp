/*
 * Checks the two bounding boxes of a ring set: the exact one must match a box built from densely
 * sampled figure points, while the quick one need only contain it.
 */
#include <gtest/gtest.h>

#include "ringcore/model/ringarray.h"
#include "ringcore/testutil/figures.h"

using namespace ringtest;

namespace {

TEST(RingBox, EmptySetsHaveTheZeroBox) {
    CRingArray s;
    EXPECT_TRUE(s.GetOutRect().IsRectNull());
    EXPECT_TRUE(s.GetQuickOutRect().IsRectNull());
    CFigureArray none;
    // This adds a ring with no figures, which must leave the box null just as having no rings
    // does.
    s.AddNewRing(none);
    EXPECT_TRUE(s.GetOutRect().IsRectNull());
}

TEST(RingBox, ExactBoxMatchesSamplingAndTheQuickBoxHoldsIt) {
    CRingArray s;
    CFigureArray a;
    a.Add(Bezier(CDPoint(0, 0), CDPoint(10, 20), CDPoint(-5, -20), CDPoint(6, 1)));
    a.Add(Line(6, 1, 0, 0));
    s.AddNewRing(a);
    // The end points are opposite ends of the turned long axis, so this is half an ellipse whose
    // extremes lie between its ends.
    s.AddArc(0, CDPoint(30, 0), 5, 3, 0.7, CDPoint(30 + 5 * std::cos(0.7), 5 * std::sin(0.7)),
             CDPoint(30 - 5 * std::cos(0.7), -5 * std::sin(0.7)), 1);
    std::vector<LPoint> pts;
    for (int i = 0; i < s.GetRingNumbers(); ++i)
        for (int k = 0; k < s.GetRingFigureNumber(i); ++k)
            for (const LPoint& p : Samples(s.GetFigure(i, k), 100000))
                pts.push_back(p);
    const auto want = SampledBox(pts);
    const CDRect exact = s.GetOutRect();
    EXPECT_NEAR(exact.left, want.left, 1e-4);
    EXPECT_NEAR(exact.right, want.right, 1e-4);
    EXPECT_NEAR(exact.top, want.top, 1e-4);
    EXPECT_NEAR(exact.bottom, want.bottom, 1e-4);
    const CDRect quick = s.GetQuickOutRect();
    EXPECT_TRUE(exact.IsInside(&quick));
    // The control points span y from -20 to 20, but the curve only reaches about -5.3 to 5.8.
    EXPECT_GT(quick.Height(), exact.Height() + 10); // the Bezier's controls overshoot
}

TEST(RingBox, FiguresOutsideTheRingsAreNotCounted) {
    CRingArray s;
    s.AddLine(CDPoint(0, 0), CDPoint(1, 1));
    // A figure in the store past the last ring belongs to no ring.
    s.m_figures.Add(Line(100, 100, 200, 200));
    // Counting the stray line would give 200 here.
    EXPECT_NEAR(s.GetOutRect().right, 1, 1e-9);
    EXPECT_NEAR(s.GetQuickOutRect().bottom, 1, 1e-9);
}

} // namespace
