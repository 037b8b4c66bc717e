// The border picker and the colour page through the modal test hook; the record handed over
// against one built by hand at its byte offsets; the shape pictures and previews against
// drawings made with plain calls at coordinates worked out by hand.
#include <cstring>
#include <functional>
#include <string>

#include <QImage>
#include <gtest/gtest.h>

#include "commonui/dialogs/borderpickers.h"
#include "commonui/dialogs/tests/editdlgtest.h"
#include "commonui/dialogs/tests/pictures.h"
#include "commonui/dialogs/tests/unitfolder.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/propsheet.h"

using namespace editdlgtest;

namespace {

// An 84-byte border record edited at its offsets.
struct Record {
    // Zero-filled, so each byte that a test does not set is expected to be 0.
    std::string b = std::string(84, '\0');
    // Offsets count in bytes from the start of the record and are not checked: at + 4 must stay
    // within 84. Returning the record lets the writes be chained.
    Record& I32(size_t at, int32_t v) {
        std::memcpy(b.data() + at, &v, 4);
        return *this;
    }
    // memcpy is needed because the doubles sit at offsets such as 4 and 12, which are not
    // multiples of 8. The last one used, at 44, ends at 52.
    Record& F64(size_t at, double v) {
        std::memcpy(b.data() + at, &v, 8);
        return *this;
    }
};

// Copies the whole object byte by byte, so a field in the wrong place shows up as well as a wrong
// value. The assertion ties the struct to the length of Record.
std::string BytesOf(const tagBORDERPARA& r) {
    static_assert(sizeof(tagBORDERPARA) == 84);
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

// Clears the bytes between and after the fields too, since BytesOf compares them all.
tagBORDERPARA Zeroed() {
    tagBORDERPARA r;
    std::memset(&r, 0, sizeof r);
    return r;
}

class BorderPicker : public UnitFolder {};

// Shape 0 has no sizes at all, 1 and 7 take no height because the width sets it, and only 4, 5 and
// 6 have a parameter.
TEST_F(BorderPicker, EachShapeEnablesItsSizes) {
    // line width, height, width, parameter
    const bool on[11][4] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {1, 1, 1, 0}, {1, 1, 1, 0},
                            {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 0, 1, 0},
                            {1, 1, 1, 0}, {1, 1, 1, 0}, {1, 1, 1, 0}};
    // Each edit is paired with its spin, in the column order of the table above; both must be
    // enabled or disabled together.
    const int ids[4][2] = {{IDC_SB_LINEWIDTH, IDC_SB_SPIN_LINEWIDTH},
                           {IDC_SB_HEIGHT, IDC_SB_SPIN_HEIGHT},
                           {IDC_SB_WIDTH, IDC_SB_SPIN_WIDTH},
                           {IDC_SB_PARAM, IDC_SB_SPIN_PARAM}};
    CDlgSlctBorder dlg;
    // Set before DoModal to check that the initial shape already decides which controls are
    // enabled, before any item is picked.
    dlg.m_nShape = 3;
    bool atStart[4] = {};
    int count = 0;
    hook->Call([&](HWND d) {
        for (int k = 0; k < 4; ++k)
            atStart[k] = Enabled(d, ids[k][0]);
        count = int(::SendMessage(::GetDlgItem(d, IDC_SB_LIST), LB_GETCOUNT, 0, 0));
    });
    for (int shape = 0; shape < 11; ++shape) {
        hook->PickItem(IDC_SB_LIST, shape);
        // shape is captured by value because the step runs inside DoModal, after this loop has
        // ended. The tables can be captured by reference, as they live until the test returns.
        hook->Call([&, shape](HWND d) {
            for (int k = 0; k < 4; ++k)
                for (int id : ids[k])
                    EXPECT_EQ(Enabled(d, id), on[shape][k]) << "shape " << shape << " control " << id;
        });
    }
    hook->Press(IDCANCEL);
    ASSERT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(count, 11);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(atStart[k], on[3][k]) << k;
}

// The page only grows to hold the border, each side by itself: 80 x 30 on 50 x 100 gives 80 x 100.
// For the square the page is made square too, so 40 on 90 x 60 gives 90 x 90.
TEST_F(BorderPicker, TheRecordHandedOverMatchesOneBuiltByHand) {
    const struct {
        const char* what;
        int shape;
        const char *width, *height, *line, *param;
        double pageW, pageH; // the caller's page before
        double wantH, wantPageW, wantPageH;
    } rows[] = {
        {"circle takes the width as height", 1, "40", "25", "0.5", "0", 10, 10, 40, 40, 40},
        {"square on a larger page", 7, "40", "25", "0", "0", 90, 60, 40, 90, 90},
        {"rectangle grows a smaller page", 3, "80", "30", "1.5", "0", 50, 100, 30, 80, 100},
        {"rounded rectangle keeps a larger page", 4, "50", "30", "0", "12", 300, 200, 30, 300, 200},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        CDlgSlctBorder dlg;
        hook->PickItem(IDC_SB_LIST, r.shape);
        hook->SetText(IDC_SB_WIDTH, r.width);
        hook->SetText(IDC_SB_HEIGHT, r.height);
        hook->SetText(IDC_SB_LINEWIDTH, r.line);
        hook->SetText(IDC_SB_PARAM, r.param);
        hook->Press(IDOK);
        ASSERT_EQ(dlg.DoModal(), IDOK);
        // The record starts with the caller's page sizes because GetBorderPara reads them as well
        // as writing them; the wanted page depends on both.
        tagBORDERPARA got = Zeroed();
        got.dMaterialWidth = r.pageW;
        got.dMaterialHeight = r.pageH;
        got.byReserved[5] = 0x5A; // bytes the picker does not own stay
        dlg.GetBorderPara(got);
        Record want;
        // Offsets: type 0, width 4, height 12, line width 20, parameter 28, page width 36, page
        // height 44.
        want.I32(0, r.shape)
            .F64(4, std::atof(r.width))
            .F64(12, r.wantH)
            .F64(20, std::atof(r.line))
            .F64(28, std::atof(r.param))
            .F64(36, r.wantPageW)
            .F64(44, r.wantPageH);
        // The reserved bytes begin at 52, after the page height at 44, so index 5 is byte 57.
        want.b[57] = 0x5A;
        EXPECT_EQ(BytesOf(got), want.b);
        EXPECT_EQ(dlg.m_dHeight, r.wantH); // OK shows the record's sizes
    }
}

// A positive delta lowers the value. The line width moves by 0.1 and stops at 0; the sizes move by
// 1 and stop at 1, so 1.5 less 1 shows 1. The parameter stops at 0 and at half a size: 20 + 9 = 29
// is cut to 25 for the upright barrel.
TEST_F(BorderPicker, SpinsStopAtTheirBounds) {
    const struct {
        const char* what;
        int shape;
        int spin, edit;
        const char* typed;
        int delta;
        const char* shown;
    } rows[] = {
        {"line width below 0", 3, IDC_SB_SPIN_LINEWIDTH, IDC_SB_LINEWIDTH, "0.05", 1, "0"},
        {"line width a tenth up", 3, IDC_SB_SPIN_LINEWIDTH, IDC_SB_LINEWIDTH, "0.2", -1, "0.3"},
        {"height below 1", 3, IDC_SB_SPIN_HEIGHT, IDC_SB_HEIGHT, "1.5", 1, "1"},
        {"width below 1", 3, IDC_SB_SPIN_WIDTH, IDC_SB_WIDTH, "0", 3, "1"},
        {"width up", 3, IDC_SB_SPIN_WIDTH, IDC_SB_WIDTH, "50", -1, "51"},
        {"parameter up to half of 30", 4, IDC_SB_SPIN_PARAM, IDC_SB_PARAM, "14", -1, "15"},
        {"parameter stops at 15", 4, IDC_SB_SPIN_PARAM, IDC_SB_PARAM, "15", -1, "15"},
        {"parameter below 0", 4, IDC_SB_SPIN_PARAM, IDC_SB_PARAM, "0.5", 1, "0"},
        {"barrel: half the height", 5, IDC_SB_SPIN_PARAM, IDC_SB_PARAM, "15", -5, "15"},
        {"upright barrel: half the width", 6, IDC_SB_SPIN_PARAM, IDC_SB_PARAM, "20", -9, "25"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        CDlgSlctBorder dlg;
        dlg.m_dParaMax = 100; // the typed parameter passes the exchange before the spin
        // Unequal sizes tell the parameter limits apart: half the width is 25, half the height 15.
        dlg.m_dWidth = 50;
        dlg.m_dHeight = 30;
        std::string shown;
        hook->PickItem(IDC_SB_LIST, r.shape);
        hook->SetText(r.edit, r.typed);
        hook->Call([&](HWND d) {
            Spin(d, r.spin, r.delta);
            shown = TextOf(d, r.edit);
        });
        hook->Press(IDCANCEL);
        ASSERT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(shown, r.shown);
    }
}

// An OK with a size over its limit cuts that size and leaves the dialog open, without a message
// box being answered here. Only one size is cut per press, and a size equal to the limit is
// accepted.
TEST_F(BorderPicker, SizesOverTheLimitsAreCutAndTheDialogStays) {
    const struct {
        const char *width, *height;
        const char *shownW, *shownH;
        double w, h;
    } rows[] = {{"250", "100", "200", "100", 200, 100},
                {"150", "300", "150", "200", 150, 200},
                {"250", "300", "250", "200", 200, 200}, // the height first, then the width
                {"200", "200", "200", "200", 200, 200}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.width) + " x " + r.height);
        CDlgSlctBorder dlg;
        dlg.m_dMaxWidth = 200;
        dlg.m_dMaxHeight = 200;
        hook->PickItem(IDC_SB_LIST, 3);
        hook->SetText(IDC_SB_WIDTH, r.width);
        hook->SetText(IDC_SB_HEIGHT, r.height);
        // False only for the 200 x 200 row, where the first OK must already close the dialog and
        // no step may look at it afterwards.
        const bool cut = std::string(r.width) != "200" || std::string(r.height) != "200";
        std::string w, h;
        bool open = false;
        if (cut) {
            hook->Press(IDOK);
            hook->Call([&](HWND d) {
                // Queued after the first OK, so a live window here shows that the press did not
                // end the dialog.
                open = ::IsWindow(d);
                w = TextOf(d, IDC_SB_WIDTH);
                h = TextOf(d, IDC_SB_HEIGHT);
            });
        }
        hook->Press(IDOK);
        // With both sizes too large, three presses are needed: the first cuts the height to 200,
        // the second the width, the third closes the dialog.
        if (std::string(r.width) == "250" && std::string(r.height) == "300") hook->Press(IDOK);
        ASSERT_EQ(dlg.DoModal(), IDOK);
        if (cut) {
            EXPECT_TRUE(open);
            EXPECT_EQ(w, r.shownW);
            EXPECT_EQ(h, r.shownH);
        }
        EXPECT_EQ(dlg.m_dWidth, r.w);
        EXPECT_EQ(dlg.m_dHeight, r.h);
    }
}

