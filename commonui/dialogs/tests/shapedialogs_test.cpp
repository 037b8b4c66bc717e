// The star, regular polygon, add-box and concentric contour dialogs driven through the modal
// test hook, and the add-box pictures against the same lines drawn with plain drawing calls.
#include <string>

#include <QImage>
#include <gtest/gtest.h>

#include "commonui/dialogs/shapedialogs.h"
#include "commonui/dialogs/tests/unitfolder.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/ddx.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/wnd.h"

namespace {

std::string TextOf(HWND dlg, int id) {
    // The zeroed buffer makes a failed read come back as an empty string. Texts over 255
    // characters are cut.
    char buf[256] = {};
    ::GetDlgItemText(dlg, id, buf, sizeof buf);
    return buf;
}
std::string Str(const CString& s) {
    return std::string(s.GetString(), size_t(s.GetLength()));
}
// Sends the dialog the notification an up-down control sends when clicked. A positive delta lowers
// the value, so 1 means one step down. SendMessage returns after the dialog has handled it, so the
// edit can be read at once and nm may live on the stack.
void Spin(HWND dlg, int id, int delta) {
    NMUPDOWN nm{};
    nm.hdr.hwndFrom = ::GetDlgItem(dlg, id);
    nm.hdr.idFrom = UINT_PTR(id);
    nm.hdr.code = UDN_DELTAPOS;
    nm.iDelta = delta;
    ::SendMessage(dlg, WM_NOTIFY, WPARAM(id), reinterpret_cast<LPARAM>(&nm));
}

// Types into an edit as the keyboard does (replacing its text), so it tells its dialog of each change.
void Type(HWND dlg, int id, const char* text) {
    // Selecting the whole text makes the first character replace it and the rest follow on. An
    // empty text types nothing and so leaves the old one in place.
    HWND edit = ::GetDlgItem(dlg, id);
    ::SendMessage(edit, EM_SETSEL, 0, -1);
    // One message per character, so typing 99 lets the dialog see 9 first and then 99.
    for (const char* c = text; *c; ++c)
        ::SendMessage(edit, WM_CHAR, WPARAM(*c), 0);
}

class ShapeDialogs : public UnitFolder {};

// The queued steps follow the dialog through two refusals. Each refused OK opens a message box,
// AnswerBox closes it, and the dialog stays open for the next text, so DoModal returns once, after
// 10000 is accepted.
TEST_F(ShapeDialogs, AStarNeedsThreePointsOnOkAndAPolygonTakesTwo) {
    CDlgStarpara star;
    std::string spun;
    hook->Call([&](HWND d) {
        Spin(d, IDC_SP_SPIN_COUNT, 1); // down from 3 stays 3
        spun = TextOf(d, IDC_SP_COUNT);
    });
    // 2 lies just below the range and 10001 just above it, while 10000 is the highest count
    // accepted.
    hook->SetText(IDC_SP_COUNT, "2");
    hook->Press(IDOK);
    hook->AnswerBox(IDOK);
    hook->SetText(IDC_SP_COUNT, "10001");
    hook->Press(IDOK);
    hook->AnswerBox(IDOK);
    hook->SetText(IDC_SP_COUNT, "10000");
    hook->Press(IDOK);
    ASSERT_EQ(star.DoModal(), IDOK);
    EXPECT_EQ(spun, "3");
    ASSERT_EQ(hook->Boxes().size(), 2u);
    EXPECT_EQ(Str(hook->Boxes()[0].text),
              Str(platform::ui::StandardMessage(AFX_IDP_PARSE_INT_RANGE, "3", "10000")));
    EXPECT_EQ(star.m_nPoints, 10000u);
    EXPECT_FALSE(star.m_bInner || star.m_bOuter || star.m_bAngle);

    // The polygon dialog uses the same edit id but accepts 2, so no box has to be answered here.
    CDlgRegPolyPara polygon;
    hook->SetText(IDC_SP_COUNT, "2");
    hook->Press(IDOK);
    ASSERT_EQ(polygon.DoModal(), IDOK);
    EXPECT_EQ(polygon.m_nEdges, 2u);
}

TEST_F(ShapeDialogs, TheChecksEnableTheirEditsAndTheAngleIsKeptToHundredths) {
    CDlgRegPolyPara dlg;
    // Both flags start opposite to what is expected, so a Call that doesn't run makes the test
    // fail.
    bool before = true, after = false;
    hook->Call([&](HWND d) { before = ::IsWindowEnabled(::GetDlgItem(d, IDC_SP_ANGLE)); });
    hook->SetCheck(IDC_SP_ANGLE_ON, 1);
    hook->Call([&](HWND d) { after = ::IsWindowEnabled(::GetDlgItem(d, IDC_SP_ANGLE)); });
    hook->SetText(IDC_SP_ANGLE, "12.3456");
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(before);
    EXPECT_TRUE(after);
    EXPECT_TRUE(dlg.m_bAngle);
    EXPECT_DOUBLE_EQ(dlg.m_dAngle, 12.3456); // read as typed, rounded before the next exchange
}

TEST_F(ShapeDialogs, TheEqualityRulesOfTheAddBox) {
    // One row for each equality rule: the button, the four texts and the margins expected after
    // OK. With vertical equality the bottom takes the top's value, so 1, 4, 2, 9 becomes 1, 4, 2,
    // 2. With horizontal equality the right takes the left's.
    struct Row {
        int radio;
        const char *left, *right, *top, *bottom;
        float want[4]; // left, right, top, bottom
    } rows[] = {{IDC_RE_ALLEQUAL, "3", "7", "8", "9", {3, 3, 3, 3}},
                {IDC_RE_VERTEQUAL, "1", "4", "2", "9", {1, 4, 2, 2}},
                {IDC_RE_HORZEQUAL, "1", "4", "2", "9", {1, 1, 2, 9}},
                {IDC_RE_OTHERS, "1", "4", "2", "9", {1, 4, 2, 9}}};
    for (const Row& r : rows) {
        CDlgRectExtend dlg;
        dlg.m_fLeft = dlg.m_fRight = dlg.m_fTop = dlg.m_fBottom = 1.0f;
        hook->Press(IDC_RE_OTHERS); // the edits open: the texts below can go in
        hook->SetText(IDC_RE_LEFT, r.left);
        hook->SetText(IDC_RE_RIGHT, r.right);
        hook->SetText(IDC_RE_TOP, r.top);
        hook->SetText(IDC_RE_BOTTOM, r.bottom);
        hook->Press(r.radio);
        hook->Call([&](HWND d) {
            // Texts the rule overrides, typed after choosing it.
            ::SetDlgItemText(d, IDC_RE_RIGHT, r.right);
            ::SetDlgItemText(d, IDC_RE_BOTTOM, r.bottom);
        });
        // OK has to apply the rule to the texts just put back. With all margins equal, the right
        // edit says 7 and the bottom 9 again, yet the four results must be 3, the left value.
        hook->Press(IDOK);
        ASSERT_EQ(dlg.DoModal(), IDOK);
        const float got[4] = {dlg.m_fLeft, dlg.m_fRight, dlg.m_fTop, dlg.m_fBottom};
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(got[i], r.want[i]) << r.radio << " margin " << i;
    }
}

// The pictures are compared while the dialog is open, since their windows are gone afterwards. The
// counts are kept in arrays and checked after DoModal returns.
TEST_F(ShapeDialogs, ThePicturesAreARectangleAndFourArrowsInRed) {
    CDlgRectExtend dlg;
    int differing[5] = {}, red[5] = {};
    hook->Call([&](HWND d) {
        // The five picture items have consecutive ids: the box first, then the arrows right, left,
        // up and down.
        for (int i = 0; i < 5; ++i) {
            HWND item = ::GetDlgItem(d, IDC_RE_PICTURE + i);
            ::InvalidateRect(item, nullptr, TRUE);
            ::UpdateWindow(item);
            // Both images are brought to the same format, so their pixels can be compared
            // directly. The update just before makes the item paint first.
            const QImage shown = platform::ui::WindowSurface(item)->convertToFormat(QImage::Format_RGB32);
            const int w = shown.width(), h = shown.height();
            QImage drawn(shown.size(), QImage::Format_RGB32);
            const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
            // The background is the button face colour, so pixels that neither drawing touches
            // match too.
            drawn.fill(qRgb(GetRValue(face), GetGValue(face), GetBValue(face)));
            CDC dc;
            dc.AttachSurface(&drawn);
            CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
            dc.SelectObject(&pen);
            // In GDI, LineTo leaves out its end pixel, so the direction of a line matters: drawn
            // from the other end, it would differ by a pixel.
            auto line = [&](int x0, int y0, int x1, int y1) {
                dc.MoveTo(x0, y0);
                dc.LineTo(x1, y1);
            };
            switch (i) {
            case 0: // the box, 2 pixels inside the item
                // The sides follow each other round the box, each starting at the corner where the
                // one before stopped, so the corners are filled in.
                line(2, 2, w - 2, 2), line(w - 2, 2, w - 2, h - 2), line(w - 2, h - 2, 2, h - 2),
                    line(2, h - 2, 2, 2);
                break;
            case 1: // right: the tip 3 pixels inside the right edge, barbs back to 12 inside it
                // In an item 40 pixels square the shaft runs from (3, 20) to (37, 20), and the
                // barbs go from the tip to (28, 10) and (28, 30).
                line(3, h / 2, w - 3, h / 2), line(w - 3, h / 2, w - 12, h / 4),
                    line(w - 3, h / 2, w - 12, 3 * h / 4);
                break;
            case 2:
                // The left arrow mirrors the right one: its tip is at x = 3 and its barbs end at x
                // = 12.
                line(w - 3, h / 2, 3, h / 2), line(3, h / 2, 12, h / 4), line(3, h / 2, 12, 3 * h / 4);
                break;
            case 3:
                // Upwards the axes swap: the tip is at y = 3 and the barbs end at a quarter and
                // three quarters of the width, at y = 12.
                line(w / 2, h - 3, w / 2, 3), line(w / 2, 3, w / 4, 12), line(w / 2, 3, 3 * w / 4, 12);
                break;
            case 4:
                line(w / 2, 3, w / 2, h - 3), line(w / 2, h - 3, w / 4, h - 12),
                    line(w / 2, h - 3, 3 * w / 4, h - 12);
                break;
            }
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    differing[i] += shown.pixel(x, y) != drawn.pixel(x, y);
                    // The mask drops the alpha byte, so the colour alone decides what counts as
                    // red.
                    red[i] += (shown.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
                }
        }
    });
    hook->Press(IDCANCEL);
    dlg.DoModal();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(differing[i], 0) << IDC_RE_PICTURE + i;
        // Two blank pictures would also agree pixel for pixel, so a minimum of red shows that
        // something was drawn.
        EXPECT_GT(red[i], 20) << IDC_RE_PICTURE + i;
    }
}

