// The surface projection dialogs and the 3D view's rotation and view-angle dialogs, driven
// through the modal test hook: the records they fill, their spins, the previews drawn against
// plain calls, and the messages they send to a recording view.
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "commonui/dialogs/projectiondialogs.h"
#include "commonui/dialogs/tests/editdlgtest.h"
#include "commonui/dialogs/tests/pictures.h"
#include "commonui/dialogs/tests/unitfolder.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"

using namespace editdlgtest;

namespace {

// The 36 bytes of a record made by hand at the documented offsets.
std::vector<unsigned char> Bytes(int kind, double d4, double d12, double d20, double d28) {
    // 36 is 4 bytes of kind and four doubles of 8. The first double starts at offset 4, which is
    // not aligned for a double, so the values are copied in with memcpy rather than assigned
    // through pointers.
    std::vector<unsigned char> b(36, 0);
    const std::int32_t k = kind;
    std::memcpy(b.data(), &k, 4);
    std::memcpy(b.data() + 4, &d4, 8);
    std::memcpy(b.data() + 12, &d12, 8);
    std::memcpy(b.data() + 20, &d20, 8);
    std::memcpy(b.data() + 28, &d28, 8);
    return b;
}

// The record's own memory, byte for byte. Comparing it with the hand-made bytes checks the offsets
// of the fields as well as their values.
std::vector<unsigned char> Bytes(const tagTRANSCOMPLEXPARA& p) {
    const auto* c = reinterpret_cast<const unsigned char*>(&p);
    return std::vector<unsigned char>(c, c + 36);
}

using dlgpictures::Differences;
using dlgpictures::Draw;

// The frame in the pen with a white inside, as the preview starts.
void PlainFrame(CDC& dc, const RECT& r) {
    // The old brush is put back at the end, so what the caller draws next does not depend on this
    // helper.
    CGdiObject* old = dc.SelectStockObject(WHITE_BRUSH);
    dc.Rectangle(&r);
    dc.SelectObject(old);
}

// Adds any rectangle as one ring, not just a square; equal corners are allowed and give a ring of
// no size.
void Square(CRingArray& rings, double l, double t, double r, double b) {
    rings.Add(CDRect(l, t, r, b), nullptr);
}

// A view that records the angles the dialogs send.
class RecordingView : public CWnd {
public:
    // One entry for each message, in the order of arrival. Tests compare the number of entries
    // too, so a message too many or too few shows.
    std::vector<C3DDPoint> rotations;
    std::vector<float> angles;
    // wParam is a pointer to the sender's value, so the value is copied during the message and the
    // pointer is not kept.
    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
        if (m == WM_CORROTATE) rotations.push_back(*reinterpret_cast<const C3DDPoint*>(wp));
        if (m == WM_VIEWANGLECHANGE) angles.push_back(*reinterpret_cast<const float*>(wp));
        return CWnd::WindowProc(m, wp, lp);
    }
};

