/*
 * Drives the controls by messages and member calls and checks three things: the state they keep,
 * the notifications their parent receives and the pixels on their own surfaces. Parents are mostly
 * windows whose handler is a lambda that records messages into local vectors, and sometimes
 * answers them to refuse a change or supply a brush. Painting tests call UpdateWindow before they
 * read a surface, so the pixels belong to the state just set. Many checks build on the state left
 * by the lines before them, so the order of steps within a test matters.
 */
#include <algorithm>
// Controls: combo and list boxes, owner drawing into the control's surface, spin buttons and
// their notification, edits, tooltips and the other common controls.
#include <string>
#include <utility>
#include <vector>

#include <QImage>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/input.h"
#include "platform/ui/tests/testwnd.h"
#include "platform/ui/tests/uitestbundle.h"

using uitest::FnWnd;

namespace {

constexpr UINT kKnifeDialog = 313;
constexpr int kKnifeCombo = 1130;

// A parent that records the WM_COMMAND notifications of its children.
struct Parent {
    // Declared before the window so that it exists for messages sent while the window is made, and
    // outlives it.
    std::vector<std::pair<int, int>> commands; // (id, code)
    FnWnd wnd{[this](UINT m, WPARAM wp, LPARAM, LRESULT&) {
        if (m == WM_COMMAND) commands.emplace_back(LOWORD(wp), HIWORD(wp));
        return false;
    }};
    // EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
    // used in a constructor.
    Parent() { EXPECT_TRUE(wnd.CreateTop("parent", WS_POPUP | WS_VISIBLE)); }
    // Tells whether the pair ever arrived; it says nothing of order or of how often.
    bool Got(int id, int code) const {
        for (const auto& c : commands)
            if (c.first == id && c.second == code) return true;
        return false;
    }
};

// COLORREF keeps red in its lowest byte, while QRgb keeps blue there and has an alpha byte. Pure
// red is 0x000000FF in the one and 0xFFFF0000 in the other, so the raw values cannot be compared.
QRgb Rgb(COLORREF c) {
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

TEST(ComboBox, ItemsIndexesDataAndSearchesFollowTheListRules) {
    Parent p;
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 100, 120), &p.wnd, 20));
    EXPECT_EQ(combo.AddString("COM1"), 0);
    EXPECT_EQ(combo.AddString("COM2"), 1);
    EXPECT_EQ(combo.AddString("LPT1"), 2);
    EXPECT_EQ(combo.InsertString(0, "USB"), 0);
    // Index -1 appends, which leaves USB, COM1, COM2, LPT1, FILE; the indexes below rely on this
    // order.
    EXPECT_EQ(combo.InsertString(-1, "FILE"), 4);
    EXPECT_EQ(combo.InsertString(9, "x"), CB_ERR);
    ASSERT_EQ(combo.GetCount(), 5);
    CString t;
    combo.GetLBText(1, t);
    EXPECT_EQ(std::string(t), "COM1");
    EXPECT_EQ(combo.GetLBTextLen(7), CB_ERR);

    EXPECT_EQ(combo.SetItemData(2, 0x1234), 0);
    EXPECT_EQ(combo.GetItemData(2), 0x1234u);
    EXPECT_EQ(combo.SetItemData(5, 1), CB_ERR);
    // The data comes back unsigned, so the error value has to be cast to int before it compares
    // equal to CB_ERR.
    EXPECT_EQ(static_cast<int>(combo.GetItemData(5)), CB_ERR);

    // Exact and prefix searches ignore case, start after the index and wrap round.
    EXPECT_EQ(combo.FindStringExact(-1, "com2"), 2);
    EXPECT_EQ(combo.FindStringExact(-1, "COM"), CB_ERR);
    EXPECT_EQ(combo.FindString(-1, "com"), 1);
    // The search begins after the given index: from 1 it skips COM1 and finds COM2.
    EXPECT_EQ(combo.FindString(1, "COM"), 2);
    EXPECT_EQ(combo.FindString(2, "COM"), 1);       // wrapped
    EXPECT_EQ(combo.FindStringExact(1, "COM1"), 1); // only itself left after wrapping

    // Selects by prefix, in either case: "lp" finds LPT1 at 3, and the combo's text follows the
    // selection.
    EXPECT_EQ(combo.SelectString(-1, "lp"), 3);
    EXPECT_EQ(combo.GetCurSel(), 3);
    EXPECT_EQ(std::string([&] {
                  CString s;
                  combo.GetWindowText(s);
                  return s;
              }()),
              "LPT1");
    EXPECT_EQ(combo.SelectString(-1, "XYZ"), CB_ERR);
    EXPECT_EQ(combo.GetCurSel(), 3);     // unchanged
    // The result is the number of items left. LPT1 was selected at 3 and is still selected at 2
    // once USB is gone.
    EXPECT_EQ(combo.DeleteString(0), 4); // the selection moves with its item
    EXPECT_EQ(combo.GetCurSel(), 2);
    // Deleting the selected item itself leaves no selection; it does not pass to a neighbour.
    EXPECT_EQ(combo.DeleteString(2), 3);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    // Three items are left, so index 3 is one past the end.
    EXPECT_EQ(combo.DeleteString(3), CB_ERR);
    EXPECT_EQ(combo.SetCurSel(7), CB_ERR);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);

    // Past 32767 items there is no room.
    combo.ResetContent();
    for (int i = 0; i < 32767; ++i)
        ASSERT_EQ(combo.AddString("x"), i);
    // A full list gives CB_ERRSPACE, which differs from the CB_ERR of a bad index, and keeps its
    // count.
    EXPECT_EQ(combo.AddString("one too many"), CB_ERRSPACE);
    EXPECT_EQ(combo.InsertString(0, "one too many"), CB_ERRSPACE);
    EXPECT_EQ(combo.GetCount(), 32767);
}

