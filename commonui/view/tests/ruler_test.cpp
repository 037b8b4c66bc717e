/*
 * Checks the rulers beside the view and the small hint window. The static tests cover the
 * arithmetic: the tick spacing for a scale, the first tick and its label. The host tests use real
 * windows: the view sends its scale and corner to the frame, the rulers take them over, and a drag
 * out of a ruler puts a guide line into the document. Several of them compare window pixels, since
 * the position marker and the guide preview have to disappear without a trace.
 */
#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "commonui/view/hintwnd.h"
#include "commonui/view/rulerwnd.h"
#include "commonui/view/tests/viewhost.h"
#include "platform/ui/input.h"

using namespace viewhost;

namespace {

// The step changes by factors of ten, first down while it is over 4 pixels, then up while it is
// under 2. The lower limit wins: 1.01 gives 4.04 pixels, then 0.404, then 4.04 again, so a step
// can stay wider than 4 pixels. A scale that is zero, negative or not a number leaves the step
// alone.
TEST(Ruler, StepAdaptsToBetweenTwoAndFourPixels) {
    // The tests' screen has 4 pixels a millimetre: 2 pixels are 0.5 mm, 4 are 1 mm.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double step, scale, want;
    } cases[] = {
        {1, 0.75, 1},       // 3 pixels: kept
        {1, 1, 1},          // exactly 4 pixels: kept
        {1, 0.5, 1},        // exactly 2 pixels: kept
        {1, 0.1, 10},       // 0.4 pixels: ten times larger
        {1, 0.001, 1000},   // repeatedly
        {1, 100, 0.01},     // 400 pixels: divided
        {1, 1.01, 1},       // just over 4 pixels: divided to 0.4, then multiplied back
        {2.54, 0.75, 2.54}, // 7.6 pixels: divided (0.76), then multiplied back
        {1, 0, 1},          // nothing to adapt to
        {1, -2, 1},         {1, nan, 1},
    };
    for (const Case& c : cases) {
        // The tolerance is relative because repeated factors of ten add rounding errors in
        // proportion to the step.
        EXPECT_NEAR(CRulerWnd::AdaptStep(c.step, c.scale), c.want, c.want * 1e-12)
            << c.step << " " << c.scale;
    }
}

// The result is a tick number, not a position: origin -25 with step 10 gives -2, the tick at -20.
// The quotient is cut towards zero, and 1 is added unless the origin is negative. A tick exactly
// on the origin is therefore skipped at 20 (21) but kept at -20. Labels drop the sign.
TEST(Ruler, FirstTickAndLabels) {
    struct Case {
        double origin, step;
        long want;
    } cases[] = {{-12.5, 1, -12}, {12.5, 1, 13}, {0, 1, 1},    {-0.5, 1, 0},
                 {20, 1, 21},     {-20, 1, -20}, {-25, 10, -2}};
    for (const Case& c : cases)
        EXPECT_EQ(CRulerWnd::FirstTick(c.origin, c.step), c.want) << c.origin;
    EXPECT_STREQ(CRulerWnd::TickLabel(-20), "20");
    EXPECT_STREQ(CRulerWnd::TickLabel(20), "20");
    EXPECT_STREQ(CRulerWnd::TickLabel(0), "0");
}

class RulerHostTest : public ViewHostTest {
protected:
    // Pixels are stored row by row, so (x, y) is at y * width + x.
    std::vector<COLORREF> RulerPixels(CRulerWnd& r) {
        CClientDC dc(&r);
        CRect rc;
        r.GetClientRect(&rc);
        std::vector<COLORREF> p;
        for (int y = 0; y < rc.Height(); ++y)
            for (int x = 0; x < rc.Width(); ++x)
                p.push_back(dc.GetPixel(x, y));
        return p;
    }
    // sysPara.dat with a length-unit record whose factor is the given bytes.
    void UnitRecord(const double* factor) {
        // A null factor leaves 512 zero bytes and no record. Otherwise the header gives length 40
        // and offset 512, which makes the file 552 bytes long, and the factor's raw bytes go 4
        // bytes into the record, at 516.
        std::string b(512, '\0');
        if (factor) {
            Put16(b, 0, 8);
            Put16(b, 2, 40);
            Put32(b, 4, 512);
            b.resize(552, '\0');
            std::memcpy(&b[516], factor, 8);
        }
        Write("sysPara.dat", b);
    }
};

