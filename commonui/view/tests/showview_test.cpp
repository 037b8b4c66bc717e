/*
 * Tests the on-screen drawing view in a hidden-from-nothing host of 400 x 300 pixels holding a
 * page of 80 x 60 millimetres. The view paints from two bitmaps, one for the background with the
 * unselected elements and one for the selection, which are ANDed together on the window. Several
 * tests therefore take a shortcut, such as a partial rebuild or a shift, and compare the window
 * pixel by pixel with a full repaint. Other tests compare scale and origin with hand-worked
 * numbers, or read what the view sent to the recording frame and main window, often against a
 * count taken beforehand.
 */
#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "commonui/view/outputshowview.h"
#include "commonui/view/tests/viewhost.h"
#include "drawbook/model/tableset.h"
#include "platform/gdi/region.h"
#include "platform/ui/cmdtarget.h"

using namespace viewhost;

namespace {

// 1280 / 320 = 4. The window of 400 x 300 pixels is therefore 100 x 75 millimetres, the size the
// expected scales are worked out from.
constexpr double kPxPerMm = 4.0; // the tests' screen: 1280 pixels on 320 millimetres
constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

// The page size has to be set before OnInitialUpdate, since that call fits the page into the
// window. Each test thus starts with the whole page fitted at scale 65 / 60 and with that fit as
// the first entry of the view history.
class ShowViewTest : public ViewHostTest {
protected:
    void SetUp() override {
        ViewHostTest::SetUp();
        SetPage(80, 60);
        view->OnInitialUpdate();
    }
    // The client pixel of a page point by the mapping formula.
    CPoint Pixel(CDPoint p) {
        // Worked out from origin and scale alone, so that it checks the view's own conversion
        // instead of repeating it. Adding 0.5 before the cast rounds to the nearest pixel for
        // points right of and below the window's corner; the cast cuts towards zero, so negative
        // results can be one too high.
        const CDPoint o = view->GetClientOrg();
        const double s = view->GetScale();
        return CPoint(int((p.x - o.x) * s * kPxPerMm + 0.5), int((p.y - o.y) * s * kPxPerMm + 0.5));
    }
    // The selection cleared and the background rebuilt over its rectangle only, as the
    // selection tool does: the pixels that differ from a full repaint (the first few named).
    int UnselectedPartDiffers() {
        // The rectangle is taken first, because after ClearSelElements there is no selection left
        // to measure.
        CDRect area = doc->m_drawBook.GetAllSlctRectOut();
        doc->m_drawBook.ClearSelElements();
        view->PrepareUnSlctBmp(&area);
        view->PrepareSlctBmp();
        {
            // The block releases the window's DC before the pixels are read back.
            CClientDC dc(view.get());
            view->Redraw(&dc);
        }
        const auto part = view->Pixels();
        view->Repaint();
        const auto full = view->Pixels();
        // The count goes up at each differing pixel, as differ++ runs whenever the first condition
        // holds; the limit of 4 only keeps the output short. A reported pixel already fails the
        // test, whatever the caller does with the result.
        int differ = 0;
        for (size_t i = 0; i < full.size(); ++i)
            if (part[i] != full[i] && differ++ < 4)
                ADD_FAILURE() << "pixel " << i % kViewW << "," << i / kViewW;
        return differ;
    }
    // A wheel notch at a client point (the message carries screen coordinates).
    void Wheel(short delta, CPoint client) {
        CPoint screen = client;
        view->ClientToScreen(&screen);
        // The delta travels in the high word of WPARAM and the key flags in the low word, here 0.
        // A negative delta keeps its bits through WORD and is read back as a signed short.
        view->Send(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(delta)), MAKELPARAM(WORD(screen.x), WORD(screen.y)));
    }
};

// Ten millimetres off the window leave 90 x 65. The width would allow 90 / 80 = 1.125 and the
// height 65 / 60 = 1.083, so the whole page takes the smaller one and looks the same as the fit by
// height. In pixels the ten millimetres are the 40 subtracted below.
TEST_F(ShowViewTest, FittingPutsTheLimitingSideIntoTheWindowLessTenMillimetresCentred) {
    struct Case {
        int type;
        bool byWidth;
    } cases[] = {{1, false}, {2, true}, {3, false}};
    // The page of 80 x 60 in 100 x 75 millimetres of window: the height limits the whole page.
    for (const Case& c : cases) {
        ASSERT_EQ(view->SetSplcScaleTypePara(c.type), 1);
        EXPECT_EQ(view->GetNewScaleType(), c.type);
        const CPoint tl = Pixel(CDPoint(0, 0)), br = Pixel(CDPoint(80, 60));
        if (c.byWidth)
            EXPECT_NEAR(br.x - tl.x, kViewW - 40, 1) << c.type;
        else
            EXPECT_NEAR(br.y - tl.y, kViewH - 40, 1) << c.type;
        const CPoint centre = Pixel(CDPoint(40, 30));
        EXPECT_NEAR(centre.x, kViewW / 2, 1);
        EXPECT_NEAR(centre.y, kViewH / 2, 1);
    }
    // Margins: the origin's pixels when the page starts more than 5 pixels inside the window.
    view->SetSplcScaleTypePara(1);
    // At scale 65 / 60 the page is 346.7 pixels wide, which leaves about 26.7 on either side. The
    // origin is then about -6.15 millimetres, and its pixels with the sign turned are the margin.
    EXPECT_EQ(view->m_nHMargin, -view->m_DrawOutput.LPtoDP(view->GetClientOrg().x));
    EXPECT_GE(view->m_nHMargin, 5);
}