TEST(ComboBox, SortedEditableAndDroppingBehaveAndNotifyTheParent) {
    Parent p;
    CComboBox sorted;
    ASSERT_TRUE(sorted.Create(WS_CHILD | CBS_DROPDOWNLIST | CBS_SORT, CRect(0, 0, 100, 120), &p.wnd, 21));
    EXPECT_EQ(sorted.AddString("b"), 0);
    // The result is the place the item was sorted into: "A" goes before "b", and "c" then lands at
    // 2.
    EXPECT_EQ(sorted.AddString("A"), 0);
    EXPECT_EQ(sorted.AddString("c"), 2);
    EXPECT_EQ(sorted.InsertString(0, "z"), 0); // InsertString never sorts
    CString first;
    // The list is now z, A, b, c, so "A" has moved from 0 to 1.
    sorted.GetLBText(1, first);
    EXPECT_EQ(std::string(first), "A");

    CComboBox editable;
    ASSERT_TRUE(editable.Create(WS_CHILD | CBS_DROPDOWN, CRect(0, 0, 100, 120), &p.wnd, 22));
    editable.AddString("one");
    editable.SetWindowText("typed");
    CString text;
    editable.GetWindowText(text);
    EXPECT_EQ(std::string(text), "typed");
    // Text typed into the edit part does not select an item.
    EXPECT_EQ(editable.GetCurSel(), CB_ERR);

    editable.ShowDropDown(TRUE);
    EXPECT_TRUE(editable.GetDroppedState());
    editable.ShowDropDown(FALSE);
    EXPECT_TRUE(p.Got(22, CBN_DROPDOWN));
    EXPECT_TRUE(p.Got(22, CBN_CLOSEUP));
    sorted.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    // With nothing selected, the down key takes the first item, even while the list is closed.
    EXPECT_EQ(sorted.GetCurSel(), 0);
    EXPECT_TRUE(p.Got(21, CBN_SELCHANGE));
}

// The open list asks its combo's parent for its colours each time it shows a new current entry;
// a closed list asks nothing.
TEST(ComboBox, TheOpenListAsksForItsColoursAtEachNewCurrentEntry) {
    std::vector<std::pair<HWND, int>> asked; // (the list's window, its current entry then)
    CComboBox combo;
    FnWnd parent{[&](UINT m, WPARAM, LPARAM lp, LRESULT& r) {
        if (m != WM_CTLCOLORLISTBOX) return false;
        // The handle in lp is the combo's own, as the expected pairs show, so it can be asked for
        // its current entry with a combo message.
        asked.emplace_back(reinterpret_cast<HWND>(lp),
                           int(::SendMessage(reinterpret_cast<HWND>(lp), CB_GETCURSEL, 0, 0)));
        r = 0;
        return true;
    }};
    ASSERT_TRUE(parent.CreateTop("parent", WS_POPUP | WS_VISIBLE));
    ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 100, 120), &parent, 23));
    for (const char* s : {"a", "b", "c"})
        combo.AddString(s);
    combo.SetCurSel(0);
    // Moves the closed combo from entry 0 to 1; the parent must not be asked for this step.
    combo.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_TRUE(asked.empty());
    combo.ShowDropDown(TRUE);
    combo.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    combo.SendMessage(WM_KEYDOWN, VK_DOWN, 0); // already the last: no new entry
    combo.ShowDropDown(FALSE);
    // Opening shows entry 1 and asks once; the first down key shows entry 2 and asks again. The
    // second down key changes nothing.
    const std::vector<std::pair<HWND, int>> expected{{combo.GetSafeHwnd(), 1}, {combo.GetSafeHwnd(), 2}};
    EXPECT_EQ(asked, expected);
}

namespace {

// An owner-drawn combo of colour swatches, attached by DDX_Control after the dialog was made.
class SwatchCombo : public CComboBox {
public:
    int measured = 0;
    UINT lastItem = 0;
    UINT lastState = 0;
    RECT lastRect{};
    // The count shows that the attached class was asked, and not only the default measuring.
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override {
        ++measured;
        mis->itemHeight = 18;
    }
    void DrawItem(LPDRAWITEMSTRUCT dis) override {
        CDC* dc = CDC::FromHandle(dis->hDC);
        const RECT& r = dis->rcItem;
        dc->FillSolidRect(&r, RGB(255, 255, 255));
        // An itemID of -1 means there is no item to show, so itemData holds no colour and only the
        // white background is drawn.
        if (dis->itemID != static_cast<UINT>(-1))
            dc->FillSolidRect(r.left, r.top + 1, 2 * 18, r.bottom - r.top - 2,
                              static_cast<COLORREF>(dis->itemData));
        // The last call is kept so that the test can look for pixels relative to the rectangle the
        // control handed out.
        lastItem = dis->itemID;
        lastState = dis->itemState;
        lastRect = r;
    }
};

class SwatchDialog : public CDialog {
public:
    SwatchDialog() : CDialog(kKnifeDialog) {}
    SwatchCombo combo;

protected:
    // The combo window already exists when the exchange attaches it to this member, so its first
    // request for a height came too early for MeasureItem.
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, kKnifeCombo, combo); }
};

