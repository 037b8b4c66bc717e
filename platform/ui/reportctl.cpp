// List views (report mode), trees, their label editing, and image lists.
#include "platform/ui/reportctl.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/ctlimpl.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/paint.h"
#include "platform/ui/wndstate.h"

using namespace platform::ui;
using namespace platform::ui::detail;

namespace {

// Height in pixels of a row in both the list and the tree; painting, rectangles and hit tests all
// derive from it and must keep using the same value.
constexpr int kRowHeight = 16;
constexpr int kHeaderHeight = 20;
// Asks the control to end its label edit. lParam is 0 for whatever edit is open, or the handle of
// the edit that lost the focus, so that a late message can be told from a current one.
constexpr UINT kEndLabelEdit = WM_USER + 0x7B00; // wParam: cancel
constexpr int kLabelEditId = 1;

// ---- Label edits, shared by both controls ---------------------------------------------------------

// The edit over a label: Enter ends the edit, Esc cancels it, losing the focus ends it. The
// control keeps one for its life and makes its window for each edit, so an edit can end (and its
// window go) from inside its own messages.
class LabelEdit : public CEdit {
protected:
    // Translates keys and focus loss into kEndLabelEdit for the parent; the decision to keep the
    // text is made there, in EndListEdit or EndTreeEdit.
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
        case WM_GETDLGCODE:
            // Asks a dialog to leave all keys to the edit; otherwise Enter and Esc would go to the
            // dialog's default and cancel buttons.
            return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_HASSETSEL;
        case WM_KEYDOWN:
            if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
                ::SendMessage(::GetParent(m_hWnd), kEndLabelEdit, wParam == VK_ESCAPE, 0);
                // The message above was sent, not posted, so the edit's window may already be
                // destroyed here. Nothing after it may use m_hWnd or pass the key on to CEdit.
                return 0;
            }
            break;
        case WM_KILLFOCUS: {
            // The handle is saved first because the base handler runs in between and m_hWnd may
            // have changed by then. The end is posted rather than sent, so the window is not
            // destroyed in the middle of the focus change.
            const HWND self = m_hWnd;
            const LRESULT r = CEdit::WindowProc(msg, wParam, lParam);
            ::PostMessage(::GetParent(self), kEndLabelEdit, FALSE, reinterpret_cast<LPARAM>(self));
            return r;
        }
        default:
            break;
        }
        return CEdit::WindowProc(msg, wParam, lParam);
    }
};

// Opens the edit over a label with all its text selected and returns its window, or nullptr if it
// can't be created. The control owns the LabelEdit object through its state; only the window is
// made anew.
HWND OpenLabelEdit(HWND owner, std::unique_ptr<LabelEdit>& edit, const RECT& rc, const std::string& text) {
    if (!edit) edit = std::make_unique<LabelEdit>();
    // One CEdit object can be attached to only one window, so a remaining window has to go before
    // Create.
    if (edit->m_hWnd) edit->DestroyWindow();
    if (!edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rc, CWnd::FromHandle(owner),
                      kLabelEditId))
        return nullptr;
    edit->SetWindowText(text.c_str());
    // The edit takes the control's own font, so the text keeps its look while it is edited.
    edit->SendMessage(WM_SETFONT, ::SendMessage(owner, WM_GETFONT, 0, 0), FALSE);
    edit->SetFocus();
    edit->SetSel(0, -1);
    return edit->m_hWnd;
}

std::string WindowText(HWND h) {
    CString t;
    if (CWnd* w = CWnd::FromHandle(h)) w->GetWindowText(t);
    return std::string(t);
}

