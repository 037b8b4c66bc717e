/*
 * Drives the zoom and pan tools with mouse input on a test view, mostly as window messages, and
 * checks the scale, origin and picture that result. Page positions are noted before the input and
 * compared afterwards, because a zoom or a pan changes the mapping between client and page. The
 * expected numbers rest on the window size, on 120 wheel units per notch and on a largest scale of
 * 512. Where the journal is checked, its step must still be -1: changing the view is not an edit
 * of the document.
 */
#include <cmath>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "commonui/view/recttools.h"
#include "commonui/view/tests/toolhost.h"
#include "commonui/view/zoomtools.h"

using namespace toolhost;

namespace {

class ZoomToolTest : public ToolViewTest {
protected:
    // Press and release at one point with no move between them, which the drawing tools must tell
    // apart from a drag.
    void Click(CPoint c, UINT keys = 0) {
        Press(c, keys);
        Release(c, keys);
    }
    // WM_MOUSEWHEEL carries the pointer in screen coordinates, unlike the button messages, so the
    // client point is converted first. WORD(delta) keeps the bits of a negative delta for the
    // signed high word; the low word, the key state, stays 0.
    void Wheel(short delta, CPoint client) {
        CPoint screen = client;
        view->ClientToScreen(&screen);
        view->Send(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(delta)), MAKELPARAM(WORD(screen.x), WORD(screen.y)));
    }
    // Also brings the page centre back to the window centre, so a case does not inherit the
    // position that the case before it left.
    void SetScale(double s) {
        view->SetNewScale(s);
        view->ResetbyPageCenterToClientCenter();
        view->Repaint();
    }
    // The visible part of the page. Normalising makes Width() and Height() usable as positive step
    // sizes whatever order the mapped corners come in.
    CDRect ClientPage() {
        CDRect r = view->m_DrawOutput.CPtoPP(CRect(0, 0, kViewW, kViewH));
        r.NormalizeRect();
        return r;
    }
};

TEST_F(ZoomToolTest, TheZoomWindowToolIgnoresAClickAndFillsTheWindowWithADrag) {
    CZoomRectOperator tool(nullptr, nullptr, ID_ZOOM_RECT);
    view->SetCurrOperator(&tool);
    const double s = view->GetScale();
    const CDPoint o = view->GetClientOrg();
    // A click spans no rectangle, so scale and origin must stay exactly equal, not just near.
    Click(CPoint(120, 80));
    EXPECT_EQ(view->GetScale(), s);
    EXPECT_EQ(view->GetClientOrg().x, o.x);
    EXPECT_EQ(view->GetClientOrg().y, o.y);
    EXPECT_EQ(ResidueAgainstRepaint("zoom-window click"), 0);
    // From lower right to upper left: the normalised rectangle, its wider side across the window.
    const CDPoint a = Pg(CPoint(200, 150)), b = Pg(CPoint(120, 100));
    // Both page corners are taken above, before this drag changes the mapping. The drag spans 80
    // by 50 pixels: 400 / 80 = 5 and 300 / 50 = 6, and the smaller factor 5 wins so that the whole
    // rectangle fits.
    Drag(CPoint(200, 150), CPoint(120, 100));
    EXPECT_EQ(ResidueAgainstRepaint("zoom rectangle"), 0);
    EXPECT_NEAR(view->GetScale(), s * std::min(400.0 / 80, 300.0 / 50), 1e-9);
    const CDPoint centre = Pg(CPoint(kViewW / 2, kViewH / 2));
    // The tolerance is one pixel in page units at the new scale.
    EXPECT_NEAR(centre.x, (a.x + b.x) / 2, view->m_DrawOutput.CPtoPP(1));
    EXPECT_NEAR(centre.y, (a.y + b.y) / 2, view->m_DrawOutput.CPtoPP(1));
    EXPECT_EQ(Journal().GetCurrStep(), -1);
}

