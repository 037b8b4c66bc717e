// List views in report mode, trees and image lists.
#include <optional>
#include <string>
#include <vector>

#include <QImage>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/paint.h"
#include "platform/ui/reportctl.h"
#include "platform/ui/tests/testwnd.h"

using uitest::FnWnd;

namespace {

// A parent answering the label-edit and expansion notifications as a test wants.
struct NotifyParent {
    // Filled before the switch, so a code that falls to the default branch is recorded as well.
    std::vector<UINT> codes;
    // Returned for a begin-edit: nonzero stops the edit, zero lets it open. takeEnd has the
    // opposite sense, where nonzero accepts the new text.
    LRESULT refuseBegin = 0;
    LRESULT takeEnd = 0;
    LRESULT refuseExpand = 0;
    // One entry for each edit that ended. A null pszText becomes nullopt, which keeps a cancelled
    // edit apart from one that ended with empty text.
    std::vector<std::optional<std::string>> endTexts;
    // Starts at -2 because -1 is what a list view uses for "no item"; a click off the rows could
    // not be told from no click otherwise.
    int clickedItem = -2;
    WORD key = 0;
    // Declared last, so the fields the handler writes exist before the window does and outlive it.
    // The handler captures this, so a NotifyParent must not be copied or moved.
    FnWnd wnd{[this](UINT m, WPARAM, LPARAM lp, LRESULT& r) {
        if (m != WM_NOTIFY) return false;
        const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lp);
        codes.push_back(hdr->code);
        switch (hdr->code) {
        case LVN_BEGINLABELEDIT:
        case TVN_BEGINLABELEDIT:
            r = refuseBegin;
            return true;
        case LVN_ENDLABELEDIT: {
            // The structures all begin with an NMHDR, so the same lParam is cast again once the
            // code tells which one it is. The text is copied, since the pointer need not hold
            // after the notification.
            const char* t = reinterpret_cast<const NMLVDISPINFO*>(lp)->item.pszText;
            endTexts.push_back(t ? std::optional<std::string>(t) : std::nullopt);
            r = takeEnd;
            return true;
        }
        case TVN_ENDLABELEDIT: {
            const char* t = reinterpret_cast<const NMTVDISPINFO*>(lp)->item.pszText;
            endTexts.push_back(t ? std::optional<std::string>(t) : std::nullopt);
            r = takeEnd;
            return true;
        }
        case TVN_ITEMEXPANDING:
            r = refuseExpand;
            return true;
        case NM_CLICK:
            clickedItem = reinterpret_cast<const NMLISTVIEW*>(lp)->iItem;
            return true;
        case LVN_KEYDOWN:
            key = reinterpret_cast<const NMLVKEYDOWN*>(lp)->wVKey;
            return true;
        default:
            return false;
        }
    }};
    // EXPECT and not ASSERT: a fatal assertion returns from the function, which GoogleTest does
    // not allow in a constructor.
    NotifyParent() { EXPECT_TRUE(wnd.CreateTop("parent", WS_POPUP | WS_VISIBLE)); }
};

// Replaces the whole text in one call, without keystrokes. The edit stays open until Return,
// Escape, a loss of focus or an explicit end.
void TypeInto(CEdit* edit, const char* text) {
    edit->SetWindowText(text);
}

} // namespace