// Draws one line of text with the font the control reports for WM_GETFONT, and puts the former
// font back, so the caller's DC keeps its selection. The length passed is in bytes, as the text is
// GBK.
void DrawText1(HDC dc, HWND h, int x, int y, const std::string& text) {
    if (text.empty()) return;
    HFONT font = reinterpret_cast<HFONT>(::SendMessage(h, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    ::SetBkMode(dc, TRANSPARENT);
    ::TextOut(dc, x, y, text.c_str(), static_cast<int>(text.size()));
    if (old) ::SelectObject(dc, old);
}

// ---- List view --------------------------------------------------------------------------------

struct Column {
    std::string text;
    int width = 60;
    int fmt = LVCFMT_LEFT;
};

// One list row. texts[0] is the label and texts[i] belongs to column i; the vector may be shorter
// than the column list, and a missing text reads and paints as empty. state holds LVIS_ bits.
struct Row {
    std::vector<std::string> texts;
    LPARAM data = 0;
    UINT state = 0;
    int image = -1;
};

// Everything a list window remembers between messages. edit and editing go together: a null handle
// and -1 mean no label edit, otherwise editing is the index of the row under the edit.
struct ListState : ControlState {
    std::vector<Column> columns;
    std::vector<Row> rows;
    DWORD exStyle = 0;
    // Index of the first row below the header; CellRect and ListHit both offset by it.
    int top = 0;
    HWND edit = nullptr;
    int editing = -1;
    // Outlives the single edits, so an edit window can be destroyed from inside its own WindowProc
    // without freeing the object that is still running.
    std::unique_ptr<LabelEdit> editObject;
};

// Goes through int so that an index of -1 widened to WPARAM is seen as negative and rejected
// rather than taken as a huge number.
bool ValidRow(const ListState* s, WPARAM i) {
    return static_cast<int>(i) >= 0 && static_cast<size_t>(static_cast<int>(i)) < s->rows.size();
}

int HeaderHeight(HWND h) {
    return (StyleOf(h) & LVS_NOCOLUMNHEADER) ? 0 : kHeaderHeight;
}

// Gives a cell in client coordinates: x is the sum of the widths before it, y counts from the
// header and the top row. With a header, row 3 and top 1 give y = 20 + 2 * 16 = 52 and a bottom of
// 68. A column past the last gets zero width.
RECT CellRect(HWND h, const ListState* s, int row, int col) {
    int x = 0;
    for (int c = 0; c < col && c < static_cast<int>(s->columns.size()); ++c)
        x += s->columns[static_cast<size_t>(c)].width;
    const int w = col < static_cast<int>(s->columns.size()) ? s->columns[static_cast<size_t>(col)].width : 0;
    const int y = HeaderHeight(h) + (row - s->top) * kRowHeight;
    return RECT{x, y, x + w, y + kRowHeight};
}

// The row's rectangle spans the columns only, not the client width, so a click to the right of the
// last column is outside every row.
RECT RowBounds(HWND h, const ListState* s, int row) {
    RECT r = CellRect(h, s, row, 0);
    int total = 0;
    for (const Column& c : s->columns)
        total += c.width;
    r.right = r.left + total;
    return r;
}

// The row and column under a point, or -1.
int ListHit(HWND h, const ListState* s, POINT p, int* col, UINT* flags) {
    *col = -1;
    *flags = LVHT_NOWHERE;
    // This check also catches negative y when there is no header, so the division below works on a
    // value of 0 or more and rounds down.
    if (p.y < HeaderHeight(h)) {
        *flags = LVHT_ABOVE;
        return -1;
    }
    // With a header and top 0, y = 55 gives (55 - 20) / 16 = 2, the third row, which covers 52 to
    // 67.
    const int row = s->top + (p.y - HeaderHeight(h)) / kRowHeight;
    if (row >= static_cast<int>(s->rows.size())) {
        *flags = LVHT_BELOW;
        return -1;
    }
    // Right edges are exclusive, so a point on the border of two columns belongs to the right one,
    // and a column of width 0 can't be hit.
    for (int c = 0; c < static_cast<int>(s->columns.size()); ++c) {
        RECT r = CellRect(h, s, row, c);
        if (p.x >= r.left && p.x < r.right) {
            *col = c;
            *flags = LVHT_ONITEMLABEL;
            return row;
        }
    }
    // The height matches a row but the point lies beside the columns; flags is still LVHT_NOWHERE
    // from the start.
    return -1;
}

// Tells the parent that a row's state bits changed. It sends old and new state and the row's data,
// so the owner can work out which bit moved without asking back.
void NotifyItemChanged(HWND h, int item, UINT oldState, UINT newState, LPARAM data) {
    NMLISTVIEW nm{};
    nm.iItem = item;
    nm.uOldState = oldState;
    nm.uNewState = newState;
    nm.uChanged = LVIF_STATE;
    nm.lParam = data;
    SendNotify(h, &nm.hdr, LVN_ITEMCHANGED);
}

// Replaces only the bits in mask and notifies only if the result differs. State 3 with state 0 and
// mask LVIS_FOCUSED (1) becomes 2. The item must be valid. The owner may change the rows during
// the notification, so r must not be used after it.
void SetRowState(HWND h, ListState* s, int item, UINT state, UINT mask) {
    Row& r = s->rows[static_cast<size_t>(item)];
    const UINT old = r.state;
    r.state = (r.state & ~mask) | (state & mask);
    if (r.state != old) NotifyItemChanged(h, item, old, r.state, r.data);
}

// A click or an arrow: that row alone becomes selected and focused.
void SelectOnly(HWND h, ListState* s, int item) {
    // The other rows are cleared before the new one is set, so the owner hears the deselection
    // first. The size is read again on each turn because a notification can change the rows.
    for (int i = 0; i < static_cast<int>(s->rows.size()); ++i)
        if (i != item) SetRowState(h, s, i, 0, LVIS_SELECTED | LVIS_FOCUSED);
    // A negative item just clears the selection and the focus of all rows.
    if (item >= 0) SetRowState(h, s, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ::InvalidateRect(h, nullptr, TRUE);
}

// Closes the open label edit: reads the text, lets the owner accept or refuse it, stores it if
// accepted, and destroys the window. Without an open edit it does nothing, so callers may use it
// freely beforehand.
void EndListEdit(HWND h, ListState* s, bool cancel) {
    if (!s->edit) return;
    HWND e = s->edit;
    const int item = s->editing;
    std::string text = WindowText(e);
    // The state is cleared before the notification and the destruction. Both can lead back here,
    // through a call from the owner or the focus loss, and that second call must find no edit
    // open.
    s->edit = nullptr;
    s->editing = -1;
    NMLVDISPINFO info{};
    info.item.mask = LVIF_TEXT;
    info.item.iItem = item;
    // A null text tells the owner that the edit was cancelled; otherwise it points into the local
    // string, which lives only until this method returns.
    info.item.pszText = cancel ? nullptr : text.data();
    info.item.cchTextMax = static_cast<int>(text.size()) + 1;
    if (ValidRow(s, static_cast<WPARAM>(item))) info.item.lParam = s->rows[static_cast<size_t>(item)].data;
    const LRESULT take = SendNotify(h, &info.hdr, LVN_ENDLABELEDIT);
    // The row is checked again because the owner may have deleted rows while handling the
    // notification. A zero answer to it means the new text is refused and the old one stays.
    if (!cancel && take && ValidRow(s, static_cast<WPARAM>(item))) {
        s->rows[static_cast<size_t>(item)].texts[0] = text;
        ::InvalidateRect(h, nullptr, TRUE);
    }
    ::DestroyWindow(e);
}

// Paints header, then rows from top down. Within a row the order is selection, grid lines, text; a
// later fill would cover what was drawn before it.
void PaintList(HWND h, const ListState* s) {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(h, &ps);
    if (dc) {
        CDC* pDC = CDC::FromHandle(dc);
        RECT client;
        ::GetClientRect(h, &client);
        if (HeaderHeight(h)) {
            pDC->FillSolidRect(0, 0, client.right, HeaderHeight(h), ::GetSysColor(COLOR_BTNFACE));
            int x = 0;
            for (const Column& c : s->columns) {
                DrawText1(dc, h, x + 4, 2, c.text);
                x += c.width;
            }
        }
        const bool fullRow = (s->exStyle & LVS_EX_FULLROWSELECT) != 0;
        for (int i = s->top; i < static_cast<int>(s->rows.size()); ++i) {
            const Row& r = s->rows[static_cast<size_t>(i)];
            const RECT bounds = RowBounds(h, s, i);
            // Rows have equal height, so once one starts below the client area no later one can be
            // visible.
            if (bounds.top >= client.bottom) break;
            if (r.state & LVIS_SELECTED) {
                // Without full-row selection only the label cell is highlighted, which matches the
                // hit test and the clicks, where only column 0 counts as the item.
                const RECT sel = fullRow ? bounds : CellRect(h, s, i, 0);
                pDC->FillSolidRect(&sel, ::GetSysColor(COLOR_HIGHLIGHT));
            }
            for (size_t c = 0; c < s->columns.size(); ++c) {
                const RECT cell = CellRect(h, s, i, static_cast<int>(c));
                if (s->exStyle & LVS_EX_GRIDLINES) {
                    // Grid lines are one-pixel fills along the bottom and right edge inside the
                    // cell, so they add nothing to the row height or the column width.
                    pDC->FillSolidRect(cell.left, cell.bottom - 1, cell.right - cell.left, 1,
                                       ::GetSysColor(COLOR_BTNFACE));
                    pDC->FillSolidRect(cell.right - 1, cell.top, 1, cell.bottom - cell.top,
                                       ::GetSysColor(COLOR_BTNFACE));
                }
                if (c < r.texts.size()) DrawText1(dc, h, cell.left + 2, cell.top, r.texts[c]);
            }
        }
    }
    ::EndPaint(h, &ps);
}

// Window procedure of the list. Font messages are handled first, then everything works on the
// window's ListState; a window that has no state yet falls back to DefWindowProc. CListCtrl
// reaches the list only through these messages.
LRESULT ListViewProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT fr;
    if (FontMessage(h, msg, wParam, lParam, &fr)) return fr;
    ListState* s = ControlStateOf<ListState>(h);
    if (!s) return ::DefWindowProc(h, msg, wParam, lParam);
    const int n = static_cast<int>(s->rows.size());
    switch (msg) {
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD old = s->exStyle;
        // A mask of 0 means all bits, so the call replaces the whole style;
        // CListCtrl::SetExtendedStyle relies on that. With a mask, bits outside it keep their
        // value.
        const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
        s->exStyle = (s->exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
        return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return s->exStyle;
    case LVM_INSERTCOLUMNA: {
        const LVCOLUMN* c = reinterpret_cast<const LVCOLUMN*>(lParam);
        if (!c || static_cast<int>(wParam) < 0) return -1;
        // An index past the end appends: with 3 columns, index 10 inserts at 3, and the index
        // really used is returned.
        const size_t at = std::min(static_cast<size_t>(wParam), s->columns.size());
        Column col;
        if ((c->mask & LVCF_TEXT) && c->pszText) col.text = c->pszText;
        if (c->mask & LVCF_WIDTH) col.width = std::max(0, c->cx);
        if (c->mask & LVCF_FMT) col.fmt = c->fmt;
        s->columns.insert(s->columns.begin() + static_cast<long>(at), col);
        // Texts are matched to columns by index, so rows that have a text at or after the new
        // column get an empty one there. Shorter rows need no change because missing texts count
        // as empty.
        for (Row& r : s->rows)
            if (r.texts.size() > at) r.texts.insert(r.texts.begin() + static_cast<long>(at), std::string());
        ::InvalidateRect(h, nullptr, TRUE);
        return static_cast<LRESULT>(at);
    }
    case LVM_DELETECOLUMN:
        if (wParam >= s->columns.size()) return FALSE;
        s->columns.erase(s->columns.begin() + static_cast<long>(wParam));
        // The column's text leaves each row as well; otherwise every later text would show up one
        // column too far to the right.
        for (Row& r : s->rows)
            if (r.texts.size() > wParam) r.texts.erase(r.texts.begin() + static_cast<long>(wParam));
        return TRUE;
    case LVM_GETCOLUMNWIDTH:
        return wParam < s->columns.size() ? s->columns[wParam].width : 0;
    case LVM_SETCOLUMNWIDTH:
        if (wParam >= s->columns.size()) return FALSE;
        // The width is the low word read as a signed 16-bit number, so -1 arrives as 0xFFFF,
        // becomes -1 again and is raised to 0.
        s->columns[wParam].width = std::max(0, static_cast<int>(static_cast<short>(LOWORD(lParam))));
        return TRUE;
    // Measures with the control's font selected into its DC, so the result fits what DrawText1
    // draws. The old font goes back before the DC is released.
    case LVM_GETSTRINGWIDTHA: {
        const char* text = reinterpret_cast<const char*>(lParam);
        if (!text) return 0;
        HDC dc = ::GetDC(h);
        HFONT font = reinterpret_cast<HFONT>(::SendMessage(h, WM_GETFONT, 0, 0));
        HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
        const CSize size = CDC::FromHandle(dc)->GetTextExtent(text, static_cast<int>(std::strlen(text)));
        if (old) ::SelectObject(dc, old);
        ::ReleaseDC(h, dc);
        return size.cx;
    }
    case LVM_GETITEMCOUNT:
        return n;
    case LVM_INSERTITEMA: {
        const LVITEM* it = reinterpret_cast<const LVITEM*>(lParam);
        if (!it || it->iItem < 0) return -1;
        // Past the end means append: with 5 rows, iItem 99 gives index 5, which is returned.
        const int at = std::min(it->iItem, n);
        Row r;
        // A row gets at least one text even while there are no columns, because label editing
        // reads and writes texts[0].
        r.texts.assign(std::max<size_t>(1, s->columns.size()), std::string());
        // LPSTR_TEXTCALLBACK is a marker value, not the address of a string, and must not be read;
        // the label stays empty then.
        if ((it->mask & LVIF_TEXT) && it->pszText && it->pszText != LPSTR_TEXTCALLBACK)
            r.texts[0] = it->pszText;
        if (it->mask & LVIF_PARAM) r.data = it->lParam;
        // Set directly rather than through SetRowState, so an initial state causes no
        // LVN_ITEMCHANGED.
        if (it->mask & LVIF_STATE) r.state = it->state & it->stateMask;
        if (it->mask & LVIF_IMAGE) r.image = it->iImage;
        s->rows.insert(s->rows.begin() + at, r);
        // A row inserted at or above the edited one pushes it down, and the index has to follow or
        // the new text would land in another row.
        if (s->editing >= at) ++s->editing;
        ::InvalidateRect(h, nullptr, TRUE);
        return at;
    }
    case LVM_DELETEITEM:
        if (!ValidRow(s, wParam)) return FALSE;
        // The edit is cancelled while its row still exists, so that the end notification carries
        // the right index and data.
        if (s->editing == static_cast<int>(wParam)) EndListEdit(h, s, true);
        s->rows.erase(s->rows.begin() + static_cast<long>(wParam));
        ::InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case LVM_DELETEALLITEMS:
        // As with a single row, the edit ends first; the owner then still gets the data of the row
        // it was editing.
        EndListEdit(h, s, true);
        s->rows.clear();
        s->top = 0;
        ::InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case LVM_SETITEMA:
    case LVM_GETITEMA: {
        LVITEM* it = reinterpret_cast<LVITEM*>(lParam);
        if (!it || !ValidRow(s, static_cast<WPARAM>(it->iItem))) return FALSE;
        Row& r = s->rows[static_cast<size_t>(it->iItem)];
        // iItem picks the row, and a negative iSubItem is treated as the label. Only the texts are
        // per column; data, image and state belong to the whole row.
        const size_t sub = static_cast<size_t>(std::max(0, it->iSubItem));
        if (msg == LVM_SETITEMA) {
            // A null text is ignored here and the old one stays, unlike LVM_SETITEMTEXTA, where
            // null empties the cell.
            if ((it->mask & LVIF_TEXT) && it->pszText) {
                if (r.texts.size() <= sub) r.texts.resize(sub + 1);
                r.texts[sub] = it->pszText;
            }
            if (it->mask & LVIF_PARAM) r.data = it->lParam;
            if (it->mask & LVIF_IMAGE) r.image = it->iImage;
            // Goes through SetRowState, so the owner is told just as for a click, and only if a
            // bit changes.
            if (it->mask & LVIF_STATE) SetRowState(h, s, it->iItem, it->state, it->stateMask);
            ::InvalidateRect(h, nullptr, TRUE);
        } else {
            // The text is written to the caller's buffer, bounded by cchTextMax; a column the row
            // has no text for yields an empty string.
            if ((it->mask & LVIF_TEXT) && it->pszText)
                CopyGbkText(sub < r.texts.size() ? r.texts[sub] : std::string(), it->pszText, it->cchTextMax);
            if (it->mask & LVIF_PARAM) it->lParam = r.data;
            if (it->mask & LVIF_IMAGE) it->iImage = r.image;
            if (it->mask & LVIF_STATE) it->state = r.state & it->stateMask;
        }
        return TRUE;
    }
    case LVM_SETITEMTEXTA:
    case LVM_GETITEMTEXTA: {
        LVITEM* it = reinterpret_cast<LVITEM*>(lParam);
        if (!it || !ValidRow(s, wParam) || it->iSubItem < 0) return msg == LVM_SETITEMTEXTA ? FALSE : 0;
        Row& r = s->rows[wParam];
        const size_t sub = static_cast<size_t>(it->iSubItem);
        if (msg == LVM_SETITEMTEXTA) {
            // Setting column 3 of a row with one text grows it to four, with empty texts in
            // between.
            if (r.texts.size() <= sub) r.texts.resize(sub + 1);
            r.texts[sub] = it->pszText ? it->pszText : "";
            ::InvalidateRect(h, nullptr, TRUE);
            return TRUE;
        }
        return it->pszText ? CopyGbkText(sub < r.texts.size() ? r.texts[sub] : std::string(), it->pszText,
                                         it->cchTextMax)
                           : 0;
    }
    case LVM_SETITEMSTATE: {
        const LVITEM* it = reinterpret_cast<const LVITEM*>(lParam);
        if (!it) return FALSE;
        // Index -1 applies the change to all rows, each notified separately if its state changes.
        if (static_cast<int>(wParam) == -1) {
            for (int i = 0; i < n; ++i)
                SetRowState(h, s, i, it->state, it->stateMask);
        } else if (ValidRow(s, wParam)) {
            SetRowState(h, s, static_cast<int>(wParam), it->state, it->stateMask);
        } else {
            return FALSE;
        }
        ::InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case LVM_GETITEMSTATE:
        return ValidRow(s, wParam) ? s->rows[wParam].state & static_cast<UINT>(lParam) : 0;
    case LVM_GETNEXTITEM: {
        const UINT flags = static_cast<UINT>(lParam);
        // The search starts behind the given row, so -1 begins at row 0 and the last result can be
        // passed back in to continue. All flags given must hold together; with none, the next row
        // is returned, and -1 ends the walk.
        for (int i = static_cast<int>(wParam) + 1; i < n; ++i) {
            const UINT st = s->rows[static_cast<size_t>(i)].state;
            if ((!(flags & LVNI_SELECTED) || (st & LVIS_SELECTED)) &&
                (!(flags & LVNI_FOCUSED) || (st & LVIS_FOCUSED)))
                return i;
        }
        return -1;
    }
    case LVM_GETITEMRECT:
    case LVM_GETSUBITEMRECT: {
        RECT* rc = reinterpret_cast<RECT*>(lParam);
        if (!rc || !ValidRow(s, wParam)) return FALSE;
        // The rectangle is input as well as output: left carries the LVIR_ code and, for a
        // subitem, top carries the column. Both must be read before the result overwrites them.
        const int code = rc->left;
        const int sub = msg == LVM_GETSUBITEMRECT ? rc->top : 0;
        // Column 0 is accepted even when there are no columns; the rectangle then has zero width.
        if (sub < 0 || sub >= std::max(1, static_cast<int>(s->columns.size()))) return FALSE;
        // Subitem 0 falls to the other branch and means the whole row, unless LVIR_LABEL asks for
        // the label cell alone.
        if (msg == LVM_GETSUBITEMRECT && sub > 0)
            *rc = CellRect(h, s, static_cast<int>(wParam), sub);
        else
            *rc = code == LVIR_LABEL ? CellRect(h, s, static_cast<int>(wParam), 0)
                                     : RowBounds(h, s, static_cast<int>(wParam));
        if (code == LVIR_ICON) rc->right = rc->left; // no icons in report rows
        return TRUE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
        LVHITTESTINFO* hit = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (!hit) return -1;
        int col;
        const int row = ListHit(h, s, hit->pt, &col, &hit->flags);
        hit->iItem = row;
        hit->iSubItem = std::max(0, col);
        // Only LVM_HITTEST is narrowed to the label; LVM_SUBITEMHITTEST reports the row and column
        // in any case.
        if (msg == LVM_HITTEST && row >= 0 && col > 0 && !(s->exStyle & LVS_EX_FULLROWSELECT)) {
            hit->flags = LVHT_NOWHERE; // outside the label without full-row selection
            return hit->iItem = -1;
        }
        return row;
    }
    case LVM_EDITLABELA: {
        // An edit still open is ended with its text offered to the owner, not cancelled, before
        // the new one starts.
        EndListEdit(h, s, false);
        if (!ValidRow(s, wParam)) return 0;
        NMLVDISPINFO info{};
        info.item.iItem = static_cast<int>(wParam);
        info.item.lParam = s->rows[wParam].data;
        // Nonzero from the owner refuses the edit; no window has been made and no state changed at
        // that point.
        if (SendNotify(h, &info.hdr, LVN_BEGINLABELEDIT)) return 0; // refused
        s->editing = static_cast<int>(wParam);
        s->edit = OpenLabelEdit(h, s->editObject, CellRect(h, s, s->editing, 0), s->rows[wParam].texts[0]);
        // Without a window there is no edit, so the index goes back to -1 and the caller gets 0.
        if (!s->edit) s->editing = -1;
        return reinterpret_cast<LRESULT>(s->edit);
    }
    case LVM_GETEDITCONTROL:
        return reinterpret_cast<LRESULT>(s->edit);
    case LVM_CANCELEDITLABEL:
        EndListEdit(h, s, true);
        return 0;
    case kEndLabelEdit:
        // Enter ends an edit at once, and the focus loss that follows from destroying its window
        // posts a second end. That one carries the old handle and is dropped here, so it can't
        // close an edit opened meanwhile.
        if (lParam && reinterpret_cast<HWND>(lParam) != s->edit) return 0; // an edit already ended
        EndListEdit(h, s, wParam != 0);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    // The three buttons share one path: focus, selection, then the notification. Taking the focus
    // makes an open label edit lose it, which posts that edit's end.
    case WM_RBUTTONDOWN: {
        ::SetFocus(h);
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        int col;
        UINT flags;
        const int row = ListHit(h, s, p, &col, &flags);
        // The selection changes before the click is reported, so the owner's handler already sees
        // the new row. A click outside the items leaves the selection as it is, but is still
        // reported, with iItem -1 on empty ground.
        if (row >= 0 && (col == 0 || (s->exStyle & LVS_EX_FULLROWSELECT))) SelectOnly(h, s, row);
        NMLISTVIEW nm{};
        nm.iItem = row;
        nm.iSubItem = std::max(0, col);
        nm.ptAction = p;
        SendNotify(h, &nm.hdr,
                   msg == WM_LBUTTONDOWN     ? NM_CLICK
                   : msg == WM_LBUTTONDBLCLK ? NM_DBLCLK
                                             : NM_RCLICK);
        return 0;
    }
    case WM_KEYDOWN: {
        NMLVKEYDOWN kd{};
        kd.wVKey = static_cast<WORD>(wParam);
        SendNotify(h, &kd.hdr, LVN_KEYDOWN);
        // With no focused row cur is -1, so Down goes to row 0 and Up does nothing. The owner sees
        // every key first, as LVN_KEYDOWN.
        const int cur =
            static_cast<int>(::SendMessage(h, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
        if (wParam == VK_DOWN && cur + 1 < n) SelectOnly(h, s, cur + 1);
        if (wParam == VK_UP && cur > 0) SelectOnly(h, s, cur - 1);
        if (wParam == VK_RETURN) {
            NMHDR hdr{};
            SendNotify(h, &hdr, NM_RETURN);
        }
        return 0;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT:
        PaintList(h, s);
        return 0;
    case WM_DESTROY:
        // The edit is a child window and is destroyed along with the control, so its handle must
        // not be used any more.
        s->edit = nullptr;
        return 0;
    default:
        return ::DefWindowProc(h, msg, wParam, lParam);
    }
}

// ---- Tree -------------------------------------------------------------------------------------

struct Node {
    std::string text;
    LPARAM data = 0;
    int image = 0, selImage = 0;
    UINT state = 0;
    // The owner's own claim that the item has children, which lets an item without any be
    // expanded; the owner can then insert them during TVN_ITEMEXPANDING.
    int childrenFlag = 0;
    uintptr_t parent = 0;
    std::vector<uintptr_t> children;
};

// Everything a tree window remembers. Each item's id is its key in nodes and appears once in the
// list of its siblings, either roots or the parent's children; insertion and deletion must change
// both.
struct TreeState : ControlState {
    std::map<uintptr_t, Node> nodes;
    std::vector<uintptr_t> roots;
    // Ids start at 1, because 0 stands for none, and are not handed out twice, even after the tree
    // is emptied. A handle kept past its item's deletion therefore finds nothing instead of
    // another item.
    uintptr_t next = 1;
    uintptr_t selected = 0;
    UINT indent = 19;
    // Only the handle is kept. The image list belongs to the caller, who must keep it alive while
    // the tree shows it.
    HIMAGELIST images = nullptr;
    HWND edit = nullptr;
    uintptr_t editing = 0;
    std::unique_ptr<LabelEdit> editObject;
};

// An HTREEITEM is just the id in pointer form. It points to nothing and must never be
// dereferenced.
uintptr_t Id(HTREEITEM h) {
    return reinterpret_cast<uintptr_t>(h);
}
HTREEITEM Handle(uintptr_t id) {
    return reinterpret_cast<HTREEITEM>(id);
}

Node* NodeOf(TreeState* s, uintptr_t id) {
    auto it = s->nodes.find(id);
    return it == s->nodes.end() ? nullptr : &it->second;
}

// Returns the list itself, not a copy, so callers insert and erase through it. The parent must
// exist, as operator[] would otherwise create an empty node for it.
std::vector<uintptr_t>& SiblingsOf(TreeState* s, uintptr_t parent) {
    return parent ? s->nodes[parent].children : s->roots;
}

// The rows shown: items in order, children only under expanded items; with their levels.
void VisibleRows(TreeState* s, const std::vector<uintptr_t>& items, int level,
                 std::vector<std::pair<uintptr_t, int>>* out) {
    for (uintptr_t id : items) {
        // Each item comes before its children. With A expanded over B, followed by root C, the
        // result is (A, 0), (B, 1), (C, 0), and the position in it is the row on screen.
        out->emplace_back(id, level);
        const Node& n = s->nodes[id];
        if (n.state & TVIS_EXPANDED) VisibleRows(s, n.children, level + 1, out);
    }
}

// Finds an item's rectangle by its place among the visible rows. It returns false and leaves rc
// alone if the item sits under a collapsed parent.
bool TreeRowRect(HWND h, TreeState* s, uintptr_t id, bool textOnly, RECT* rc) {
    std::vector<std::pair<uintptr_t, int>> rows;
    VisibleRows(s, s->roots, 0, &rows);
    const DWORD style = StyleOf(h);
    // TVS_LINESATROOT shifts all levels right by one indent, which gives the roots an area to
    // click for expanding.
    const int base = (style & TVS_LINESATROOT) ? 1 : 0;
    RECT client;
    ::GetClientRect(h, &client);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].first != id) continue;
        const int y = static_cast<int>(i) * kRowHeight;
        if (!textOnly) {
            *rc = RECT{0, y, client.right, y + kRowHeight};
            return true;
        }
        // Must agree with PaintTree. Level 1 with lines at the root, an indent of 19 and images
        // gives 2 * 19 + 18 = 56; a label of 4 bytes is 4 * 8 + 4 = 36 wide, so it runs from 56 to
        // 92.
        const int x = (rows[i].second + base) * static_cast<int>(s->indent) + (s->images ? 18 : 0);
        *rc = RECT{x, y, x + 8 * static_cast<int>(s->nodes[id].text.size()) + 4, y + kRowHeight};
        return true;
    }
    return false;
}

// Removes an item and everything below it, without any notification. An unknown id is ignored,
// which also covers an item the owner deleted while an edit was being ended.
void DeleteNode(TreeState* s, uintptr_t id) {
    Node* n = NodeOf(s, id);
    if (!n) return;
    // A copy is needed because each recursive call erases its id from this same list, which would
    // upset a loop running over it.
    const std::vector<uintptr_t> children = n->children;
    for (uintptr_t c : children)
        DeleteNode(s, c);
    auto& sib = SiblingsOf(s, s->nodes[id].parent);
    sib.erase(std::remove(sib.begin(), sib.end(), id), sib.end());
    // If the selected item goes, nothing is selected afterwards; no neighbour takes over and the
    // owner isn't told.
    if (s->selected == id) s->selected = 0;
    s->nodes.erase(id);
}

// The tree's counterpart of EndListEdit, with the same order: read the text, clear the state, ask
// the owner, store, destroy. It refers to the item by id, so insertions elsewhere during the edit
// don't matter.
void EndTreeEdit(HWND h, TreeState* s, bool cancel) {
    if (!s->edit) return;
    HWND e = s->edit;
    const uintptr_t id = s->editing;
    std::string text = WindowText(e);
    s->edit = nullptr;
    s->editing = 0;
    NMTVDISPINFO info{};
    info.item.mask = TVIF_TEXT | TVIF_HANDLE;
    info.item.hItem = Handle(id);
    info.item.pszText = cancel ? nullptr : text.data();
    info.item.cchTextMax = static_cast<int>(text.size()) + 1;
    if (Node* n = NodeOf(s, id)) info.item.lParam = n->data;
    const LRESULT take = SendNotify(h, &info.hdr, TVN_ENDLABELEDIT);
    // Looked up again after the notification, since the owner may have deleted the item; the
    // pointer found above may no longer be valid.
    if (!cancel && take)
        if (Node* n = NodeOf(s, id)) n->text = text;
    ::InvalidateRect(h, nullptr, TRUE);
    ::DestroyWindow(e);
}

// Moves the fields named in the mask between a TVITEM and a node, in the direction set gives. The
// caller must have checked the id, because operator[] would add a node for an unknown one.
void FillTreeItem(TreeState* s, uintptr_t id, TVITEM* it, bool set) {
    Node& n = s->nodes[id];
    if (set) {
        if ((it->mask & TVIF_TEXT) && it->pszText && it->pszText != LPSTR_TEXTCALLBACK) n.text = it->pszText;
        if (it->mask & TVIF_PARAM) n.data = it->lParam;
        if (it->mask & TVIF_IMAGE) n.image = it->iImage;
        if (it->mask & TVIF_SELECTEDIMAGE) n.selImage = it->iSelectedImage;
        // Only the bits in stateMask change; the others, such as the expanded bit, are kept.
        if (it->mask & TVIF_STATE) n.state = (n.state & ~it->stateMask) | (it->state & it->stateMask);
        if (it->mask & TVIF_CHILDREN) n.childrenFlag = it->cChildren;
    } else {
        if ((it->mask & TVIF_TEXT) && it->pszText) CopyGbkText(n.text, it->pszText, it->cchTextMax);
        if (it->mask & TVIF_PARAM) it->lParam = n.data;
        if (it->mask & TVIF_IMAGE) it->iImage = n.image;
        if (it->mask & TVIF_SELECTEDIMAGE) it->iSelectedImage = n.selImage;
        if (it->mask & TVIF_STATE)
            it->state = (n.state | (s->selected == id ? TVIS_SELECTED : 0)) & it->stateMask;
        // Real children win over the owner's flag: an item that has some reports 1 even if the
        // flag is 0.
        if (it->mask & TVIF_CHILDREN) it->cChildren = n.children.empty() ? n.childrenFlag : 1;
    }
}

// Makes the item the selected one, or clears the selection for id 0. Selecting the same item again
// is silent, which also stops an owner that reselects from its handler from looping.
void SelectTreeItem(HWND h, TreeState* s, uintptr_t id) {
    if (s->selected == id) return;
    NMTREEVIEW nm{};
    nm.itemOld.hItem = Handle(s->selected);
    nm.itemNew.hItem = Handle(id);
    if (Node* n = NodeOf(s, id)) nm.itemNew.lParam = n->data;
    // Set before the notification, so an owner that asks for the selection in TVN_SELCHANGED gets
    // the new item.
    s->selected = id;
    ::InvalidateRect(h, nullptr, TRUE);
    SendNotify(h, &nm.hdr, TVN_SELCHANGED);
}

void PaintTree(HWND h, TreeState* s) {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(h, &ps);
    if (dc) {
        std::vector<std::pair<uintptr_t, int>> rows;
        VisibleRows(s, s->roots, 0, &rows);
        const int base = (StyleOf(h) & TVS_LINESATROOT) ? 1 : 0;
        // The handle is looked up among the live image lists, so null or a deleted list gives
        // nullptr and the items are drawn without images.
        CImageList* images = CImageList::FromHandle(s->images);
        for (size_t i = 0; i < rows.size(); ++i) {
            const Node& n = s->nodes[rows[i].first];
            int x = (rows[i].second + base) * static_cast<int>(s->indent);
            const int y = static_cast<int>(i) * kRowHeight;
            if (images) {
                images->Draw(CDC::FromHandle(dc), s->selected == rows[i].first ? n.selImage : n.image,
                             POINT{x, y}, ILD_TRANSPARENT);
                // The 18 pixels reserved for an image are also counted in TreeRowRect and in the
                // hit test; the three have to change together.
                x += 18;
            }
            if (s->selected == rows[i].first)
                CDC::FromHandle(dc)->FillSolidRect(x, y, 8 * static_cast<int>(n.text.size()) + 4, kRowHeight,
                                                   ::GetSysColor(COLOR_HIGHLIGHT));
            DrawText1(dc, h, x + 2, y, n.text);
        }
    }
    ::EndPaint(h, &ps);
}

// Window procedure of the tree, built like the list's: fonts first, then the messages that work on
// TreeState. Item handles that come in are looked up before use, as the owner may hold old ones.
LRESULT TreeProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT fr;
    if (FontMessage(h, msg, wParam, lParam, &fr)) return fr;
    TreeState* s = ControlStateOf<TreeState>(h);
    if (!s) return ::DefWindowProc(h, msg, wParam, lParam);
    switch (msg) {
    case TVM_INSERTITEMA: {
        const TVINSERTSTRUCT* is = reinterpret_cast<const TVINSERTSTRUCT*>(lParam);
        if (!is) return 0;
        // Both TVI_ROOT and a null parent mean the top level; any other parent must exist, or the
        // insertion fails with 0.
        uintptr_t parent = (is->hParent == TVI_ROOT || !is->hParent) ? 0 : Id(is->hParent);
        if (parent && !NodeOf(s, parent)) return 0;
        const uintptr_t id = s->next++;
        Node n;
        n.parent = parent;
        // The node has to be in the map before FillTreeItem, which finds it by id. It joins its
        // siblings only afterwards, once its text is there for sorting.
        s->nodes[id] = n;
        TVITEM item = is->item;
        FillTreeItem(s, id, &item, true);
        std::vector<uintptr_t>& sib = SiblingsOf(s, parent);
        if (is->hInsertAfter == TVI_FIRST) {
            sib.insert(sib.begin(), id);
        } else if (is->hInsertAfter == TVI_SORT) {
            // Goes before the first sibling that compares greater, ignoring case, so equal texts
            // keep their order of insertion. Between "Ant" and "Cat", "bee" lands in the middle.
            // This expects the siblings to be sorted already.
            auto at = std::find_if(sib.begin(), sib.end(), [&](uintptr_t o) {
                return CompareNoCase(s->nodes[o].text, s->nodes[id].text) > 0;
            });
            sib.insert(at, id);
        } else if (is->hInsertAfter == TVI_LAST || !is->hInsertAfter) {
            sib.push_back(id);
        } else {
            auto at = std::find(sib.begin(), sib.end(), Id(is->hInsertAfter));
            if (at == sib.end()) {
                // The node was already stored, so it must be taken out again; otherwise it would
                // count as an item without appearing among any siblings.
                s->nodes.erase(id);
                return 0; // not a sibling
            }
            sib.insert(at + 1, id);
        }
        ::InvalidateRect(h, nullptr, TRUE);
        return static_cast<LRESULT>(id);
    }
    case TVM_DELETEITEM:
        if (reinterpret_cast<HTREEITEM>(lParam) == TVI_ROOT || !lParam) {
            EndTreeEdit(h, s, true);
            s->nodes.clear();
            s->roots.clear();
            s->selected = 0;
        } else {
            if (!NodeOf(s, static_cast<uintptr_t>(lParam))) return FALSE;
            // Any open edit is cancelled, not just one on this item, as the edited item may be
            // somewhere below the deleted one.
            if (s->editing) EndTreeEdit(h, s, true);
            DeleteNode(s, static_cast<uintptr_t>(lParam));
        }
        ::InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case TVM_GETCOUNT:
        return static_cast<LRESULT>(s->nodes.size());
    case TVM_GETINDENT:
        return s->indent;
    case TVM_SETINDENT:
        s->indent = static_cast<UINT>(wParam);
        ::InvalidateRect(h, nullptr, TRUE);
        return 0;
    case TVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(s->images);
    case TVM_SETIMAGELIST: {
        HIMAGELIST old = s->images;
        s->images = reinterpret_cast<HIMAGELIST>(lParam);
        ::InvalidateRect(h, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETNEXTITEM: {
        const uintptr_t id = static_cast<uintptr_t>(lParam);
        // Root and caret don't depend on lParam and are answered before it is looked up, so they
        // work with a null item. The other relations need an existing item.
        switch (wParam) {
        case TVGN_ROOT:
            return s->roots.empty() ? 0 : static_cast<LRESULT>(s->roots.front());
        case TVGN_CARET:
            return static_cast<LRESULT>(s->selected);
        default:
            break;
        }
        Node* n = NodeOf(s, id);
        if (!n) return 0;
        if (wParam == TVGN_CHILD) return n->children.empty() ? 0 : static_cast<LRESULT>(n->children.front());
        if (wParam == TVGN_PARENT) return static_cast<LRESULT>(n->parent);
        if (wParam == TVGN_NEXT || wParam == TVGN_PREVIOUS) {
            const std::vector<uintptr_t>& sib = SiblingsOf(s, n->parent);
            auto at = std::find(sib.begin(), sib.end(), id);
            // The first and last sibling give 0 instead of wrapping round.
            if (wParam == TVGN_NEXT) return at + 1 < sib.end() ? static_cast<LRESULT>(*(at + 1)) : 0;
            return at > sib.begin() ? static_cast<LRESULT>(*(at - 1)) : 0;
        }
        return 0;
    }
    case TVM_SELECTITEM:
        if (wParam != TVGN_CARET) return FALSE;
        // A null item is allowed and clears the selection.
        if (lParam && !NodeOf(s, static_cast<uintptr_t>(lParam))) return FALSE;
        SelectTreeItem(h, s, static_cast<uintptr_t>(lParam));
        return TRUE;
    case TVM_GETITEMA:
    case TVM_SETITEMA: {
        TVITEM* it = reinterpret_cast<TVITEM*>(lParam);
        if (!it || !NodeOf(s, Id(it->hItem))) return FALSE;
        FillTreeItem(s, Id(it->hItem), it, msg == TVM_SETITEMA);
        if (msg == TVM_SETITEMA) ::InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case TVM_EXPAND: {
        Node* n = NodeOf(s, static_cast<uintptr_t>(lParam));
        if (!n) return FALSE;
        // TVE_COLLAPSE is 1, TVE_EXPAND 2 and TVE_TOGGLE 3, so masking with TVE_TOGGLE keeps the
        // basic action and drops further flag bits.
        const UINT code = static_cast<UINT>(wParam) & TVE_TOGGLE;
        const bool expand = code == TVE_EXPAND || (code == TVE_TOGGLE && !(n->state & TVIS_EXPANDED));
        // An item already in the wanted state counts as success and the owner isn't asked.
        if (expand == ((n->state & TVIS_EXPANDED) != 0)) return TRUE;
        // An item can't be expanded without children or the owner's flag that there will be some.
        if (n->children.empty() && n->childrenFlag == 0) return FALSE;
        NMTREEVIEW nm{};
        nm.action = expand ? TVE_EXPAND : TVE_COLLAPSE;
        nm.itemNew.hItem = Handle(static_cast<uintptr_t>(lParam));
        nm.itemNew.lParam = n->data;
        if (SendNotify(h, &nm.hdr, TVN_ITEMEXPANDING)) return FALSE; // refused
        // Fetched again because the owner may insert or delete items while handling
        // TVN_ITEMEXPANDING, this one included.
        n = NodeOf(s, static_cast<uintptr_t>(lParam));
        if (!n) return FALSE;
        n->state = expand ? (n->state | TVIS_EXPANDED) : (n->state & ~static_cast<UINT>(TVIS_EXPANDED));
        ::InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case TVM_GETITEMRECT: {
        RECT* rc = reinterpret_cast<RECT*>(lParam);
        if (!rc) return FALSE;
        // By the Win32 convention the item handle comes in the first bytes of the rectangle that
        // receives the result; CTreeCtrl::GetItemRect puts it there.
        const uintptr_t id = *reinterpret_cast<uintptr_t*>(rc);
        return NodeOf(s, id) && TreeRowRect(h, s, id, wParam != 0, rc);
    }
    case TVM_HITTEST: {
        TVHITTESTINFO* hit = reinterpret_cast<TVHITTESTINFO*>(lParam);
        if (!hit) return 0;
        std::vector<std::pair<uintptr_t, int>> rows;
        VisibleRows(s, s->roots, 0, &rows);
        hit->hItem = nullptr;
        hit->flags = TVHT_NOWHERE;
        // Negative y is handled separately because division rounds towards zero: -5 / 16 is 0 and
        // would hit the first row.
        const int row = hit->pt.y >= 0 ? hit->pt.y / kRowHeight : -1;
        if (row < 0 || row >= static_cast<int>(rows.size())) return 0;
        RECT label;
        TreeRowRect(h, s, rows[static_cast<size_t>(row)].first, true, &label);
        hit->hItem = Handle(rows[static_cast<size_t>(row)].first);
        // From left to right a row has indent, icon, label and the rest. With a label from 56 to
        // 92 and images, x = 30 is the indent, 40 the icon, 60 the label and 100 right of it.
        // Without images the icon zone is empty.
        hit->flags = hit->pt.x < label.left - (s->images ? 18 : 0) ? TVHT_ONITEMINDENT
                     : hit->pt.x < label.left                      ? TVHT_ONITEMICON
                     : hit->pt.x < label.right                     ? TVHT_ONITEMLABEL
                                                                   : TVHT_ONITEMRIGHT;
        return reinterpret_cast<LRESULT>(hit->hItem);
    }
    case TVM_EDITLABELA: {
        EndTreeEdit(h, s, false);
        const uintptr_t id = static_cast<uintptr_t>(lParam);
        Node* n = NodeOf(s, id);
        if (!n) return 0;
        NMTVDISPINFO info{};
        info.item.hItem = Handle(id);
        info.item.lParam = n->data;
        if (SendNotify(h, &info.hdr, TVN_BEGINLABELEDIT)) return 0;
        RECT rc;
        // An item under a collapsed parent has no row, so its edit opens at the top left in a
        // default size.
        if (!TreeRowRect(h, s, id, true, &rc)) rc = RECT{0, 0, 100, kRowHeight};
        s->editing = id;
        s->edit = OpenLabelEdit(h, s->editObject, rc, NodeOf(s, id)->text);
        if (!s->edit) s->editing = 0;
        return reinterpret_cast<LRESULT>(s->edit);
    }
    case TVM_GETEDITCONTROL:
        return reinterpret_cast<LRESULT>(s->edit);
    case TVM_ENDEDITLABELNOW:
        EndTreeEdit(h, s, wParam != 0);
        return TRUE;
    case kEndLabelEdit:
        // Drops the late end of an edit that is already closed, as in the list.
        if (lParam && reinterpret_cast<HWND>(lParam) != s->edit) return 0;
        EndTreeEdit(h, s, wParam != 0);
        return 0;
    case WM_LBUTTONDOWN: {
        ::SetFocus(h);
        TVHITTESTINFO hit{{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, 0, nullptr};
        ::SendMessage(h, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        // A click in the indent expands or collapses without selecting; anywhere else on the row,
        // even right of the label, it selects. NM_CLICK follows in all cases, after the change.
        if (hit.hItem && (hit.flags & TVHT_ONITEMINDENT))
            ::SendMessage(h, TVM_EXPAND, TVE_TOGGLE, reinterpret_cast<LPARAM>(hit.hItem));
        else if (hit.hItem)
            SelectTreeItem(h, s, Id(hit.hItem));
        NMHDR hdr{};
        SendNotify(h, &hdr, NM_CLICK);
        return 0;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT:
        PaintTree(h, s);
        return 0;
    case WM_DESTROY:
        s->edit = nullptr;
        return 0;
    default:
        return ::DefWindowProc(h, msg, wParam, lParam);
    }
}

} // namespace

namespace platform::ui::detail {

// Returns the window classes of both controls for the caller to register. The names must match
// those that CListCtrl::Create and CTreeCtrl::Create pass to CreateEx.
std::vector<WNDCLASS> ReportControlClasses() {
    return {ControlClass("SysListView32", &ListViewProc, COLOR_WINDOW),
            ControlClass("SysTreeView32", &TreeProc, COLOR_WINDOW)};
}

} // namespace platform::ui::detail

// ---- Image lists --------------------------------------------------------------------------------

namespace {

// Guards the map of live image lists only, not the images inside a list.
std::mutex g_imageListsMutex;
std::map<HIMAGELIST, CImageList*>& ImageLists() {
    // Allocated and never freed on purpose of lifetime: an image list with static storage may be
    // destroyed at exit and still has to find the map to remove itself.
    static auto* lists = new std::map<HIMAGELIST, CImageList*>;
    return *lists;
}

} // namespace

CImageList::CImageList() = default;

CImageList::~CImageList() {
    DeleteImageList();
}

// Starts an empty list, dropping the images of a former one. A bad size is refused first, so the
// old list then survives.
BOOL CImageList::Create(int cx, int cy, UINT nFlags, int, int) {
    if (cx <= 0 || cy <= 0) return FALSE;
    DeleteImageList();
    m_cx = cx;
    m_cy = cy;
    m_flags = nFlags;
    // The object's own address serves as its handle, so the handle stays the same when the list is
    // created again. Others go through FromHandle, which checks the map, rather than casting it
    // back.
    m_hImageList = reinterpret_cast<HIMAGELIST>(this);
    // Locked only now because DeleteImageList above takes the same mutex, which isn't recursive;
    // locking earlier would deadlock.
    std::lock_guard<std::mutex> lock(g_imageListsMutex);
    ImageLists()[m_hImageList] = this;
    return TRUE;
}

// Loads a bitmap resource holding images of width cx side by side; its height becomes the image
// height. A 64 by 16 bitmap with cx 16 gives 4 images.
BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask) {
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(nBitmapID)) return FALSE;
    BITMAP info{};
    bitmap.GetBitmap(&info);
    if (!Create(cx, info.bmHeight, ILC_COLOR24 | ILC_MASK, 0, nGrow)) return FALSE;
    // A bitmap narrower than one image adds nothing, yet counts as success with an empty list.
    return Add(&bitmap, crMask) >= 0 || info.bmWidth < cx;
}

// Cuts the bitmap into images of m_cx by m_cy and returns the index of the first one added, or -1
// if nothing could be added.
int CImageList::Add(CBitmap* pbmImage, COLORREF crMask) {
    if (!m_hImageList || !pbmImage) return -1;
    const QImage all = gdi::ImageFromBitmap(static_cast<HBITMAP>(pbmImage->GetSafeHandle()));
    if (all.isNull() || all.width() < m_cx) return -1;
    const int first = GetImageCount();
    const QRgb mask = qRgb(GetRValue(crMask), GetGValue(crMask), GetBValue(crMask));
    const bool masked = (m_flags & ILC_MASK) && crMask != CLR_NONE;
    // Only whole images are taken: a width of 50 with m_cx 16 starts at 0, 16 and 32 and leaves
    // the last 2 pixel columns out.
    for (int x0 = 0; x0 + m_cx <= all.width(); x0 += m_cx) {
        QImage img(m_cx, m_cy, QImage::Format_ARGB32);
        for (int y = 0; y < m_cy; ++y)
            for (int x = 0; x < m_cx; ++x) {
                // Alpha is forced to opaque so that the comparison with mask, whose alpha is also
                // 255, depends on the colour alone. Lines below a bitmap that is too low become
                // transparent, and extra lines are ignored.
                const QRgb p = y < all.height() ? all.pixel(x0 + x, y) | 0xFF000000u : 0;
                img.setPixel(x, y, masked && p == mask ? 0u : p);
            }
        m_images.push_back(img);
    }
    return first;
}

int CImageList::GetImageCount() const {
    return static_cast<int>(m_images.size());
}

BOOL CImageList::GetImageInfo(int nImage, SIZE* size) const {
    if (nImage < 0 || nImage >= GetImageCount()) return FALSE;
    if (size) *size = SIZE{m_cx, m_cy};
    return TRUE;
}

// Copies the image pixel by pixel and skips transparent ones, so the background shows through
// whatever drawing style is passed. An index out of range draws nothing and returns FALSE.
BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT) const {
    if (!pDC || nImage < 0 || nImage >= GetImageCount()) return FALSE;
    const QImage& img = m_images[static_cast<size_t>(nImage)];
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (qAlpha(p) == 0) continue; // the mask colour: transparent
            pDC->SetPixelV(pt.x + x, pt.y + y, RGB(qRed(p), qGreen(p), qBlue(p)));
        }
    return TRUE;
}

// Takes the list out of the map and frees its images. A second call returns FALSE and does
// nothing, so the destructor may follow an explicit call.
BOOL CImageList::DeleteImageList() {
    if (!m_hImageList) return FALSE;
    {
        std::lock_guard<std::mutex> lock(g_imageListsMutex);
        ImageLists().erase(m_hImageList);
    }
    m_hImageList = nullptr;
    m_images.clear();
    return TRUE;
}

// Returns the live list for a handle, or nullptr for null or a list already deleted. The lock ends
// with this call, so the caller must see to it that the list lives on while it is used.
CImageList* CImageList::FromHandle(HIMAGELIST h) {
    std::lock_guard<std::mutex> lock(g_imageListsMutex);
    auto it = ImageLists().find(h);
    return it == ImageLists().end() ? nullptr : it->second;
}

// ---- CListCtrl --------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

#define SUITE_LV(msg, wp, lp) ::SendMessage(m_hWnd, (msg), (WPARAM)(wp), (LPARAM)(lp))

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CreateEx(0, "SysListView32", "", dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(nID)));
}
DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle) {
    return static_cast<DWORD>(SUITE_LV(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, dwNewStyle));
}
DWORD CListCtrl::GetExtendedStyle() const {
    return static_cast<DWORD>(SUITE_LV(LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
}
int CListCtrl::InsertColumn(int nCol, LPCSTR lpszColumnHeading, int nFormat, int nWidth, int) {
    LVCOLUMN c{};
    // A negative width leaves LVCF_WIDTH out, and the column gets the default width from Column.
    c.mask = LVCF_TEXT | LVCF_FMT | (nWidth >= 0 ? LVCF_WIDTH : 0);
    // The cast only satisfies the structure's type; the list copies the text and doesn't write to
    // it.
    c.pszText = const_cast<LPSTR>(lpszColumnHeading);
    c.fmt = nFormat;
    c.cx = nWidth;
    return static_cast<int>(SUITE_LV(LVM_INSERTCOLUMNA, nCol, &c));
}
BOOL CListCtrl::DeleteColumn(int nCol) {
    return static_cast<BOOL>(SUITE_LV(LVM_DELETECOLUMN, nCol, 0));
}
int CListCtrl::GetColumnWidth(int nCol) const {
    return static_cast<int>(SUITE_LV(LVM_GETCOLUMNWIDTH, nCol, 0));
}
BOOL CListCtrl::SetColumnWidth(int nCol, int cx) {
    return static_cast<BOOL>(SUITE_LV(LVM_SETCOLUMNWIDTH, nCol, MAKELPARAM(cx, 0)));
}
int CListCtrl::GetStringWidth(LPCSTR lpsz) const {
    return static_cast<int>(SUITE_LV(LVM_GETSTRINGWIDTHA, 0, lpsz));
}
int CListCtrl::GetItemCount() const {
    return static_cast<int>(SUITE_LV(LVM_GETITEMCOUNT, 0, 0));
}
int CListCtrl::InsertItem(int nItem, LPCSTR lpszItem) {
    LVITEM it{};
    it.mask = LVIF_TEXT;
    it.iItem = nItem;
    it.pszText = const_cast<LPSTR>(lpszItem);
    return static_cast<int>(SUITE_LV(LVM_INSERTITEMA, 0, &it));
}
BOOL CListCtrl::DeleteItem(int nItem) {
    return static_cast<BOOL>(SUITE_LV(LVM_DELETEITEM, nItem, 0));
}
BOOL CListCtrl::DeleteAllItems() {
    return static_cast<BOOL>(SUITE_LV(LVM_DELETEALLITEMS, 0, 0));
}
BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCSTR lpszText) {
    LVITEM it{};
    it.iSubItem = nSubItem;
    it.pszText = const_cast<LPSTR>(lpszText);
    return static_cast<BOOL>(SUITE_LV(LVM_SETITEMTEXTA, nItem, &it));
}
CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
    // The buffer starts as zeros, so a row that doesn't exist gives an empty string. Its size also
    // caps the length of the text returned.
    std::string buffer(4096, '\0');
    LVITEM it{};
    it.iSubItem = nSubItem;
    it.pszText = buffer.data();
    it.cchTextMax = static_cast<int>(buffer.size());
    SUITE_LV(LVM_GETITEMTEXTA, nItem, &it);
    return CString(buffer.c_str());
}
BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) {
    LVITEM it{};
    it.mask = LVIF_PARAM;
    it.iItem = nItem;
    it.lParam = static_cast<LPARAM>(dwData);
    return static_cast<BOOL>(SUITE_LV(LVM_SETITEMA, 0, &it));
}
DWORD_PTR CListCtrl::GetItemData(int nItem) const {
    LVITEM it{};
    it.mask = LVIF_PARAM;
    it.iItem = nItem;
    // A result of 0 means either that the row is missing or that its data is 0.
    return SUITE_LV(LVM_GETITEMA, 0, &it) ? static_cast<DWORD_PTR>(it.lParam) : 0;
}
// nItem -1 changes all rows, so SetItemState(-1, 0, LVIS_SELECTED) clears the whole selection.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
    LVITEM it{};
    it.state = nState;
    it.stateMask = nMask;
    return static_cast<BOOL>(SUITE_LV(LVM_SETITEMSTATE, nItem, &it));
}
UINT CListCtrl::GetItemState(int nItem, UINT nMask) const {
    return static_cast<UINT>(SUITE_LV(LVM_GETITEMSTATE, nItem, nMask));
}
int CListCtrl::GetNextItem(int nItem, int nFlags) const {
    return static_cast<int>(SUITE_LV(LVM_GETNEXTITEM, nItem, nFlags));
}
// Counts by walking from one selected row to the next, starting at -1, so the cost grows with the
// number of rows.
int CListCtrl::GetSelectedCount() const {
    int n = 0;
    for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED))
        ++n;
    return n;
}
BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const {
    if (!lpRect) return FALSE;
    // The code travels in the rectangle's left field, where the list reads it before it writes the
    // result.
    lpRect->left = static_cast<LONG>(nCode);
    return static_cast<BOOL>(SUITE_LV(LVM_GETITEMRECT, nItem, lpRect));
}
BOOL CListCtrl::GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const {
    // Area and column go in through left and top, so ref loses its former contents even if the
    // call fails.
    ref.left = nArea;
    ref.top = iSubItem;
    return static_cast<BOOL>(SUITE_LV(LVM_GETSUBITEMRECT, iItem, static_cast<RECT*>(&ref)));
}
int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const {
    LVHITTESTINFO hit{};
    hit.pt = pt;
    const int r = static_cast<int>(SUITE_LV(LVM_HITTEST, 0, &hit));
    if (pFlags) *pFlags = hit.flags;
    return r;
}
int CListCtrl::SubItemHitTest(LPLVHITTESTINFO pInfo) {
    return static_cast<int>(SUITE_LV(LVM_SUBITEMHITTEST, 0, pInfo));
}
CEdit* CListCtrl::EditLabel(int nItem) {
    // The cast holds because the window was created by a LabelEdit, which derives from CEdit. The
    // object belongs to the control and must not be deleted by the caller.
    return static_cast<CEdit*>(CWnd::FromHandle(reinterpret_cast<HWND>(SUITE_LV(LVM_EDITLABELA, nItem, 0))));
}
CEdit* CListCtrl::GetEditControl() const {
    return static_cast<CEdit*>(CWnd::FromHandle(reinterpret_cast<HWND>(SUITE_LV(LVM_GETEDITCONTROL, 0, 0))));
}
BOOL CListCtrl::EndEditLabelNow(BOOL bCancel) {
    // With lParam 0 the message applies to whatever edit is open. It is sent, so the edit is
    // closed on return; TRUE comes back even if none was open.
    SUITE_LV(kEndLabelEdit, bCancel, 0);
    return TRUE;
}