// Gives each test a real window for the dialogs to send their angles to. It is created without
// WS_VISIBLE, and it outlives every dialog of the test because it is destroyed only in TearDown.
class ProjectionDialogs : public UnitFolder {
protected:
    void SetUp() override {
        UnitFolder::SetUp();
        ASSERT_TRUE(view.CreateEx(0, nullptr, "view", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
    }
    void TearDown() override {
        // The reverse of SetUp: the window goes first, then what the base class set up.
        view.DestroyWindow();
        UnitFolder::TearDown();
    }
    RecordingView view;
};

// Each row types its texts into a fresh dialog, presses OK and compares the whole record. 12.5 and
// 45.5 are exact in binary and would survive a float unchanged, while 90.126 and 60.004 are not,
// so rounding those to float would change the bytes and fail the row.
TEST_F(ProjectionDialogs, EachDialogFillsItsRecordFromTheTypedValues) {
    struct Row {
        const char* what;
        // All four dialogs are handled through the cylinder dialog's pointer, so asking for the
        // record has to reach the version belonging to the actual dialog; the kinds 0 to 3 in the
        // expected bytes show that it does.
        std::function<std::unique_ptr<CDlgTransCyliner>()> make;
        std::vector<std::pair<int, const char*>> typed;
        std::vector<unsigned char> want;
    } rows[] = {
        {"cylinder",
         [] { return std::make_unique<CDlgTransCyliner>(); },
         {{IDC_TC_RADIUS, "12.5"}, {IDC_TC_HEIGHT, "30"}, {IDC_TC_ANGLE, "90.126"}},
         Bytes(0, 12.5, 30, 90.126, 0)},
        {"cone",
         [] { return std::make_unique<CDlgTransYT>(); },
         {{IDC_TC_RADIUS, "40"}, {IDC_TC_HEIGHT, "25"}, {IDC_TC_ANGLE, "180"}, {IDC_TC_ANGLE2, "60.004"}},
         Bytes(1, 40, 25, 180, 60.004)},
        // The ball's longitude span is taken as typed; its latitude span is a float.
        {"ball",
         [] { return std::make_unique<CDlgTransBall>(); },
         {{IDC_TC_RADIUS, "20"}, {IDC_TC_LATITUDE, "45.5"}, {IDC_TC_ANGLE, "90.126"}},
         Bytes(2, 20, 45.5, 90.126, 0)},
        {"ring",
         [] { return std::make_unique<CDlgTransRing>(); },
         {{IDC_TC_ANGLE, "10"}, {IDC_TC_ANGLE2, "170"}, {IDC_TC_RADIUS, "50"}, {IDC_TC_HEIGHT, "30"}},
         Bytes(3, 10, 170, 50, 30)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto dlg = r.make();
        for (const auto& [id, text] : r.typed)
            hook->SetText(id, text);
        // The hook's steps are queued before the dialog exists and run in this order once DoModal
        // has opened it.
        hook->Press(IDOK);
        ASSERT_EQ(dlg->DoModal(), IDOK);
        // Deliberately without initial values: the call has to write every byte compared,
        // including the doubles a kind has no use for, which are expected to be 0.
        tagTRANSCOMPLEXPARA para;
        dlg->GetDstTransComplexPara(para);
        EXPECT_EQ(Bytes(para), r.want);
    }
}

// OK stores the check box in m_bReverse, but the members keep start 15 and end 200. Only the
// record has them exchanged, as 200 and 15.
TEST_F(ProjectionDialogs, RingReverseSwapsTheAnglesInTheRecordOnly) {
    CDlgTransRing dlg;
    dlg.m_dAngle = 15;
    dlg.m_dEndAngle = 200;
    dlg.m_fRadius = 60;
    dlg.m_fHeight = 20;
    hook->SetCheck(IDC_TC_REVERSE, 1);
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_bReverse, 1);
    EXPECT_EQ(dlg.m_dAngle, 15);
    tagTRANSCOMPLEXPARA para;
    dlg.GetDstTransComplexPara(para);
    EXPECT_EQ(Bytes(para), Bytes(3, 200, 15, 60, 20));
    // Clearing the flag and asking again gives 15 and 200, so the record is built anew from the
    // members at each call.
    dlg.m_bReverse = 0;
    dlg.GetDstTransComplexPara(para);
    EXPECT_EQ(Bytes(para), Bytes(3, 15, 200, 60, 20));
}

// The delta is subtracted from the typed value: 10 with -1 gives 11, and 0.25 with 2 gives -1.75.
// The surface angle has a special case: a result below 0 becomes 1, so 0 and 0.5 stepped down by 1
// both give 1, while 1 stepped down gives exactly 0 and is kept. The other fields go negative
// freely.
TEST_F(ProjectionDialogs, SpinsStepTheirValues) {
    struct Row {
        const char* what;
        std::function<std::unique_ptr<CDlgTransCyliner>()> make;
        int edit, spin;
        const char* start;
        int delta;
        const char* shown;
    } rows[] = {
        {"angle spun below 0 gives 1", [] { return std::make_unique<CDlgTransCyliner>(); }, IDC_TC_ANGLE,
         IDC_TC_SPIN_ANGLE, "0", 1, "1"},
        {"angle 0.5 down by one gives 1", [] { return std::make_unique<CDlgTransRing>(); }, IDC_TC_ANGLE,
         IDC_TC_SPIN_ANGLE, "0.5", 1, "1"},
        {"angle reaching 0 stays 0", [] { return std::make_unique<CDlgTransCyliner>(); }, IDC_TC_ANGLE,
         IDC_TC_SPIN_ANGLE, "1", 1, "0"},
        {"angle up", [] { return std::make_unique<CDlgTransYT>(); }, IDC_TC_ANGLE, IDC_TC_SPIN_ANGLE, "10",
         -1, "11"},
        {"top angle has no floor", [] { return std::make_unique<CDlgTransYT>(); }, IDC_TC_ANGLE2,
         IDC_TC_SPIN_ANGLE2, "0", 1, "-1"},
        {"end angle has no floor", [] { return std::make_unique<CDlgTransRing>(); }, IDC_TC_ANGLE2,
         IDC_TC_SPIN_ANGLE2, "0.25", 2, "-1.75"},
        {"latitude has no floor", [] { return std::make_unique<CDlgTransBall>(); }, IDC_TC_LATITUDE,
         IDC_TC_SPIN_LATITUDE, "0", 3, "-3"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto dlg = r.make();
        std::string shown;
        hook->SetText(r.edit, r.start);
        // The text is read while the dialog is open, since its controls are gone once DoModal
        // returns. The captured locals stay alive because DoModal ends within the same pass of the
        // loop.
        hook->Call([&](HWND d) {
            Spin(d, r.spin, r.delta);
            shown = TextOf(d, r.edit);
        });
        hook->Press(IDCANCEL);
        ASSERT_EQ(dlg->DoModal(), IDCANCEL);
        EXPECT_EQ(shown, r.shown);
    }
}

// The source has a ring, so a preview that went ahead would leave a ring in m_DstRings. Zero rings
// afterwards means that the unreadable radius stopped the work before anything was computed.
TEST_F(ProjectionDialogs, BadTextGivesTheNumberMessageAndNoPreview) {
    CDlgTransCyliner dlg;
    Square(dlg.m_SrcRings, 0, 0, 20, 10);
    hook->SetText(IDC_TC_RADIUS, "abc");
    hook->Press(IDC_TC_PREVIEW);
    // Answers the message box raised by the press before it; the steps after it run only once that
    // box is closed.
    hook->AnswerBox(IDOK);
    hook->SetText(IDC_TC_RADIUS, "10");
    hook->Press(IDCANCEL);
    ASSERT_EQ(dlg.DoModal(), IDCANCEL);
    // Exactly one box: neither correcting the text nor cancelling raises another.
    ASSERT_EQ(hook->Boxes().size(), 1u);
    EXPECT_EQ(dlg.m_DstRings.GetRingNumbers(), 0);
}

// The preview is the source projected by the record of the values typed, recomputed by the
// button and by every vertical scroll the dialog gets.
TEST_F(ProjectionDialogs, PreviewProjectsTheSourceByTheTypedValues) {
    // Builds the same source afresh and projects it with a direct call. The record is copied first
    // because ChangeComplex takes a pointer to a record it could write to.
    auto expected = [](const tagTRANSCOMPLEXPARA& p) {
        auto rings = std::make_unique<CRingArray>();
        Square(*rings, 0, 0, 20, 10);
        tagTRANSCOMPLEXPARA q = p;
        rings->ChangeComplex(&q);
        return rings;
    };
    // Equal means the same number of rings, the same number of figures in each, and figures
    // identical byte for byte. There is no tolerance, so both sides have to go through the same
    // arithmetic with the same values.
    auto same = [](const CRingArray& a, const CRingArray& b) {
        if (a.GetRingNumbers() != b.GetRingNumbers()) return false;
        for (int i = 0; i < a.GetRingNumbers(); ++i) {
            if (a.GetRingFigureNumber(i) != b.GetRingFigureNumber(i)) return false;
            for (int k = 0; k < a.GetRingFigureNumber(i); ++k) {
                const tagFIGURE fa = a.GetFigure(i, k), fb = b.GetFigure(i, k);
                if (std::memcmp(&fa, &fb, sizeof(tagFIGURE)) != 0) return false;
            }
        }
        return true;
    };
    CDlgTransCyliner dlg;
    Square(dlg.m_SrcRings, 0, 0, 20, 10);
    dlg.m_fRadius = 10;
    dlg.m_fHeight = 10;
    dlg.m_dAngle = 90;
    // Works without an open window, from the values in the members.
    dlg.ComputePreview();
    // Zeroed first, so the last double, which is not set below, is 0 as in the dialog's own
    // cylinder record.
    tagTRANSCOMPLEXPARA p{};
    p.nType = 0;
    p.d4 = 10;
    p.d12 = 10;
    p.d20 = 90;
    EXPECT_TRUE(same(dlg.m_DstRings, *expected(p)));
    // Guards the other comparisons: if the projection changed nothing, they could pass without
    // proving anything.
    EXPECT_FALSE(same(dlg.m_DstRings, dlg.m_SrcRings));
    bool afterButton = false, afterScroll = false;
    hook->SetText(IDC_TC_ANGLE, "120");
    hook->Press(IDC_TC_PREVIEW);
    hook->Call([&](HWND) {
        // p is carried from step to step: here the angle becomes 120, and the scroll step below
        // keeps that 120 and changes the radius to 8.
        p.d20 = 120;
        afterButton = same(dlg.m_DstRings, *expected(p));
    });
    hook->SetText(IDC_TC_RADIUS, "8");
    // The new radius is only typed, with no button pressed, so the scroll message alone has to
    // read the controls and recompute. The message names no scroll bar, its lParam being 0.
    hook->Call([&](HWND d) {
        ::SendMessage(d, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
        p.d4 = 8;
        afterScroll = same(dlg.m_DstRings, *expected(p));
    });
    hook->Press(IDCANCEL);
    ASSERT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(afterButton);
    EXPECT_TRUE(afterScroll);
}

TEST(DrawProjectionRings, RingsScaledAndCentredInTheBoxAndOnlyTheFrameForAFlatBox) {
    CRingArray rings;
    Square(rings, 10, 5, 30, 15);
    const CRect rect(0, 0, 100, 60);
    // Box 40 x 20 in 100 x 60: scale min(2.5, 3) = 2.5; the box centre (20, 10) goes to the
    // control centre (50, 30), offsets truncated toward zero: x = 50 -+ 25, y = 30 -+ trunc(12.5).
    const QImage got = Draw(100, 60, [&](CDC& dc) {
        // The pen lives only as long as this lambda, so a stock pen is selected at the end and the
        // DC does not keep a pen that is already destroyed.
        CPen blue(PS_SOLID, 1, RGB(0, 0, 255));
        dc.SelectObject(&blue);
        DrawProjectionRings(&dc, rect, rings, CDRect(0, 0, 40, 20));
        dc.SelectStockObject(BLACK_PEN);
    });
    const QImage want = Draw(100, 60, [&](CDC& dc) {
        CPen blue(PS_SOLID, 1, RGB(0, 0, 255));
        dc.SelectObject(&blue);
        PlainFrame(dc, rect);
        // The ring's corners (10, 5) and (30, 15) lie 10 and 5 from the box centre, which is 25
        // and 12.5 after scaling. Truncation makes that 12 on both sides, giving 18 and 42;
        // rounding down would give 17 and 42. The first point is repeated to close the outline.
        const POINT pts[] = {{25, 18}, {75, 18}, {75, 42}, {25, 42}, {25, 18}};
        dc.Polyline(pts, 5);
        dc.SelectStockObject(BLACK_PEN);
    });
    EXPECT_EQ(Differences(got, want), 0);
    // Checks on fixed pixels, since two pictures that were both left empty would also have no
    // differences.
    EXPECT_EQ(got.pixel(50, 18), qRgb(0, 0, 255));
    EXPECT_EQ(got.pixel(50, 30), qRgb(255, 255, 255)); // not filled
    // A box of no width or no height (or none at all) draws only the frame.
    const QImage frame = Draw(100, 60, [&](CDC& dc) { PlainFrame(dc, rect); });
    // A width of 0.00001 is not zero but still counts as flat. The NaN box needs a case of its own
    // because every ordered comparison with NaN is false, so a plain test for a small width would
    // let it through.
    for (const CDRect& box : {CDRect(10, 5, 10, 15), CDRect(10, 5, 30, 5), CDRect(0, 0, 0.00001, 20),
                              CDRect(0, 0, std::nan(""), 20)}) {
        const QImage flat = Draw(100, 60, [&](CDC& dc) { DrawProjectionRings(&dc, rect, rings, box); });
        EXPECT_EQ(Differences(flat, frame), 0) << box.right << " " << box.bottom;
    }
}

// The two controls share the union of both boxes: source black, result blue.
TEST_F(ProjectionDialogs, TheControlsDrawSourceInBlackAndResultInBlueOnOneScale) {
    // The two figures lie apart, so neither box alone equals the shared one: source 0 to 20 by 0
    // to 10, result 40 to 60 by 20 to 30, union 0 to 60 by 0 to 30.
    CDlgTransCyliner dlg;
    Square(dlg.m_SrcRings, 0, 0, 20, 10);
    Square(dlg.m_DstRings, 40, 20, 60, 30);
    const CDRect box = dlg.PreviewBox();
    EXPECT_NEAR(box.left, 0, 1e-4);
    EXPECT_NEAR(box.top, 0, 1e-4);
    EXPECT_NEAR(box.right, 60, 1e-4);
    EXPECT_NEAR(box.bottom, 30, 1e-4);
    std::set<QRgb> source, result;
    hook->Call([&](HWND d) {
        for (auto [id, out] : {std::pair{IDC_TC_SOURCE, &source}, std::pair{IDC_TC_RESULT, &result}}) {
            CWnd* w = CWnd::FromHandle(::GetDlgItem(d, id));
            // Invalidating and updating makes the control paint at once, so the surface read below
            // holds the current drawing.
            w->Invalidate();
            w->UpdateWindow();
            const QImage* s = w->GetSurface();
            for (int y = 0; y < s->height(); ++y)
                for (int x = 0; x < s->width(); ++x)
                    out->insert(s->pixel(x, y) & 0xFFFFFF);
        }
    });
    hook->Press(IDCANCEL);
    ASSERT_EQ(dlg.DoModal(), IDCANCEL);
    // Exactly two colours in each control, frame included. A pixel left unpainted in some other
    // colour, or one blended at an edge, would add a third and fail.
    EXPECT_EQ(source, (std::set<QRgb>{0x000000, 0xFFFFFF}));
    EXPECT_EQ(result, (std::set<QRgb>{0x0000FF, 0xFFFFFF}));
}

// A source of no size previews as the two frames and nothing inside; a flat line projects to
// finite points (it bends on the surface) and draws.
TEST_F(ProjectionDialogs, AZeroSizeSourceDrawsOnlyTheFrames) {
    // The first pass uses a single point, a rectangle whose corners are all (5, 5); the second
    // uses a line from (0, 5) to (20, 5), which has width but no height.
    for (int flat : {0, 1}) {
        SCOPED_TRACE(flat ? "a flat line" : "a point");
        CDlgTransCyliner dlg;
        if (flat) {
            CArray<CDPoint, CDPoint> pts;
            pts.Add(CDPoint(0, 5));
            pts.Add(CDPoint(20, 5));
            dlg.m_SrcRings.AddNewRing(pts);
        } else {
            Square(dlg.m_SrcRings, 5, 5, 5, 5);
        }
        dlg.m_fRadius = 10;
        dlg.m_fHeight = 10;
        dlg.m_dAngle = 90;
        // Starting at -1 makes the check for a frame fail if the step that counts the pixels never
        // ran.
        int inside = -1, frame = -1;
        hook->Press(IDC_TC_PREVIEW);
        hook->Call([&](HWND d) {
            inside = frame = 0;
            for (int id : {IDC_TC_SOURCE, IDC_TC_RESULT}) {
                CWnd* w = CWnd::FromHandle(::GetDlgItem(d, id));
                w->Invalidate();
                w->UpdateWindow();
                const QImage* s = w->GetSurface();
                for (int y = 0; y < s->height(); ++y)
                    for (int x = 0; x < s->width(); ++x) {
                        // The outermost row or column on each side is the frame; every other pixel
                        // is inside, where a non-white one means that something was drawn.
                        const bool edge = x == 0 || y == 0 || x == s->width() - 1 || y == s->height() - 1;
                        const bool white = (s->pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
                        if (edge)
                            frame += !white;
                        else
                            inside += !white;
                    }
            }
        });
        hook->Press(IDOK);
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_GT(frame, 0);
        if (flat) {
            // The line's box may be flat for the source, but together with the bent result it has
            // to have a finite size, and something is drawn inside.
            const CDRect box = dlg.PreviewBox();
            EXPECT_TRUE(std::isfinite(box.Width()) && std::isfinite(box.Height()));
            EXPECT_GT(inside, 0);
        } else {
            // For the point there is no size to scale by, so the controls stay white inside the
            // frame, and the projected ring has no width either.
            EXPECT_EQ(inside, 0);
            EXPECT_EQ(dlg.m_DstRings.GetOutRect().Width(), 0);
        }
    }
}

// The rows run in order on one dialog, so each starts from the angles the row before it left. A
// page is 10: 20 goes to 10 and then to 0, and 355 plus 10 is held at 360. The first row gives 11
// and not 11.7, because the step starts from the bar's whole position 10, not from the angle 10.7.
TEST_F(ProjectionDialogs, HandRotationScrollsSetTheAngleAndSendAllThree) {
    struct Row {
        const char* what;
        int bar;
        UINT code, pos;
        // All three angles, since each message carries them all and not just the one whose bar
        // moved.
        C3DDPoint want;
    } rows[] = {
        {"line right", IDC_RH_BAR_X, SB_LINERIGHT, 0, {11, 20, 355}},
        {"page left", IDC_RH_BAR_Y, SB_PAGELEFT, 0, {11, 10, 355}},
        {"page left again", IDC_RH_BAR_Y, SB_PAGELEFT, 0, {11, 0, 355}},
        {"line left at 0 stays 0", IDC_RH_BAR_Y, SB_LINELEFT, 0, {11, 0, 355}},
        {"page right stops at 360", IDC_RH_BAR_Z, SB_PAGERIGHT, 0, {11, 0, 360}},
        {"left end", IDC_RH_BAR_Z, SB_LEFT, 0, {11, 0, 0}},
        {"right end", IDC_RH_BAR_X, SB_RIGHT, 0, {360, 0, 0}},
        {"thumb tracking", IDC_RH_BAR_Y, SB_THUMBTRACK, 123, {360, 123, 0}},
        {"thumb position", IDC_RH_BAR_Z, SB_THUMBPOSITION, 77, {360, 123, 77}},
        {"end of scroll keeps", IDC_RH_BAR_Z, SB_ENDSCROLL, 5, {360, 123, 77}},
    };
    CDlgRotateHand dlg;
    dlg.m_pView = &view;
    dlg.m_Angles = C3DDPoint(10.7, 20, 355);
    std::vector<std::string> shown;
    int startPos = -1;
    hook->Call([&](HWND d) {
        // Read before the scrolls, while the bar still shows the angle the dialog was opened with.
        startPos = int(::SendMessage(::GetDlgItem(d, IDC_RH_BAR_X), SBM_GETPOS, 0, 0));
        for (const Row& r : rows)
            ::SendMessage(d, WM_HSCROLL, MAKEWPARAM(r.code, r.pos), LPARAM(::GetDlgItem(d, r.bar)));
        shown = {TextOf(d, IDC_RH_X), TextOf(d, IDC_RH_Y), TextOf(d, IDC_RH_Z)};
    });
    hook->Press(IDCANCEL);
    ASSERT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(startPos, 10); // truncated
    // One message for each row, even where the angle stays the same, as for a line left at 0 or
    // the end of a scroll. It also has to hold before the loop below may index the records.
    ASSERT_EQ(view.rotations.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].what);
        EXPECT_EQ(view.rotations[i].x, rows[i].want.x);
        EXPECT_EQ(view.rotations[i].y, rows[i].want.y);
        EXPECT_EQ(view.rotations[i].z, rows[i].want.z);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"360", "123", "77"}));
}

// The first Apply has 400 in one box and is refused as a whole: one message box and nothing sent,
// though the other two angles are in range. The second has both limits, 0 and 360, which are
// accepted.
TEST_F(ProjectionDialogs, HandRotationApplySendsTypedAnglesAndRefusesOutOfRange) {
    CDlgRotateHand dlg;
    dlg.m_pView = &view;
    dlg.m_Angles = C3DDPoint(1, 2, 3);
    int barY = -1;
    hook->SetText(IDC_RH_Y, "400");
    hook->Press(IDC_RH_APPLY);
    hook->AnswerBox(IDOK);
    // Looked at between the two presses, so a message sent by the refused one cannot be mistaken
    // for the later one.
    hook->Call([&](HWND) { EXPECT_TRUE(view.rotations.empty()); });
    hook->SetText(IDC_RH_X, "0");
    hook->SetText(IDC_RH_Y, "360");
    hook->SetText(IDC_RH_Z, "45.5");
    hook->Press(IDC_RH_APPLY);
    hook->Call([&](HWND d) { barY = int(::SendMessage(::GetDlgItem(d, IDC_RH_BAR_Y), SBM_GETPOS, 0, 0)); });
    hook->Press(IDCANCEL);
    ASSERT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(hook->Boxes().size(), 1u);
    // The message has to name the upper limit.
    EXPECT_NE(hook->Boxes()[0].text.Find("360"), -1);
    ASSERT_EQ(view.rotations.size(), 1u);
    EXPECT_EQ(view.rotations[0].x, 0);
    EXPECT_EQ(view.rotations[0].y, 360);
    // A typed fraction is sent as it is, unlike a scrolled angle, which is whole.
    EXPECT_EQ(view.rotations[0].z, 45.5);
    // Apply also moves the bar to the typed angle.
    EXPECT_EQ(barY, 360);
}

// Starting at 180: -1 would give 181 and is held at 180, 1 gives 179, 200 would give -21 and is
// held at 0, and the last step stays there. All four steps send the angle, whether it changed or
// not.
TEST_F(ProjectionDialogs, ViewAngleSpinStaysInRangeAndStillSends) {
    CDlgViewDefine dlg;
    dlg.m_pView = &view;
    dlg.m_fAngle = 180;
    std::vector<std::string> shown;
    hook->Call([&](HWND d) {
        for (int delta : {-1, 1, 200, 1}) {
            Spin(d, IDC_VD_SPIN, delta);
            shown.push_back(TextOf(d, IDC_VD_ANGLE));
        }
    });
    hook->Press(IDCANCEL);
    ASSERT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(view.angles, (std::vector<float>{180, 179, 0, 0}));
    EXPECT_EQ(shown, (std::vector<std::string>{"180", "179", "0", "0"}));
}

// One dialog takes all the texts in turn. Those out of range and the one that is no number each
// raise a message box and send nothing; 180 and 0 show that both limits belong to the range.
TEST_F(ProjectionDialogs, ViewAngleApplySendsOnlyWithinRange) {
    CDlgViewDefine dlg;
    dlg.m_pView = &view;
    dlg.m_fAngle = 45;
    const struct {
        const char* text;
        bool sent;
    } rows[] = {{"180.5", false}, {"-1", false}, {"x", false}, {"180", true}, {"0", true}, {"30.5", true}};
    int boxes = 0;
    for (const auto& r : rows) {
        hook->SetText(IDC_VD_ANGLE, r.text);
        hook->Press(IDC_VD_APPLY);
        // An answer is queued just for the rows that raise a box, and the count is compared with
        // the boxes seen, so an accepted value that raised one would fail.
        if (!r.sent) hook->AnswerBox(IDOK), ++boxes;
    }
    hook->Press(IDCANCEL);
    ASSERT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(int(hook->Boxes().size()), boxes);
    // 30.5 is exact in a float, so comparing for equality is sound here.
    EXPECT_EQ(view.angles, (std::vector<float>{180, 0, 30.5f}));
}

} // namespace