using OwnerDrawing = uitest::WithDialogs;

} // namespace

TEST_F(OwnerDrawing, ComboItemsArePaintedIntoTheComboSurfaceAtTheMeasuredHeight) {
    SwatchDialog dlg;
    ASSERT_TRUE(dlg.Create(kKnifeDialog));
    dlg.ShowWindow(SW_SHOW);
    ASSERT_NE(dlg.combo.m_hWnd, nullptr);
    dlg.combo.AddString("Red");
    dlg.combo.SetItemData(0, RGB(255, 0, 0));
    dlg.combo.AddString("Blue");
    dlg.combo.SetItemData(1, RGB(0, 0, 255));
    dlg.combo.SetCurSel(1);
    // Made before the class was attached: it asks again and then keeps the class's answer.
    EXPECT_EQ(dlg.combo.GetItemHeight(-1), 18);
    EXPECT_EQ(dlg.combo.GetItemHeight(0), 18);
    EXPECT_GE(dlg.combo.measured, 1);
    CRect client;
    dlg.combo.GetClientRect(&client);
    // The closed combo is the selection field plus six pixels.
    EXPECT_EQ(client.Height(), 18 + 6);

    dlg.combo.Invalidate();
    dlg.combo.UpdateWindow();
    EXPECT_EQ(dlg.combo.lastItem, 1u);
    // Marks the drawing as that of the selection field and not of a row in the open list.
    EXPECT_TRUE(dlg.combo.lastState & ODS_COMBOBOXEDIT);
    const RECT r = dlg.combo.lastRect;
    EXPECT_EQ(r.bottom - r.top, 18);
    const QImage* s = dlg.combo.GetSurface();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->pixel(r.left + 5, r.top + 9), Rgb(RGB(0, 0, 255)));
    // The swatch is 2 * 18 = 36 pixels wide, so offset 38 is past it and shows the white
    // background.
    EXPECT_EQ(s->pixel(r.left + 2 * 18 + 2, r.top + 9), Rgb(RGB(255, 255, 255)));
    EXPECT_EQ(s->pixel(r.left + 5, r.top), Rgb(RGB(255, 255, 255))); // one pixel below the top
    // Nothing of it landed on the dialog's own surface.
    CRect inDialog;
    // The combo's rectangle goes through screen coordinates into the dialog's, so that the same
    // spot can be read on the dialog's surface.
    dlg.combo.GetWindowRect(&inDialog);
    dlg.ScreenToClient(&inDialog);
    EXPECT_NE(dlg.GetSurface()->pixel(inDialog.left + r.left + 5, inDialog.top + r.top + 9),
              Rgb(RGB(0, 0, 255)));

    dlg.combo.SetCurSel(0);
    // There is no Invalidate call: changing the selection must by itself mark the combo for
    // repainting.
    dlg.combo.UpdateWindow();
    EXPECT_EQ(s->pixel(r.left + 5, r.top + 9), Rgb(RGB(255, 0, 0)));
    dlg.DestroyWindow();
}

TEST(CommonControls, SpinButtonsShowTheirArrows) {
    FnWnd parent;
    ASSERT_TRUE(parent.CreateTop("p", WS_POPUP | WS_VISIBLE));
    // The arrows are found by the button text colour, so whatever else the control paints is not
    // counted.
    const QRgb ink = Rgb(::GetSysColor(COLOR_BTNTEXT));
    // Ink pixels per row (vertical spin) or per column (horizontal) of one half, in order.
    auto widths = [&](const QImage* s, bool rows, int from, int to) {
        std::vector<int> w;
        for (int i = from; i < to; ++i) {
            int n = 0;
            for (int j = 0; j < (rows ? s->width() : s->height()); ++j)
                n += (rows ? s->pixel(j, i) : s->pixel(i, j)) == ink;
            // Lines without ink are skipped, which leaves only the arrow's own profile, whatever
            // margin surrounds it.
            if (n) w.push_back(n);
        }
        return w;
    };
    for (bool horizontal : {false, true}) {
        CSpinButtonCtrl spin;
        // Two squares of 16 pixels either way, so the halves are 0 to 16 and 16 to 32 along the
        // long side.
        const CRect r = horizontal ? CRect(0, 0, 32, 16) : CRect(0, 0, 16, 32);
        ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | (horizontal ? UDS_HORZ : 0), r, &parent, 60));
        spin.UpdateWindow();
        const QImage* s = spin.GetSurface();
        ASSERT_NE(s, nullptr);
        // Up: the apex on top (widths grow downwards); down: the apex at the bottom. Horizontal:
        // left half points left (widths grow rightwards), right half points right.
        const std::vector<int> first = widths(s, !horizontal, 0, 16), second = widths(s, !horizontal, 16, 32);
        // An empty or one-element list counts as sorted, so without a minimum length a missing
        // arrow would pass.
        ASSERT_GE(first.size(), 3u) << horizontal;
        ASSERT_GE(second.size(), 3u) << horizontal;
        EXPECT_TRUE(std::is_sorted(first.begin(), first.end())) << horizontal;
        // Sorted when read backwards means that the widths never grow towards the end.
        EXPECT_TRUE(std::is_sorted(second.rbegin(), second.rend())) << horizontal;
        // is_sorted accepts equal widths too; this rules out a plain block.
        EXPECT_LT(first.front(), first.back()) << horizontal;
        spin.DestroyWindow();
    }
}