// ---- CTreeCtrl --------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CreateEx(0, "SysTreeView32", "", dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(nID)));
}
// The text overloads fill a TVINSERTSTRUCT and end in the one that sends the message. Without
// image flags in the mask, both image indices stay 0.
HTREEITEM CTreeCtrl::InsertItem(LPCSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter) {
    TVINSERTSTRUCT is{};
    is.hParent = hParent;
    is.hInsertAfter = hInsertAfter;
    is.item.mask = TVIF_TEXT;
    is.item.pszText = const_cast<LPSTR>(lpszItem);
    return InsertItem(&is);
}
HTREEITEM CTreeCtrl::InsertItem(LPCSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter) {
    TVINSERTSTRUCT is{};
    is.hParent = hParent;
    is.hInsertAfter = hInsertAfter;
    is.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    is.item.pszText = const_cast<LPSTR>(lpszItem);
    is.item.iImage = nImage;
    is.item.iSelectedImage = nSelectedImage;
    return InsertItem(&is);
}
HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCT lpInsertStruct) {
    return reinterpret_cast<HTREEITEM>(SUITE_LV(TVM_INSERTITEMA, 0, lpInsertStruct));
}
BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem) {
    return static_cast<BOOL>(SUITE_LV(TVM_DELETEITEM, 0, hItem));
}
BOOL CTreeCtrl::DeleteAllItems() {
    // TVI_ROOT as the item to delete means the whole tree, and an open edit is cancelled on the
    // way.
    return DeleteItem(TVI_ROOT);
}
UINT CTreeCtrl::GetCount() const {
    return static_cast<UINT>(SUITE_LV(TVM_GETCOUNT, 0, 0));
}
UINT CTreeCtrl::GetIndent() const {
    return static_cast<UINT>(SUITE_LV(TVM_GETINDENT, 0, 0));
}
void CTreeCtrl::SetIndent(UINT nIndent) {
    SUITE_LV(TVM_SETINDENT, nIndent, 0);
}
// Hands the tree a list, or none for nullptr, and returns the former one if it still exists. The
// tree keeps one list for both normal and selected images, whatever the type.
CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nImageListType) {
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
        SUITE_LV(TVM_SETIMAGELIST, nImageListType, pImageList ? pImageList->GetSafeHandle() : nullptr)));
}
HTREEITEM CTreeCtrl::GetRootItem() const {
    return reinterpret_cast<HTREEITEM>(SUITE_LV(TVM_GETNEXTITEM, TVGN_ROOT, 0));
}
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM hItem) const {
    return reinterpret_cast<HTREEITEM>(SUITE_LV(TVM_GETNEXTITEM, TVGN_CHILD, hItem));
}
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const {
    return reinterpret_cast<HTREEITEM>(SUITE_LV(TVM_GETNEXTITEM, TVGN_NEXT, hItem));
}
HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM hItem) const {
    return reinterpret_cast<HTREEITEM>(SUITE_LV(TVM_GETNEXTITEM, TVGN_PREVIOUS, hItem));
}
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM hItem) const {
    return reinterpret_cast<HTREEITEM>(SUITE_LV(TVM_GETNEXTITEM, TVGN_PARENT, hItem));
}
HTREEITEM CTreeCtrl::GetSelectedItem() const {
    return reinterpret_cast<HTREEITEM>(SUITE_LV(TVM_GETNEXTITEM, TVGN_CARET, 0));
}
BOOL CTreeCtrl::SelectItem(HTREEITEM hItem) {
    return static_cast<BOOL>(SUITE_LV(TVM_SELECTITEM, TVGN_CARET, hItem));
}
BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const {
    TVITEM it{};
    it.mask = TVIF_CHILDREN | TVIF_HANDLE;
    it.hItem = hItem;
    // Also true for an item without children whose owner has set its children flag.
    return SUITE_LV(TVM_GETITEMA, 0, &it) && it.cChildren != 0;
}
CString CTreeCtrl::GetItemText(HTREEITEM hItem) const {
    // As in the list, the zeroed buffer yields an empty string for an unknown item and caps the
    // length.
    std::string buffer(4096, '\0');
    TVITEM it{};
    it.mask = TVIF_TEXT | TVIF_HANDLE;
    it.hItem = hItem;
    it.pszText = buffer.data();
    it.cchTextMax = static_cast<int>(buffer.size());
    SUITE_LV(TVM_GETITEMA, 0, &it);
    return CString(buffer.c_str());
}
BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCSTR lpszItem) {
    TVITEM it{};
    it.mask = TVIF_TEXT | TVIF_HANDLE;
    it.hItem = hItem;
    it.pszText = const_cast<LPSTR>(lpszItem);
    return static_cast<BOOL>(SUITE_LV(TVM_SETITEMA, 0, &it));
}
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const {
    TVITEM it{};
    it.mask = TVIF_PARAM | TVIF_HANDLE;
    it.hItem = hItem;
    return SUITE_LV(TVM_GETITEMA, 0, &it) ? static_cast<DWORD_PTR>(it.lParam) : 0;
}
BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData) {
    TVITEM it{};
    it.mask = TVIF_PARAM | TVIF_HANDLE;
    it.hItem = hItem;
    it.lParam = static_cast<LPARAM>(dwData);
    return static_cast<BOOL>(SUITE_LV(TVM_SETITEMA, 0, &it));
}
UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const {
    TVITEM it{};
    it.mask = TVIF_STATE | TVIF_HANDLE;
    it.hItem = hItem;
    it.stateMask = nStateMask;
    return SUITE_LV(TVM_GETITEMA, 0, &it) ? it.state : 0;
}
BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode) {
    return static_cast<BOOL>(SUITE_LV(TVM_EXPAND, nCode, hItem));
}
BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const {
    if (!lpRect) return FALSE;
    static_assert(sizeof(RECT) >= sizeof(HTREEITEM));
    // Copied with memcpy because a RECT holds no handle field; the assertion makes sure that the
    // handle fits into it.
    std::memcpy(lpRect, &hItem, sizeof hItem);
    return static_cast<BOOL>(SUITE_LV(TVM_GETITEMRECT, bTextOnly, lpRect));
}
HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const {
    TVHITTESTINFO hit{};
    hit.pt = pt;
    SUITE_LV(TVM_HITTEST, 0, &hit);
    if (pFlags) *pFlags = hit.flags;
    return hit.hItem;
}
CEdit* CTreeCtrl::EditLabel(HTREEITEM hItem) {
    return static_cast<CEdit*>(CWnd::FromHandle(reinterpret_cast<HWND>(SUITE_LV(TVM_EDITLABELA, 0, hItem))));
}
CEdit* CTreeCtrl::GetEditControl() const {
    return static_cast<CEdit*>(CWnd::FromHandle(reinterpret_cast<HWND>(SUITE_LV(TVM_GETEDITCONTROL, 0, 0))));
}
BOOL CTreeCtrl::EndEditLabelNow(BOOL fCancelWithoutSave) {
    // Sent with its own message, but it ends in the same EndTreeEdit as Enter, Esc and focus loss.
    return static_cast<BOOL>(SUITE_LV(TVM_ENDEDITLABELNOW, fCancelWithoutSave, 0));
}
