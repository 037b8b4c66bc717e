// Colour, line-style and axis list controls.
#include "commonui/dialogs/colorlists.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/msgqueue.h"

namespace {

// The focus counts as well as the selection, so an item that has only the focus is also shown as
// highlighted.
bool Highlighted(const DRAWITEMSTRUCT* dis) {
    return (dis->itemState & (ODS_SELECTED | ODS_FOCUS)) != 0;
}

// The rectangle's outline in one colour, nothing filled.
void Outline(CDC* dc, const RECT& r, COLORREF colour) {
    // The null brush keeps what is already painted inside, so callers can draw the outline last.
    // Both old objects go back before the local pen is destroyed.
    CPen pen(PS_SOLID, 1, colour);
    CPen* oldPen = dc->SelectObject(&pen);
    CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(&r);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

// LineTo leaves out the end pixel, so the point x1, y1 itself is not drawn.
void Line(CDC* dc, int x0, int y0, int x1, int y1) {
    dc->MoveTo(x0, y0);
    dc->LineTo(x1, y1);
}

} // namespace

// ---- CColorListBox ------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CColorListBox, CListBox)

CColorListBox::CColorListBox() = default;
CColorListBox::~CColorListBox() = default;

void CColorListBox::MeasureItem(LPMEASUREITEMSTRUCT mis) {
    mis->itemWidth = 48;
    mis->itemHeight = 18;
}

// Item -1 comes from an empty list that has the focus. With a tooltip control the swatch fills the
// row and the name appears in the tip; without one the name is written beside the swatch.
void CColorListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
    if (!dis || dis->itemID == static_cast<UINT>(-1)) return;
    CDC* dc = CDC::FromHandle(dis->hDC);
    const bool tip = HasTipCtrl() != FALSE;
    CRect swatch(dis->rcItem);
    swatch.DeflateRect(2, 2);
    // Makes room for the name, which starts 20 pixels from the right edge. In a 48 pixel row the
    // swatch runs from 2 to 22 and the text starts at 28.
    if (!tip) swatch.right -= 24;
    // A very narrow row may have no width left for the swatch.
    if (swatch.right > swatch.left) {
        // The item data is the colour itself, so whoever adds a row must set it as well as the
        // name.
        CBrush brush(static_cast<COLORREF>(dis->itemData));
        dc->FillRect(&swatch, &brush);
    }
    // Drawn in white when not highlighted, which wipes out the black outline of the earlier state.
    Outline(dc, dis->rcItem, Highlighted(dis) ? RGB(0, 0, 0) : RGB(255, 255, 255));
    if (!tip) {
        CString name;
        GetText(static_cast<int>(dis->itemID), name);
        const COLORREF old = dc->SetTextColor(Highlighted(dis) ? RGB(255, 0, 0) : RGB(0, 0, 255));
        dc->TextOut(dis->rcItem.right - 20, dis->rcItem.top, name);
        dc->SetTextColor(old);
    }
}

// Calling it again does nothing while the control exists.
void CColorListBox::CreateTopTipCtrl() {
    if (HasTipCtrl()) return;
    if (!m_ToolTip.Create(this, TTS_ALWAYSTIP)) return;
    m_ToolTip.Activate(TRUE);
    // TTDT_AUTOMATIC derives all the delays from this one value, so the tip appears almost at
    // once.
    m_ToolTip.SetDelayTime(TTDT_AUTOMATIC, 1);
    // No tool is registered yet; -1 is also what OnToolHitTest returns for no item, so the two
    // compare directly.
    m_nTipItem = -1;
}

// Finds the item whose vertical middle is nearest, so a point below the last row still hits that
// row; the horizontal position plays no part. With 18 pixel rows the middles are 9 and 27, and y =
// 20 is nearer to the second. Returns -1 when the list is empty.
INT_PTR CColorListBox::OnToolHitTest(CPoint point, TOOLINFO* pTI) const {
    const int count = GetCount();
    if (count <= 0) return -1;
    int best = -1;
    long bestDistance = 0;
    CRect bestRect;
    for (int i = 0; i < count; ++i) {
        CRect r;
        if (GetItemRect(i, &r) == LB_ERR) continue;
        const long d = std::labs(static_cast<long>((r.top + r.bottom) / 2) - point.y);
        // On equal distances the earlier item stays.
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
            bestRect = r;
        }
    }
    if (best < 0) return -1;
    if (pTI) {
        // Widens the tool's area by 8 pixels on either side of the row.
        bestRect.InflateRect(8, 0);
        pTI->hwnd = m_hWnd;
        pTI->uId = static_cast<UINT_PTR>(best);
        pTI->rect = bestRect;
        pTI->uFlags = TTF_CENTERTIP;
        // The text is not stored with the tool; the tooltip asks for it with TTN_NEEDTEXT when it
        // is about to show.
        pTI->lpszText = LPSTR_TEXTCALLBACK;
    }
    return best;
}