TEST_F(ShapeDialogs, TheConcentricContourScalesByTheRatioAndRefusesARatioOfAHundredAsTyped) {
    CDlgSameBorder dlg;
    dlg.m_dRefWidth = 200;
    dlg.m_dRefHeight = 100;
    std::string opened, width, height, spun;
    hook->Call([&](HWND d) { opened = TextOf(d, IDC_SB_WIDTH); });
    hook->Call([&](HWND d) {
        // The reference size is 200 by 100, so a ratio of 99 gives 200 * 99 / 100 = 198 and 100 *
        // 99 / 100 = 99.
        Type(d, IDC_SB_RATIO, "99");
        width = TextOf(d, IDC_SB_WIDTH), height = TextOf(d, IDC_SB_HEIGHT);
        Type(d, IDC_SB_RATIO, "100"); // 1 and 10 are taken, 100 is not
    });
    // The box opens during the typing above, before any OK, when the third character makes 100.
    hook->AnswerBox(IDOK);
    hook->Call([&](HWND d) {
        ::SetDlgItemText(d, IDC_SB_RATIO, "98");
        Spin(d, IDC_SB_SPIN_RATIO, -5); // 103: kept at 99
        spun = TextOf(d, IDC_SB_RATIO);
    });
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(opened, "100");
    EXPECT_EQ(width, "198");
    EXPECT_EQ(height, "99");
    EXPECT_EQ(spun, "99");
    // One box in all: the 1, 10, 98 and 99 that the ratio passed through raised none.
    ASSERT_EQ(hook->Boxes().size(), 1u);
    EXPECT_EQ(Str(hook->Boxes()[0].text),
              Str(platform::ui::StandardMessage(AFX_IDP_PARSE_REAL_RANGE, "0", "99")));
    // OK reads back the ratio the spin held at its limit, and the width belongs to that ratio.
    EXPECT_DOUBLE_EQ(dlg.m_dRatio, 99);
    EXPECT_FLOAT_EQ(dlg.m_fWidth, 198.0f);
}

} // namespace