// A refused fit must leave scale, origin and the number of range messages exactly as they were, so
// the comparisons at the end are made once for the whole series of calls.
TEST_F(ShowViewTest, AnEmptyWindowOrRectangleChangesNothing) {
    const double scale = view->GetScale();
    const CDPoint origin = view->GetClientOrg();
    const int sent = frame.Count(WM_RULERRANGE);
    struct Case {
        int w, h;
    } sizes[] = {{0, 300}, {400, 0}, {0, 0}};
    for (const Case& c : sizes) {
        view->MoveWindow(kRuler, kRuler, c.w, c.h, FALSE);
        EXPECT_EQ(view->SetSplcScaleTypePara(1), 0);
    }
    // The window gets its size back first, so that the zeros that follow are due to the rectangles
    // and not to the window.
    view->MoveWindow(kRuler, kRuler, kViewW, kViewH, FALSE);
    // No width, a height of 0.000005 that counts as none, and a default rectangle.
    for (CDRect r : {CDRect(10, 10, 10, 50), CDRect(10, 10, 50, 10.000005), CDRect()})
        EXPECT_EQ(view->ResetbyMaxRect(r), 0);
    EXPECT_EQ(view->GetScale(), scale);
    EXPECT_EQ(view->GetClientOrg().x, origin.x);
    EXPECT_EQ(frame.Count(WM_RULERRANGE), sent);
}

// Unlike the page fits, this one leaves no ten millimetres free, and the scale type becomes 0
// because none of the three page fits applies any longer.
TEST_F(ShowViewTest, ZoomOntoARectangleFitsItsLimitingSide) {
    CDRect r(10, 10, 30, 20);
    ASSERT_EQ(view->ResetbyMaxRect(r), 1);
    EXPECT_EQ(view->GetNewScaleType(), 0);
    // 20 x 10 millimetres into 100 x 75: the width limits, 100 / 20 = scale 5.
    EXPECT_NEAR(view->GetScale(), 5.0, 1e-9);
    const CPoint centre = Pixel(CDPoint(20, 15));
    EXPECT_NEAR(centre.x, kViewW / 2, 1);
    EXPECT_NEAR(centre.y, kViewH / 2, 1);
}

// The upper limit of 512 is itself allowed. NaN needs its own case because comparisons with it are
// false, so a test written as "below or above the limit" would let it through.
TEST_F(ShowViewTest, ScalesOutOfRangeAreRefusedAndChangeNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN(),
                 inf = std::numeric_limits<double>::infinity();
    struct Case {
        double scale;
        int result;
    } cases[] = {{512, 1}, {512.0001, 0}, {1e9, 0}, {0, 0}, {-1, 0}, {nan, 0}, {inf, 0}, {0.001, 1}};
    for (const Case& c : cases) {
        // Fitted anew for each case, so that an accepted scale such as 512 is not the starting
        // point of the next one.
        view->SetSplcScaleTypePara(1);
        const double before = view->GetScale();
        const CDPoint origin = view->GetClientOrg();
        EXPECT_EQ(view->ResetbyPointFix(CDPoint(40, 30), c.scale), c.result) << c.scale;
        if (c.result) {
            EXPECT_EQ(view->GetScale(), c.scale);
        } else {
            EXPECT_EQ(view->GetScale(), before) << c.scale;
            EXPECT_EQ(view->GetClientOrg().x, origin.x) << c.scale;
        }
    }
    // A rectangle that would need a scale past 512.
    view->SetSplcScaleTypePara(1);
    // A side of 0.001 millimetres would need 100 / 0.001 = 100000.
    CDRect tiny(1, 1, 1.001, 1.001);
    EXPECT_EQ(view->ResetbyMaxRect(tiny), 0);
}

// The factor grows linearly with the delta and does not compound: 240 gives 1 + 2 * 0.1 = 1.2, not
// 1.1 * 1.1 = 1.21. Turning back divides by the same factor, so a notch up and a notch down cancel
// out.
TEST_F(ShowViewTest, AWheelNotchZoomsByATenthAboutThePointer) {
    const CPoint at(123, 77);
    struct Case {
        short delta;
        double factor;
    } cases[] = {{120, 1.1}, {-120, 1 / 1.1}, {240, 1.2}, {-240, 1 / 1.2}};
    for (const Case& c : cases) {
        view->SetSplcScaleTypePara(1);
        const double before = view->GetScale();
        // The page point under the pointer has to be read before the zoom; afterwards it must
        // still lie within a pixel of the pointer.
        const CDPoint under = view->m_DrawOutput.CPtoPP(at);
        Wheel(c.delta, at);
        EXPECT_NEAR(view->GetScale(), before * c.factor, 1e-12) << c.delta;
        const CPoint now = Pixel(under);
        EXPECT_NEAR(now.x, at.x, 1) << c.delta;
        EXPECT_NEAR(now.y, at.y, 1) << c.delta;
    }
}