TEST(ListView, ReportRowsColumnsDataHitTestsAndKeysReachTheParent) {
    NotifyParent p;
    CListCtrl list;
    ASSERT_TRUE(
        list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_EDITLABELS, CRect(0, 0, 300, 200), &p.wnd, 70));
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    EXPECT_EQ(list.GetExtendedStyle(), static_cast<DWORD>(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES));
    // The width depends on the font, so it is measured and the x coordinates below are derived
    // from it.
    const int sample = list.GetStringWidth("Sample");
    EXPECT_GT(sample, 0);
    EXPECT_EQ(list.InsertColumn(0, "Name", LVCFMT_LEFT, sample + 12), 0);
    EXPECT_EQ(list.InsertColumn(1, "Size", LVCFMT_RIGHT, 80), 1);
    EXPECT_EQ(list.GetColumnWidth(0), sample + 12);
    // The four insertions give a; a, b; a, b, c; and then first, a, b, c. So index 2 is "b" and
    // index 3 is "c" from here on.
    EXPECT_EQ(list.InsertItem(0, "a"), 0);
    EXPECT_EQ(list.InsertItem(1, "b"), 1);
    EXPECT_EQ(list.InsertItem(9, "c"), 2); // past the end: appended
    EXPECT_EQ(list.InsertItem(0, "first"), 0);
    EXPECT_TRUE(list.SetItemText(2, 1, "20"));
    EXPECT_EQ(std::string(list.GetItemText(2, 1)), "20");
    EXPECT_EQ(std::string(list.GetItemText(2, 0)), "b");
    // Four rows have the indices 0 to 3, so 4 is refused and, unlike an insertion, not moved to
    // the end.
    EXPECT_FALSE(list.SetItemText(4, 0, "none"));
    EXPECT_TRUE(list.SetItemData(3, 77));
    EXPECT_EQ(list.GetItemData(3), 77u);

    // Rows of 16 pixels under a 20-pixel header; the label is the first column.
    CRect label;
    // Row 1 starts at 20 + 1 * 16 = 36 and ends at 52.
    ASSERT_TRUE(list.GetItemRect(1, &label, LVIR_LABEL));
    EXPECT_EQ(label, CRect(0, 36, sample + 12, 52));
    // This x is 8 pixels past the right edge of the first column, and y 39 lies in row 1 (36 to
    // 52).
    EXPECT_EQ(list.HitTest(CPoint(sample + 20, 39)), 1); // full-row selection: the second column too
    EXPECT_EQ(list.HitTest(CPoint(5, 5)), -1);           // the header
    // The last row ends at 20 + 4 * 16 = 84, so this point at y 85 is just below it.
    EXPECT_EQ(list.HitTest(CPoint(5, 20 + 4 * 16 + 1)), -1);
    LVHITTESTINFO hit{};
    hit.pt = CPoint(sample + 20, 56);
    // Row 2 covers y 52 to 68, so 56 hits it. The row is the return value, and the column is
    // written to iSubItem, which started at zero.
    EXPECT_EQ(list.SubItemHitTest(&hit), 2);
    EXPECT_EQ(hit.iSubItem, 1);

    // y is 57, in row 2. The message is sent and not posted, so the parent has its notification
    // when the call returns.
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 20 + 2 * 16 + 5));
    EXPECT_EQ(p.clickedItem, 2);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
    EXPECT_EQ(list.GetSelectedCount(), 1);
    // The parent hears of the key and the selection still moves on, from row 2 to row 3.
    list.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(p.key, VK_DOWN);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 3);
    // Delete is reported to the parent but removes no row: the count below falls from 4 to 3
    // through DeleteItem alone.
    list.SendMessage(WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(p.key, VK_DELETE);
    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(list.GetItemCount(), 3);
    // The selection stays with its item: "c" was row 3 and is row 2 now that row 0 is gone.
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
}