TEST(OwnerDrawn, ButtonsAskTheParentToDrawOnTheirSurfaceWithTheirState) {
    std::vector<UINT> states;
    UINT type = 0;
    FnWnd parent([&](UINT m, WPARAM, LPARAM lp, LRESULT& r) {
        if (m != WM_DRAWITEM) return false;
        auto* dis = reinterpret_cast<LPDRAWITEMSTRUCT>(lp);
        type = dis->CtlType;
        states.push_back(dis->itemState);
        // Filling through the DC of the request must land on the button's surface, which the pixel
        // check below reads.
        CDC::FromHandle(dis->hDC)->FillSolidRect(&dis->rcItem, RGB(0, 128, 0));
        r = TRUE;
        return true;
    });
    ASSERT_TRUE(parent.CreateTop("p", WS_POPUP | WS_VISIBLE));
    CButton button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(5, 5, 45, 25), &parent, 30));
    button.Invalidate();
    button.UpdateWindow();
    // One repaint makes exactly one request, so the states can be read by index.
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(type, static_cast<UINT>(ODT_BUTTON));
    EXPECT_EQ(states[0] & ODS_SELECTED, 0u);
    // The button is 40 by 20, so (39, 19) is its last pixel: the rectangle handed to the parent
    // covers it to the corner.
    EXPECT_EQ(button.GetSurface()->pixel(39, 19), Rgb(RGB(0, 128, 0)));
    button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    button.Invalidate();
    button.UpdateWindow();
    ASSERT_EQ(states.size(), 2u);
    // A press both selects the button and gives it the focus, and both show in the next request.
    EXPECT_EQ(states[1] & (ODS_SELECTED | ODS_FOCUS), static_cast<UINT>(ODS_SELECTED | ODS_FOCUS));
    button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
}

TEST(ListBox, MultiSelectAndMultiColumnListsKeepTheirSelectionAndPlaces) {
    Parent p;
    CListBox multi;
    ASSERT_TRUE(multi.Create(WS_CHILD | WS_VISIBLE | LBS_MULTIPLESEL | LBS_NOTIFY, CRect(0, 0, 100, 100),
                             &p.wnd, 40));
    for (const char* s : {"a", "b", "c", "d"})
        multi.AddString(s);
    EXPECT_EQ(multi.SetCurSel(1), LB_ERR); // not for multi-select lists
    multi.SetSel(1);
    multi.SetSel(3);
    EXPECT_EQ(multi.GetSelCount(), 2);
    int items[4] = {};
    // The indexes come in ascending order.
    ASSERT_EQ(multi.GetSelItems(4, items), 2);
    EXPECT_EQ(items[0], 1);
    EXPECT_EQ(items[1], 3);
    EXPECT_EQ(multi.GetSelItems(1, items), 1); // never more than the room given
    // A click toggles the item under it.
    multi.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 16 * 3 + 2));
    // Rows are 16 pixels tall, so y = 50 is in row 3. That item was selected, and the click clears
    // it.
    EXPECT_EQ(multi.GetSel(3), 0);
    EXPECT_TRUE(p.Got(40, LBN_SELCHANGE));
    // Index -1 stands for all items.
    multi.SetSel(-1, FALSE);
    EXPECT_EQ(multi.GetSelCount(), 0);

    CListBox columns;
    ASSERT_TRUE(columns.Create(WS_CHILD | WS_VISIBLE | LBS_MULTICOLUMN, CRect(0, 0, 240, 48), &p.wnd, 41));
    columns.SetColumnWidth(80);
    for (int i = 0; i < 7; ++i)
        columns.AddString(std::to_string(i).c_str());
    CRect r;
    // A height of 48 holds three rows of 16. Item 4 is then in column 4 / 3 = 1 and row 4 % 3 = 1,
    // from x = 80 and y = 16.
    ASSERT_EQ(columns.GetItemRect(4, &r), 0);
    EXPECT_EQ(r, CRect(80, 16, 160, 32)); // three items a column
    BOOL outside = TRUE;
    // x = 165 is in column 2 and y = 5 in row 0, so the item is 2 * 3 + 0 = 6, the last one.
    EXPECT_EQ(columns.ItemFromPoint(CPoint(165, 5), outside), 6u);
    EXPECT_FALSE(outside);
    EXPECT_EQ(columns.GetItemRect(7, &r), LB_ERR);
}

