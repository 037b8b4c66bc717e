/*
 * Works out how a text can be laid out in a border of one of ten shapes, and draws the choices as
 * small pictures in an owner-drawn list box. The free functions turn a shape and an entry index
 * into a direction, curve styles and a character size. The list box numbers shapes and entries the
 * same way for its pictures and titles, so a change to the entries of a shape has to be made in
 * every one of these switches. Its setters store shape, text and cap mode, which are read when
 * entries are counted or drawn.
 */
#include "commonui/dialogs/textarrange.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "drawbook/model/elerecords.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/fontsystem.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/ctltypes.h"

namespace {

// The characters of a double-byte text, each as its own string.
std::vector<CString> SplitChars(const CString& text) {
    std::vector<CString> out;
    const int n = text.GetLength();
    for (int i = 0; i < n;) {
        // A byte from 0x80 up takes the next one with it. A lone one at the end becomes a string
        // of one byte, so the number of strings still equals GetTextNumber, on which DrawEntry
        // relies when it chooses DrawSquareText.
        const int len = (static_cast<unsigned char>(text[i]) >= 0x80 && i + 1 < n) ? 2 : 1;
        out.push_back(text.Mid(i, len));
        i += len;
    }
    return out;
}

// Shapes whose first two entries run along the border and whose next two are a straight row and a
// column.
bool IsArcShape(int shape) {
    return shape == 1 || shape == 2 || shape == 5 || shape == 6 || shape == 9 || shape == 10;
}

void Line(CDC* dc, int x1, int y1, int x2, int y2) {
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}

} // namespace

int GetTextNumber(CString& text) {
    int d = 0, s = 0;
    return GetTextNumber(text, d, s);
}

// Counts characters, not bytes: one double-byte character followed by "AB" is four bytes but gives
// nDouble 1, nSingle 2 and the result 3. Both counts are reset first, so an empty text gives
// zeros.
int GetTextNumber(CString& text, int& nDouble, int& nSingle) {
    nDouble = 0;
    nSingle = 0;
    const int n = text.GetLength();
    for (int i = 0; i < n;) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) {
            ++nDouble;
            // May step past the end when the last byte is a lone lead byte; the loop then ends and
            // that byte has counted as one character.
            i += 2;
        } else {
            ++nSingle;
            ++i;
        }
    }
    return nDouble + nSingle;
}

// The direction in which entry nEntry advances. Comparing with DrawEntry, 0 belongs to the
// horizontal lines and 3 to the vertical ones; TEXTADV_ALONGBORDER goes with the entries that
// follow the outline. An unknown shape gives 0.
int GetTextAdvDrct(int nShape, int nEntry, CString& text) {
    if (nShape < 1 || nShape > 10) return 0;
    if (IsArcShape(nShape)) return nEntry < 2 ? TEXTADV_ALONGBORDER : (nEntry == 3 ? 3 : 0);
    // Three or four characters can fill a square in two rows or columns, which needs two more
    // directions: entry 1 runs right to left (2), entry 2 goes down the columns from the left (1).
    // Other counts fall through to the plain row and column at the end.
    if (nShape == 7) {
        const int n = GetTextNumber(text);
        if (n == 3 || n == 4) {
            switch (nEntry) {
            case 1:
                return 2;
            case 2:
                return 1;
            case 3:
            case 5:
                return 3;
            default:
                return 0;
            }
        }
    }
    if (nShape == 8) return nEntry < 4 ? TEXTADV_ALONGBORDER : (nEntry == 5 ? 3 : 0);
    return nEntry == 1 ? 3 : 0; // 3, 4 and 7 with other texts
}

// Matters for the entries along the border; the straight ones get a value too, so callers need not
// ask first. Shape 8 has four sides and therefore a table, and the range check keeps entries 4 and
// 5 from reading past it.
int GetCurveSpreadStyle(int nShape, int nEntry) {
    switch (nShape) {
    case 1:
    case 2:
    case 6:
        return nEntry == 0 ? 2 : 3;
    case 5:
        return nEntry == 0 ? 4 : 5;
    case 8: {
        static const int styles[4] = {4, 2, 5, 3};
        return (nEntry >= 0 && nEntry < 4) ? styles[nEntry] : 2;
    }
    case 9:
    case 10:
        return nEntry == 0 ? 4 : (nEntry == 1 ? 5 : 2);
    default:
        return 2;
    }
}

