/*
 * Checks that the temporary figures of the drawing, zoom, selection and handle tools erase
 * themselves when drawn a second time. The tools get their points and angles by hand, without
 * mouse messages, and each case draws twice on one window DC while the pixels are compared before,
 * between and after. The tools depend on this property during a drag, when they remove the old
 * band by drawing it again. The cases run in order and share the tool objects, so a state set in
 * one carries over to later ones.
 */
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "commonui/view/recttools.h"
#include "commonui/view/selecttools.h"
#include "commonui/view/tests/toolhost.h"
#include "commonui/view/zoomtools.h"
#include "platform/ui/paint.h"

using namespace toolhost;

namespace {

class RubberBandTest : public ToolViewTest {
protected:
    // The band has to be restored over varied colours, because on a plain background an erase that
    // merely painted the background colour would pass too. The repaint puts all of this on screen
    // before the first pixel copy.
    void SetUp() override {
        ToolViewTest::SetUp();
        // Something under every band: elements, the grid and a guide line.
        doc->m_bShowGrid = 1;
        doc->m_BackGrid.rgb = RGB(0, 128, 0);
        doc->m_BackGrid.vSpacing = doc->m_BackGrid.hSpacing = 4;
        AddRect(5, 5, 60, 45);
        AddRect(20, 12, 70, 55);
        doc->m_HintLineSet.AddNewHintLine(30, 1);
        view->Repaint();
    }
};

TEST_F(RubberBandTest, EveryBandDrawnTwiceRestoresEveryPixel) {
    CRectOperator rect(view.get(), doc.get(), ID_DRAW_RECT);
    rect.m_StartPoint = CDPoint(8, 9);
    rect.m_EndPoint = CDPoint(50, 41);
    CRoundRectOperator round(view.get(), doc.get(), ID_DRAW_ROUNDRECT, 1);
    // The corners are swapped here and in the zoom window, so the bands are also drawn from lower
    // right to upper left.
    round.m_StartPoint = CDPoint(50, 41);
    round.m_EndPoint = CDPoint(8, 9);
    round.m_CornerRadius = 7;
    CRoundRectOperator inward(view.get(), doc.get(), ID_DRAW_REVROUNDRECT, 0);
    inward.m_StartPoint = CDPoint(8, 9);
    inward.m_EndPoint = CDPoint(50, 41);
    inward.m_CornerRadius = 9;
    CZoomRectOperator zoom(view.get(), doc.get(), ID_ZOOM_RECT);
    zoom.m_StartPoint = CDPoint(60, 50);
    zoom.m_EndPoint = CDPoint(3, 2);
    CRectSlctOperator band(view.get(), doc.get(), ID_RECT_SELECT);
    band.m_StartPoint = CDPoint(6, 6);
    band.m_EndPoint = CDPoint(61, 47);
    CRectSlctOperator guide(view.get(), doc.get(), ID_RECT_SELECT);
    guide.m_bHintLine = 1;
    guide.m_nHintKind = 1;
    guide.m_EndPoint = CDPoint(30, 30.3);
    CRectSlctOperator vertical(view.get(), doc.get(), ID_RECT_SELECT);
    vertical.m_bHintLine = 1;
    vertical.m_nHintKind = 0;
    vertical.m_EndPoint = CDPoint(20.1, 30);
    CDRect frame(20, 12, 70, 55);
    CRectEditTool edit(view.get(), doc.get(), 1, frame, 8);
    edit.SetRelativeRectNumbers(2);
    edit.SetRelativeRect(0, CDRect(5, 5, 60, 45));
    edit.SetRelativeRect(1, CDRect(1, 1, 2, 2));
    edit.SaveDownData(CDPoint(70, 55));
    edit.m_bAllSlct = 1;
    edit.SaveMoveData(CDPoint(75, 50));

    struct Case {
        const char* what;
        std::function<void(CDC*)> draw;
        double angle = 0;
    } cases[] = {
        {"rectangle", [&](CDC* dc) { rect.OnDraw(dc); }},
        {"turned rectangle",
         [&](CDC* dc) {
             rect.m_SlantAngle = 0.7;
             rect.OnDraw(dc);
         }},
        {"round rectangle", [&](CDC* dc) { round.OnDraw(dc); }},
        {"turned round rectangle",
         [&](CDC* dc) {
             round.m_SlantAngle = -0.4;
             round.OnDraw(dc);
         }},
        {"inward round rectangle",
         [&](CDC* dc) {
             inward.m_SlantAngle = 1.1;
             inward.OnDraw(dc);
         }},
        {"placed rectangle",
         [&](CDC* dc) {
             // The angle 0.7 from the earlier case is still set, so OnPaint draws a turned figure,
             // and that too must vanish when drawn twice.
             rect.m_nStep = 2;
             rect.OnPaint(dc, CDRect(0, 0, 100, 80));
         }},
        {"placed round rectangle",
         [&](CDC* dc) {
             round.m_nStep = 3;
             round.OnPaint(dc, CDRect(0, 0, 100, 80));
         }},
        {"zoom window", [&](CDC* dc) { zoom.OnDraw(dc); }},
        {"selection band", [&](CDC* dc) { band.OnDraw(dc); }},
        {"horizontal guide line", [&](CDC* dc) { guide.OnDraw(dc); }},
        {"vertical guide line", [&](CDC* dc) { vertical.OnDraw(dc); }},
        {"handle frames", [&](CDC* dc) { edit.OnDraw(dc); }},
        {"move frames",
         [&](CDC* dc) {
             // Turns the same tool from a stretch into a move. The press stays at (70, 55), so the
             // pointer at (60, 45) shifts the frames by (-10, -10).
             edit.m_nCode = 1;
             edit.SaveMoveData(CDPoint(60, 45));
             edit.OnDraw(dc);
         }},
    };
    for (const Case& c : cases) {
        const auto before = view->Pixels();
        CClientDC dc(view.get());
        c.draw(&dc);
        const auto once = view->Pixels();
        int changed = 0;
        for (size_t i = 0; i < once.size(); ++i)
            changed += once[i] != before[i];
        // A draw that did nothing would pass the restore check below, so the first one must change
        // more than 40 pixels.
        EXPECT_GT(changed, 40) << c.what;
        c.draw(&dc);
        EXPECT_EQ(view->Pixels(), before) << c.what;
        // The DC's pen and raster operation are as they were.
        EXPECT_EQ(dc.GetROP2(), R2_COPYPEN) << c.what;
    }
}

} // namespace