namespace {

// CDlgUnit's routing: UDN_DELTAPOS from any child with id 10000.
class SpinParent : public CWnd {
public:
    // Each step notification adds one entry here and one to spinHadCapture, so the two vectors
    // match by index.
    std::vector<int> deltas;
    std::vector<bool> spinHadCapture;
    std::vector<std::pair<UINT, UINT>> scrolls;
    // Returned as the result of each notification: 0 lets the step happen, anything else refuses
    // it.
    LRESULT answer = 0;
    HWND spin = nullptr;

protected:
    void OnDeltaposSpinSize(NMHDR* pNMHDR, LRESULT* pResult) {
        deltas.push_back(reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta);
        // Read during the notification, since the capture is gone again once the button is
        // released.
        spinHadCapture.push_back(::GetCapture() == spin);
        *pResult = answer;
    }
    void OnVScroll(UINT code, UINT pos, CScrollBar*) { scrolls.emplace_back(code, pos); }
    DECLARE_MESSAGE_MAP()
};

// The handler is chosen by code and control id, so the spin has to be created with id 10000 for
// its steps to arrive.
BEGIN_MESSAGE_MAP(SpinParent, CWnd)
ON_NOTIFY(UDN_DELTAPOS, 10000, &SpinParent::OnDeltaposSpinSize)
ON_WM_VSCROLL()
END_MESSAGE_MAP()

void Click(CWnd& w, int x, int y) {
    w.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    w.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

} // namespace

TEST(SpinButton, UpGivesMinusOneInTheDefaultRangeAndASetRangeInvertsItAndZeroAccepts) {
    SpinParent parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 110, 30), &parent, 1001));
    CSpinButtonCtrl spin;
    // The rectangle can be empty because SetBuddy gives the spin its place and size.
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | UDS_ARROWKEYS | UDS_ALIGNRIGHT,
                            CRect(0, 0, 0, 0), &parent, 10000));
    parent.spin = spin.m_hWnd;
    spin.SetBuddy(&edit);
    EXPECT_EQ(spin.GetBuddy(), &edit);
    // The spin sits at the buddy's right edge, as tall as it; the buddy gave up its width.
    CRect s, e;
    spin.GetWindowRect(&s);
    edit.GetWindowRect(&e);
    parent.ScreenToClient(&s);
    parent.ScreenToClient(&e);
    EXPECT_EQ(s, CRect(110 - UD_DEFAULT_WIDTH, 10, 110, 30));
    EXPECT_EQ(e, CRect(10, 10, 110 - UD_DEFAULT_WIDTH, 30));

    Click(spin, 4, 2);  // upper half
    Click(spin, 4, 18); // lower half
    // The delta is reported even when the range stops the step: the first click asks for -1 at
    // position 0.
    EXPECT_EQ(parent.deltas, (std::vector<int>{-1, 1}));
    EXPECT_EQ(parent.spinHadCapture, (std::vector<bool>{true, true}));
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(spin.GetPos(), 1); // 0 could not go below the range; then one step up to 1
    // Two clicks make four reports. The last two are the second click's new position, 1, and the
    // end of scrolling.
    ASSERT_EQ(parent.scrolls.size(), 4u);
    EXPECT_EQ(parent.scrolls[2], std::make_pair(static_cast<UINT>(SB_THUMBPOSITION), 1u));
    EXPECT_EQ(parent.scrolls[3].first, static_cast<UINT>(SB_ENDSCROLL));

    // With the maximum now above the minimum, up means +1. The four steps take the position from 1
    // to 2, 1, 2 and back to 1.
    spin.SetRange(0, 100);
    Click(spin, 4, 2);
    spin.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    // The keys go to the edit and reach the spin because it was created with UDS_ARROWKEYS.
    edit.SendMessage(WM_KEYDOWN, VK_UP, 0); // the buddy's arrows step the spin too
    edit.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(parent.deltas, (std::vector<int>{-1, 1, 1, -1, 1, -1}));
    EXPECT_EQ(spin.GetPos(), 1);

    // A non-zero answer refuses the step: the position stays and no position is reported.
    parent.answer = 1;
    parent.scrolls.clear();
    Click(spin, 4, 2);
    // The parent is asked before the position changes, so the refused step is still recorded.
    EXPECT_EQ(parent.deltas.back(), 1);
    EXPECT_EQ(spin.GetPos(), 1);
    ASSERT_EQ(parent.scrolls.size(), 1u);
    EXPECT_EQ(parent.scrolls[0].first, static_cast<UINT>(SB_ENDSCROLL));
}

TEST(Edit, TypingStopsAtTheLimitNeverChangesAReadOnlyEditAndKillFocusIsTold) {
    Parent p;
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 20), &p.wnd, 50));
    // The limit counts bytes: "a", "b" and the two of the GBK character fill it, so the "x" is
    // refused and EN_MAXTEXT is sent.
    edit.SetLimitText(4);
    edit.SetFocus();
    for (char c : std::string("ab"))
        edit.SendMessage(WM_CHAR, static_cast<unsigned char>(c), 1);
    edit.SendMessage(WM_CHAR, 0xD6, 1); // a GBK character arrives as two bytes
    edit.SendMessage(WM_CHAR, 0xD0, 1);
    edit.SendMessage(WM_CHAR, 'x', 1);
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(std::string(text), "ab\xD6\xD0");
    EXPECT_TRUE(p.Got(50, EN_MAXTEXT));
    // A backspace takes the double-byte character whole, then single bytes; a trail byte in the
    // single-byte range (0x40) still belongs to its lead byte.
    edit.SendMessage(WM_CHAR, VK_BACK, 1);
    edit.GetWindowText(text);
    EXPECT_EQ(std::string(text), "ab");
    edit.SendMessage(WM_CHAR, 0x81, 1);
    edit.SendMessage(WM_CHAR, 0x40, 1);
    edit.SendMessage(WM_CHAR, VK_BACK, 1);
    // The first backspace removed 0x81 and 0x40 together, leaving "ab"; this one takes the "b".
    edit.SendMessage(WM_CHAR, VK_BACK, 1);
    edit.GetWindowText(text);
    EXPECT_EQ(std::string(text), "a");
    edit.SetReadOnly(TRUE);
    edit.SendMessage(WM_CHAR, 'y', 1);
    edit.GetWindowText(text);
    EXPECT_EQ(std::string(text), "a");
    // Moving the focus to the parent is what makes the edit lose it; it was given the focus at the
    // start for this.
    p.wnd.SetFocus();
    EXPECT_TRUE(p.Got(50, EN_KILLFOCUS));
}