// The entry plays no part. Shapes not listed get their own number back, for example 3 for shape 3.
int GetCurveRotateStyle(int nShape, int) {
    switch (nShape) {
    case 1:
    case 2:
    case 6:
        return 1;
    case 5:
    case 8:
    case 9:
    case 10:
        return 0;
    default:
        return nShape;
    }
}

// Changes only the sizes that the flags ask for, so dWidth and dHeight must hold usable values on
// entry. The usable area is the border less dInnerDist on both sides: a width of 100 with a
// distance of 10 leaves 80.
void GetTextSize(double& dWidth, double& dHeight, tagBORDERPARA& border, int nDirection, int nEntry,
                 int bSetWidth, int bSetHeight, CString& text) {
    // The border's line is the distance of its second line.
    const double usableW = border.dWidth - 2 * border.dInnerDist;
    const double usableH = border.dHeight - 2 * border.dInnerDist;
    int d = 0, s = 0;
    const int n = GetTextNumber(text, d, s);
    // Also keeps N below from being zero, by which the area is divided; the sizes stay as they
    // were.
    if (n == 0) return; // nothing to share the border among
    // Entries 0 to 3 of shape 7 put the text in a two by two grid, so a cell is half the area each
    // way. bSetWidth is not looked at here: without bSetHeight the cell becomes a square of the
    // smaller given side, 12 by 9 turning into 9 by 9.
    if (border.nType == 7 && (n == 3 || n == 4) && nEntry < 4) {
        if (bSetHeight == 1) {
            dWidth = usableW / 2;
            dHeight = usableH / 2;
        } else {
            dWidth = dHeight = std::min(dWidth, dHeight);
        }
        return;
    }
    // A single-byte character takes half the room of a double-byte one: one double and two singles
    // make N = 2, so a usable width of 80 gives 40 for each full character.
    const double N = d + s / 2.0;
    // Odd directions run down the page: the height is shared among the characters and the width is
    // used whole. Even ones do the reverse.
    if (nDirection & 1) {
        if (bSetWidth) dWidth = usableW;
        if (bSetHeight) dHeight = usableH / N;
    } else {
        if (bSetWidth) dWidth = usableW / N;
        if (bSetHeight) dHeight = usableH;
    }
}

CTextArrangeListBox::CTextArrangeListBox() = default;
CTextArrangeListBox::~CTextArrangeListBox() = default;

// The setters only store. For shape 7 the number of entries depends on the text as well, so
// GetItemNumbers has to be asked again after either of the two changes.
void CTextArrangeListBox::SetBorderType(int nType) {
    m_nBorderType = nType;
}
void CTextArrangeListBox::SetArrangeText(CString& text) {
    m_strText = text;
}
void CTextArrangeListBox::SetCapMode(int nMode) {
    m_nCapMode = nMode;
}

// Must agree with the cases in DrawEntry. Arc shapes have two entries along the border plus row
// and column, shape 8 has four plus these two, and shapes 3 and 4 have just row and column. Shape
// 7 with three or four characters adds four grid layouts to them.
int CTextArrangeListBox::GetItemNumbers() {
    switch (m_nBorderType) {
    case 1:
    case 2:
    case 5:
    case 6:
    case 9:
    case 10:
        return 4;
    case 3:
    case 4:
        return 2;
    case 7: {
        const int n = GetTextNumber(m_strText);
        return (n == 3 || n == 4) ? 6 : 2;
    }
    case 8:
        return 6;
    default:
        return 0;
    }
}

// Only with three characters is one of them drawn larger, and only in the grid entries 0 to 3, so
// only there does the cap mode change anything.
BOOL CTextArrangeListBox::IsShowCapSlct() {
    if (m_nBorderType != 7 || GetTextNumber(m_strText) != 3) return FALSE;
    // LB_ERR is -1, so a list with no selection, or with no window yet, passes the test below 4
    // and gives TRUE.
    const int sel = GetSafeHwnd() ? GetCurSel() : LB_ERR;
    return sel < 4 ? TRUE : FALSE;
}