// Page y grows downwards. Types 0 and 2 turn y round so that it grows upwards, types 2 and 3 turn
// x round so that it grows to the left. With the origin at (100, 50), the page point (110, 40) is
// 10 to the right and 10 above, hence (10, 10) for type 0 and (-10, -10) for type 3.
TEST_F(ShowViewTest, UserCoordinatesOfTheFourAxisTypes) {
    doc->m_UserOrg = CDPoint(100, 50);
    struct Case {
        int type;
        CDPoint page, user;
    } cases[] = {
        {0, CDPoint(100, 50), CDPoint(0, 0)},     {0, CDPoint(110, 40), CDPoint(10, 10)},
        {1, CDPoint(110, 40), CDPoint(10, -10)},  {2, CDPoint(110, 40), CDPoint(-10, 10)},
        {3, CDPoint(110, 40), CDPoint(-10, -10)}, {3, CDPoint(90, 65), CDPoint(10, 15)},
    };
    for (const Case& c : cases) {
        doc->m_nAxisType = c.type;
        CDPoint p = c.page;
        const CDPoint u = view->PPtoUP(p);
        EXPECT_EQ(u.x, c.user.x) << c.type;
        EXPECT_EQ(u.y, c.user.y) << c.type;
        CDPoint back = u;
        const CDPoint q = view->UPtoPP(back);
        EXPECT_EQ(q.x, c.page.x);
        EXPECT_EQ(q.y, c.page.y);
    }
    // A type outside 0 to 3 converts to 0 instead of passing the coordinate through.
    doc->m_nAxisType = 4;
    CDPoint p(110, 40);
    EXPECT_EQ(view->PPtoUP(p).x, 0);
    EXPECT_EQ(view->UPtoPP(p).y, 0);
}

// A record holds its points as x, y pairs from dValue[0] on, and its type decides how many of the
// leading values are points. The remaining values must come through unchanged, since shifting them
// by the origin would spoil them.
TEST_F(ShowViewTest, ParameterRecordsConvertTheirPointsByType) {
    doc->m_UserOrg = CDPoint(10, 20);
    doc->m_nAxisType = 1;
    for (int type = 0; type < 14; ++type) {
        tagGRAPHPARA para{};
        para.nType = type;
        for (int k = 0; k < 8; ++k)
            para.dValue[k] = 100 + k;
        view->PPtoUP(para);
        // Type 0 has two points, types 2 to 8, 10 and 11 have one, and types 1, 9, 12 and 13 have
        // none.
        const int points = type == 0 ? 2 : ((type >= 2 && type <= 8) || type == 10 || type == 11) ? 1 : 0;
        for (int k = 0; k < 4; ++k) {
            // With axis type 1 the conversion is a plain subtraction of the origin (10, 20). Type
            // 0 turns 100, 101, 102, 103 into 90, 81, 92, 83, while type 2 changes just the first
            // two.
            const double want = 100 + k - (k < 2 * points ? (k % 2 ? 20 : 10) : 0);
            EXPECT_EQ(para.dValue[k], want) << type << " " << k;
        }
        // The two directions number the types differently: UPtoPP expects the type one higher than
        // PPtoUP does. Without the step a record of type 0 would be taken back by the wrong rule.
        para.nType = type + 1; // as the caller hands it back
        view->UPtoPP(para);
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(para.dValue[k], 100 + k) << type;
    }
}

