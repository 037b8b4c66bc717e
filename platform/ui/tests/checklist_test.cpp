// The check list box: checks that follow the items, toggling by a press on the box or the space
// key with CLBN_CHKCHANGE told before the selection change, and the box painted with its tick.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QImage>

#include "platform/ui/checklist.h"
#include "platform/ui/input.h"
#include "platform/ui/tests/testwnd.h"

namespace {

constexpr int kId = 1009;

// Casting through short and WORD keeps a negative coordinate as its 16-bit pattern, so -1 travels
// as 0xFFFF and is not widened over the other half of the LPARAM.
LPARAM At(int x, int y) {
    return MAKELPARAM(WORD(short(x)), WORD(short(y)));
}

// A three-item owner-drawn check list on a parent that records its notifications. The parent is
// declared last and so destroyed first, which means its handler never runs against a list or
// vectors that are already gone.
struct CheckList : ::testing::Test {
    std::vector<int> codes; // notifications from the list, in order
    // The current item's check as read inside the LBN_SELCHANGE handler; it shows whether the
    // toggle was already done when the parent heard of the selection.
    std::vector<int> checksAtSelChange;
    CCheckListBox list;
    uitest::FnWnd parent{[this](UINT m, WPARAM wp, LPARAM, LRESULT&) {
        if (m == WM_COMMAND && LOWORD(wp) == kId) {
            codes.push_back(HIWORD(wp));
            if (HIWORD(wp) == LBN_SELCHANGE) checksAtSelChange.push_back(list.GetCheck(list.GetCurSel()));
        }
        return false;
    }};
    void SetUp() override {
        ASSERT_TRUE(
            parent.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS,
                                CRect(10, 10, 210, 150), &parent, kId));
        for (const char* s : {"1 first", "2 second", "3 third"})
            list.AddString(s);
    }
    std::vector<int> Checks() const {
        std::vector<int> v;
        for (int i = 0; i < list.GetCount(); ++i)
            v.push_back(list.GetCheck(i));
        return v;
    }
    // Presses and releases x pixels from the item's left edge at mid-height, so the hit falls in
    // the row whatever the item height is.
    void PressAt(int item, int x) {
        CRect r;
        list.GetItemRect(item, &r);
        list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(r.left + x, r.CenterPoint().y));
        list.SendMessage(WM_LBUTTONUP, 0, At(r.left + x, r.CenterPoint().y));
    }
};

} // namespace

TEST_F(CheckList, ItemsStartUncheckedAndTheirChecksFollowInsertsAndDeletes) {
    EXPECT_EQ(Checks(), (std::vector<int>{0, 0, 0}));
    list.SetCheck(1, 1);
    list.SetCheck(7, 1);  // no such item
    list.SetCheck(-1, 1); // nor this
    EXPECT_EQ(Checks(), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(list.GetCheck(3), 0);
    EXPECT_EQ(list.GetCheck(-1), 0);
    // The check belongs to the item, not the index: "2 second" moves from 1 to 2 here, and back to
    // 1 when "1 first" is deleted.
    list.InsertString(0, "0 new");
    EXPECT_EQ(Checks(), (std::vector<int>{0, 0, 1, 0}));
    list.DeleteString(1);
    EXPECT_EQ(Checks(), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(list.DeleteString(9), LB_ERR);
    EXPECT_EQ(Checks(), (std::vector<int>{0, 1, 0}));
    list.ResetContent();
    list.AddString("again");
    EXPECT_EQ(Checks(), (std::vector<int>{0}));
}

TEST_F(CheckList, APressOnTheBoxTogglesAndTellsTheChangeBeforeTheSelection) {
    // The box with a margin on both sides; offsets 0 to edge - 1 toggle, and edge is where the
    // text begins.
    const int edge = CCheckListBox::kBoxSize + 2 * CCheckListBox::kBoxMargin;
    PressAt(1, 3);
    EXPECT_EQ(Checks(), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(list.GetCurSel(), 1);
    // The first press also brings the focus, hence LBN_SETFOCUS; later presses find the list
    // focused and do not send it.
    EXPECT_EQ(codes, (std::vector<int>{LBN_SETFOCUS, CLBN_CHKCHANGE, LBN_SELCHANGE}));
    EXPECT_EQ(checksAtSelChange, (std::vector<int>{1}));
    // The box's last column toggles; the first column of the text only selects.
    codes.clear();
    PressAt(1, edge - 1);
    EXPECT_EQ(Checks(), (std::vector<int>{0, 0, 0}));
    PressAt(2, edge);
    EXPECT_EQ(Checks(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(list.GetCurSel(), 2);
    // The press on the box of item 1 gives the first two codes, though item 1 was already current;
    // the press on the text of item 2 gives the last.
    EXPECT_EQ(codes, (std::vector<int>{CLBN_CHKCHANGE, LBN_SELCHANGE, LBN_SELCHANGE}));
    // Below the last item nothing changes.
    codes.clear();
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(3, 135));
    EXPECT_EQ(Checks(), (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(codes.empty());
}

TEST_F(CheckList, SpaceTogglesTheCurrentItemOnly) {
    list.SendMessage(WM_KEYDOWN, VK_SPACE, 0); // no current item yet
    EXPECT_EQ(Checks(), (std::vector<int>{0, 0, 0}));
    list.SetCurSel(2);
    list.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(Checks(), (std::vector<int>{0, 0, 1}));
    // One code in all: the space without a current item and the SetCurSel call told the parent
    // nothing.
    EXPECT_EQ(codes, (std::vector<int>{CLBN_CHKCHANGE}));
}

TEST_F(CheckList, ACheckedItemShowsATickInItsBox) {
    list.SetCheck(0, 1);
    list.Invalidate();
    list.UpdateWindow();
    const QImage* s = list.GetSurface();
    ASSERT_NE(s, nullptr);
    // Dark pixels strictly inside each item's box.
    auto inkInBox = [&](int item) {
        CRect r;
        list.GetItemRect(item, &r);
        const int x0 = r.left + CCheckListBox::kBoxMargin;
        // The box is centred vertically in its row.
        const int y0 = r.top + (r.Height() - CCheckListBox::kBoxSize) / 2;
        int n = 0;
        // Starting one pixel in and stopping one short leaves out the frame, which would otherwise
        // count as ink in an unchecked box.
        for (int y = y0 + 1; y < y0 + CCheckListBox::kBoxSize - 1; ++y)
            for (int x = x0 + 1; x < x0 + CCheckListBox::kBoxSize - 1; ++x)
                n += qGray(s->pixel(x, y)) < 64;
        return n;
    };
    EXPECT_GT(inkInBox(0), 10);
    EXPECT_EQ(inkInBox(1), 0);
    // Both boxes have their frame.
    CRect r;
    list.GetItemRect(1, &r);
    const int y0 = r.top + (r.Height() - CCheckListBox::kBoxSize) / 2;
    // Five pixels down the left side is on the frame.
    EXPECT_LT(qGray(s->pixel(r.left + CCheckListBox::kBoxMargin, y0 + 5)), 64);
}
