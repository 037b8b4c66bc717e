// Part copies of a closed figure chain and the first figure of a part.

#include <gtest/gtest.h>

#include "ringcore/model/figurearray.h"
#include "ringcore/testutil/figures.h"

using ringtest::Line;

namespace {

// The square 0 -> 10 -> 10+10i -> 10i as four lines; figure k starts at corner k.
void Square(CFigureArray& chain) {
    // Emptying first keeps figure k at corner k even when the chain passed in already holds
    // figures.
    chain.RemoveAll();
    chain.Add(Line(0, 0, 10, 0));
    chain.Add(Line(10, 0, 10, 10));
    chain.Add(Line(10, 10, 0, 10));
    // This line ends exactly on the first corner, so a walk can wrap from figure 3 to figure 0
    // without a gap.
    chain.Add(Line(0, 10, 0, 0));
}

// A position is a figure index plus a parameter from 0 to 1 along that figure: f1 = 1, t1 = 0.2 is
// (10, 2) on the square. Direction is 1 for forward and -1 for backward. N figures need n + 1
// points, and an empty list means that nothing is copied.
struct PartCase {
    const char* what;
    int direction, f1;
    double t1;
    int f2;
    double t2;
    std::vector<CDPoint> points; // start of each figure, then the end of the last
};

TEST(PartCopy, ForwardAndBackwardWalks) {
    // The once-round cases must give five figures, not four, because the starting figure is cut in
    // two: backward from (10, 3), its lower piece comes first and its upper piece, (10, 10) to
    // (10, 7), last.
    const std::vector<PartCase> cases = {
        {"forward within one figure", 1, 1, 0.2, 1, 0.7, {{10, 2}, {10, 7}}},
        {"forward over two joints", 1, 0, 0.5, 2, 0.5, {{5, 0}, {10, 0}, {10, 10}, {5, 10}}},
        {"forward from the end of a figure starts on the next", 1, 2, 0.99999, 3, 0.5, {{0, 10}, {0, 5}}},
        {"forward with the end behind the start goes once round",
         1,
         1,
         0.7,
         1,
         0.3,
         {{10, 7}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 3}}},
        {"forward past the last figure wraps", 1, 3, 0.5, 0, 0.5, {{0, 5}, {0, 0}, {5, 0}}},
        {"backward from the start of figure 0 starts on the last",
         -1,
         0,
         0.0,
         2,
         0.5,
         {{0, 0}, {0, 10}, {5, 10}}},
        {"backward within one figure", -1, 1, 0.7, 1, 0.2, {{10, 7}, {10, 2}}},
        {"backward with the end ahead of the start goes once round",
         -1,
         1,
         0.3,
         1,
         0.7,
         {{10, 3}, {10, 0}, {0, 0}, {0, 10}, {10, 10}, {10, 7}}},
        {"the same position gives nothing", 1, 2, 0.4, 2, 0.4, {}},
        {"forward from the end of a figure to that end gives nothing", 1, 2, 1.0, 2, 1.0, {}},
        {"backward from the start of a figure to that start gives nothing", -1, 2, 0.0, 2, 0.0, {}},
        {"forward to the end of a figure", 1, 1, 0.5, 1, 1.0, {{10, 5}, {10, 10}}},
        {"backward to the start of a figure", -1, 1, 0.5, 1, 0.0, {{10, 5}, {10, 0}}},
    };
    CFigureArray chain;
    Square(chain);
    for (const PartCase& c : cases) {
        CFigureArray out;
        // The copy takes each end both as a point and as a position, so the expected ends are
        // passed in; the joints between them must come from the chain.
        CDPoint from = c.points.empty() ? CDPoint() : c.points.front();
        CDPoint to = c.points.empty() ? CDPoint() : c.points.back();
        chain.CopyPartTo(out, from, c.f1, c.t1, to, c.f2, c.t2, c.direction);
        // The count has to be asserted before the loop, which reads points[k + 1] for each copied
        // figure and would run past the list if there were too many.
        ASSERT_EQ(out.GetSizes() + (c.points.empty() ? 0 : 1), int(c.points.size())) << c.what;
        for (int k = 0; k < out.GetSizes(); ++k) {
            EXPECT_NEAR(CDPoint(out.ElementAt(k).P0).x, c.points[size_t(k)].x, 1e-12) << c.what << " " << k;
            EXPECT_NEAR(CDPoint(out.ElementAt(k).P0).y, c.points[size_t(k)].y, 1e-12) << c.what << " " << k;
            EXPECT_NEAR(CDPoint(out.ElementAt(k).P3).x, c.points[size_t(k) + 1].x, 1e-12)
                << c.what << " " << k;
            EXPECT_NEAR(CDPoint(out.ElementAt(k).P3).y, c.points[size_t(k) + 1].y, 1e-12)
                << c.what << " " << k;
        }
    }
}