TEST(Edit, ArrowsHomeAndEndMoveTheCaretADoubleByteCharacterWholeAndStopAtTheEnds) {
    Parent p;
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 20), &p.wnd, 50));
    edit.SetWindowText("a\xD6\xD0"
                       "b"); // a, one GBK character, b
    // The text has four bytes and the caret may rest at 0, 1, 3 and 4. With a selection from 1 to
    // 3, the right key moves on from its end to 4. Position 2 is inside the double-byte character,
    // and Home still works from there. Up leaves the caret alone.
    const struct {
        int start, end;
        UINT key;
        int caret;
    } cases[] = {
        {0, 0, VK_RIGHT, 1}, {1, 1, VK_RIGHT, 3}, {3, 3, VK_RIGHT, 4}, {4, 4, VK_RIGHT, 4},
        {4, 4, VK_LEFT, 3},  {3, 3, VK_LEFT, 1},  {1, 1, VK_LEFT, 0},  {0, 0, VK_LEFT, 0},
        {1, 3, VK_RIGHT, 4}, {2, 2, VK_HOME, 0},  {1, 1, VK_END, 4},   {2, 2, VK_UP, 2},
    };
    for (const auto& c : cases) {
        edit.SetSel(c.start, c.end);
        edit.SendMessage(WM_KEYDOWN, c.key, 0);
        // Starting from -1, which is no expected caret, makes a call that fills in nothing show up
        // as a failure.
        int s = -1, e = -1;
        edit.GetSel(s, e);
        EXPECT_EQ(s, c.caret) << c.start << " key " << c.key;
        EXPECT_EQ(e, c.caret) << c.start << " key " << c.key;
    }
}

TEST(Edit, EnterTypesALineBreakOnlyInAMultiLineEditAndABackspaceTakesItWhole) {
    Parent p;
    CEdit single, multi;
    ASSERT_TRUE(single.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 20), &p.wnd, 51));
    ASSERT_TRUE(
        multi.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN, CRect(0, 30, 80, 90), &p.wnd, 52));
    // Both edits get the same characters, so a difference in the text comes from their styles
    // alone.
    for (CEdit* e : {&single, &multi})
        for (UINT c : {UINT('a'), UINT('\r'), UINT('b'), UINT('\r')})
            e->SendMessage(WM_CHAR, c, 1);
    CString text;
    single.GetWindowText(text);
    EXPECT_EQ(std::string(text), "ab");
    multi.GetWindowText(text);
    // Each carriage return typed is stored as CR LF.
    EXPECT_EQ(std::string(text), "a\r\nb\r\n");
    multi.SendMessage(WM_CHAR, VK_BACK, 1);
    multi.GetWindowText(text);
    EXPECT_EQ(std::string(text), "a\r\nb");
    multi.SendMessage(WM_CHAR, VK_BACK, 1);
    // The first of these two backspaces takes the "b", the second the remaining line break with
    // both its bytes.
    multi.SendMessage(WM_CHAR, VK_BACK, 1);
    multi.GetWindowText(text);
    EXPECT_EQ(std::string(text), "a");
}

TEST(ToolTip, TheNeededTextIsAtMostSeventyNineBytesAndTheTipFollowsTheMouse) {
    std::string answer(100, 'x');
    FnWnd owner([&](UINT m, WPARAM, LPARAM lp, LRESULT&) {
        // The cast is harmless for other messages, as the pointer is read only after the check for
        // WM_NOTIFY.
        auto* hdr = reinterpret_cast<NMHDR*>(lp);
        if (m == WM_NOTIFY && hdr->code == TTN_NEEDTEXT)
            reinterpret_cast<TOOLTIPTEXT*>(lp)->lpszText = const_cast<char*>(answer.c_str());
        return false;
    });
    ASSERT_TRUE(owner.CreateTop("owner", WS_POPUP | WS_VISIBLE));
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&owner, TTS_ALWAYSTIP));
    // The two tools leave a gap from x = 50 to 60 that belongs to neither.
    CRect left(0, 0, 50, 50), right(60, 0, 100, 50);
    ASSERT_TRUE(tip.AddTool(&owner, LPSTR_TEXTCALLBACK, &left, 1));
    ASSERT_TRUE(tip.AddTool(&owner, "Origin", &right, 2));
    EXPECT_EQ(tip.GetToolCount(), 2);
    MSG m{owner.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10), 0, {}};
    tip.RelayEvent(&m);
    CString text;
    tip.GetWindowText(text);
    // 79 bytes and the closing NUL fill the 80-byte text buffer of the tooltip structure.
    EXPECT_EQ(std::string(text), std::string(79, 'x'));
    EXPECT_TRUE(tip.IsWindowVisible());
    // A GBK character that would straddle the end is left out whole.
    answer = std::string(78, 'x') + "\xD6\xD0";
    // The mouse goes over the second tool, which has a fixed text, before it returns to the first;
    // the return fetches the new answer.
    m.lParam = MAKELPARAM(70, 10);
    tip.RelayEvent(&m);
    tip.GetWindowText(text);
    EXPECT_EQ(std::string(text), "Origin");
    m.lParam = MAKELPARAM(10, 10);
    tip.RelayEvent(&m);
    tip.GetWindowText(text);
    // The answer is 80 bytes long. A plain cut at 79 would keep the lead byte alone, so the text
    // ends at 78.
    EXPECT_EQ(std::string(text), std::string(78, 'x'));
    // x = 55 is in the gap between the tools, so the tip hides.
    m.lParam = MAKELPARAM(55, 10);
    tip.RelayEvent(&m);
    EXPECT_FALSE(tip.IsWindowVisible());
}