// The history holds the fit at 65 / 60, then 2.0 and 3.0. The third Previous still runs and uses
// up the first entry without changing the view, which is why the first Next shows that entry again
// instead of going to 2.0.
TEST_F(ShowViewTest, EachFitOrZoomIsRecordedOnceAndPreviousNextWalkTheHistory) {
    // OnInitialUpdate fitted once.
    view->ResetbyPointFix(CDPoint(40, 30), 2.0);
    view->ResetbyPointFix(CDPoint(40, 30), 3.0);
    const int ranges = frame.Count(WM_RULERRANGE);
    view->OnCmdMsg(ID_VIEW_PREVIOUS, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(view->GetScale(), 2.0);
    view->OnCmdMsg(ID_VIEW_PREVIOUS, CN_COMMAND, nullptr, nullptr);
    EXPECT_NEAR(view->GetScale(), 65.0 / 60, 1e-12);
    view->OnCmdMsg(ID_VIEW_PREVIOUS, CN_COMMAND, nullptr, nullptr); // nothing before the first
    EXPECT_NEAR(view->GetScale(), 65.0 / 60, 1e-12);
    EXPECT_FALSE(view->m_UndoViewSize.CanUndo());
    view->OnCmdMsg(ID_VIEW_PREVIOUS, CN_COMMAND, nullptr, nullptr); // not run
    view->OnCmdMsg(ID_VIEW_NEXT, CN_COMMAND, nullptr, nullptr);     // the first entry again
    EXPECT_NEAR(view->GetScale(), 65.0 / 60, 1e-12);
    view->OnCmdMsg(ID_VIEW_NEXT, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(view->GetScale(), 2.0);
    view->OnCmdMsg(ID_VIEW_NEXT, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(view->GetScale(), 3.0);
    // Each step that ran told the frame its range, and recorded nothing.
    EXPECT_EQ(frame.Count(WM_RULERRANGE), ranges + 6);
    view->OnCmdMsg(ID_VIEW_NEXT, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(view->GetScale(), 3.0);
}

class CheckUI : public CCmdUI {
public:
    // Starts at -1 so that a handler that never calls SetCheck is told apart from one that clears
    // the check with 0.
    int checked = -1;
    void SetCheck(int n) override { checked = n; }
};

// The commands go in at the frame, so the test also covers their way from there to the view. After
// each one the check marks of all eight are queried, and exactly the command just run may be
// checked.
TEST_F(ShowViewTest, RatioAndFitCommandsThroughTheFrameAndTheirChecks) {
    struct Case {
        UINT id;
        double scale; // 0: a fit
        int type;
    } cases[] = {{ID_VIEW_RATIO50, 0.5, 0},  {ID_VIEW_RATIO75, 0.75, 0}, {ID_VIEW_RATIO100, 1.0, 0},
                 {ID_VIEW_RATIO120, 1.2, 0}, {ID_VIEW_RATIO150, 1.5, 0}, {ID_VIEW_WHOLEPAGE, 0, 1},
                 {ID_VIEW_PAGEWIDTH, 0, 2},  {ID_VIEW_PAGEHEIGHT, 0, 3}};
    for (const Case& c : cases) {
        ASSERT_TRUE(frame.OnCmdMsg(c.id, CN_COMMAND, nullptr, nullptr)) << c.id;
        EXPECT_EQ(view->GetNewScaleType(), c.type);
        if (c.scale > 0) {
            // Exact equality is meant: the ratio commands set the scale as a constant and do not
            // multiply the current one.
            EXPECT_EQ(view->GetScale(), c.scale);
            const CPoint centre = Pixel(CDPoint(40, 30));
            EXPECT_NEAR(centre.x, kViewW / 2, 1);
        }
        for (const Case& other : cases) {
            CheckUI ui;
            ui.m_nID = other.id;
            frame.OnCmdMsg(other.id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
            EXPECT_EQ(ui.checked, other.id == c.id ? 1 : 0) << c.id << " " << other.id;
        }
    }
    // Ids inside the range that are not the view's are left to others.
    EXPECT_FALSE(view->OnCmdMsg(32775, CN_COMMAND, nullptr, nullptr));
    // Zoom in and out about the window centre when the pointer is outside.
    view->OnCmdMsg(ID_VIEW_RATIO100, CN_COMMAND, nullptr, nullptr);
    // Each step doubles or halves the scale: 1 to 2, then 2 to 1 to 0.5.
    view->OnCmdMsg(ID_VIEW_ZOOMIN, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(view->GetScale(), 2.0);
    view->OnCmdMsg(ID_VIEW_ZOOMOUT, CN_COMMAND, nullptr, nullptr);
    view->OnCmdMsg(ID_VIEW_ZOOMOUT, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(view->GetScale(), 0.5);
    // All objects.
    AddRect(20, 20, 40, 30);
    // The bare sides of 20 x 10 millimetres would fit at 100 / 20 = 5. The looser bound of 4
    // leaves room for an outer rectangle somewhat larger than the sides.
    view->OnCmdMsg(ID_VIEW_ALLOBJECTS, CN_COMMAND, nullptr, nullptr);
    EXPECT_GT(view->GetScale(), 4.0);
}

TEST_F(ShowViewTest, PrivateMessagesAnswerAsTheyShould) {
    // 0x429 and 0x42A: there and back.
    CDRect page(10, 5, 30, 25);
    int32_t px[4] = {};
    // The pixels go out through WPARAM as four 32-bit integers and the page rectangle comes in
    // through LPARAM. The way back below keeps these places, so there WPARAM is the input and
    // LPARAM the output.
    EXPECT_EQ(view->Send(WM_PPTOCPRECT, WPARAM(px), LPARAM(&page)), 1);
    const CPoint tl = Pixel(CDPoint(10, 5)), br = Pixel(CDPoint(30, 25));
    EXPECT_EQ(px[0], tl.x);
    EXPECT_EQ(px[1], tl.y);
    // The far side may be a pixel off, as happens when position and width are rounded separately.
    EXPECT_NEAR(px[2], br.x, 1);
    EXPECT_NEAR(px[3], br.y, 1);
    CRect client(px[0], px[1], px[2], px[3]);
    CDRect back;
    view->Send(WM_CPTOPPRECT, WPARAM(&client), LPARAM(&back));
    // The size of one pixel in page millimetres, about 0.23 at this scale. Whole pixels cannot
    // carry the page point back more closely than that.
    const double pixel = 1 / (view->GetScale() * kPxPerMm);
    EXPECT_NEAR(back.left, 10, pixel);
    EXPECT_NEAR(back.bottom, 25, pixel);
    // Page, current page, erase, drawing output.
    CDRect got;
    view->Send(WM_GETPAGEINFO, 0, LPARAM(&got));
    EXPECT_EQ(got.right, 80);
    EXPECT_EQ(view->Send(WM_GETCURRPAGE), 0);
    EXPECT_EQ(view->Send(WM_ERASEBACKGROUND), 1);
    CDrawOutput* out = nullptr;
    view->Send(WM_GETDRAWOUTPUT, 0, LPARAM(&out));
    // The answer is a pointer to the view's own member, so the caller must not delete it.
    EXPECT_EQ(out, &view->m_DrawOutput);
    // 0x427: a new page rebuilds and tells the frame; the same page does nothing.
    const int rebuilds = view->rebuilds;
    view->Send(WM_SETNEWPAGE, 0, 2);
    EXPECT_EQ(view->Send(WM_GETCURRPAGE), 2);
    ASSERT_NE(frame.Last(WM_PAGECHANGED), nullptr);
    EXPECT_EQ(frame.Last(WM_PAGECHANGED)->values[0], 2);
    EXPECT_GT(view->rebuilds, rebuilds);
    view->Send(WM_SETNEWPAGE, 0, 2);
    EXPECT_EQ(frame.Count(WM_PAGECHANGED), 1);
    // 0x430: everything rebuilt, answer 0.
    const int before = view->rebuilds;
    EXPECT_EQ(view->Send(WM_ALLREDRAW), 0);
    EXPECT_GT(view->rebuilds, before);
}

// WM_GETMEMDC hands out a DC with the selection bitmap selected into it, together with the object
// that was selected before. Both must go back through WM_ERASEMEMDC. Drawing into the bitmap does
// not touch the window until one of the redraw messages copies a part.
TEST_F(ShowViewTest, MemoryDCsAreHandedOutAndTakenBackAndRedrawsCombineTheBitmaps) {
    // The selection bitmap drawn into through 0x431: a black square.
    CDC* dc = nullptr;
    CGdiObject* old = nullptr;
    ASSERT_EQ(view->Send(WM_GETMEMDC, WPARAM(&dc), LPARAM(&old)), 1);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->GetCurrentBitmap(), view->m_pSlctBmp);
    dc->FillSolidRect(50, 50, 10, 10, kBlack);
    view->Send(WM_ERASEMEMDC, WPARAM(dc), LPARAM(old));
    // Not on the window until a redraw message copies that part.
    EXPECT_EQ(view->At(55, 55), kWhite);
    // Left, top, right and bottom in window pixels. The square covers 50 to 59, so (52, 52) lies
    // in the part and (57, 57) in the square but outside the part.
    const int32_t part[4] = {50, 50, 55, 55};
    EXPECT_EQ(view->Send(WM_DIRTYREDRAW, WPARAM(part)), 1);
    // Both messages copy in the same way; they differ in the flag they leave behind, 1 here and 0
    // after WM_CLEANREDRAW.
    EXPECT_EQ(view->m_bDirty, 1);
    EXPECT_EQ(view->At(52, 52), kBlack); // ANDed over the white background
    EXPECT_EQ(view->At(57, 57), kWhite); // outside the part
    const int32_t all[4] = {0, 0, kViewW, kViewH};
    EXPECT_EQ(view->Send(WM_CLEANREDRAW, WPARAM(all)), 1);
    EXPECT_EQ(view->m_bDirty, 0);
    EXPECT_EQ(view->At(57, 57), kBlack);
    // Without the selection bitmap the redraw messages answer 0 and change nothing.
    delete view->m_pSlctBmp;
    // Set to null straight after the delete, because the view tells by this pointer whether it has
    // a selection bitmap.
    view->m_pSlctBmp = nullptr;
    const auto pixels = view->Pixels();
    EXPECT_EQ(view->Send(WM_DIRTYREDRAW, WPARAM(all)), 0);
    EXPECT_EQ(view->m_bDirty, 0);
    EXPECT_EQ(view->Pixels(), pixels);
    // Has to exist before the message is sent, so that it catches the box the failure shows.
    // Clearing dc afterwards keeps the pointer from the first request from passing for an answer.
    platform::ui::MessageBoxRecorder boxes;
    dc = nullptr;
    view->Send(WM_GETMEMDC, WPARAM(&dc), LPARAM(&old));
    EXPECT_EQ(dc, nullptr);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_STREQ(boxes.Records()[0].text, "Create memDC Fails");
}

// A region made from a rectangle leaves out its right and bottom edges, so (311, 255) is outside
// while (305, 255) has each colour channel turned into 255 minus its value.
TEST_F(ShowViewTest, ARegionIsInvertedOnTheWindow) {
    CRgn rgn;
    rgn.CreateRectRgn(300, 250, 310, 260);
    const COLORREF before = view->At(305, 255);
    view->Send(WM_INVERTRGN, 0, LPARAM(&rgn));
    EXPECT_EQ(view->At(305, 255),
              RGB(255 - GetRValue(before), 255 - GetGValue(before), 255 - GetBValue(before)));
    EXPECT_EQ(view->At(311, 255), before);
}

// The preview inverts what is below it, so sending the same message a second time removes it.
// Nothing else repaints the window, so a caller has to erase the old line with the old position
// before drawing at a new one.
TEST_F(ShowViewTest, AGuidePreviewDrawnTwiceLeavesTheWindowAndAddingAddsAtThePoint) {
    doc->m_UserOrg = CDPoint(10, 10);
    doc->m_nAxisType = 1;
    const auto pixels = view->Pixels();
    const LPARAM at = MAKELPARAM(120, 90);
    EXPECT_EQ(view->Send(WM_HINTLINEDRAW, 1, at), 1);
    EXPECT_NE(view->Pixels(), pixels);
    // A horizontal dotted line across the window, and nothing beside it.
    const auto now = view->Pixels();
    int changed90 = 0, changedElsewhere = 0;
    // Pixels are stored row by row, so i / kViewW is the row. A line for style 1 at y = 90 may
    // change that row alone.
    for (size_t i = 0; i < now.size(); ++i)
        (i / kViewW == 90 ? changed90 : changedElsewhere) += now[i] != pixels[i];
    // The line is dotted, so a third of the 400 pixels is asked for and not the full row.
    EXPECT_GE(changed90, kViewW / 3);
    EXPECT_EQ(changedElsewhere, 0);
    EXPECT_EQ(view->Send(WM_HINTLINEDRAW, 1, at), 1);
    EXPECT_EQ(view->Pixels(), pixels);
    // The user coordinates of the point went to the main window and the frame.
    const CDPoint p = view->m_DrawOutput.CPtoPP(CPoint(120, 90));
    // One message for each of the two previews. Axis type 1 makes the user coordinates the page
    // point minus the origin (10, 10).
    ASSERT_EQ(main.sent.size(), 2u);
    EXPECT_DOUBLE_EQ(main.sent[0].values[0], p.x - 10);
    EXPECT_DOUBLE_EQ(main.sent[0].values[1], p.y - 10);
    EXPECT_EQ(frame.Count(WM_CURSORMOVED), 2);
    // Adding: a vertical line for style 2 at x, a horizontal for 1 at y.
    EXPECT_EQ(view->Send(WM_HINTLINEDOWN, 2, at), 1);
    EXPECT_EQ(view->Send(WM_HINTLINEDOWN, 1, at), 1);
    // The second argument picks the direction: 0 for the vertical lines, which keep an x, and 1
    // for the horizontal ones, which keep a y.
    EXPECT_DOUBLE_EQ(doc->m_HintLineSet.GetHintLinePos(0, 0), p.x);
    EXPECT_DOUBLE_EQ(doc->m_HintLineSet.GetHintLinePos(0, 1), p.y);
    // Shown after the repaint that adding made: dotted blue across the window.
    int blue = 0;
    for (int x = 0; x < kViewW; ++x)
        blue += view->At(x, Pixel(p).y) == RGB(0, 0, 255);
    EXPECT_GT(blue, kViewW / 4);
}

// Rounding is what makes this case hard. A left side at 100.4 rounds to 100 and a width of 60.2 to
// 60, which ends at 160, yet the right side at 160.6 is drawn at 161. If the rebuilt part stopped
// at 160, that side would be missing after the element leaves the selection.
TEST_F(ShowViewTest, ThePartRebuiltForAnElementLeavingTheSelectionHoldsItsWholeOutline) {
    // Sides in window pixels, inside the page (its frame from 20 down). The rounded width of the first three
    // ends the element's rectangle one pixel before its rounded far side; the others end where it does.
    const struct {
        double left, right, top, bottom;
    } cases[] = {
        {100.4, 160.6, 30.2, 60.2},   {100.3, 160.7, 70.1, 100.1},  {100.2, 160.2, 110.4, 140.6},
        {100.6, 160.6, 150.6, 180.6}, {100.0, 160.0, 190.0, 220.0}, {99.6, 160.4, 230.3, 260.3},
    };
    const CDPoint o = view->GetClientOrg();
    // Turns the window pixels of the table into page millimetres, so that the fractions of a pixel
    // survive into the element's coordinates.
    const double perPixel = 1 / (view->GetScale() * kPxPerMm);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << " " << c.right << " " << c.top << " " << c.bottom);
        const int id = AddRect(o.x + c.left * perPixel, o.y + c.top * perPixel, o.x + c.right * perPixel,
                               o.y + c.bottom * perPixel);
        ASSERT_EQ(doc->m_drawBook.AppendNewSelEleID(id), 1);
        // The element must be drawn as selected first; otherwise the partial rebuild would have
        // nothing to bring over into the background.
        view->Repaint();
        EXPECT_EQ(UnselectedPartDiffers(), 0);
    }
}

// The wide rectangle runs from 60 to 200 across a part from 100 to 160 and so crosses its left and
// right edges; the tall one from 60 to 180 crosses the top and bottom. Clipping must cut these
// outlines without shifting or doubling a pixel at the edge.
TEST_F(ShowViewTest, OutlinesCrossingThePartRebuiltForAnElementKeepTheirPixelsAtItsEdges) {
    // Window pixels: the element that leaves the selection, then a wide and a tall rectangle
    // whose sides run out of its part on all four sides, one at a time.
    const struct {
        double left, top, right, bottom;
    } selected = {100, 100, 160, 140}, crossing[] = {{60, 110, 200, 130}, {120, 60, 140, 180}};
    const CDPoint o = view->GetClientOrg();
    const double perPixel = 1 / (view->GetScale() * kPxPerMm);
    auto add = [&](const auto& r) {
        return AddRect(o.x + r.left * perPixel, o.y + r.top * perPixel, o.x + r.right * perPixel,
                       o.y + r.bottom * perPixel);
    };
    for (const auto& c : crossing) {
        SCOPED_TRACE(testing::Message() << c.left << " " << c.top << " " << c.right << " " << c.bottom);
        const int other = add(c), id = add(selected);
        ASSERT_EQ(doc->m_drawBook.AppendNewSelEleID(id), 1);
        view->Repaint();
        EXPECT_EQ(UnselectedPartDiffers(), 0);
        // Both are removed so that the next crossing rectangle meets the selected one alone.
        doc->m_drawBook.RemoveEle(id);
        doc->m_drawBook.RemoveEle(other);
    }
}

// A view drawn with a grid, elements selected and not, guide lines and the origin mark.
class ScrollTest : public ShowViewTest {
protected:
    // At scale 2.5 a millimetre is 10 pixels, so the window shows 40 x 30 millimetres of the page
    // around (40, 30). The rectangles run diagonally over the page, so some are visible, some lie
    // outside, and one reaches over the window's right edge.
    void SetUp() override {
        ShowViewTest::SetUp();
        doc->m_bShowGrid = 1;
        doc->m_BackGrid.rgb = RGB(0, 128, 0);
        doc->m_BackGrid.vSpacing = doc->m_BackGrid.hSpacing = 7.5;
        doc->m_BackGrid.originX = 3.3;
        doc->m_BackGrid.originY = 1.1;
        doc->m_bShowOrg = 1;
        doc->m_UserOrg = CDPoint(20, 15);
        doc->m_HintLineSet.AddNewHintLine(33.3, 1);
        doc->m_HintLineSet.AddNewHintLine(47.7, 0);
        for (int i = 0; i < 8; ++i)
            AddRect(2 + 9 * i, 4 + 6 * i, 10 + 9 * i, 9 + 6 * i);
        ASSERT_EQ(doc->m_drawBook.AppendNewSelEleID(2), 1);
        ASSERT_EQ(doc->m_drawBook.AppendNewSelEleID(5), 1);
        view->ResetbyPointFix(CDPoint(40, 30), 2.5);
    }
    // The scroll message for a new origin x, given as position and range.
    void ScrollX(int position, int range = 10000) { view->Send(WM_VIEWHSCROLL, position, range); }
    void ScrollY(int position, int range = 10000) { view->Send(WM_VIEWVSCROLL, position, range); }
    // The scroll range covers the page side plus a margin at both ends, and position 0 is the
    // start of the first margin. For example, a margin of 20 pixels is 2 millimetres at scale 2.5,
    // so x = 23 on a side of 80 gives (23 + 2) / 84 * 10000 = 2976.
    int PositionOf(double x, double side, int margin, int range = 10000) {
        const double total = side + view->m_DrawOutput.DPtoLP(2 * margin);
        return int(std::lround((x + view->m_DrawOutput.DPtoLP(margin)) / total * range));
    }
};

TEST_F(ScrollTest, AShortScrollShiftsTheBitmapsAndEqualsAFullRepaint) {
    struct Case {
        bool horizontal;
        double by; // page millimetres
    } cases[] = {{true, 3.0}, {true, -5.1}, {false, 2.2}, {false, -4.4}, {true, 0.07}};
    // The last case moves by 0.07 millimetres, which is 0.7 of a pixel, to cover a scroll about as
    // small as a single pixel.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.by);
        // A mark in the background bitmap that no repaint makes: it moves with a shift.
        {
            CDC mem;
            mem.CreateCompatibleDC(nullptr);
            CBitmap* old = mem.SelectObject(view->m_pUnSlctBmp);
            mem.SetPixel(200, 150, RGB(255, 0, 255));
            // GDI lets a bitmap be selected into one DC at a time, so it must be released here
            // before the view can select it for the scroll.
            mem.SelectObject(old);
        }
        const CDPoint o = view->GetClientOrg();
        const double target = (c.horizontal ? o.x : o.y) + c.by;
        if (c.horizontal)
            ScrollX(PositionOf(target, 80, view->m_nHMargin));
        else
            ScrollY(PositionOf(target, 60, view->m_nVMargin));
        const CDPoint now = view->GetClientOrg();
        const double moved = c.horizontal ? now.x - o.x : now.y - o.y;
        // The picture moves against the origin: when the origin goes 3 millimetres to the right,
        // the content goes 30 pixels to the left and k is -30.
        const int k = int(std::lround(-moved * view->GetScale() * kPxPerMm));
        EXPECT_NEAR(std::fabs(moved), std::fabs(c.by), 1 / (view->GetScale() * kPxPerMm) + 0.01);
        // The window as drawn after the shift, mark aside.
        auto shifted = view->Pixels();
        const int mx = 200 + (c.horizontal ? k : 0), my = 150 + (c.horizontal ? 0 : k);
        if (k != 0) {
            // The mark found k pixels further on proves that the bitmap was shifted; a full
            // rebuild would have wiped it out.
            ASSERT_EQ(view->At(mx, my), RGB(255, 0, 255));
        }
        view->Repaint();
        auto full = view->Pixels();
        // The repaint has no mark, so that one pixel is taken from it before the comparison.
        shifted[size_t(my) * kViewW + size_t(mx)] = full[size_t(my) * kViewW + size_t(mx)];
        int differ = 0;
        for (size_t i = 0; i < full.size(); ++i)
            if (shifted[i] != full[i] && differ++ < 8)
                ADD_FAILURE() << "pixel " << i % kViewW << "," << i / kViewW << " k=" << k << " " << std::hex
                              << shifted[i] << " vs " << full[i];
        EXPECT_EQ(differ, 0);
    }
}

// Guards the scroll comparison: with an empty selection bitmap that test could pass without
// shifting a selected element.
TEST_F(ScrollTest, SelectedElementsAreInTheSelectionBitmap) {
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap* old = mem.SelectObject(view->m_pSlctBmp);
    int marked = 0;
    for (int y = 0; y < kViewH; ++y)
        for (int x = 0; x < kViewW; ++x)
            marked += mem.GetPixel(x, y) != kWhite;
    mem.SelectObject(old);
    EXPECT_GT(marked, 100) << doc->m_drawBook.GetSelEleNumbers();
}

TEST_F(ScrollTest, AScrollBeyondTheWindowRepaintsEverything) {
    const CDPoint o = view->GetClientOrg();
    // 60 millimetres are 600 pixels, more than the window's 400, so no part of the old picture can
    // be reused.
    ScrollX(PositionOf(o.x + 60, 80, view->m_nHMargin));
    EXPECT_NEAR(view->GetClientOrg().x, o.x + 60, 0.05);
    const auto after = view->Pixels();
    view->Repaint();
    EXPECT_EQ(view->Pixels(), after);
    const int sent = frame.Count(WM_RULERRESET);
    ScrollX(0, 0); // no range: nothing
    EXPECT_EQ(frame.Count(WM_RULERRESET), sent);
}

// Two failures with different outcomes. Without a memory DC, the old bitmaps, the origin and the
// window stay as they are. When the bitmaps themselves cannot be made for a larger window, the old
// ones are given up and both pointers become null.
TEST_F(ScrollTest, BitmapsThatCannotBeMadeShowTheMessageAndChangeNothing) {
    platform::ui::MessageBoxRecorder boxes;
    const auto pixels = view->Pixels();
    CBitmap* background = view->m_pUnSlctBmp;
    CBitmap* selection = view->m_pSlctBmp;
    view->failMemDC = true;
    view->OnUpdate(nullptr, 0, nullptr);
    const CDPoint origin = view->GetClientOrg();
    ScrollX(PositionOf(origin.x + 2, 80, view->m_nHMargin));
    EXPECT_GE(boxes.Count(), 2u);
    EXPECT_EQ(view->GetClientOrg().x, origin.x);
    EXPECT_EQ(view->Pixels(), pixels);
    for (const auto& r : boxes.Records())
        EXPECT_STREQ(r.text, "Create memDC Fails");
    EXPECT_EQ(view->m_pUnSlctBmp, background);
    EXPECT_EQ(view->m_pSlctBmp, selection);
    view->failMemDC = false;
    // A window grown past the bitmaps needs new ones, which cannot be made.
    view->failBitmaps = true;
    view->MoveWindow(kRuler, kRuler, kViewW + 10, kViewH, FALSE);
    const size_t before = boxes.Count();
    view->OnUpdate(nullptr, 0, nullptr);
    // One message for each of the two bitmaps.
    EXPECT_EQ(boxes.Count(), before + 2);
    EXPECT_EQ(view->m_pUnSlctBmp, nullptr);
    EXPECT_EQ(view->m_pSlctBmp, nullptr);
}

TEST_F(ShowViewTest, TheMainWindowIsAskedForColourAndAttributesAndToldTheSelection) {
    EXPECT_EQ(view->GetCurColor(), main.colour);
    const tagELEATTRIBUTE attr = view->GetCurEleAttribute();
    EXPECT_EQ(attr.colorIndex, main.colourIndex);
    EXPECT_EQ(attr.reserved, 0);
    EXPECT_EQ(attr.lineWidth, main.lineWidth);
    // Handles keep a size of 7 pixels on the screen, so in page millimetres they shrink as the
    // scale grows.
    EXPECT_NEAR(view->GetHandleSize(), 7 / (view->GetScale() * kPxPerMm), 1e-12);
    // Nothing selected: the bar is cleared; a graph element: its record is sent.
    view->ResetParas(doc.get());
    // The queries for colour and attributes above are not in this list, so its first entry comes
    // from ResetParas.
    ASSERT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(main.sent[0].message, UINT(WM_SETGRAPHPARABAR));
    EXPECT_EQ(main.sent[0].values[0], 0);
    const int id = AddRect(10, 10, 20, 20);
    ASSERT_EQ(doc->m_drawBook.AppendNewSelEleID(id), 1);
    view->ResetParas(doc.get());
    ASSERT_EQ(main.sent.size(), 2u);
    EXPECT_EQ(main.sent[1].message, UINT(WM_SETGRAPHPARABAR));
    EXPECT_EQ(main.sent[1].values[0], 1);
}

TEST_F(ShowViewTest, TheOutputViewDrawsNoContentButKeepsTheMapping) {
    COutputShowView out;
    doc->AddView(&out);
    // Same place and size as the first view, so the fit must give the same scale, and Pixel can be
    // used for both.
    out.CreateEx(0, nullptr, "out", WS_CHILD | WS_VISIBLE, kRuler, kRuler, kViewW, kViewH, frame.m_hWnd,
                 nullptr);
    AddRect(10, 10, 70, 50);
    out.OnInitialUpdate();
    EXPECT_EQ(out.GetScale(), view->GetScale());
    EXPECT_EQ(out.GetDocument(), doc.get());
    CClientDC dc(&out);
    dc.FillSolidRect(0, 0, kViewW, kViewH, kWhite);
    out.OnDraw(&dc);
    // A point on the left side of the rectangle, where an ordinary view would draw the outline
    // over the white fill.
    EXPECT_EQ(dc.GetPixel(Pixel(CDPoint(10, 30)).x, Pixel(CDPoint(10, 30)).y), kWhite);
    out.DestroyWindow();
}

} // namespace