// The width is refused first, as text that is no number; once it is corrected, the parameter is
// refused for its range. Each refusal raises one box and keeps the dialog open, so the test has to
// leave through IDCANCEL.
TEST_F(BorderPicker, TextThatIsNoNumberIsRefusedAndNothingIsHandedOver) {
    CDlgSlctBorder dlg;
    hook->PickItem(IDC_SB_LIST, 3);
    hook->SetText(IDC_SB_WIDTH, "wide");
    hook->Press(IDOK);
    hook->AnswerBox(IDOK);
    hook->SetText(IDC_SB_PARAM, "11"); // above the default maximum of 10
    // The width is made valid before the second OK, so that the parameter alone can cause the
    // second box.
    hook->SetText(IDC_SB_WIDTH, "20");
    hook->Press(IDOK);
    hook->AnswerBox(IDOK);
    hook->Press(IDCANCEL);
    ASSERT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(hook->Boxes().size(), 2u);
    CDlgSlctBorder none;
    // With shape -1 GetBorderPara must return without writing. The width of 7 is there to be
    // noticed if it were overwritten or cleared.
    none.m_nShape = -1;
    tagBORDERPARA r = Zeroed();
    r.dWidth = 7;
    none.GetBorderPara(r);
    EXPECT_EQ(BytesOf(r), Record().F64(4, 7).b); // no shape chosen: untouched
}