// One tool doubles the scale and the other halves it. 512 itself may be reached, from 256, but 300
// stays 300 because 600 would pass the limit: a step too large is refused, not cut down to 512.
TEST_F(ZoomToolTest, ZoomingAboutAClickKeepsThePointUnderThePointerUpTo512) {
    struct Case {
        UINT id;
        double before, after;
    } cases[] = {
        {ID_ZOOM_OUT2, 1.0, 2.0}, {ID_ZOOM_OUT2, 256, 512}, {ID_ZOOM_OUT2, 512, 512},
        {ID_ZOOM_OUT2, 300, 300}, {ID_ZOOM_IN2, 1.0, 0.5},  {ID_ZOOM_IN2, 512, 256},
    };
    for (const Case& c : cases) {
        std::unique_ptr<COperator> tool;
        if (c.id == ID_ZOOM_OUT2)
            tool = std::make_unique<CZoomOut2Operator>(nullptr, nullptr, c.id);
        else
            tool = std::make_unique<CZoomIn2Operator>(nullptr, nullptr, c.id);
        SetScale(c.before);
        view->SetCurrOperator(tool.get());
        const CPoint at(130, 90);
        const CDPoint p = Pg(at);
        const CDPoint o = view->GetClientOrg();
        Click(at);
        EXPECT_DOUBLE_EQ(view->GetScale(), c.after) << c.id << " at " << c.before;
        // After an accepted zoom the page point noted before the click must map to the same pixel;
        // after a refused one the origin must not have moved.
        if (c.after != c.before) {
            EXPECT_EQ(Px(p).x, at.x);
            EXPECT_EQ(Px(p).y, at.y);
        } else {
            EXPECT_EQ(view->GetClientOrg().x, o.x);
        }
        EXPECT_EQ(ResidueAgainstRepaint("zoom click"), 0);
        // The view has to let go of the tool before the unique_ptr destroys it at the end of the
        // pass.
        view->SetCurrOperator(nullptr);
    }
    EXPECT_EQ(Journal().GetCurrStep(), -1);
}

TEST_F(ZoomToolTest, ThePanToolCentresTheWindowOnTheRelease) {
    CZoomMoveOperator tool(nullptr, nullptr, ID_ZOOM_MOVE);
    view->SetCurrOperator(&tool);
    const CDPoint p = Pg(CPoint(60, 250));
    // The release point alone decides the result. Dragging the page along by the distance between
    // press and release would leave the noted point somewhere other than the window centre.
    Drag(CPoint(300, 40), CPoint(60, 250));
    EXPECT_EQ(Px(p).x, kViewW / 2);
    EXPECT_EQ(Px(p).y, kViewH / 2);
    EXPECT_EQ(ResidueAgainstRepaint("pan"), 0);
    EXPECT_EQ(Journal().GetCurrStep(), -1);
}

// A notch of 120 moves the centre by a tenth of the window in one of eight directions, 240 by two
// tenths, and a negative delta goes the opposite way. The smaller offset counts once it exceeds
// about 0.414 of the larger: (10, -4) is purely horizontal, (10, -5) diagonal. An offset of (2, 2)
// is too close to the point to move anything, while (3, 0) is just far enough.
TEST_F(ZoomToolTest, TheMiddleButtonsPanToolStepsTheViewTowardsThePointer) {
    struct Case {
        int dx, dy; // pointer from the middle button's point, in pixels (dy > 0 below)
        short delta;
        int kx, ky; // tenths of the window the centre moves in all (ky > 0: down the page)
    } cases[] = {
        {10, 0, 120, 1, 0},    {-10, 0, 120, -1, 0},  {0, -10, 120, 0, -1}, {0, 10, 120, 0, 1},
        {10, -10, 120, 1, -1}, {-10, 10, 120, -1, 1}, {10, -4, 120, 1, 0},  {10, -5, 120, 1, -1},
        {4, 10, 120, 0, 1},    {5, 10, 120, 1, 1},    {10, 0, -120, -1, 0}, {0, 10, 240, 0, 2},
        {2, 2, 120, 0, 0},     {0, 2, 120, 0, 0},     {3, 0, 120, 1, 0},
    };
    for (const Case& c : cases) {
        SetScale(1.0);
        const CPoint mid(200, 150);
        // The first middle press makes the pan tool current and fixes the point from which the
        // pointer's direction is measured.
        view->Send(WM_MBUTTONDOWN, MK_MBUTTON, Lp(mid));
        COperator* pan = view->GetCurrOperator();
        ASSERT_NE(pan, nullptr);
        ASSERT_EQ(pan->GetOperator(), UINT(ID_ZOOM_MOVE));
        const CDRect r = ClientPage();
        const CDPoint centre = Pg(CPoint(kViewW / 2, kViewH / 2));
        const double s = view->GetScale();
        Wheel(c.delta, CPoint(mid.x + c.dx, mid.y + c.dy));
        EXPECT_EQ(view->GetScale(), s); // no zoom while the pan tool is current
        const CDPoint now = Pg(CPoint(kViewW / 2, kViewH / 2));
        EXPECT_NEAR(now.x - centre.x, c.kx * r.Width() / 10, 1e-9) << c.dx << "," << c.dy << " " << c.delta;
        EXPECT_NEAR(now.y - centre.y, c.ky * r.Height() / 10, 1e-9) << c.dx << "," << c.dy << " " << c.delta;
        // The middle button again: selection mode is back.
        view->Send(WM_MBUTTONDOWN, MK_MBUTTON, Lp(mid));
        EXPECT_EQ(view->GetCurrOperator(), nullptr);
    }
    EXPECT_EQ(Journal().GetCurrStep(), -1);
}