// Gives the heading for the selected entry: mode 1 means row and column, while 0 and 2 both load
// the text for running along the border. An unknown shape leaves the title untouched. Shape 7
// still gets its title and mode, though the result says not to show it.
BOOL CTextArrangeListBox::GetShowTitle(CString& title, int& nMode) {
    const int s = GetSafeHwnd() ? GetCurSel() : LB_ERR;
    BOOL show = TRUE;
    switch (m_nBorderType) {
    case 1:
    case 2:
        nMode = (s == 0 || s == 1) ? 0 : 1;
        break;
    case 3:
    case 4:
        nMode = 1;
        break;
    case 7:
        nMode = 1;
        show = FALSE;
        break;
    case 8:
        nMode = s < 4 ? 2 : 1;
        break;
    case 5:
    case 6:
    case 9:
    case 10:
        nMode = s < 2 ? 2 : 1;
        break;
    default:
        nMode = 0;
        return FALSE;
    }
    title.LoadString(nMode == 1 ? IDS_ARRANGE_ROWCOLUMN : IDS_ARRANGE_ALONGBORDER);
    return show;
}

void CTextArrangeListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    lpMeasureItemStruct->itemWidth = 64;
    lpMeasureItemStruct->itemHeight = 64;
}

void CTextArrangeListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    // An owner-drawn list sends the item number -1 when there is no item, for example for the
    // focus of an empty list; the cast turns that into a negative number.
    if (!lpDrawItemStruct || int(lpDrawItemStruct->itemID) < 0) return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    DrawEntry(pDC, CRect(lpDrawItemStruct->rcItem), int(lpDrawItemStruct->itemID),
              (lpDrawItemStruct->itemState & ODS_SELECTED) ? TRUE : FALSE);
}