// ---- pictures ----

using dlgpictures::Differences;
using dlgpictures::Draw;

TEST_F(BorderPicker, ShapePicturesMatchPlainDrawingsAtHandWorkedCoordinates) {
    CBorderListBox list;
    // The zeroed struct asks about item 0, the text entry, which is lower than the picture entries
    // measured next.
    MEASUREITEMSTRUCT mis{};
    list.MeasureItem(&mis);
    EXPECT_EQ(mis.itemWidth, 64u);
    EXPECT_EQ(mis.itemHeight, 12u);
    mis.itemID = 4;
    list.MeasureItem(&mis);
    EXPECT_EQ(mis.itemWidth, 102u);
    EXPECT_EQ(mis.itemHeight, 102u);
    // Item (0, 0, 102, 102): area (4, 4, 98, 98), w = h = 94; w/4 = 23, w/6 = 15, 7w/48 = 13;
    // the narrowed area (4, 27, 98, 75) is 48 high.
    const std::function<void(CDC&)> shapes[11] = {
        nullptr,
        [](CDC& dc) { dc.Ellipse(4, 4, 98, 98); },
        [](CDC& dc) { dc.Ellipse(4, 27, 98, 75); },
        [](CDC& dc) { dc.Rectangle(4, 27, 98, 75); },
        [](CDC& dc) { dc.RoundRect(4, 27, 98, 75, 24, 24); },
        [](CDC& dc) {
            // The straight edges run from 4 + 15 = 19 to 98 - 15 = 83. The end ellipses are 15 +
            // 13 = 28 wide: 4..32 on the left and 70..98 on the right.
            dc.MoveTo(19, 27), dc.LineTo(83, 27), dc.MoveTo(19, 75), dc.LineTo(83, 75);
            // Arcs run counterclockwise from the first point to the second. Going from top to
            // bottom therefore takes the left side; the other end goes from bottom to top to take
            // the right side. Swapped points would draw the inner halves.
            dc.Arc(4, 27, 32, 75, 19, 27, 19, 75);
            dc.Arc(70, 27, 98, 75, 83, 75, 83, 27);
        },
        [](CDC& dc) {
            // The same figure turned upright: the narrowed area is now 27..75 across and 4..98
            // down, and the arcs run right to left over the top and left to right under the
            // bottom.
            dc.MoveTo(27, 19), dc.LineTo(27, 83), dc.MoveTo(75, 19), dc.LineTo(75, 83);
            dc.Arc(27, 4, 75, 32, 75, 19, 27, 19);
            dc.Arc(27, 70, 75, 98, 27, 83, 75, 83);
        },
        [](CDC& dc) { dc.Rectangle(4, 4, 98, 98); },
        [](CDC& dc) {
            // The corners are the middles of the sides of the area: 4 + 94 / 2 = 51.
            dc.MoveTo(51, 4), dc.LineTo(98, 51), dc.LineTo(51, 98), dc.LineTo(4, 51), dc.LineTo(51, 4);
        },
        [](CDC& dc) { dc.MoveTo(4, 98), dc.LineTo(98, 98), dc.LineTo(51, 4), dc.LineTo(4, 98); },
        [](CDC& dc) { dc.MoveTo(4, 4), dc.LineTo(98, 4), dc.LineTo(51, 98), dc.LineTo(4, 4); },
    };
    for (int item = 0; item < 11; ++item) {
        for (UINT state : {0u, UINT(ODS_SELECTED)}) {
            const bool sel = state != 0;
            CBrush white(RGB(255, 255, 255));
            const QImage got = Draw(102, 102, [&](CDC& dc) {
                // DrawItem is expected to fill with whatever brush the DC holds, so both drawings
                // select the same white one.
                CBrush* old = dc.SelectObject(&white);
                DRAWITEMSTRUCT dis{};
                dis.CtlType = ODT_LISTBOX;
                dis.itemID = UINT(item);
                dis.itemState = state;
                dis.hDC = dc.GetSafeHdc();
                dis.rcItem = {0, 0, 102, 102};
                list.DrawItem(&dis);
                dc.SelectObject(old);
            });
            const QImage want = Draw(102, 102, [&](CDC& dc) {
                CBrush* old = dc.SelectObject(&white);
                CPen frame(PS_SOLID, 1, sel ? RGB(0, 0, 255) : RGB(0, 0, 0));
                // Selection changes the width as well as the colour of the shape's pen: 2 red
                // pixels instead of 1 blue. The frame stays 1 wide and turns from black to blue.
                CPen shape(PS_SOLID, sel ? 2 : 1, sel ? RGB(255, 0, 0) : RGB(0, 0, 255));
                CPen* oldPen = dc.SelectObject(&frame);
                // The frame comes first because Rectangle also fills its inside, which would wipe
                // out a shape drawn earlier.
                dc.Rectangle(0, 0, 102, 102);
                dc.SelectObject(&shape);
                // Item 0 has text instead of a shape. Its entry in shapes is empty, and calling an
                // empty std::function throws.
                if (item == 0) {
                    dc.SetBkMode(TRANSPARENT);
                    dc.SetTextColor(sel ? RGB(255, 0, 0) : RGB(0, 0, 255));
                    dc.TextOut(1, 1, "No border", 9);
                } else {
                    shapes[item](dc);
                }
                // The old pen and brush go back before frame and shape are destroyed at the end of
                // the lambda.
                dc.SelectObject(oldPen);
                dc.SelectObject(old);
            });
            EXPECT_EQ(Differences(got, want), 0) << "item " << item << " state " << state;
        }
    }
}