// Expects idFrom to be the list index itself, counted from 0; WindowProc converts the tool number
// before calling. TRUE means the text was filled in, and FALSE leaves the request untouched.
BOOL CColorListBox::ProcessToolTips(NMHDR* pNMHDR, LRESULT* pResult) {
    if (!pNMHDR || pNMHDR->code != TTN_NEEDTEXT) return FALSE;
    auto* ttt = reinterpret_cast<TOOLTIPTEXT*>(pNMHDR);
    // With this flag idFrom is a window handle and not an index.
    if (ttt->uFlags & TTF_IDISHWND) return FALSE;
    const int item = static_cast<int>(pNMHDR->idFrom);
    if (item < 0 || item >= GetCount()) return FALSE;
    CString name;
    GetText(item, name);
    // szText holds 80 characters, so a longer name is cut to 79 and the terminator.
    const int n = name.GetLength() < 79 ? name.GetLength() : 79;
    std::memcpy(ttt->szText, static_cast<LPCSTR>(name), static_cast<size_t>(n));
    ttt->szText[n] = '\0';
    ttt->lpszText = ttt->szText;
    if (pResult) *pResult = 0;
    return TRUE;
}

// Handles the tooltip's two needs before the list sees the message: mouse moves, which then go on
// to the list as usual, and text requests, which end here once answered. Moves with the left
// button down are not passed to the tooltip.
LRESULT CColorListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MOUSEMOVE && HasTipCtrl() && !(wParam & MK_LBUTTON)) {
        // The tool follows the item under the pointer; the tip is shown again for it.
        TOOLINFO ti{};
        // The coordinates are signed: they can be negative while the mouse is captured outside the
        // window.
        const CPoint pt(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        const INT_PTR item = OnToolHitTest(pt, &ti);
        // The tool is exchanged only when the item changes; doing it on every move would keep
        // restarting the tip.
        if (item != m_nTipItem) {
            // Must use the number the tool was added under, which is the item + 1.
            if (m_nTipItem >= 0) m_ToolTip.DelTool(this, static_cast<UINT_PTR>(m_nTipItem) + 1);
            m_nTipItem = item;
            if (item >= 0) {
                CString name;
                GetText(static_cast<int>(item), name);
                m_ToolTip.AddTool(this, LPSTR_TEXTCALLBACK, &ti.rect, static_cast<UINT_PTR>(item) + 1);
            }
        }
        m_ToolTip.Activate(TRUE);
        MSG msg{m_hWnd, message, wParam, lParam, 0, {pt.x, pt.y}};
        // The tooltip learns of the pointer only through relayed messages.
        m_ToolTip.RelayEvent(&msg);
    }
    if (message == WM_NOTIFY && lParam) {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (hdr->code == TTN_NEEDTEXT) {
            // The tooltip names its tools item + 1 (0 is no tool).
            NMTTDISPINFO copy = *reinterpret_cast<NMTTDISPINFO*>(lParam);
            // For id 0 the subtraction wraps round, but the test below rejects that case before
            // the copy is used.
            copy.hdr.idFrom = hdr->idFrom - 1;
            LRESULT result = 0;
            if (hdr->idFrom > 0 && ProcessToolTips(&copy.hdr, &result)) {
                auto* out = reinterpret_cast<NMTTDISPINFO*>(lParam);
                // The copy's text pointer leads into the copy, which is gone after the return. So
                // the characters are moved and the pointer is set to the caller's own buffer.
                std::memcpy(out->szText, copy.szText, sizeof out->szText);
                out->lpszText = out->szText;
                return result;
            }
        }
    }
    return CListBox::WindowProc(message, wParam, lParam);
}

// ---- CColorCmbBox -------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CColorCmbBox, CComboBox)

CColorCmbBox::CColorCmbBox() = default;
CColorCmbBox::~CColorCmbBox() = default;

void CColorCmbBox::MeasureItem(LPMEASUREITEMSTRUCT mis) {
    mis->itemHeight = 18;
}