TEST(ListView, LabelEditingCanBeRefusedAtEitherEnd) {
    NotifyParent p;
    CListCtrl list;
    ASSERT_TRUE(
        list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_EDITLABELS, CRect(0, 0, 300, 200), &p.wnd, 71));
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
    list.InsertItem(0, "old");
    p.refuseBegin = 1;
    // A refused begin opens no edit and sends no end notification, so it adds nothing to endTexts.
    EXPECT_EQ(list.EditLabel(0), nullptr);
    p.refuseBegin = 0;
    CEdit* edit = list.EditLabel(0);
    ASSERT_NE(edit, nullptr);
    CString text;
    edit->GetWindowText(text);
    EXPECT_EQ(std::string(text), "old");
    EXPECT_EQ(::GetFocus(), edit->m_hWnd);
    TypeInto(edit, "new");
    p.takeEnd = FALSE; // refused: the label stays
    // Return offers "new" to the parent, which answers FALSE. The edit control is gone after this,
    // so the pointer has to be fetched again from EditLabel.
    edit->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(list.GetEditControl(), nullptr);
    EXPECT_EQ(std::string(list.GetItemText(0, 0)), "old");

    edit = list.EditLabel(0);
    ASSERT_NE(edit, nullptr);
    TypeInto(edit, "new");
    // The parent would accept now, so a label that stays "old" is due to the cancel and not to a
    // refusal.
    p.takeEnd = TRUE;
    edit->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0); // cancelled: no text offered
    EXPECT_EQ(std::string(list.GetItemText(0, 0)), "old");

    edit = list.EditLabel(0);
    ASSERT_NE(edit, nullptr);
    TypeInto(edit, "new");
    p.wnd.SetFocus(); // leaving the edit ends it too
    // The end of the edit may come through the queue, so messages are pumped for up to 2 seconds
    // until it has closed.
    uitest::PumpUntil([&] { return list.GetEditControl() == nullptr; }, 2.0);
    EXPECT_EQ(std::string(list.GetItemText(0, 0)), "new");
    // Three edits were opened and ended. The size is asserted because the lines below index the
    // vector.
    ASSERT_EQ(p.endTexts.size(), 3u);
    EXPECT_EQ(p.endTexts[0], std::optional<std::string>("new"));
    EXPECT_EQ(p.endTexts[1], std::nullopt);
    EXPECT_EQ(p.endTexts[2], std::optional<std::string>("new"));
}

TEST(Tree, InsertionOrderIndentExpansionAndRefusedEndEdit) {
    NotifyParent p;
    CTreeCtrl tree;
    ASSERT_TRUE(
        tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS,
                    CRect(0, 0, 200, 300), &p.wnd, 80));
    tree.SetIndent(6);
    EXPECT_EQ(tree.GetIndent(), 6u);
    HTREEITEM root = tree.InsertItem("Library");
    // Without an insert-after argument a child goes last. Arrows and Circles are appended, Boxes
    // is put behind Arrows and Aaa in front of them all.
    HTREEITEM arrows = tree.InsertItem("Arrows", root);
    HTREEITEM circles = tree.InsertItem("Circles", root);
    HTREEITEM boxes = tree.InsertItem("Boxes", root, arrows); // after a sibling
    HTREEITEM first = tree.InsertItem("Aaa", root, TVI_FIRST);
    ASSERT_TRUE(root && arrows && circles && boxes && first);
    // The item to insert after must be a child of the given parent, and root is not its own child.
    // Nothing is added, as the count of 5 below confirms.
    EXPECT_EQ(tree.InsertItem("x", root, root), nullptr); // not a sibling
    std::vector<std::string> order;
    for (HTREEITEM h = tree.GetChildItem(root); h; h = tree.GetNextSiblingItem(h))
        order.emplace_back(tree.GetItemText(h));
    EXPECT_EQ(order, (std::vector<std::string>{"Aaa", "Arrows", "Boxes", "Circles"}));
    EXPECT_EQ(tree.GetParentItem(boxes), root);
    EXPECT_EQ(tree.GetPrevSiblingItem(boxes), arrows);
    EXPECT_EQ(tree.GetCount(), 5u);

    // Children show only under an expanded item; the parent may refuse the expansion.
    CRect r;
    EXPECT_FALSE(tree.GetItemRect(boxes, &r, TRUE));
    p.refuseExpand = 1;
    // The parent is asked before the state changes, so a refusal leaves TVIS_EXPANDED clear.
    EXPECT_FALSE(tree.Expand(root, TVE_EXPAND));
    EXPECT_EQ(tree.GetItemState(root, TVIS_EXPANDED), 0u);
    p.refuseExpand = 0;
    EXPECT_TRUE(tree.Expand(root, TVE_EXPAND));
    EXPECT_EQ(tree.GetItemState(root, TVIS_EXPANDED), static_cast<UINT>(TVIS_EXPANDED));
    // TRUE asks for the rectangle of the text alone, so its left edge shows the indent.
    ASSERT_TRUE(tree.GetItemRect(boxes, &r, TRUE));
    EXPECT_EQ(r.left, (1 + 1) * 6); // level 1, plus one level of lines at the root
    EXPECT_EQ(r.top, 3 * 16);       // Library, Aaa, Arrows, then Boxes
    // With left at 12 and top at 48, the point tested is (13, 51).
    EXPECT_EQ(tree.HitTest(CPoint(r.left + 1, r.top + 3)), boxes);
    EXPECT_FALSE(tree.ItemHasChildren(boxes));
    EXPECT_TRUE(tree.ItemHasChildren(root));

    CEdit* edit = tree.EditLabel(arrows);
    ASSERT_NE(edit, nullptr);
    TypeInto(edit, "Arrows 2");
    p.takeEnd = FALSE;
    // FALSE means "do not cancel": the text is offered as with Return, and here the parent refuses
    // it.
    tree.EndEditLabelNow(FALSE);
    EXPECT_EQ(std::string(tree.GetItemText(arrows)), "Arrows");
    edit = tree.EditLabel(arrows);
    ASSERT_NE(edit, nullptr);
    TypeInto(edit, "Arrows 2");
    p.takeEnd = TRUE;
    edit->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(std::string(tree.GetItemText(arrows)), "Arrows 2");

    EXPECT_TRUE(tree.SelectItem(circles));
    EXPECT_EQ(tree.GetSelectedItem(), circles);
    // Deleting the root takes its four children along, among them the selected item. The handles
    // kept above must not be used after this.
    EXPECT_TRUE(tree.DeleteItem(root));
    EXPECT_EQ(tree.GetCount(), 0u);
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
}