TEST(BorderPreview, RingsAreScaledIntoTheFrameAndCentred) {
    // A 100 x 50 rectangle in (0, 0, 110, 80): area (5, 5, 105, 75) of 100 x 70, scale 1,
    // centred 10 down: the rectangle from (5, 15). The rings' box carries a margin of 2e-5, so
    // the scale is a hair below 1 and the far edges truncate to 104 and 64.
    tagBORDERPARA r = Zeroed();
    r.nType = 3;
    r.dWidth = 100;
    r.dHeight = 50;
    const QImage got = Draw(110, 80, [&](CDC& dc) { DrawBorderPreview(dc, CRect(0, 0, 110, 80), r); });
    // Kept as a lambda because it serves twice: as the ground of the wanted picture and, alone, as
    // the wanted picture for borders that draw nothing.
    auto frame = [](CDC& dc) {
        CPen red(PS_SOLID, 1, RGB(255, 0, 0));
        CBrush white(RGB(255, 255, 255));
        CPen* op = dc.SelectObject(&red);
        CBrush* ob = dc.SelectObject(&white);
        dc.Rectangle(0, 0, 110, 80);
        dc.SelectObject(ob);
        dc.SelectObject(op);
    };
    const QImage want = Draw(110, 80, [&](CDC& dc) {
        frame(dc);
        CPen red(PS_SOLID, 1, RGB(255, 0, 0));
        CPen* op = dc.SelectObject(&red);
        // The outline is closed by returning to its start. LineTo leaves out its end point, but
        // each corner is drawn by the line that starts there.
        dc.MoveTo(5, 15), dc.LineTo(104, 15), dc.LineTo(104, 64), dc.LineTo(5, 64), dc.LineTo(5, 15);
        dc.SelectObject(op);
    });
    EXPECT_EQ(Differences(got, want), 0);
    // no border, and borders of no size: the frame alone, no division by zero
    const QImage plain = Draw(110, 80, frame);
    for (int type : {0, 3, 1, 2}) {
        tagBORDERPARA z = Zeroed();
        z.nType = type;
        // Type 2 gets 40 x 0, so a single zero side must be enough to leave the frame empty; the
        // other types have both sides at 0.
        z.dWidth = type == 2 ? 40 : 0;
        const QImage shown = Draw(110, 80, [&](CDC& dc) { DrawBorderPreview(dc, CRect(0, 0, 110, 80), z); });
        EXPECT_EQ(Differences(shown, plain), 0) << type;
    }
}