// Paints the colour swatch and then the name on a background just as wide as its text, so the
// selection colour covers only the name.
void CColorCmbBox::DrawItem(LPDRAWITEMSTRUCT dis) {
    if (!dis || dis->itemID == static_cast<UINT>(-1)) return;
    CDC* dc = CDC::FromHandle(dis->hDC);
    const RECT& it = dis->rcItem;
    // The right edge is twice the row height: an 18 pixel row ends the swatch at 36 and starts the
    // name at 40.
    const CRect swatch(it.left, it.top + 1, 2 * (it.bottom - it.top), it.bottom - 1);
    {
        CBrush brush(static_cast<COLORREF>(dis->itemData));
        dc->FillRect(&swatch, &brush);
    }
    CString name;
    // The length is negative on an error and 0 for an empty name; in both cases name stays empty.
    if (GetLBTextLen(static_cast<int>(dis->itemID)) > 0) GetLBText(static_cast<int>(dis->itemID), name);
    const CSize extent = dc->GetTextExtent(name);
    const CRect back(swatch.right + 4, it.top + 1, swatch.right + 4 + extent.cx, it.bottom - 1);
    dc->FillSolidRect(&back, (dis->itemState & ODS_SELECTED) ? RGB(164, 200, 240) : RGB(255, 255, 255));
    // The text must not paint a background of its own over the one just filled.
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldText = dc->SetTextColor(RGB(0, 0, 0));
    dc->TextOut(back.left, it.top + 1, name);
    dc->SetTextColor(oldText);
    dc->SetBkMode(oldMode);
}

// ---- CCmbLineStyle ------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CCmbLineStyle, CComboBox)

CCmbLineStyle::CCmbLineStyle() = default;
CCmbLineStyle::~CCmbLineStyle() = default;

void CCmbLineStyle::MeasureItem(LPMEASUREITEMSTRUCT mis) {
    mis->itemHeight = 18;
}

// Items 0 to 4 are drawn as line kinds of the same number; for -1 only the outline is drawn.
void CCmbLineStyle::DrawItem(LPDRAWITEMSTRUCT dis) {
    if (!dis) return;
    CDC* dc = CDC::FromHandle(dis->hDC);
    CRect r(dis->rcItem);
    const int w = r.right - r.left;
    const int item = static_cast<int>(dis->itemID);
    if (item >= 0 && item <= 4) {
        // Long dash, short dash and gap as whole-number shares of the width.
        static const int shares[5][3] = {{0, 0, 0}, {0, 0, 0}, {5, 10, 10}, {7, 14, 14}, {9, 18, 18}};
        double longDash = 0, shortDash = 0, gap = 0;
        // These are whole-number divisions. A width of 110 gives a dash of 20 and a gap of 10, and
        // three such pairs and a last dash fill the width exactly.
        if (item == 1) {
            longDash = 2 * w / 11;
            gap = w / 11;
        } else if (item > 1) {
            // Item 2 at width 110 gives 22, 11 and 11, a period of 55 that fits twice. The zero
            // rows of the table are never divisors, because only items above 1 come here.
            longDash = w / shares[item][0];
            shortDash = w / shares[item][1];
            gap = w / shares[item][2];
        }
        // Width 0 means one pixel whatever the mapping mode.
        CPen red(PS_SOLID, 0, RGB(255, 0, 0));
        CPen* oldPen = dc->SelectObject(&red);
        CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
        DrawLineStyle(dc, r, item, longDash, shortDash, gap);
        dc->SelectObject(oldPen);
        dc->SelectObject(oldBrush);
    }
    Outline(dc, dis->rcItem, Highlighted(dis) ? RGB(0, 0, 255) : RGB(255, 255, 255));
}

// ---- CUserCorTypeListBox ------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CUserCorTypeListBox, CListBox)

CUserCorTypeListBox::CUserCorTypeListBox() = default;
CUserCorTypeListBox::~CUserCorTypeListBox() = default;

void CUserCorTypeListBox::MeasureItem(LPMEASUREITEMSTRUCT mis) {
    mis->itemWidth = 64;
    mis->itemHeight = 64;
}

