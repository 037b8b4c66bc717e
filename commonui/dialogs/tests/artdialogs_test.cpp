// The art transform dialog through the modal test hook, and its distortion pictures drawn into
// memory surfaces.
#include <algorithm>
#include <string>

#include <QImage>
#include <gtest/gtest.h>

#include "commonui/dialogs/artdialogs.h"
#include "commonui/dialogs/tests/editdlgtest.h"
#include "commonui/dialogs/tests/unitfolder.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"

using namespace editdlgtest;

namespace {

// The empty body inherits the hook from UnitFolder. Each test queues its hook steps first. They
// run in order inside DoModal, so values captured by reference are only meaningful after DoModal
// has returned.
class ArtTransform : public UnitFolder {};

// LB_GETCURSEL answers LB_ERR, which is -1, while nothing is selected; otherwise the index counts
// from 0, one less than the distortion's number.
int Selected(HWND d) {
    return int(::SendMessage(::GetDlgItem(d, IDC_AT_LIST), LB_GETCURSEL, 0, 0));
}

TEST_F(ArtTransform, StartsWithTheDefaultsAndEveryDistortionListed) {
    CDlgArcTrans dlg;
    int count = 0, sel = 0;
    std::string number, ratio, size, last;
    hook->Call([&](HWND d) {
        HWND list = ::GetDlgItem(d, IDC_AT_LIST);
        count = int(::SendMessage(list, LB_GETCOUNT, 0, 0));
        sel = Selected(d);
        // LB_GETTEXT takes no buffer length, so the array must hold the whole entry and its
        // terminator. Entry texts count from 0: index 119 reads "119", although its number in the
        // edit is 120.
        char t[16] = {};
        ::SendMessage(list, LB_GETTEXT, 119, reinterpret_cast<LPARAM>(t));
        last = t;
        number = TextOf(d, IDC_AT_NUMBER);
        ratio = TextOf(d, IDC_AT_RATIO);
        size = TextOf(d, IDC_AT_SIZE);
    });
    // Picking index 7 must come back as m_nType 8, because the type counts from 1.
    hook->PickItem(IDC_AT_LIST, 7);
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(count, 120);
    EXPECT_EQ(sel, -1);
    EXPECT_EQ(last, "119");
    EXPECT_EQ(number, "1");
    EXPECT_EQ(ratio, "0.5");
    EXPECT_EQ(size, "0.5");
    EXPECT_EQ(dlg.m_nType, 8);
    EXPECT_EQ(dlg.m_bKeep, 0);
}

// A positive delta lowers the number and a negative one raises it: "5" with -1 gives 6 and selects
// index 5. The result is clamped to 1..120, so "500" with delta 0 shows 120 and "-5" with -1 shows
// 1.
TEST_F(ArtTransform, TheNumberSpinStaysWithinTheListAndMovesItsSelection) {
    const struct {
        const char* typed;
        int delta;
        const char* shown;
        int selected;
    } rows[] = {{"0", 0, "1", 0},        {"-5", -1, "1", 0},      {"1", 1, "1", 0},       {"5", -1, "6", 5},
                {"119", -1, "120", 119}, {"120", -1, "120", 119}, {"500", 0, "120", 119}, {"2", 1, "1", 0}};
    for (const auto& r : rows) {
        CDlgArcTrans dlg;
        std::string shown;
        // Starts at -2 so that a step that did not run cannot be mistaken for LB_ERR, the "no
        // selection" answer of -1.
        int sel = -2;
        hook->SetText(IDC_AT_NUMBER, r.typed);
        hook->Call([&](HWND d) {
            Spin(d, IDC_AT_SPIN_NUMBER, r.delta);
            shown = TextOf(d, IDC_AT_NUMBER);
            sel = Selected(d);
        });
        hook->Press(IDCANCEL);
        ASSERT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(shown, r.shown) << r.typed << " " << r.delta;
        EXPECT_EQ(sel, r.selected) << r.typed << " " << r.delta;
    }
}

TEST_F(ArtTransform, AmountSpinsStepATenthAndShowRoundedValues) {
    const struct {
        int spin, edit;
        const char* typed;
        int delta;
        const char* shown;
    } rows[] = {
        {IDC_AT_SPIN_RATIO, IDC_AT_RATIO, nullptr, -1, "0.6"},
        {IDC_AT_SPIN_RATIO, IDC_AT_RATIO, nullptr, 1, "0.4"},
        {IDC_AT_SPIN_RATIO, IDC_AT_RATIO, "0.456", 1, "0.36"},
        {IDC_AT_SPIN_SIZE, IDC_AT_SIZE, nullptr, -1, "0.6"},
        {IDC_AT_SPIN_SIZE, IDC_AT_SIZE, "0.456", 1, "0.36"},
        {IDC_AT_SPIN_SIZE, IDC_AT_SIZE, "0.05", 1, "-0.05"},
    };
    for (const auto& r : rows) {
        CDlgArcTrans dlg;
        std::string shown;
        // A null text leaves the dialog's default of 0.5 in place, so those rows expect 0.6 or
        // 0.4.
        if (r.typed) hook->SetText(r.edit, r.typed);
        hook->Call([&](HWND d) {
            Spin(d, r.spin, r.delta);
            shown = TextOf(d, r.edit);
        });
        hook->Press(IDCANCEL);
        ASSERT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(shown, r.shown) << (r.typed ? r.typed : "default") << " " << r.delta;
    }
}

// The number must lie in 1..120 when OK is pressed. Unlike the spin, OK does not clamp: it raises
// a message box and keeps the dialog open.
TEST_F(ArtTransform, OkRefusesATypedNumberOutsideTheDistortions) {
    const struct {
        const char* typed;
        bool refused;
        int number;
    } rows[] = {{"0", true, 0}, {"121", true, 0}, {"-3", true, 0}, {"1", false, 1}, {"120", false, 120}};
    for (const auto& r : rows) {
        CDlgArcTrans dlg;
        hook->SetText(IDC_AT_NUMBER, r.typed);
        hook->SetText(IDC_AT_RATIO, "0.7");
        hook->SetCheck(IDC_AT_KEEP, 1);
        hook->Press(IDOK);
        if (r.refused) {
            // The answer is queued straight after the press that raises the box. Only then can the
            // number be corrected to 3 and OK pressed again, which is why refused rows end with
            // type 3.
            hook->AnswerBox(IDOK);
            hook->SetText(IDC_AT_NUMBER, "3");
            hook->Press(IDOK);
        }
        ASSERT_EQ(dlg.DoModal(), IDOK) << r.typed;
        EXPECT_EQ(dlg.m_nType, r.refused ? 3 : r.number) << r.typed;
        // Exact comparison works because the text "0.7" and the literal must yield the same
        // double. Ratio and check box were set before the refused OK, so this also shows that they
        // survive it.
        EXPECT_EQ(dlg.m_dRatio, 0.7);
        EXPECT_EQ(dlg.m_bKeep, 1);
    }
    // The hook outlives the loop and gathers the boxes of all rows: 0, 121 and -3 give three, each
    // naming the upper limit.
    const auto boxes = hook->Boxes();
    ASSERT_EQ(boxes.size(), 3u);
    for (const auto& b : boxes)
        EXPECT_NE(std::string(b.text.GetString()).find("120"), std::string::npos) << b.text.GetString();
}

QImage Picture(CArtTransListBox& list, int item, UINT state) {
    QImage img(48, 48, QImage::Format_RGB32);
    // The grey ground is neither white nor a pen colour, so a spot that DrawItem leaves unpainted
    // is counted as part of the shape instead of passing as background.
    img.fill(qRgb(200, 200, 200));
    CDC dc;
    dc.AttachSurface(&img);
    CBrush white(RGB(255, 255, 255));
    CBrush* old = dc.SelectObject(&white);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_LISTBOX;
    dis.itemID = UINT(item);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = state;
    dis.hDC = dc.GetSafeHdc();
    dis.rcItem = {0, 0, 48, 48};
    list.DrawItem(&dis);
    // The brush is put back before the function ends, since white is destroyed before dc and must
    // not still be selected then.
    dc.SelectObject(old);
    dc.Detach();
    return img;
}

// Every picture: the entry's frame in the pen colour around the DC's brush, and the distorted
// square inside the 2-pixel inset, reaching across it in its larger direction.
TEST(ArtTransListBox, EachPictureFillsTheInsetFrame) {
    CArtTransListBox list;
    MEASUREITEMSTRUCT mis{};
    list.MeasureItem(&mis);
    EXPECT_EQ(mis.itemWidth, 48u);
    EXPECT_EQ(mis.itemHeight, 48u);
    for (int item = 0; item < kArtTransCount; ++item) {
        for (UINT state : {0u, UINT(ODS_SELECTED)}) {
            const QRgb pen = state ? qRgb(0, 0, 255) : qRgb(0, 0, 0);
            const QImage img = Picture(list, item, state);
            SCOPED_TRACE(testing::Message() << "item " << item << " state " << state);
            // Each corner lies on two sides and is counted twice, so a complete frame gives 4 * 48
            // = 192, not the 188 distinct pixels.
            int edge = 0;
            for (int i = 0; i < 48; ++i)
                edge += (img.pixel(i, 0) == pen) + (img.pixel(i, 47) == pen) + (img.pixel(0, i) == pen) +
                        (img.pixel(47, i) == pen);
            EXPECT_EQ(edge, 4 * 48);
            // the shape: pixels other than the white ground inside the frame
            int left = 48, right = -1, top = 48, bottom = -1;
            // Runs over 1..46 only, leaving out the frame at 0 and 47. A coloured pixel at 1 is
            // still visited and fails the inset check.
            for (int y = 1; y < 47; ++y)
                for (int x = 1; x < 47; ++x) {
                    if (img.pixel(x, y) == qRgb(255, 255, 255)) continue;
                    EXPECT_TRUE(x >= 2 && x <= 46 && y >= 2 && y <= 46) << x << "," << y;
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
            // If no pixel was found, right is still -1, and the box measured below would be
            // meaningless.
            ASSERT_GE(right, 0) << "nothing drawn";
            EXPECT_EQ(left, 2);
            EXPECT_EQ(top, 2);
            // inset 2..46: the larger side of the box spans it, give or take the truncation
            EXPECT_GE(std::max(right - left, bottom - top), 43);
        }
    }
}

} // namespace