// ---- colour page ----

class ColourPage : public UnitFolder {
protected:
    // Sends what a scroll bar sends its parent: the code in the low word, the thumb position in
    // the high word, and the bar's handle in lParam, by which the page can tell the three channels
    // apart. The position is cut to 16 bits.
    void Scroll(HWND page, int bar, UINT code, UINT pos = 0) {
        ::SendMessage(page, WM_HSCROLL, MAKEWPARAM(code, pos),
                      reinterpret_cast<LPARAM>(::GetDlgItem(page, bar)));
    }
    // SB_CTL says that the handle is itself a scroll bar control, not a window with a bar along
    // its edge.
    int Pos(HWND page, int bar) { return ::GetScrollPos(::GetDlgItem(page, bar), SB_CTL); }
};

// A line step is 1 and a page step 16: 20 goes to 4, and 250 to 266, which is cut to 255. A thumb
// position of 300 is cut too. SB_ENDSCROLL must change nothing, whatever position comes with it.
TEST_F(ColourPage, ScrollCodesMoveTheirChannelWithinTheRange) {
    const struct {
        int bar, edit;
        UINT start;
        UINT code, pos;
        int want;
    } rows[] = {
        {IDC_SC_SCROLL_RED, IDC_SC_RED, 10, SB_LINERIGHT, 0, 11},
        {IDC_SC_SCROLL_RED, IDC_SC_RED, 0, SB_LINELEFT, 0, 0},
        {IDC_SC_SCROLL_GREEN, IDC_SC_GREEN, 250, SB_PAGERIGHT, 0, 255},
        {IDC_SC_SCROLL_GREEN, IDC_SC_GREEN, 20, SB_PAGELEFT, 0, 4},
        {IDC_SC_SCROLL_BLUE, IDC_SC_BLUE, 20, SB_LEFT, 0, 0},
        {IDC_SC_SCROLL_BLUE, IDC_SC_BLUE, 20, SB_RIGHT, 0, 255},
        {IDC_SC_SCROLL_BLUE, IDC_SC_BLUE, 20, SB_THUMBTRACK, 77, 77},
        {IDC_SC_SCROLL_RED, IDC_SC_RED, 20, SB_THUMBPOSITION, 300, 255},
        {IDC_SC_SCROLL_RED, IDC_SC_RED, 20, SB_ENDSCROLL, 99, 20},
    };
    for (const auto& r : rows) {
        CDlgSlctColor page;
        page.m_nRed = page.m_nGreen = page.m_nBlue = r.start;
        CPropertySheet sheet("Colour");
        sheet.AddPage(&page);
        int pos = -1;
        std::string shown;
        // The window passed by the hook is ignored because the controls belong to the page.
        // page.m_hWnd is read when the step runs, since the page has its window only while the
        // sheet is open.
        hook->Call([&](HWND) {
            Scroll(page.m_hWnd, r.bar, r.code, r.pos);
            pos = Pos(page.m_hWnd, r.bar);
            shown = TextOf(page.m_hWnd, r.edit);
        });
        hook->Press(IDOK);
        ASSERT_EQ(sheet.DoModal(), IDOK);
        SCOPED_TRACE(testing::Message() << "bar " << r.bar << " code " << r.code);
        EXPECT_EQ(pos, r.want);
        EXPECT_EQ(shown, std::to_string(r.want));
        // Bar, edit and member must agree; this picks the member that belongs to the bar that was
        // moved.
        const UINT got = r.bar == IDC_SC_SCROLL_RED     ? page.m_nRed
                         : r.bar == IDC_SC_SCROLL_GREEN ? page.m_nGreen
                                                        : page.m_nBlue;
        EXPECT_EQ(got, UINT(r.want));
    }
}