TEST_F(RulerHostTest, TheStepStartsFromTheLengthUnitAndABadUnitKeepsOne) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        bool present;
        double factor, want;
    } cases[] = {{false, 0, 1.0},  {true, 0, 1.0},     {true, -3, 1.0},   {true, nan, 1.0},
                 {true, 1.2, 1.2}, {true, 2.54, 2.54}, {true, 1e300, 1.0}};
    for (const Case& c : cases) {
        UnitRecord(c.present ? &c.factor : nullptr);
        frame.horz.SetOrgInfo(0.75, -12.5, 1); // draws: the step adapts, and is kept
        if (c.factor == 1e300)
            EXPECT_GT(frame.horz.m_dStep * 0.75, 0.49); // adapted down to a few pixels
        else
            EXPECT_DOUBLE_EQ(frame.horz.m_dStep, c.want) << c.factor;
    }
}

// A second call with the same position must not erase the marker, and moving away and back must
// leave no trace of the old one.
TEST_F(RulerHostTest, SetCurPosTwiceLeavesOneMarker) {
    for (CRulerWnd* r : {&frame.horz, &frame.vert}) {
        r->SetOrgInfo(1.0, 0, 1);
        const auto bare = RulerPixels(*r);
        r->SetCurPos(10);
        const auto one = RulerPixels(*r);
        EXPECT_NE(one, bare);
        r->SetCurPos(10);
        EXPECT_EQ(RulerPixels(*r), one);
        r->SetCurPos(20);
        r->SetCurPos(10);
        EXPECT_EQ(RulerPixels(*r), one);
        // The marker at the position's pixel: 10 mm at scale 1 is 40 pixels.
        CClientDC dc(r);
        // The row length in the saved pixels is kViewW for the horizontal ruler and kRuler for the
        // vertical one.
        if (r == &frame.horz)
            EXPECT_NE(dc.GetPixel(40, 3), bare[3 * kViewW + 40]);
        else
            EXPECT_NE(dc.GetPixel(3, 40), bare[40 * kRuler + 3]);
    }
}

// Ruler positions count from the user origin (10, 20). With axis type 0 the vertical one is
// reversed: a corner at y 5 would be reported as 20 - 5 = 15.
TEST_F(RulerHostTest, TheViewReportsItsCornerAndTheRulersFollow) {
    SetPage(80, 60);
    doc->m_UserOrg = CDPoint(10, 20);
    doc->m_nAxisType = 0;
    view->OnInitialUpdate();
    const Sent* reset = frame.Last(WM_RULERRESET);
    ASSERT_NE(reset, nullptr);
    const CDPoint corner = view->GetClientOrg();
    EXPECT_DOUBLE_EQ(reset->values[0], view->GetScale());
    EXPECT_DOUBLE_EQ(reset->values[1], corner.x - 10);
    EXPECT_DOUBLE_EQ(reset->values[2], 20 - corner.y);
    EXPECT_EQ(reset->values[3], 0);
    EXPECT_DOUBLE_EQ(frame.horz.m_dOrigin, corner.x - 10);
    EXPECT_EQ(frame.horz.m_nDirection, 1);
    EXPECT_EQ(frame.vert.m_nDirection, 0);
}