TEST(CommonControls, ProgressScrollAndTabControlsKeepTheirState) {
    Parent p;
    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 10), &p.wnd, 60));
    EXPECT_EQ(progress.SetPos(50), 0);
    // SetPos returns the position before the call, 50, while the new one is held at the maximum.
    EXPECT_EQ(progress.SetPos(150), 50);
    EXPECT_EQ(progress.GetPos(), 100); // inside 0-100
    progress.SetRange(0, 255);
    progress.SetPos(255);
    EXPECT_EQ(progress.GetPos(), 255);

    CScrollBar bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(0, 20, 200, 36), &p.wnd, 61));
    bar.SetScrollRange(0, 360);
    bar.SetScrollPos(400);
    // 400 is beyond the range and is held at 360.
    EXPECT_EQ(bar.GetScrollPos(), 360);
    int lo = -1, hi = -1;
    bar.GetScrollRange(&lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 360);

    CTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE | TCS_MULTILINE, CRect(0, 40, 200, 140), &p.wnd, 62));
    for (int i = 0; i < 4; ++i)
        tabs.InsertItem(i, ("Page " + std::to_string(i)).c_str());
    // Two tabs take 160 pixels and a third would need 240, so four tabs make two rows.
    EXPECT_EQ(tabs.GetRowCount(), 2); // two 80-pixel tabs a row in 200 pixels
    EXPECT_EQ(tabs.GetCurSel(), 0);
    std::vector<UINT> codes;
    bool refuse = true;
    FnWnd owner([&](UINT m, WPARAM, LPARAM lp, LRESULT& r) {
        if (m != WM_NOTIFY) return false;
        codes.push_back(reinterpret_cast<NMHDR*>(lp)->code);
        // A non-zero answer to TCN_SELCHANGING keeps the old tab.
        r = refuse;
        return true;
    });
    ASSERT_TRUE(owner.CreateTop());
    // Notifications go to the parent, so the tabs are moved under the window that records and
    // answers them.
    tabs.SetParent(&owner);
    tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(90, 5)); // tab 1, refused
    EXPECT_EQ(tabs.GetCurSel(), 0);
    refuse = false;
    tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(90, 5));
    EXPECT_EQ(tabs.GetCurSel(), 1);
    // The refused click stops after TCN_SELCHANGING; only the accepted one goes on to
    // TCN_SELCHANGE.
    EXPECT_EQ(codes, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGING, TCN_SELCHANGE}));
    // Focusing an item selects it as a click does; the current item and one past the end do not.
    codes.clear();
    // 1 is the current tab, 4 is one past the last and -1 is no tab, so only 3 causes
    // notifications.
    for (int k : {1, 4, -1, 3})
        tabs.SendMessage(TCM_SETCURFOCUS, static_cast<WPARAM>(k));
    EXPECT_EQ(tabs.GetCurSel(), 3);
    EXPECT_EQ(tabs.SendMessage(TCM_GETCURFOCUS), 3);
    EXPECT_EQ(codes, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
    refuse = true;
    tabs.SendMessage(TCM_SETCURFOCUS, 0);
    EXPECT_EQ(tabs.GetCurSel(), 3);
    // The owner is declared after the tabs and so destroyed before them; the tabs must no longer
    // be its child by then.
    tabs.SetParent(&p.wnd);
}

namespace {

// An edit that takes its own EN_KILLFOCUS through reflection.
class SelfCheckingEdit : public CEdit {
public:
    int killed = 0;

protected:
    void OnKillFocusReflect() { ++killed; }
    DECLARE_MESSAGE_MAP()
};

// The notification goes to the parent first and is reflected to the control, so the edit can
// handle it without any code in the parent.
BEGIN_MESSAGE_MAP(SelfCheckingEdit, CEdit)
ON_CONTROL_REFLECT(EN_KILLFOCUS, &SelfCheckingEdit::OnKillFocusReflect)
END_MESSAGE_MAP()

} // namespace