TEST_F(ColourPage, RedThroughTheScrollBarsShowsInTheEditsAndBothPreviewHalves) {
    CDlgSlctColor page;
    // Three different values, so a bar tied to the wrong channel would show in startPos, which
    // must be 50 for green.
    page.m_nRed = 40, page.m_nGreen = 50, page.m_nBlue = 60;
    page.m_strName = "Old";
    CPropertySheet sheet("Colour");
    sheet.AddPage(&page);
    std::string r, g, b;
    int startPos = -1;
    hook->Call([&](HWND) {
        // Read before the first scroll, so it shows that the bars are set from the members when
        // the page opens.
        startPos = Pos(page.m_hWnd, IDC_SC_SCROLL_GREEN);
        Scroll(page.m_hWnd, IDC_SC_SCROLL_RED, SB_RIGHT);
        Scroll(page.m_hWnd, IDC_SC_SCROLL_GREEN, SB_LEFT);
        // Dragging the thumb to 0 clears blue, so each of the three channels is moved by a
        // different scroll code.
        Scroll(page.m_hWnd, IDC_SC_SCROLL_BLUE, SB_THUMBTRACK, 0);
        r = TextOf(page.m_hWnd, IDC_SC_RED), g = TextOf(page.m_hWnd, IDC_SC_GREEN),
        b = TextOf(page.m_hWnd, IDC_SC_BLUE);
    });
    hook->SetText(IDC_SC_NAME, "Signal red");
    hook->Press(IDOK);
    ASSERT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(startPos, 50);
    EXPECT_EQ(r + "," + g + "," + b, "255,0,0");
    EXPECT_EQ(page.m_nRed, 255u);
    EXPECT_EQ(page.m_nGreen, 0u);
    EXPECT_EQ(page.m_nBlue, 0u);
    EXPECT_STREQ(page.m_strName.GetString(), "Signal red");
    // the preview of that colour: every pixel of both halves red
    const QImage shown =
        Draw(31, 12, [&](CDC& dc) { DrawColourPreview(dc, CRect(0, 0, 31, 12), RGB(255, 0, 0)); });
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 31; ++x)
            ASSERT_EQ(shown.pixel(x, y), qRgb(255, 0, 0)) << x << "," << y;
    // the halves are where the plain calls put them
    const QImage want = Draw(31, 12, [](CDC& dc) {
        CBrush blue(RGB(0, 0, 200));
        // The width of 31 is odd on purpose of the split: 31 / 2 truncates to 15, so the left part
        // has columns 0..14 and the right part 15..30.
        const CRect right(15, 0, 31, 12);
        dc.FillRect(&right, &blue);
        CPen pen(PS_SOLID, 1, RGB(0, 0, 200));
        CPen* old = dc.SelectObject(&pen);
        // One line per row paints the left part. LineTo does not draw its end point, so the lines
        // stop at column 14 and do not run into the right part.
        for (int y = 0; y < 12; ++y)
            dc.MoveTo(0, y), dc.LineTo(15, y);
        dc.SelectObject(old);
    });
    const QImage blue =
        Draw(31, 12, [&](CDC& dc) { DrawColourPreview(dc, CRect(0, 0, 31, 12), RGB(0, 0, 200)); });
    EXPECT_EQ(Differences(blue, want), 0);
}