TEST(ImageList, SixteenPixelImagesKeepTheirMaskColourTransparent) {
    // Two 16 × 16 images side by side: a white one with a red square, and a green one.
    std::vector<uint32_t> bits(32 * 16, 0x00FFFFFFu);
    // Pixels are 0x00RRGGBB in rows of 32. The red square covers 4 to 7 in both directions.
    for (int y = 4; y < 8; ++y)
        for (int x = 4; x < 8; ++x)
            bits[static_cast<size_t>(y * 32 + x)] = 0x00FF0000u;
    for (int y = 0; y < 16; ++y)
        for (int x = 16; x < 32; ++x)
            bits[static_cast<size_t>(y * 32 + x)] = 0x0000FF00u;
    CBitmap strip;
    ASSERT_TRUE(strip.CreateBitmap(32, 16, 1, 32, bits.data()));
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 1));
    // The strip is cut into images 16 wide, so one call adds two. The result is the index of the
    // first of them.
    EXPECT_EQ(images.Add(&strip, RGB(255, 255, 255)), 0);
    EXPECT_EQ(images.GetImageCount(), 2);

    FnWnd w;
    ASSERT_TRUE(w.CreateTop("images", WS_POPUP | WS_VISIBLE));
    CClientDC dc(&w);
    // Black occurs in neither image, so a black pixel afterwards is one the drawing left alone.
    dc.FillSolidRect(0, 0, 100, 50, RGB(0, 0, 0));
    ASSERT_TRUE(images.Draw(&dc, 0, CPoint(10, 10), ILD_TRANSPARENT));
    ASSERT_TRUE(images.Draw(&dc, 1, CPoint(30, 10), ILD_TRANSPARENT));
    EXPECT_FALSE(images.Draw(&dc, 2, CPoint(50, 10), ILD_TRANSPARENT));
    const QImage* s = w.GetSurface();
    EXPECT_EQ(s->pixel(10, 10), qRgb(0, 0, 0)); // white was the mask
    // Drawn at (10, 10), this is pixel (5, 5) of the image, inside the red square.
    EXPECT_EQ(s->pixel(15, 15), qRgb(255, 0, 0));
    EXPECT_EQ(s->pixel(30, 10), qRgb(0, 255, 0));
    // 30 + 15 and 10 + 15: the last pixel of the second image. The next check is one step further
    // on both axes, outside it.
    EXPECT_EQ(s->pixel(45, 25), qRgb(0, 255, 0));
    EXPECT_EQ(s->pixel(46, 26), qRgb(0, 0, 0));
    EXPECT_EQ(CImageList::FromHandle(images.GetSafeHandle()), &images);
}
