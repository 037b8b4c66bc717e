// The drag list: a press on an item begins a drag when BeginDrag allows it, moves call Dragging
// with screen points and show its cursor, the release calls Dropped with the pressed item;
// Escape cancels.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/draglist.h"
#include "platform/ui/input.h"
#include "platform/ui/tests/testwnd.h"

namespace {

class Recording : public CDragListBox {
public:
    BOOL allow = TRUE;
    UINT cursor = DL_COPYCURSOR;
    std::vector<std::string> calls;
    BOOL BeginDrag(CPoint pt) override {
        calls.push_back("begin " + Str(pt));
        return allow;
    }
    UINT Dragging(CPoint pt) override {
        calls.push_back("drag " + Str(pt));
        return cursor;
    }
    void Dropped(int index, CPoint pt) override {
        calls.push_back("drop " + std::to_string(index) + " " + Str(pt));
    }
    void CancelDrag(CPoint) override { calls.push_back("cancel"); }
    static std::string Str(CPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
};

LPARAM At(int x, int y) {
    return MAKELPARAM(WORD(short(x)), WORD(short(y)));
}

struct DragList : ::testing::Test {
    uitest::FnWnd parent;
    Recording list;
    void SetUp() override {
        ASSERT_TRUE(
            parent.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE, 100, 50, 200, 200, nullptr, nullptr));
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY, CRect(10, 10, 110, 110), &parent, 5));
        for (const char* s : {"a", "b", "c"})
            list.AddString(s);
    }
    CPoint Screen(int x, int y) const {
        CPoint p(x, y);
        list.ClientToScreen(&p);
        return p;
    }
};

TEST_F(DragList, PressMoveReleaseOnItems) {
    CRect second;
    list.GetItemRect(1, &second);
    const CPoint press = second.CenterPoint();
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(press.x, press.y));
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_TRUE(list.IsDragging());
    EXPECT_EQ(::GetCapture(), list.m_hWnd);
    list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(-30, 400)); // outside the list: still dragging
    list.SendMessage(WM_LBUTTONUP, 0, At(-30, 400));
    EXPECT_FALSE(list.IsDragging());
    EXPECT_NE(::GetCapture(), list.m_hWnd);
    EXPECT_EQ(list.calls, (std::vector<std::string>{"begin " + Recording::Str(Screen(press.x, press.y)),
                                                    "drag " + Recording::Str(Screen(-30, 400)),
                                                    "drop 1 " + Recording::Str(Screen(-30, 400))}));
    EXPECT_EQ(list.ItemFromPt(Screen(press.x, press.y)), 1);
    EXPECT_EQ(list.ItemFromPt(Screen(-30, 400)), -1);
}

TEST_F(DragList, RefusedBeginBelowItemsAndEscape) {
    // below the last item: no drag
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(20, 100));
    EXPECT_FALSE(list.IsDragging());
    EXPECT_TRUE(list.calls.empty());
    // refused by BeginDrag: moves and the release are the list's own
    list.allow = FALSE;
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(20, 3));
    list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(20, 30));
    list.SendMessage(WM_LBUTTONUP, 0, At(20, 30));
    EXPECT_EQ(list.calls.size(), 1u);
    // Escape cancels: the release drops nothing
    list.allow = TRUE;
    list.calls.clear();
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(20, 3));
    list.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    list.SendMessage(WM_LBUTTONUP, 0, At(20, 30));
    ASSERT_EQ(list.calls.size(), 2u);
    EXPECT_EQ(list.calls[1], "cancel");
    EXPECT_FALSE(list.IsDragging());
}

} // namespace
