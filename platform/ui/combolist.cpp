// List boxes and combo boxes: their items, selection, owner drawing and notifications.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/ui/controls.h"
#include "platform/ui/ctlimpl.h"
#include "platform/ui/input.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/paint.h"
#include "platform/ui/wnd.h"
#include "platform/ui/wndstate.h"

using namespace platform::ui;
using namespace platform::ui::detail;

namespace {

// Indexes are 16-bit in the messages' callers; a list never holds more than this.
constexpr size_t kMaxItems = 32767;
// In pixels. It stands until the parent answers WM_MEASUREITEM or a set-height message arrives.
constexpr int kDefaultItemHeight = 16;
constexpr int kComboButtonWidth = 17;
constexpr int kComboBorder = 3;

// In owner-drawn boxes without strings the text stays empty and data holds the value the caller
// passed when adding the item.
struct Item {
    std::string text;
    ULONG_PTR data = 0;
    bool selected = false; // multi-select list boxes
};

// The items of a list or combo box, with the rules both share.
struct ItemList {
    std::vector<Item> items;
    // The selected item of a single-select list or combo, the item last acted on in a multi-select
    // list, -1 for none. Insert and Delete shift it so that it stays on the same item.
    int cur = -1;

    int Count() const { return static_cast<int>(items.size()); }
    // The cast to int turns a WPARAM of -1 into a negative number, so the usual "no item" value
    // fails the first test.
    bool Valid(WPARAM i) const { return static_cast<int>(i) >= 0 && static_cast<int>(i) < Count(); }

    // Adds (sorted when asked) or inserts at index (-1: the end); the index, LB_ERR or LB_ERRSPACE.
    int Insert(int index, const char* text, ULONG_PTR data, bool sorted) {
        if (items.size() >= kMaxItems) return LB_ERRSPACE;
        Item it{text ? text : "", data, false};
        if (sorted) {
            index = 0;
            // Equal texts are passed over, so a new item goes behind its equals: adding "b" to a,
            // B, c stops at c and gives index 2.
            while (index < Count() && CompareNoCase(items[static_cast<size_t>(index)].text, it.text) <= 0)
                ++index;
        } else if (index == -1) {
            index = Count();
        } else if (index < 0 || index > Count()) {
            return LB_ERR;
        }
        items.insert(items.begin() + index, std::move(it));
        // With cur 2, an insert at 1 moves the selection to 3. No selection (-1) stays as it is,
        // because index is at least 0 here.
        if (cur >= index) ++cur;
        return index;
    }

    // Returns the number of items left, not an index. Deleting the selected item leaves no
    // selection; with cur 3, deleting item 1 makes it 2.
    int Delete(WPARAM i) {
        if (!Valid(i)) return LB_ERR;
        const int index = static_cast<int>(i);
        items.erase(items.begin() + index);
        if (cur == index)
            cur = -1;
        else if (cur > index)
            --cur;
        return Count();
    }

    // The next item after `start` (-1: from the first) whose text matches, wrapping round.
    int Find(WPARAM start, const char* text, bool exact) const {
        const std::string wanted = text ? text : "";
        const int n = Count();
        if (n == 0) return LB_ERR;
        int from = static_cast<int>(start);
        // A start outside the list counts as -1, so the search begins at the first item.
        if (from < -1 || from >= n) from = -1;
        for (int step = 1; step <= n; ++step) {
            // The start item itself is tried last: with 3 items and start 1 the order is 2, 0, 1.
            // A sole match at the start is therefore found again.
            const int i = (from + step) % n;
            const std::string& t = items[static_cast<size_t>(i)].text;
            if (exact ? CompareNoCase(t, wanted) == 0 : StartsWithNoCase(t, wanted)) return i;
        }
        return LB_ERR;
    }