// Draws a pair of axes crossing in the middle of the row, with arrowheads and letters on the ends
// the item number selects.
void CUserCorTypeListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
    if (!dis || dis->itemID == static_cast<UINT>(-1)) return;
    CDC* dc = CDC::FromHandle(dis->hDC);
    const COLORREF colour = (dis->itemState & ODS_SELECTED) ? RGB(255, 0, 0) : RGB(0, 0, 255);
    CRect frame(dis->rcItem);
    frame.DeflateRect(2, 2);
    Outline(dc, frame, colour);
    CRect a(frame);
    a.DeflateRect(2, 2);
    const int midX = (a.left + a.right) / 2, midY = (a.top + a.bottom) / 2;
    CPen pen(PS_SOLID, 1, colour);
    CPen* oldPen = dc->SelectObject(&pen);
    Line(dc, a.left, midY, a.right, midY);
    Line(dc, midX, a.top, midX, a.bottom);
    const int item = static_cast<int>(dis->itemID);
    if (item >= 0 && item <= 3) {
        // Items 0 and 1 point X to the right, 2 and 3 to the left; 0 and 2 point Y up, 1 and 3
        // down.
        const bool xRight = item <= 1, yUp = item == 0 || item == 2;
        // The arrowhead reaches 12 pixels back from the tip, towards the centre on either side. In
        // a 64 pixel row starting at 0, a right tip is at 60 and its back at 48.
        const int xTip = xRight ? a.right : a.left, xBack = xRight ? xTip - 12 : xTip + 12;
        Line(dc, xTip, midY, xBack, midY - 4);
        Line(dc, xTip, midY, xBack, midY + 4);
        const int yTip = yUp ? a.top : a.bottom, yBack = yUp ? yTip + 12 : yTip - 12;
        Line(dc, midX, yTip, midX - 4, yBack);
        Line(dc, midX, yTip, midX + 4, yBack);
        const int oldMode = dc->SetBkMode(TRANSPARENT);
        const COLORREF oldText = dc->SetTextColor(colour);
        dc->TextOut(xRight ? a.right - 12 : a.left + 4, midY + 4, CString("X"));
        dc->TextOut(midX + 4, yUp ? a.top + 4 : a.bottom - 8, CString("Y"));
        dc->SetTextColor(oldText);
        dc->SetBkMode(oldMode);
    }
    // Must come before the local pen is destroyed.
    dc->SelectObject(oldPen);
}

// ---- DrawLineStyle ------------------------------------------------------------------------

void DrawLineStyle(CDC* dc, CRect& rect, int kind, double longDash, double shortDash, double gap) {
    // Draws along the middle of the rectangle with the pen already selected by the caller. Kind 0
    // or less is a solid line; otherwise the kind counts the dashes in a group, one long followed
    // by kind - 1 short.
    const int y = (rect.top + rect.bottom) / 2;
    if (kind <= 0) {
        Line(dc, rect.left, y, rect.right, y);
        return;
    }
    // An infinite or undefined length could not be turned into pixel positions.
    if (!std::isfinite(longDash) || !std::isfinite(shortDash) || !std::isfinite(gap)) return;
    // The length of one group with its gaps: kind 3 with 20, 10 and 10 gives 20 + 2 * 10 + 3 * 10
    // = 70.
    const double period = std::floor(longDash) + (kind - 1) * std::floor(shortDash) + kind * gap;
    // A group shorter than a pixel would hardly advance, so then a single dash is drawn and the
    // loop ends.
    const bool repeats = std::floor(period) > 0;
    double x = rect.left;
    int shortsSinceLong = 0;
    bool isLong = true;
    // Every whole period advances at least one pixel, so this many dashes cover any width.
    const double width = std::fabs(static_cast<double>(rect.right) - rect.left);
    // A width of 140 and kind 3 allow 142 * 3 + 2 = 428 dashes, far more than are normally drawn;
    // the usual end is the test against the right edge.
    const double maxDashes = (width + 2) * kind + 2;
    for (double n = 0; n < maxDashes; ++n) {
        const double end = std::floor(x + (isLong ? longDash : shortDash));
        Line(dc, static_cast<int>(x), y, static_cast<int>(end), y);
        if (!repeats) return;
        const double next = end + gap;
        // Only the start of a dash is tested, so the last one may run past the right edge.
        if (next >= rect.right) return;
        x = next;
        if (isLong)
            shortsSinceLong = 0;
        else
            ++shortsSinceLong;
        // For kind 3 the count after a long dash goes 0, 1, 2, which gives two short dashes and
        // then a long one. For kind 1 the test 0 < 0 fails at once and every dash is long.
        isLong = !(shortsSinceLong < kind - 1);
    }
}