TEST(PartCopy, EndsSnapToTheGivenPoints) {
    CFigureArray chain, out;
    Square(chain);
    // Both points lie a few 1e-5 off the true positions (5, 0) and (10, 5), so the exact
    // comparisons below fail if the ends are computed from the parameters instead.
    CDPoint from(5.00003, 0.00002), to(10.00001, 4.99998);
    chain.CopyPosPartTo(out, from, 0, 0.5, to, 1, 0.5);
    ASSERT_EQ(out.GetSizes(), 2);
    EXPECT_EQ(CDPoint(out.ElementAt(0).P0).x, from.x);
    EXPECT_EQ(CDPoint(out.ElementAt(0).P0).y, from.y);
    EXPECT_EQ(CDPoint(out.ElementAt(1).P3).x, to.x);
    EXPECT_EQ(CDPoint(out.ElementAt(1).P3).y, to.y);
    // Backward parts come out reversed: a Bezier's control points in reverse order.
    CFigureArray curve, back;
    curve.Add(ringtest::Bezier(CDPoint(0, 0), CDPoint(1, 3), CDPoint(4, 3), CDPoint(5, 0)));
    curve.Add(Line(5, 0, 0, 0));
    CDPoint f(5, 0), t(0, 0);
    curve.CopyNegPartTo(back, f, 0, 1.0, t, 0, 0.0);
    ASSERT_EQ(back.GetSizes(), 1);
    // Only x can show the reversal, since both inner control points have y = 3.
    EXPECT_EQ(CDPoint(back.ElementAt(0).P1).x, 4.0);
    EXPECT_EQ(CDPoint(back.ElementAt(0).P2).x, 1.0);
}

TEST(PartCopy, FirstFigures) {
    CFigureArray chain;
    Square(chain);
    CDPoint from(10, 5), to(5, 10);
    // The part ends on figure 2, so its first figure is the rest of figure 1, uncut by the end
    // point.
    tagFIGURE f = chain.GetNextFirstFigure(from, 1, 0.5, to, 2, 0.5);
    EXPECT_TRUE(CDPoint(f.P0) == CDPoint(10, 5));
    EXPECT_TRUE(CDPoint(f.P3) == CDPoint(10, 10));
    f = chain.GetPrevFirstFigure(from, 1, 0.5, to, 2, 0.5);
    EXPECT_TRUE(CDPoint(f.P3) == CDPoint(10, 0));
    // A whole chain from the start of figure 0: backward it ends on the last figure.
    CDPoint corner(0, 0);
    // Equal start and end positions stand for the whole chain here, whereas CopyPartTo gives
    // nothing for them in the table above.
    f = chain.GetPrevFirstFigure(corner, 0, 0.0, corner, 0, 0.0);
    EXPECT_TRUE(CDPoint(f.P0) == CDPoint(0, 0));
    EXPECT_TRUE(CDPoint(f.P3) == CDPoint(0, 10));
    f = chain.GetNextFirstFigure(corner, 0, 0.0, corner, 0, 0.0);
    EXPECT_TRUE(CDPoint(f.P3) == CDPoint(10, 0));
    // From the end of a figure the forward part starts on the next one.
    CDPoint end(10, 0);
    // At parameter 1.0 nothing of figure 0 is left, so the result is figure 1, ending at (10, 10).
    f = chain.GetNextFirstFigure(end, 0, 1.0, to, 2, 0.5);
    EXPECT_TRUE(CDPoint(f.P3) == CDPoint(10, 10));
    // An empty chain gives an empty figure and copies nothing.
    CFigureArray empty, out;
    // Type 0 marks the empty figure; neither index passed here nor below names an existing figure.
    EXPECT_EQ(empty.GetNextFirstFigure(from, 0, 0, to, 0, 0).type, 0);
    empty.CopyPosPartTo(out, from, 0, 0, to, 1, 0);
    EXPECT_EQ(out.GetSizes(), 0);
}

} // namespace