TEST(Controls, TheParentsColourBrushPaintsAStaticAndReflectedNotificationsReachTheControl) {
    HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
    FnWnd parent([&](UINT m, WPARAM, LPARAM lp, LRESULT& r) {
        // Only the control with id 90 is given the brush; the other static falls back to the
        // default background.
        if (m == WM_CTLCOLORSTATIC && ::GetDlgCtrlID(reinterpret_cast<HWND>(lp)) == 90) {
            r = reinterpret_cast<LRESULT>(red);
            return true;
        }
        return false;
    });
    ASSERT_TRUE(parent.CreateTop("p", WS_POPUP | WS_VISIBLE));
    CStatic coloured, plain;
    ASSERT_TRUE(coloured.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 30, 20), &parent, 90));
    ASSERT_TRUE(plain.Create("", WS_CHILD | WS_VISIBLE, CRect(40, 0, 70, 20), &parent, 91));
    coloured.UpdateWindow();
    plain.UpdateWindow();
    EXPECT_EQ(coloured.GetSurface()->pixel(15, 10), qRgb(255, 0, 0));
    EXPECT_EQ(plain.GetSurface()->pixel(15, 10), Rgb(::GetSysColor(COLOR_BTNFACE)));

    SelfCheckingEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 30, 80, 50), &parent, 92));
    edit.SetFocus();
    parent.SetFocus();
    // Exactly one: gaining the focus is not counted, and losing it is told once.
    EXPECT_EQ(edit.killed, 1);
    // The window goes before its brush, so it cannot paint with a deleted one.
    coloured.DestroyWindow();
    ::DeleteObject(red);
}

// A horizontal bar of 200 pixels: arrows of 16, a thumb as thick as the bar (16), so a room of
// 152 pixels for 0 .. 360.
TEST(ScrollBar, TheThumbDraggedPastAnEndGivesThatEndAndTheTrackPagesOnItsSide) {
    std::vector<std::pair<UINT, UINT>> got; // (code, position)
    FnWnd parent([&](UINT m, WPARAM wp, LPARAM, LRESULT&) {
        if (m == WM_HSCROLL) got.emplace_back(LOWORD(wp), HIWORD(wp));
        return false;
    });
    ASSERT_TRUE(parent.CreateTop("p", WS_POPUP | WS_VISIBLE));
    CScrollBar bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(0, 0, 200, 16), &parent, 61));
    bar.SetScrollRange(0, 360);
    using Got = std::vector<std::pair<UINT, UINT>>;
    auto drag = [&](int from, std::initializer_list<int> moves) {
        // Each drag starts from an empty record, so the expected lists hold just its own messages.
        got.clear();
        bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from, 8));
        for (int x : moves)
            bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, 8));
        // The button is released where the last move ended, or at the press when there were no
        // moves.
        bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(moves.size() ? *(moves.end() - 1) : from, 8));
    };
    // The thumb at 0 spans 16 .. 32; held at 20 and taken far right, then onto the right edge.
    drag(20, {500, 199});
    // Held four pixels into the thumb, x = 500 would put its left edge at 496 and x = 199 at 195.
    // Both are past the last place, 168, so both give 360.
    EXPECT_EQ(got,
              (Got{{SB_THUMBTRACK, 360}, {SB_THUMBTRACK, 360}, {SB_THUMBPOSITION, 360}, {SB_ENDSCROLL, 0}}));
    // The bar itself stays where its owner puts it.
    EXPECT_EQ(bar.GetScrollPos(), 0);
    bar.SetScrollPos(360);
    // Now the thumb spans 168 .. 184: dragged halfway back (76 pixels), then past the left end.
    drag(170, {94, -40});
    // Held two pixels in, x = 94 puts the thumb at 92, which is 76 pixels along its room: 76 * 360
    // / 152 = 180. The move to -40 needs the coordinate read as signed, and stops at 0.
    EXPECT_EQ(got, (Got{{SB_THUMBTRACK, 180}, {SB_THUMBTRACK, 0}, {SB_THUMBPOSITION, 0}, {SB_ENDSCROLL, 0}}));
    // Beside the thumb the track pages toward the click; the arrows step by a line.
    bar.SetScrollPos(180); // thumb at 16 + 76 = 92 .. 108
    // Pixels on either side of each border: 91 is the last before the thumb and 108 the first
    // after it, 15 ends the left arrow and 184 starts the right one.
    const struct {
        int x;
        UINT code;
    } clicks[] = {{91, SB_PAGEUP}, {108, SB_PAGEDOWN}, {15, SB_LINEUP}, {184, SB_LINEDOWN}};
    for (const auto& c : clicks) {
        drag(c.x, {});
        // Page and line messages carry no position, and the bar does not move itself, so the thumb
        // is still in place for the next click.
        EXPECT_EQ(got, (Got{{c.code, 0}, {SB_ENDSCROLL, 0}})) << c.x;
    }
    // A press on the thumb that does not move reports the position it had.
    drag(100, {});
    EXPECT_EQ(got, (Got{{SB_THUMBPOSITION, 180}, {SB_ENDSCROLL, 0}}));
    // Painted: the track, the arrows and the thumb in two colours.
    bar.UpdateWindow();
    const QImage* s = bar.GetSurface();
    ASSERT_NE(s, nullptr);
    // x = 60 is on the track between the left arrow and the thumb, 100 is inside the thumb, and 92
    // is its shaded left edge.
    EXPECT_EQ(s->pixel(60, 8), Rgb(::GetSysColor(COLOR_SCROLLBAR)));
    EXPECT_EQ(s->pixel(100, 8), Rgb(::GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(s->pixel(92, 8), Rgb(::GetSysColor(COLOR_BTNSHADOW)));
}