// The messages all go to the ruler's window, also while the pointer is over the view, whose client
// area begins 20 pixels lower. The preview exists just while the pointer is over the view, and the
// release point decides whether a line is added.
TEST_F(RulerHostTest, AGuideLineDraggedOutOfARulerLandsWhereReleasedOverAView) {
    SetPage(80, 60);
    view->OnInitialUpdate();
    CRulerWnd& r = frame.horz; // style 1: horizontal lines
    const auto mouse = [&](UINT m, int x, int y) {
        ::SendMessage(r.m_hWnd, m, m == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(WORD(x), WORD(y)));
    };
    const auto before = view->Pixels();
    mouse(WM_LBUTTONDOWN, 100, 10);
    EXPECT_EQ(r.m_bDragging, 1);
    mouse(WM_MOUSEMOVE, 100, 60); // over the view, at its client (100, 40)
    EXPECT_EQ(r.m_bPreview, 1);
    EXPECT_NE(view->Pixels(), before);
    mouse(WM_MOUSEMOVE, 100, 10); // back over the ruler: the preview goes
    EXPECT_EQ(r.m_bPreview, 0);
    EXPECT_EQ(view->Pixels(), before);
    mouse(WM_MOUSEMOVE, 100, 80);
    mouse(WM_LBUTTONUP, 100, 80);
    EXPECT_EQ(r.m_bDragging, 0);
    CArray<double, double> lines;
    doc->m_HintLineSet.GetHintLinePos(lines, 1);
    ASSERT_EQ(lines.GetSize(), 1);
    EXPECT_DOUBLE_EQ(lines[0], view->m_DrawOutput.CPtoPP(CPoint(100, 60)).y);
    // Released over the ruler: nothing added.
    mouse(WM_LBUTTONDOWN, 100, 10);
    mouse(WM_MOUSEMOVE, 100, 70);
    mouse(WM_MOUSEMOVE, 120, 5);
    mouse(WM_LBUTTONUP, 120, 5);
    doc->m_HintLineSet.GetHintLinePos(lines, 1);
    EXPECT_EQ(lines.GetSize(), 1);
    doc->m_HintLineSet.GetHintLinePos(lines, 0);
    EXPECT_EQ(lines.GetSize(), 0);
}

TEST_F(RulerHostTest, TheHintWindowSizesToItsTextAndHidesUnderThePointer) {
    CHintWnd hint;
    ASSERT_TRUE(hint.OwnCreate(&frame));
    EXPECT_FALSE(hint.IsWindowVisible());
    CString text("12.5 mm");
    hint.SetNewHintString(text);
    CSize extent;
    {
        CClientDC dc(&hint);
        dc.GetTextExtentPoint32(text, text.GetLength(), &extent);
    }
    const int border = GetSystemMetrics(SM_CXBORDER);
    EXPECT_EQ(hint.m_nWidth, extent.cx + 2 + 2 * border);
    EXPECT_EQ(hint.m_nHeight, extent.cy + 2 + 2 * GetSystemMetrics(SM_CYBORDER));
    hint.MoveWindow(30, 40);
    EXPECT_TRUE(hint.IsWindowVisible());
    CRect wr;
    hint.GetWindowRect(&wr);
    EXPECT_EQ(wr.left, 30);
    EXPECT_EQ(wr.Width(), hint.m_nWidth);
    // The WPARAM names the window under the pointer. With another window's handle the hint stays
    // and returns 0; with its own it hides and returns 1, until the next MoveWindow shows it
    // again.
    EXPECT_EQ(::SendMessage(hint.m_hWnd, WM_SETCURSOR, WPARAM(frame.m_hWnd), 0), 0);
    EXPECT_TRUE(hint.IsWindowVisible());
    EXPECT_EQ(::SendMessage(hint.m_hWnd, WM_SETCURSOR, WPARAM(hint.m_hWnd), 0), 1);
    EXPECT_FALSE(hint.IsWindowVisible());
    hint.MoveWindow(31, 41);
    EXPECT_TRUE(hint.IsWindowVisible());
    // Yellow behind the text.
    hint.UpdateWindow();
    CClientDC dc(&hint);
    EXPECT_EQ(dc.GetPixel(hint.m_nWidth - 3 - 2 * border, 0), RGB(255, 255, 0));
    hint.DestroyWindow();
}

} // namespace