TEST_F(ColourPage, EditsMoveTheirBarsAndTheSystemDialogSetsAll) {
    CDlgSlctColor page;
    CPropertySheet sheet("Colour");
    sheet.AddPage(&page);
    int green = -1, red = -1, blue = -1;
    std::string shownBlue;
    // Typing and reading are separate steps, so the bar is looked at only after the edit has been
    // left.
    hook->Call([&](HWND) { TypeAndLeave(page.m_hWnd, IDC_SC_GREEN, "128"); });
    hook->Call([&](HWND) { green = Pos(page.m_hWnd, IDC_SC_SCROLL_GREEN); });
    // The colour is supplied before the press that opens the system dialog, unlike AnswerBox,
    // which is queued after its press.
    hook->AnswerColor(RGB(1, 2, 3));
    hook->Press(IDC_SC_MORE);
    hook->Call([&](HWND) {
        red = Pos(page.m_hWnd, IDC_SC_SCROLL_RED);
        blue = Pos(page.m_hWnd, IDC_SC_SCROLL_BLUE);
        shownBlue = TextOf(page.m_hWnd, IDC_SC_BLUE);
    });
    hook->Press(IDOK);
    ASSERT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(green, 128);
    EXPECT_EQ(red, 1);
    EXPECT_EQ(blue, 3);
    EXPECT_EQ(shownBlue, "3");
    // The chosen colour replaces all three channels, including the 128 typed into green earlier.
    EXPECT_EQ(page.m_nGreen, 2u);
    const auto asked = hook->CommonDialogs();
    ASSERT_EQ(asked.size(), 1u);
}

// One row for each way to fail: above 255, below 0, no number at all, and a name of 17 characters.
TEST_F(ColourPage, OutOfRangeValuesAndLongNamesAreRefused) {
    const struct {
        int edit;
        const char* text;
    } rows[] = {{IDC_SC_RED, "256"},
                {IDC_SC_BLUE, "-1"},
                {IDC_SC_GREEN, "green"},
                {IDC_SC_NAME, "seventeen letters"}};
    for (const auto& r : rows) {
        CDlgSlctColor page;
        page.m_nRed = 9;
        CPropertySheet sheet("Colour");
        sheet.AddPage(&page);
        hook->SetText(r.edit, r.text);
        hook->Press(IDOK);
        // OK on the sheet makes the page check its values. The refusal appears as a box that has
        // to be answered before IDCANCEL can close the sheet.
        hook->AnswerBox(IDOK);
        hook->Press(IDCANCEL);
        EXPECT_EQ(sheet.DoModal(), IDCANCEL) << r.text; // OK did not close it
    }
    // One box for each of the four rows, gathered by the same hook across the loop.
    EXPECT_EQ(hook->Boxes().size(), 4u);
}

} // namespace