// The ratio 0.4142 still counts as straight and 0.41421 already as diagonal. The true tangent,
// 0.4142136, would make both straight, so these cases pin the rounded constant rather than the
// exact angle.
TEST_F(ZoomToolTest, TheWheelDirectionChangesExactlyAtTheConstantOf22AndAHalfDegrees) {
    // The middle button's point at page (0, 0): the pointer's offsets are exact.
    CDPoint o(0, 0);
    view->SetNewClientOrg(o);
    CZoomMoveOperator pan(nullptr, nullptr, ID_ZOOM_MOVE);
    // Called directly, not through a message: whole pixels could not express an offset such as
    // 4.1421.
    pan.OnMButtonDown(view.get(), 0, CDPoint(0, 0));
    ASSERT_EQ(pan.m_nMidX, 0);
    ASSERT_EQ(pan.m_nMidY, 0);
    struct Case {
        double x, y;
        int kx, ky;
    } cases[] = {
        {10, -4.142, 1, 0},   {10, -4.1421, 1, -1}, {-4.142, 10, 0, 1},
        {-4.1421, 10, -1, 1}, {10, 0, 1, 0},        {0, -10, 0, -1},
    };
    for (const Case& c : cases) {
        // Every case starts from the same origin, because the previous step moved the window.
        view->SetNewClientOrg(o);
        const CDRect r = ClientPage();
        const CDPoint k((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        ASSERT_EQ(pan.OnMouseWheel(view.get(), 0, 120, CDPoint(c.x, c.y)), 1);
        const CDRect after = ClientPage();
        EXPECT_NEAR((after.left + after.right) / 2 - k.x, c.kx * r.Width() / 10, 1e-9) << c.x << "," << c.y;
        EXPECT_NEAR((after.top + after.bottom) / 2 - k.y, c.ky * r.Height() / 10, 1e-9) << c.x << "," << c.y;
    }
    // Within 3 pixels of the point: nothing, and 0.
    view->SetNewClientOrg(o);
    // Three pixels in page units; 0.99 and 1.01 of it lie just either side of the limit, and the
    // return value tells whether the wheel was used.
    const double three = view->m_DrawOutput.CPtoPP(3);
    EXPECT_EQ(pan.OnMouseWheel(view.get(), 0, 120, CDPoint(three * 0.99, 0)), 0);
    EXPECT_EQ(view->GetClientOrg().x, 0);
    EXPECT_EQ(pan.OnMouseWheel(view.get(), 0, 120, CDPoint(three * 1.01, 0)), 1);
}

TEST_F(ZoomToolTest, ExtremeWheelsZoomsAndCoordinatesGiveTheirResultsWithoutHarm) {
    // The view's zoom: +32767 is x28.3, accepted at 1 and refused at 100.
    SetScale(1.0);
    // The factor is 1 + delta / 1200, so one notch gives 1.1 and 32767 gives about 28.3. From 100
    // that would be about 2830, past 512, and is refused; a negative delta divides, taking 100 to
    // about 3.5.
    Wheel(32767, CPoint(100, 100));
    EXPECT_NEAR(view->GetScale(), 1 + 32767 / 1200.0, 1e-9);
    SetScale(100);
    Wheel(32767, CPoint(100, 100));
    EXPECT_EQ(view->GetScale(), 100);
    Wheel(-32767, CPoint(100, 100));
    EXPECT_NEAR(view->GetScale(), 100 / (1 + 32767 / 1200.0), 1e-9);
    // The pan tool steps 27 windows and more.
    SetScale(1.0);
    view->Send(WM_MBUTTONDOWN, MK_MBUTTON, Lp(CPoint(200, 150)));
    // The steps add up without a reset, so position and width are read afresh each time. -32768 is
    // included because its negation does not fit in a short.
    for (short d : {short(32767), short(-32767), short(-32768)}) {
        const double before = Pg(CPoint(200, 150)).x;
        const double width = ClientPage().Width();
        Wheel(d, CPoint(260, 150));
        EXPECT_NEAR(Pg(CPoint(200, 150)).x - before, width * d / 1200, 1e-6);
    }
    view->Send(WM_MBUTTONDOWN, MK_MBUTTON, Lp(CPoint(200, 150)));
    // Client points at the 16-bit limits through every tool.
    const CPoint limits[] = {CPoint(32767, 32767), CPoint(-32768, -32768), CPoint(32767, -32768),
                             CPoint(0, 0)};
    CZoomRectOperator zoomRect(nullptr, nullptr, ID_ZOOM_RECT);
    CZoomOut2Operator zoomOut(nullptr, nullptr, ID_ZOOM_OUT2);
    CZoomMoveOperator pan(nullptr, nullptr, ID_ZOOM_MOVE);
    CRectOperator rect(nullptr, nullptr, ID_DRAW_RECT);
    // The null entry runs the same input with no tool set. Each pass drags between the extreme
    // corners, then turns the wheel between two middle presses.
    for (COperator* tool : std::initializer_list<COperator*>{&zoomRect, &zoomOut, &pan, &rect, nullptr}) {
        SetScale(1.0);
        view->SetCurrOperator(tool);
        Press(limits[0]);
        for (CPoint c : limits)
            Move(c);
        Release(limits[1]);
        view->Send(WM_MBUTTONDOWN, MK_MBUTTON, Lp(limits[2]));
        Wheel(120, CPoint(200, 150));
        view->Send(WM_MBUTTONDOWN, MK_MBUTTON, Lp(limits[2]));
        EXPECT_TRUE(std::isfinite(view->GetScale()));
        EXPECT_GT(view->GetScale(), 0);
        EXPECT_LE(view->GetScale(), 512);
        EXPECT_TRUE(std::isfinite(view->GetClientOrg().x) && std::isfinite(view->GetClientOrg().y));
    }
    view->SetCurrOperator(nullptr);
    // The rectangle tool made its figure between the limits.
    ASSERT_EQ(Elements().size(), 1u);
    // Zooms past 512 are refused; halving towards 0 never reaches a bad scale.
    SetScale(400);
    // Fitting a rectangle 0.0001 wide to the window would need a scale far beyond 512, so the call
    // returns 0 and keeps 400.
    CDRect tiny(10, 10, 10.0001, 10.0001);
    EXPECT_EQ(view->ResetbyMaxRect(tiny), 0);
    EXPECT_EQ(view->GetScale(), 400);
    CZoomIn2Operator zoomIn(nullptr, nullptr, ID_ZOOM_IN2);
    view->SetCurrOperator(&zoomIn);
    // 400 halved 1100 times is about 2 to the power -1091, below the smallest positive double, so
    // unchecked halving would end at exactly 0.
    for (int k = 0; k < 1100; ++k)
        Click(CPoint(150, 100));
    EXPECT_GT(view->GetScale(), 0);
    EXPECT_TRUE(std::isfinite(view->GetClientOrg().x));
    view->SetCurrOperator(nullptr);
}

} // namespace