// Draws the border shape and in it a line or text for entry nItem, red when selected and blue
// otherwise. For the 64 by 64 items of MeasureItem, r4 is 56 by 56, which the numbers below
// assume. An entry the shape does not have leaves just the outline.
void CTextArrangeListBox::DrawEntry(CDC* pDC, const CRect& rect, int nItem, BOOL bSelected) {
    if (!pDC || m_nBorderType < 1 || m_nBorderType > 10) return;
    const COLORREF colour = bSelected ? RGB(255, 0, 0) : RGB(0, 0, 255);
    CPen pen;
    pen.CreatePen(PS_SOLID, 3, colour);
    // What was selected before is kept and put back at the end: the pen is a local object and must
    // be out of the device context before it is destroyed. The only early return therefore stands
    // above this line.
    CPen* oldPen = pDC->SelectObject(&pen);
    CGdiObject* oldBrush = pDC->SelectStockObject(NULL_BRUSH);
    const COLORREF oldText = pDC->SetTextColor(colour);
    const int oldBk = pDC->SetBkMode(TRANSPARENT);

    CRect r4 = rect;
    r4.DeflateRect(4, 4);
    const int W = r4.Width(), H = r4.Height();
    const int cx = r4.left + W / 2, cy = r4.top + H / 2;

    switch (m_nBorderType) {
    case 1:
    case 2: {
        pDC->Ellipse(r4);
        // A circle 8 pixels further in carries the text line. Arc runs counter-clockwise by
        // default, so right to left is the upper half and left to right the lower one. The two
        // points only give directions from the centre and may lie outside the circle.
        CRect r8 = r4;
        r8.DeflateRect(8, 8);
        if (nItem == 0)
            pDC->Arc(r8, CPoint(cx + W, cy), CPoint(cx - W, cy));
        else if (nItem == 1)
            pDC->Arc(r8, CPoint(cx - W, cy), CPoint(cx + W, cy));
        else if (nItem == 2)
            Line(pDC, cx - W / 3, cy, cx + W / 3, cy);
        else if (nItem == 3)
            Line(pDC, cx, cy - W / 3, cx, cy + W / 3);
        break;
    }
    case 3:
    case 4: {
        CRect box = r4;
        // Cuts a sixth off the top and bottom, 9 pixels of 56, which makes the box 56 by 38 and
        // visibly wider than high.
        const int dy = r4.Height() / 6;
        box.top += dy;
        box.bottom -= dy;
        pDC->Rectangle(box);
        const int bw = box.Width(), bh = box.Height();
        const int bx = box.left + bw / 2, by = box.top + bh / 2;
        if (nItem == 0)
            Line(pDC, bx - bw / 3, by, bx + bw / 3, by);
        else if (nItem == 1)
            Line(pDC, bx, by - bh / 3, bx, by + bh / 3);
        break;
    }
    case 5: {
        // The straight part of a shape with rounded ends: two horizontal lines, from x = 13 to 51
        // in an item at 0, 0.
        CRect in(r4.left + W / 6, r4.top + H / 4, r4.right - W / 6, r4.bottom - H / 4);
        Line(pDC, in.left, in.top, in.right, in.top);
        Line(pDC, in.left, in.bottom, in.right, in.bottom);
        // The box reaches 9 pixels outwards and 8 inwards from the end of the lines, so its centre
        // lies almost on that end and the half ellipse joins them.
        CRect rightBox(in.right - 7 * W / 48, in.top, in.right + W / 6, in.bottom);
        CRect leftBox(in.left - W / 6, in.top, in.left + 7 * W / 48, in.bottom);
        pDC->Arc(rightBox, CPoint(in.right, in.bottom), CPoint(in.right, in.top));
        pDC->Arc(leftBox, CPoint(in.left, in.top), CPoint(in.left, in.bottom));
        if (nItem == 0) {
            // The same arc from a box 6 pixels smaller on each side, so the text line runs
            // parallel to the rounded end.
            CRect b = leftBox;
            b.DeflateRect(6, 6);
            pDC->Arc(b, CPoint(in.left, in.top), CPoint(in.left, in.bottom));
        } else if (nItem == 1) {
            CRect b = rightBox;
            b.DeflateRect(6, 6);
            pDC->Arc(b, CPoint(in.right, in.bottom), CPoint(in.right, in.top));
        } else if (nItem == 2) {
            Line(pDC, cx - in.Width() / 3, cy, cx + in.Width() / 3, cy);
        } else if (nItem == 3) {
            Line(pDC, cx, cy - in.Height() / 3, cx, cy + in.Height() / 3);
        }
        break;
    }
    case 6: {
        // Shape 5 turned upright: the sides are straight and the arcs close the top and bottom.
        CRect in(r4.left + W / 4, r4.top + H / 6, r4.right - W / 4, r4.bottom - H / 6);
        Line(pDC, in.left, in.top, in.left, in.bottom);
        Line(pDC, in.right, in.top, in.right, in.bottom);
        CRect topBox(in.left, in.top - H / 6, in.right, in.top + 7 * H / 48);
        CRect bottomBox(in.left, in.bottom - 7 * H / 48, in.right, in.bottom + H / 6);
        // Counter-clockwise from the right corner to the left over the top, and from the left
        // corner to the right under the bottom.
        pDC->Arc(topBox, CPoint(in.right, in.top), CPoint(in.left, in.top));
        pDC->Arc(bottomBox, CPoint(in.left, in.bottom), CPoint(in.right, in.bottom));
        if (nItem == 0) {
            CRect b = topBox;
            b.DeflateRect(6, 6);
            pDC->Arc(b, CPoint(in.right, in.top), CPoint(in.left, in.top));
        } else if (nItem == 1) {
            CRect b = bottomBox;
            b.DeflateRect(6, 6);
            pDC->Arc(b, CPoint(in.left, in.bottom), CPoint(in.right, in.bottom));
        } else if (nItem == 2) {
            Line(pDC, cx - in.Width() / 3, cy, cx + in.Width() / 3, cy);
        } else if (nItem == 3) {
            Line(pDC, cx, cy - in.Height() / 3, cx, cy + in.Height() / 3);
        }
        break;
    }
    case 7: {
        // Uses the whole item, not r4, so that text laid out in r4 keeps 4 pixels from the frame.
        pDC->Rectangle(rect);
        const int n = GetTextNumber(m_strText);
        if (n == 3 || n == 4)
            DrawSquareText(pDC, r4, nItem);
        else if (nItem == 0)
            Line(pDC, r4.left, cy, r4.right, cy);
        else if (nItem == 1)
            Line(pDC, cx, r4.top, cx, r4.bottom);
        break;
    }
    case 8: {
        const int mx = rect.left + rect.Width() / 2, my = rect.top + rect.Height() / 2;
        POINT diamond[4] = {{mx, rect.top}, {rect.right, my}, {mx, rect.bottom}, {rect.left, my}};
        pDC->Polygon(diamond, 4);
        // The lines join the middles of the sides of a rectangle 8 pixels further in, which makes
        // them parallel to the diamond's sides. Entries 0 to 3 are upper left, upper right, lower
        // left and lower right, the order of the table in GetCurveSpreadStyle.
        CRect r8 = rect;
        r8.DeflateRect(8, 8);
        const int w8 = r8.Width();
        const int x8 = r8.left + w8 / 2, y8 = r8.top + r8.Height() / 2;
        switch (nItem) {
        case 0:
            Line(pDC, r8.left, y8, x8, r8.top);
            break;
        case 1:
            Line(pDC, x8, r8.top, r8.right, y8);
            break;
        case 2:
            Line(pDC, r8.left, y8, x8, r8.bottom);
            break;
        case 3:
            Line(pDC, x8, r8.bottom, r8.right, y8);
            break;
        case 4:
            Line(pDC, x8 - w8 / 3, y8, x8 + w8 / 3, y8);
            break;
        case 5:
            Line(pDC, x8, y8 - w8 / 3, x8, y8 + w8 / 3);
            break;
        default:
            break;
        }
        break;
    }
    case 9:
    case 10: {
        const int mx = rect.left + rect.Width() / 2, my = rect.top + rect.Height() / 2;
        // Shape 9 points up and shape 10 down; below, only the ends of the vertical coordinates
        // change places, so both share the entries.
        const bool up = m_nBorderType == 9;
        POINT tri[3];
        if (up) {
            tri[0] = {rect.left, rect.bottom};
            tri[1] = {rect.right, rect.bottom};
            tri[2] = {mx, rect.top};
        } else {
            tri[0] = {rect.left, rect.top};
            tri[1] = {rect.right, rect.top};
            tri[2] = {mx, rect.bottom};
        }
        pDC->Polygon(tri, 3);
        CRect r12 = rect;
        r12.DeflateRect(12, 12);
        const int w = r12.Width(), h = r12.Height();
        const int tipX = r12.left + w / 2;
        const int baseY = up ? r12.bottom : r12.top, tipY = up ? r12.top : r12.bottom;
        switch (nItem) {
        case 0:
            Line(pDC, r12.left, baseY, tipX, tipY);
            break;
        case 1:
            Line(pDC, tipX, tipY, r12.right, baseY);
            break;
        case 2: {
            // Moved from the middle towards the base, where the triangle is wide enough for the
            // line: with h = 40 it is 13 pixels below the middle for shape 9 and 13 above for
            // shape 10.
            const int y = up ? my + h / 3 : my - h / 3;
            Line(pDC, mx - w / 3, y, mx + w / 3, y);
            break;
        }
        case 3:
            Line(pDC, mx, my - h / 3, mx, my + h / 3);
            break;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }

    pDC->SetBkMode(oldBk);
    pDC->SetTextColor(oldText);
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
}

// Writes the real characters where the text will stand, in the colour set by DrawEntry. Anything
// but three or four characters draws nothing.
void CTextArrangeListBox::DrawSquareText(CDC* pDC, const CRect& r, int nItem) {
    const std::vector<CString> c = SplitChars(m_strText);
    const int W = r.Width(), H = r.Height();
    const int left = r.left, top = r.top, mx = left + W / 2, my = top + H / 2;

    LOGFONTA base{};
    if (!SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof base, &base, 0)) {
        // Cleared again because a failed call may have left part of the structure filled.
        std::memset(&base, 0, sizeof base);
        std::strcpy(base.lfFaceName, "MS Sans Serif");
    }
    // Each call makes a font of its own, as height and width vary between characters. The old font
    // goes back before the deletion, since a font still selected must not be deleted.
    auto write = [&](const CString& s, int x, int y, int height, int width) {
        LOGFONTA lf = base;
        lf.lfHeight = height;
        lf.lfWidth = width;
        CFont font;
        font.CreateFontIndirect(&lf);
        CFont* old = pDC->SelectObject(&font);
        pDC->TextOut(x, y, s);
        pDC->SelectObject(old);
        font.DeleteObject();
    };

    if (c.size() == 3) {
        // lfWidth is the average width, and a double-byte character is commonly twice as wide:
        // with W = 56, W / 4 = 14 gives one of 28, half the square. In the single row, W / 6 = 9
        // gives three of 18.
        const int smallH = nItem == 4 ? H : (nItem == 5 ? H / 3 : W / 2);
        const int smallW = nItem == 4 ? W / 6 : (nItem == 5 ? W / 2 : W / 4);
        // In entries 0 and 1 the large character fills a whole row, half the height and the full
        // width; in 2 and 3 it fills a column, the full height and half the width.
        const int largeH = nItem < 2 ? H / 2 : H;
        const int largeW = nItem < 2 ? W / 2 : W / 4;
        auto small = [&](int i, int x, int y) { write(c[size_t(i)], x, y, smallH, smallW); };
        auto large = [&](int i, int x, int y) { write(c[size_t(i)], x, y, largeH, largeW); };
        if (nItem == 4) {
            write(m_strText, left, top, smallH, smallW);
        } else if (nItem == 5) {
            small(0, left, top);
            small(1, left, top + H / 3);
            small(2, left, top + 2 * H / 3);
        } else if (m_nCapMode == 0) {
            switch (nItem) {
            case 0:
                large(0, left, top), small(1, left, my), small(2, mx, my);
                break;
            case 1:
                large(0, left, top), small(2, left, my), small(1, mx, my);
                break;
            case 2:
                large(0, left, top), small(1, mx, top), small(2, mx, my);
                break;
            case 3:
                large(0, mx, top), small(1, left, top), small(2, left, my);
                break;
            default:
                break;
            }
        } else {
            switch (nItem) {
            case 0:
                small(0, left, top), small(1, mx, top), large(2, left, my);
                break;
            case 1:
                small(1, left, top), small(0, mx, top), large(2, left, my);
                break;
            case 2:
                small(0, left, top), small(1, left, my), large(2, mx, top);
                break;
            case 3:
                small(0, mx, top), small(1, mx, my), large(2, left, top);
                break;
            default:
                break;
            }
        }
        return;
    }
    if (c.size() != 4) return;
    // One font; a negative height asks for the character height rather than the cell's.
    const int h = nItem == 4 ? H : (nItem == 5 ? H / 4 : W / 2);
    // The same reckoning for four: W / 8 = 7 gives characters of 14, four of which fill a row of
    // 56, and W / 2 gives one as wide as the column.
    const int w = nItem == 4 ? W / 8 : (nItem == 5 ? W / 2 : W / 4);
    auto put = [&](int i, int x, int y) { write(c[size_t(i)], x, y, -h, w); };
    // Entries 0 and 1 read in rows, from the left and from the right; 2 and 3 read down columns,
    // starting with the left and the right one. This is the order that GetTextAdvDrct answers with
    // 0, 2, 1 and 3.
    switch (nItem) {
    case 0:
        put(0, left, top), put(1, mx, top), put(2, left, my), put(3, mx, my);
        break;
    case 1:
        put(1, left, top), put(0, mx, top), put(3, left, my), put(2, mx, my);
        break;
    case 2:
        put(0, left, top), put(2, mx, top), put(1, left, my), put(3, mx, my);
        break;
    case 3:
        put(2, left, top), put(0, mx, top), put(3, left, my), put(1, mx, my);
        break;
    case 4:
        write(m_strText, left, top, -h, w);
        break;
    case 5:
        // Each top edge is worked out from the full height, i * H / 4, so rounding does not add
        // up: 0, 14, 28 and 42 for H = 56.
        for (int i = 0; i < 4; ++i)
            put(i, left, top + i * H / 4);
        break;
    default:
        break;
    }
}