    // LB_GETTEXT / CB_GETLBTEXT: the caller's buffer must hold the text and its NUL.
    LRESULT CopyText(WPARAM i, LPARAM buffer) const {
        // LB_ERR also answers for combos; ComboProc compares results of this struct with CB_ERR,
        // so the two must stay equal.
        if (!Valid(i)) return LB_ERR;
        const std::string& t = items[i].text;
        // Without a buffer the call just reports the length, which does not count the NUL.
        if (buffer) {
            char* out = reinterpret_cast<char*>(buffer);
            std::copy(t.begin(), t.end(), out);
            out[t.size()] = 0;
        }
        return static_cast<LRESULT>(t.size());
    }

    // Messages both kinds answer alike (through their own numbers); false for the rest.
    bool Common(UINT msg, WPARAM wParam, LPARAM lParam, bool isCombo, bool hasStrings, bool sorted,
                LRESULT* r) {
        // Compares with the number of the caller's own kind alone, so a list box does not react to
        // a combo message or the reverse.
        auto is = [&](UINT lb, UINT cb) { return msg == (isCombo ? cb : lb); };
        // Without strings lParam is the item's value and must not be read as a pointer. It goes to
        // data and the text stays empty; with strings, data starts at 0 until LB_SETITEMDATA or
        // CB_SETITEMDATA sets it.
        const char* text = hasStrings ? reinterpret_cast<const char*>(lParam) : "";
        const ULONG_PTR data = hasStrings ? 0 : static_cast<ULONG_PTR>(lParam);
        // Adding obeys the sort style, while inserting passes false, so an explicit index holds
        // even in a sorted box. Items without strings have equal texts, so a sorted add puts them
        // at the end.
        if (is(LB_ADDSTRING, CB_ADDSTRING)) {
            *r = Insert(-1, text, data, sorted);
        } else if (is(LB_INSERTSTRING, CB_INSERTSTRING)) {
            *r = Insert(static_cast<int>(wParam), text, data, false);
        } else if (is(LB_DELETESTRING, CB_DELETESTRING)) {
            *r = Delete(wParam);
        } else if (is(LB_RESETCONTENT, CB_RESETCONTENT)) {
            items.clear();
            cur = -1;
            *r = 0;
        } else if (is(LB_GETCOUNT, CB_GETCOUNT)) {
            *r = Count();
        } else if (is(LB_GETTEXT, CB_GETLBTEXT)) {
            *r = CopyText(wParam, lParam);
        } else if (is(LB_GETTEXTLEN, CB_GETLBTEXTLEN)) {
            *r = Valid(wParam) ? static_cast<LRESULT>(items[wParam].text.size()) : LB_ERR;
        } else if (is(LB_FINDSTRING, CB_FINDSTRING)) {
            *r = Find(wParam, reinterpret_cast<const char*>(lParam), false);
        } else if (is(LB_FINDSTRINGEXACT, CB_FINDSTRINGEXACT)) {
            *r = Find(wParam, reinterpret_cast<const char*>(lParam), true);
        } else if (is(LB_GETITEMDATA, CB_GETITEMDATA)) {
            *r = Valid(wParam) ? static_cast<LRESULT>(items[wParam].data) : LB_ERR;
        } else if (is(LB_SETITEMDATA, CB_SETITEMDATA)) {
            if (!Valid(wParam)) {
                *r = LB_ERR;
            } else {
                items[wParam].data = static_cast<ULONG_PTR>(lParam);
                *r = 0;
            }
        } else {
            // Leaves *r unset, so the caller may use it only after true.
            return false;
        }
        return true;
    }
};

struct ListBoxState : ControlState {
    ItemList list;
    // The first item shown. ListItemRect measures positions from it, so painting and hit testing
    // scroll together.
    int top = 0;
    int itemHeight = kDefaultItemHeight;
    int columnWidth = 80;
    // Set once the parent has answered or LB_SETITEMHEIGHT has given a height; from then on the
    // parent is not asked again.
    bool measured = false;
};

struct ComboState : ControlState {
    ItemList list;
    int fieldHeight = kDefaultItemHeight; // the selection field
    int itemHeight = kDefaultItemHeight;  // the items of the list
    bool measured = false;
    bool dropped = false;
    // The most characters WM_CHAR lets the text grow to; 0 means no limit.
    UINT limit = 0;
};

bool OwnerDrawn(DWORD style) {
    return (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; // the same bits for list boxes
}
bool HasStrings(DWORD style, bool isCombo) {
    // A box that is not owner-drawn has strings whatever its style says; an owner-drawn one needs
    // the style bit of its own kind.
    return !OwnerDrawn(style) || (style & (isCombo ? CBS_HASSTRINGS : LBS_HASSTRINGS));
}

// Asks the parent for an owner-drawn item height; 0 when nobody answered.
int MeasureItem(HWND h, UINT ctlType, UINT itemID, ULONG_PTR data, int current) {
    HWND parent = ::GetParent(h);
    if (!parent) return 0;
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ctlType;
    mis.CtlID = static_cast<UINT>(::GetDlgCtrlID(h));
    mis.itemID = itemID;
    // The present height goes in first, so a parent that answers without touching the field keeps
    // it.
    mis.itemHeight = static_cast<UINT>(current);
    mis.itemData = data;
    if (!::SendMessage(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis))) return 0;
    // An answered height of 0 counts as no answer, which also keeps the division in ListItemRect
    // away from 0.
    return mis.itemHeight > 0 ? static_cast<int>(mis.itemHeight) : 0;
}

void DrawItemText(HDC dc, HWND h, const RECT& rc, const std::string& text, bool selected) {
    CDC* pDC = CDC::FromHandle(dc);
    // The background comes before the test for empty text, so an empty row still shows its
    // highlight and covers what was there.
    pDC->FillSolidRect(&rc, ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (text.empty()) return;
    HFONT font = reinterpret_cast<HFONT>(::SendMessage(h, WM_GETFONT, 0, 0));
    // With no font set, the DC keeps the one it has and there is nothing to restore.
    HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    ::TextOut(dc, rc.left + 2, rc.top, text.c_str(), static_cast<int>(text.size()));
    if (old) ::SelectObject(dc, old);
}

// ---- List box -------------------------------------------------------------------------------

bool MultiSelect(DWORD style) {
    return (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

void EnsureListMeasured(HWND h, ListBoxState* s) {
    const DWORD style = StyleOf(h);
    if (s->measured || !OwnerDrawn(style)) return;
    // Asks about item 0 only, so the rows share one height. Without an answer measured stays false
    // and the next use asks again.
    if (const int height = MeasureItem(h, ODT_LISTBOX, 0, 0, s->itemHeight)) {
        s->itemHeight = height;
        s->measured = true;
    }
}

// The rectangle of item i in client coordinates (multi-column lists fill columns top down).
RECT ListItemRect(HWND h, const ListBoxState* s, int i) {
    RECT client;
    ::GetClientRect(h, &client);
    const int rel = i - s->top;
    if (StyleOf(h) & LBS_MULTICOLUMN) {
        // At least one row, or a window lower than an item would cause a division by 0. A client
        // height of 100 with 16-pixel items gives 6 rows.
        const int perColumn = std::max(1, (client.bottom - client.top) / s->itemHeight);
        // Rounds down for items before top as well. With 6 rows, rel 7 is column 1, row 1; rel -1
        // is column -1, row 5, the foot of the column to the left. Plain division would give
        // column 0, row -1.
        const int col = rel >= 0 ? rel / perColumn : -1 - (-rel - 1) / perColumn;
        const int row = rel - col * perColumn;
        const int x = col * s->columnWidth, y = row * s->itemHeight;
        return RECT{x, y, x + s->columnWidth, y + s->itemHeight};
    }
    return RECT{0, rel * s->itemHeight, client.right, (rel + 1) * s->itemHeight};
}

int ListItemFromPoint(HWND h, const ListBoxState* s, POINT p) {
    // Uses the rectangles PaintList draws with, so a click hits the item seen there. Items above
    // top are not tried, and a point on no item gives -1.
    for (int i = s->top; i < s->list.Count(); ++i) {
        RECT rc = ListItemRect(h, s, i);
        if (PtInRect(&rc, p)) return i;
    }
    return -1;
}

void PaintList(HWND h, ListBoxState* s) {
    // Must come before any rectangle is computed, since a new item height moves the rows.
    EnsureListMeasured(h, s);
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(h, &ps);
    if (dc) {
        RECT client;
        ::GetClientRect(h, &client);
        const bool owner = OwnerDrawn(StyleOf(h));
        const bool multi = MultiSelect(StyleOf(h));
        for (int i = s->top; i < s->list.Count(); ++i) {
            const RECT rc = ListItemRect(h, s, i);
            // A single column ends at the bottom edge and a multi-column list at the right edge;
            // the items after that one lie outside too.
            if (rc.left >= client.right || rc.top >= client.bottom) break;
            const Item& it = s->list.items[static_cast<size_t>(i)];
            // Multi-select lists keep the selection in the items; cur then decides only the focus
            // mark.
            const bool selected = multi ? it.selected : i == s->list.cur;
            if (owner)
                SendDrawItem(h, dc, ODT_LISTBOX, static_cast<UINT>(i), ODA_DRAWENTIRE,
                             (selected ? ODS_SELECTED : 0) |
                                 (::GetFocus() == h && i == s->list.cur ? ODS_FOCUS : 0),
                             rc, it.data);
            else
                DrawItemText(dc, h, rc, it.text, selected);
        }
    }
    ::EndPaint(h, &ps);
}

LRESULT ListBoxProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT r;
    // Messages pass through in a fixed order: fonts, which need no control state, then the
    // messages shared with combos, then those of list boxes alone.
    if (FontMessage(h, msg, wParam, lParam, &r)) return r;
    ListBoxState* s = ControlStateOf<ListBoxState>(h);
    if (!s) return ::DefWindowProc(h, msg, wParam, lParam);
    const DWORD style = StyleOf(h);
    const bool multi = MultiSelect(style);
    if (s->list.Common(msg, wParam, lParam, false, HasStrings(style, false), (style & LBS_SORT) != 0, &r)) {
        // These four change nothing on screen. LB_SETITEMDATA has to repaint, because owner-drawn
        // items are drawn from their data.
        if (msg != LB_GETCOUNT && msg != LB_GETTEXT && msg != LB_GETTEXTLEN && msg != LB_GETITEMDATA)
            ::InvalidateRect(h, nullptr, TRUE);
        return r;
    }
    switch (msg) {
    case WM_CREATE:
        EnsureListMeasured(h, s);
        return 0;
    case LB_GETCURSEL:
        return s->list.cur;
    case LB_SETCURSEL:
        if (multi) return LB_ERR;
        // An index outside the list clears the selection just as -1 does.
        s->list.cur = s->list.Valid(wParam) ? static_cast<int>(wParam) : -1;
        ::InvalidateRect(h, nullptr, TRUE);
        return s->list.cur == -1 && static_cast<int>(wParam) != -1 ? LB_ERR : s->list.cur;
    case LB_SELECTSTRING: {
        const int i = s->list.Find(wParam, reinterpret_cast<const char*>(lParam), false);
        if (i != LB_ERR && !multi) s->list.cur = i;
        return i;
    }
    case LB_SETSEL: // wParam: select or not; lParam: the item, -1 for all
        if (!multi) return LB_ERR;
        // Setting all items leaves cur where it was; setting a single one moves cur to it.
        if (static_cast<int>(lParam) == -1) {
            for (Item& it : s->list.items)
                it.selected = wParam != 0;
        } else if (s->list.Valid(static_cast<WPARAM>(lParam))) {
            s->list.items[static_cast<size_t>(lParam)].selected = wParam != 0;
            s->list.cur = static_cast<int>(lParam);
        } else {
            return LB_ERR;
        }
        ::InvalidateRect(h, nullptr, TRUE);
        return 0;
    case LB_GETSEL:
        if (!s->list.Valid(wParam)) return LB_ERR;
        return multi ? s->list.items[wParam].selected : static_cast<int>(wParam) == s->list.cur;
    case LB_GETSELCOUNT: {
        if (!multi) return LB_ERR;
        return std::count_if(s->list.items.begin(), s->list.items.end(),
                             [](const Item& it) { return it.selected; });
    }
    case LB_GETSELITEMS: { // wParam: room in the array of lParam
        if (!multi) return LB_ERR;
        int* out = reinterpret_cast<int*>(lParam);
        int n = 0;
        // Stops when the caller's array is full. With items 1, 3 and 4 selected and room for 2, it
        // writes 1 and 3 and returns 2.
        for (int i = 0; i < s->list.Count() && n < static_cast<int>(wParam); ++i)
            if (s->list.items[static_cast<size_t>(i)].selected) out[n++] = i;
        return n;
    }
    case LB_GETTOPINDEX:
        return s->top;
    case LB_SETTOPINDEX:
        // Index 0 is accepted for an empty list too, where no index is valid.
        if (!s->list.Valid(wParam) && wParam != 0) return LB_ERR;
        s->top = static_cast<int>(wParam);
        ::InvalidateRect(h, nullptr, TRUE);
        return 0;
    case LB_SETCOLUMNWIDTH:
        s->columnWidth = std::max(1, static_cast<int>(wParam));
        return 0;
    case LB_GETITEMHEIGHT:
        EnsureListMeasured(h, s);
        return s->itemHeight;
    case LB_SETITEMHEIGHT:
        if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255) return LB_ERR;
        s->itemHeight = LOWORD(lParam);
        // Ends the asking, so a later WM_MEASUREITEM answer cannot replace the height set here.
        s->measured = true;
        return 0;
    case LB_GETITEMRECT:
        if (!s->list.Valid(wParam) || !lParam) return LB_ERR;
        EnsureListMeasured(h, s);
        *reinterpret_cast<RECT*>(lParam) = ListItemRect(h, s, static_cast<int>(wParam));
        return 0;
    case LB_ITEMFROMPOINT: {
        EnsureListMeasured(h, s);
        const int i = ListItemFromPoint(h, s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        // The high word tells a miss from a hit. A miss names the last item: with 5 items it
        // returns MAKELONG(4, 1), and with none MAKELONG(0, 1).
        return i < 0 ? MAKELONG(std::max(0, s->list.Count() - 1), 1) : MAKELONG(i, 0);
    }
    case WM_LBUTTONDOWN: {
        ::SetFocus(h);
        EnsureListMeasured(h, s);
        const int i = ListItemFromPoint(h, s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (i < 0) return 0;
        if (multi) {
            Item& it = s->list.items[static_cast<size_t>(i)];
            // With LBS_MULTIPLESEL a click toggles its item; an extended-selection list does so
            // only with Ctrl, and a plain click there leaves just the clicked item selected.
            if ((style & LBS_MULTIPLESEL) || (wParam & MK_CONTROL)) {
                it.selected = !it.selected;
            } else {
                for (Item& other : s->list.items)
                    other.selected = false;
                it.selected = true;
            }
        }
        // Set before the parent is notified, so a parent that asks for the selection in its
        // handler gets the new one.
        s->list.cur = i;
        ::InvalidateRect(h, nullptr, TRUE);
        if (style & LBS_NOTIFY) NotifyParent(h, LBN_SELCHANGE);
        return 0;
    }
    case WM_LBUTTONDBLCLK:
        if (style & LBS_NOTIFY) NotifyParent(h, LBN_DBLCLK);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT:
        PaintList(h, s);
        return 0;
    case WM_SETFOCUS:
        if (style & LBS_NOTIFY) NotifyParent(h, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (style & LBS_NOTIFY) NotifyParent(h, LBN_KILLFOCUS);
        return 0;
    default:
        return ::DefWindowProc(h, msg, wParam, lParam);
    }
}

// ---- Combo box ------------------------------------------------------------------------------

UINT ComboKind(DWORD style) {
    // The low two bits hold the kind as a number, not as flags: CBS_SIMPLE is 1, CBS_DROPDOWN 2
    // and CBS_DROPDOWNLIST 3. Compare the result for equality.
    return style & 3;
}

// The selection field's rectangle: inside the border, left of the drop button.
RECT ComboFieldRect(HWND h, const ComboState* s) {
    RECT client;
    ::GetClientRect(h, &client);
    // A simple combo has no drop button. Otherwise a client 100 wide gives 100 - 3 - 17 = 80, so
    // the field runs from 3 to 80.
    const int right = ComboKind(StyleOf(h)) == CBS_SIMPLE ? client.right - kComboBorder
                                                          : client.right - kComboBorder - kComboButtonWidth;
    // In a window too narrow for border and button, the right edge stops at the left one, which
    // gives an empty field instead of a negative width.
    return RECT{kComboBorder, kComboBorder, std::max<int>(kComboBorder, right),
                kComboBorder + s->fieldHeight};
}

// A drop-down combo's window is as tall as its selection field; the list drops below it.
void FitComboHeight(HWND h, const ComboState* s) {
    if (ComboKind(StyleOf(h)) == CBS_SIMPLE) return;
    RECT rc;
    ::GetWindowRect(h, &rc);
    // A height for the client area, for example 16 + 2 * 3 = 22. The resize below adds what the
    // window has outside its client area.
    const int want = s->fieldHeight + 2 * kComboBorder;
    RECT client;
    ::GetClientRect(h, &client);
    if (client.bottom - client.top == want) return;
    ::SetWindowPos(h, nullptr, 0, 0, rc.right - rc.left,
                   want + (rc.bottom - rc.top) - (client.bottom - client.top),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Owner-drawn fixed combos ask for the field's and the items' heights until an owner answers
// (a control class attached after creation answers at its first use).
void EnsureComboMeasured(HWND h, ComboState* s) {
    if (s->measured || !OwnerDrawn(StyleOf(h))) return;
    // Item -1 stands for the selection field, item 0 for the entries of the list; the two may
    // differ in height.
    const int field = MeasureItem(h, ODT_COMBOBOX, static_cast<UINT>(-1), 0, s->fieldHeight);
    // measured stays false, so the next message that needs the heights asks again.
    if (!field) return;
    s->fieldHeight = field;
    s->itemHeight = MeasureItem(h, ODT_COMBOBOX, 0, 0, s->itemHeight);
    // An owner that answered for the field alone gets the same height for the items.
    if (!s->itemHeight) s->itemHeight = field;
    s->measured = true;
    FitComboHeight(h, s);
}

void ShowComboSelection(HWND h, ComboState* s) {
    // No selection shows as empty text. The text goes straight to DefWindowProc: sent as
    // WM_SETTEXT to a drop-down list it would come back here through ComboProc, again and again.
    const std::string text = s->list.cur >= 0 ? s->list.items[static_cast<size_t>(s->list.cur)].text : "";
    ::DefWindowProc(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    ::InvalidateRect(h, nullptr, TRUE);
}

// The open list asks for its colours as Windows' drop-down list does, each time it shows a new
// current entry: WM_CTLCOLORLISTBOX to the combo, which passes it on to its parent.
void AskListColours(HWND h, ComboState* s) {
    if (!s->dropped) return;
    HDC dc = ::GetDC(h);
    ::SendMessage(h, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(h));
    ::ReleaseDC(h, dc);
}

void DropCombo(HWND h, ComboState* s, bool drop) {
    // A request for the state it already has sends nothing, so the parent does not get a second
    // CBN_DROPDOWN or CBN_CLOSEUP.
    if (s->dropped == drop || ComboKind(StyleOf(h)) == CBS_SIMPLE) return;
    // Sent while the list still counts as closed, so the parent can fill it first. CBN_CLOSEUP, in
    // contrast, follows the change of state.
    if (drop) NotifyParent(h, CBN_DROPDOWN);
    s->dropped = drop;
    if (!drop) NotifyParent(h, CBN_CLOSEUP);
    AskListColours(h, s);
}

void PaintCombo(HWND h, ComboState* s) {
    // Done before BeginPaint, because an answer can resize the window through FitComboHeight.
    EnsureComboMeasured(h, s);
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(h, &ps);
    if (dc) {
        CDC* pDC = CDC::FromHandle(dc);
        RECT client;
        ::GetClientRect(h, &client);
        const RECT field = ComboFieldRect(h, s);
        if (ComboKind(StyleOf(h)) != CBS_SIMPLE) {
            const RECT button{field.right, client.top, client.right, client.bottom};
            pDC->FillSolidRect(&button, ::GetSysColor(COLOR_BTNFACE));
        }
        const bool focused = ::GetFocus() == h;
        const int cur = s->list.cur;
        if (OwnerDrawn(StyleOf(h))) {
            // With no selection the owner is still asked to draw: it gets item -1 and data 0 and
            // has to cope with both.
            const ULONG_PTR data = cur >= 0 ? s->list.items[static_cast<size_t>(cur)].data : 0;
            SendDrawItem(h, dc, ODT_COMBOBOX, static_cast<UINT>(cur), ODA_DRAWENTIRE,
                         ODS_COMBOBOXEDIT | (focused ? ODS_SELECTED | ODS_FOCUS : 0), field, data);
        } else {
            CString text;
            // Reads the window text, not the selected item, since an editable combo can hold typed
            // text that is in no item.
            CWnd::FromHandle(h)->GetWindowText(text);
            DrawItemText(dc, h, field, std::string(text),
                         focused && ComboKind(StyleOf(h)) == CBS_DROPDOWNLIST);
        }
    }
    ::EndPaint(h, &ps);
}

void SelectAndNotify(HWND h, ComboState* s, int index) {
    // Keys may ask for a place beyond either end; that, or the present item, changes nothing and
    // sends nothing.
    if (index < 0 || index >= s->list.Count() || index == s->list.cur) return;
    s->list.cur = index;
    ShowComboSelection(h, s);
    // The text is already the new one when the parent hears of the change. CB_SETCURSEL and
    // CB_SELECTSTRING take another path and send no CBN_SELCHANGE.
    NotifyParent(h, CBN_SELCHANGE);
    AskListColours(h, s);
}

LRESULT ComboProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT r;
    if (FontMessage(h, msg, wParam, lParam, &r)) return r;
    ComboState* s = ControlStateOf<ComboState>(h);
    if (!s) return ::DefWindowProc(h, msg, wParam, lParam);
    const DWORD style = StyleOf(h);
    // Kept because Common can move or clear the selection when items are inserted or deleted.
    const int before = s->list.cur;
    if (s->list.Common(msg, wParam, lParam, true, HasStrings(style, true), (style & CBS_SORT) != 0, &r)) {
        if (before != s->list.cur || msg == CB_RESETCONTENT) {
            // An editable combo keeps its typed text when the selected index merely shifts; the
            // text is replaced there only if the selection is lost or the list is reset.
            if (msg == CB_RESETCONTENT || s->list.cur < 0 || ComboKind(style) == CBS_DROPDOWNLIST)
                ShowComboSelection(h, s);
        }
        return r;
    }
    switch (msg) {
    case WM_CREATE:
        EnsureComboMeasured(h, s);
        // Needed for combos that are not owner-drawn or whose owner gave no answer; after an
        // answer the height already fits and this returns early.
        FitComboHeight(h, s);
        ::DefWindowProc(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
        return 0;
    case CB_GETCURSEL:
        return s->list.cur;
    case CB_SETCURSEL:
        s->list.cur = s->list.Valid(wParam) ? static_cast<int>(wParam) : -1;
        ShowComboSelection(h, s);
        return s->list.cur == -1 ? CB_ERR : s->list.cur;
    case CB_SELECTSTRING: {
        const int i = s->list.Find(wParam, reinterpret_cast<const char*>(lParam), false);
        // Without a match the former selection and text stay, unlike CB_SETCURSEL, where a bad
        // index clears both.
        if (i != CB_ERR) {
            s->list.cur = i;
            ShowComboSelection(h, s);
        }
        return i;
    }
    case CB_SHOWDROPDOWN:
        DropCombo(h, s, wParam != 0);
        return TRUE;
    case WM_CTLCOLORLISTBOX:
        if (HWND parent = ::GetParent(h)) return ::SendMessage(parent, msg, wParam, lParam);
        return 0;
    case CB_GETDROPPEDSTATE:
        return s->dropped;
    case CB_GETITEMHEIGHT:
        EnsureComboMeasured(h, s);
        return static_cast<int>(wParam) == -1 ? s->fieldHeight : s->itemHeight;
    case CB_SETITEMHEIGHT:
        if (LOWORD(lParam) == 0) return CB_ERR;
        (static_cast<int>(wParam) == -1 ? s->fieldHeight : s->itemHeight) = LOWORD(lParam);
        // From here on the owner is not asked, so its answer cannot overwrite the height given by
        // the program.
        s->measured = true;
        FitComboHeight(h, s);
        return 0;
    case CB_LIMITTEXT:
        s->limit = static_cast<UINT>(wParam);
        return TRUE;
    case WM_SETTEXT:
        // A drop-down list can show only its own entries: the text must equal one, apart from
        // case, and selects it. Otherwise nothing changes and CB_ERR is returned. The other kinds
        // take any text and leave cur alone.
        if (ComboKind(style) == CBS_DROPDOWNLIST) {
            const int i = s->list.Find(static_cast<WPARAM>(-1), reinterpret_cast<const char*>(lParam), true);
            if (i == CB_ERR) return CB_ERR;
            s->list.cur = i;
            ShowComboSelection(h, s);
            return TRUE;
        }
        ::InvalidateRect(h, nullptr, TRUE);
        return ::DefWindowProc(h, msg, wParam, lParam);
    case WM_CHAR:
        // Characters go at the end of the text; control codes below 0x20 add nothing.
        if (ComboKind(style) != CBS_DROPDOWNLIST && wParam >= 0x20) {
            CString text;
            CWnd::FromHandle(h)->GetWindowText(text);
            // At the limit the character is dropped without a CBN_EDITCHANGE. Text set by
            // WM_SETTEXT or by a selection is not measured against it.
            if (s->limit && static_cast<UINT>(text.GetLength()) >= s->limit) return 0;
            text += static_cast<char>(wParam);
            ::DefWindowProc(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(text)));
            NotifyParent(h, CBN_EDITCHANGE);
        }
        return 0;
    case WM_KEYDOWN:
        // With nothing selected, Down and Up both go to item 0. Up on item 0 asks for -1, which
        // SelectAndNotify ignores.
        if (wParam == VK_DOWN) SelectAndNotify(h, s, s->list.cur + 1);
        if (wParam == VK_UP) SelectAndNotify(h, s, s->list.cur < 0 ? 0 : s->list.cur - 1);
        if (wParam == VK_F4) DropCombo(h, s, !s->dropped);
        return 0;
    case WM_LBUTTONDOWN:
        ::SetFocus(h);
        DropCombo(h, s, !s->dropped);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (ComboKind(style) != CBS_DROPDOWNLIST ? DLGC_HASSETSEL : 0);
    case EM_SETSEL:
        return 0;
    case WM_PAINT:
        PaintCombo(h, s);
        return 0;
    case WM_SETFOCUS:
        ::InvalidateRect(h, nullptr, TRUE);
        NotifyParent(h, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        // Closes an open list first, so the parent gets CBN_CLOSEUP before CBN_KILLFOCUS.
        DropCombo(h, s, false);
        ::InvalidateRect(h, nullptr, TRUE);
        NotifyParent(h, CBN_KILLFOCUS);
        return 0;
    default:
        return ::DefWindowProc(h, msg, wParam, lParam);
    }
}

} // namespace

namespace platform::ui::detail {

// The way out of this file for both controls: their procedures are private to it and are reached
// through the window classes returned here.
std::vector<WNDCLASS> ListControlClasses() {
    return {ControlClass("LISTBOX", &ListBoxProc, COLOR_WINDOW),
            ControlClass("COMBOBOX", &ComboProc, COLOR_WINDOW)};
}

} // namespace platform::ui::detail
