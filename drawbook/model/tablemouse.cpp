// Mouse editing of the active table: a press on a visible line part starts a drag of that line
// (or of a part of it, with Ctrl or F2), a press in the left third of a cell starts a selection of
// cells. The drag line is drawn with R2_NOTXORPEN on a client DC of the view, so drawing it twice
// erases it; the release applies the drag and asks the view for a full redraw (WM_ALLREDRAW).
#include <algorithm>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/tableset.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/region.h"
#include "platform/ui/docview.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/paint.h"
#include "platform/ui/wnd.h"
#include "ringcore/model/drawoutput.h"

namespace {

// Smallest height or width, in table units, that a mode 1 or 2 drag leaves to a row or column
// beside the dragged line. GetMovePara builds it into the bounds.
constexpr double kMinLineGap = 2.0;

// The view's window (CView derives from CWnd).
CWnd* ViewWindow(CView* view) {
    return static_cast<CWnd*>(view);
}

} // namespace

// Classifies the press and leaves m_nHitState and m_rcHit behind, which OnMouseMove and
// OnLButtonUp read for the rest of the gesture. Hit testing works in table coordinates, so the
// table's origin is subtracted first; drawing takes the page point.
void CTableSet::OnLButtonDown(CView* view, CDrawOutput* output, UINT flags, CDPoint& point, int) {
    tagTableEle* e = m_bActive ? GetTableRecord(m_nActiveIndex) : nullptr;
    if (!e || !output) return;
    CTable* table = e->pTable;
    const CDPoint origin = e->origin;
    const CDPoint p = point - origin;
    CRect hit(-1, -1, -1, -1);
    m_nHitState = table->GetPointPosition(p, hit, output->GetHandleSize());
    m_rcHit = hit;
    if (m_nHitState == kTableOnHZLine || m_nHitState == kTableOnVTLine) {
        // Must come before the first DrawMoveLine: it widens m_rcHit to the span that really
        // moves, and the ends of the drag line are taken from m_rcHit.
        GetMovePara(flags);
        DrawMoveLine(view, output, point, origin, table);
        // Remembers where the line was drawn, because the next move or the release has to redraw
        // it at exactly this point to erase it.
        m_LastPoint = point;
    } else if (m_nHitState == kTableInCell) {
        const CDRect cell = table->GetGridSize(m_rcHit.left, m_rcHit.top);
        // Both sides are relative to the table. For a cell with left 30 and width 90, a press up
        // to x = 60 starts a selection at once.
        if (p.x <= cell.left + cell.Width() / 3) {
            DrawNewSlctRgn(m_rcHit, view, output, table, origin);
        } else {
            // A press further right drops the old selection, but m_rcHit keeps the pressed cell,
            // so that OnMouseMove can still start a selection from it once the pointer reaches
            // another cell.
            SetSlctRgnNull(view, output, table, origin);
            m_nHitState = kTableOutside;
        }
    }
}

// Chooses the drag mode and the limits of the drag. Mode 1 resizes the row or column before the
// line and shifts what follows, mode 2 trades size between the two neighbours, and modes 3 and 4
// move only a part of the line. Shift wins over Ctrl, and Ctrl over F2.
void CTableSet::GetMovePara(UINT flags) {
    tagTableEle* e = GetTableRecord(m_nActiveIndex);
    if (!e) return;
    CTable* t = e->pTable;
    if (flags & MK_SHIFT)
        m_nMoveMode = 2;
    else if (flags & MK_CONTROL)
        m_nMoveMode = 3;
    else if (GetKeyState(VK_F2) < 0)
        m_nMoveMode = 4;
    else
        m_nMoveMode = 1;
    if (m_nHitState == kTableOnHZLine) {
        const int line = m_rcHit.top, rows = t->GetTableRows();
        // The outer borders have a row on one side only, so there is nothing to trade with and no
        // part to move.
        if (line == 0 || line == rows) m_nMoveMode = 1;
        if (m_nMoveMode <= 2) {
            m_rcHit.left = 0;
            m_rcHit.right = t->GetTableCols() - 1;
            m_bLowerOn = line != 0;
            m_dLower = t->GetHeightBetween(0, line - 2) + kMinLineGap;
            m_bUpperOn = m_nMoveMode == 2;
            m_dUpper = t->GetHeightBetween(0, line) - kMinLineGap;
        } else {
            m_bLowerOn = m_bUpperOn = 1;
            tagRECT part = m_rcHit;
            // The table supplies the limits of a part and may adjust its span, so the span is
            // copied back to m_rcHit.
            t->GetRowPartMoveBound(part, m_dLower, m_dUpper, m_nMoveMode);
            m_rcHit = part;
            // A part that covers every column is a whole line, so MoveLine treats it as a mode 2
            // drag.
            if (part.left == 0 && part.right == t->GetTableCols() - 1) m_nMoveMode = 2;
        }
    } else if (m_nHitState == kTableOnVTLine) {
        const int line = m_rcHit.left, cols = t->GetTableCols();
        if (line == 0 || line == cols) m_nMoveMode = 1;
        // Same rules as for rows, with widths in place of heights.
        if (m_nMoveMode <= 2) {
            m_rcHit.top = 0;
            m_rcHit.bottom = t->GetTableRows() - 1;
            m_bLowerOn = line != 0;
            m_dLower = t->GetWidthBetween(0, line - 2) + kMinLineGap;
            m_bUpperOn = m_nMoveMode == 2;
            m_dUpper = t->GetWidthBetween(0, line) - kMinLineGap;
        } else {
            m_bLowerOn = m_bUpperOn = 1;
            tagRECT part = m_rcHit;
            t->GetColPartMoveBound(part, m_dLower, m_dUpper, m_nMoveMode);
            m_rcHit = part;
            if (part.top == 0 && part.bottom == t->GetTableRows() - 1) m_nMoveMode = 2;
        }
    }
}

// Clamps the point in place, and only across the line. The bounds are relative to the table, so
// the origin is taken off for the comparison and added back.
void CTableSet::CheckMovePosition(CDPoint& point, CDPoint origin) {
    if (m_nHitState == kTableOnHZLine) {
        double y = point.y - origin.y;
        if (m_bLowerOn && y < m_dLower) y = m_dLower;
        if (m_bUpperOn && y > m_dUpper) y = m_dUpper;
        point.y = y + origin.y;
    } else if (m_nHitState == kTableOnVTLine) {
        double x = point.x - origin.x;
        if (m_bLowerOn && x < m_dLower) x = m_dLower;
        if (m_bUpperOn && x > m_dUpper) x = m_dUpper;
        point.x = x + origin.x;
    }
}

void CTableSet::DrawMoveLine(CView* view, CDrawOutput* output, CDPoint point, CDPoint origin, CTable* table) {
    if (!view || !output || !table) return;
    CWnd* window = ViewWindow(view);
    CClientDC dc(window);
    CRect client;
    window->GetClientRect(&client);
    const CDRect clip = output->CPtoPP(client);
    CPen pen(PS_DASH, 1, RGB(0, 0, 0));
    CPen* old = dc.SelectObject(&pen);
    const int rop = dc.SetROP2(R2_NOTXORPEN);
    if (m_nHitState == kTableOnHZLine) {
        // The point gives only the position across the line; the ends come from m_rcHit and the
        // current column widths. Neither may change between drawing a line and erasing it.
        output->DrawLine(&dc, clip, CDPoint(origin.x + table->GetWidthBetween(0, m_rcHit.left - 1), point.y),
                         CDPoint(origin.x + table->GetWidthBetween(0, m_rcHit.right), point.y));
    } else {
        output->DrawLine(&dc, clip, CDPoint(point.x, origin.y + table->GetHeightBetween(0, m_rcHit.top - 1)),
                         CDPoint(point.x, origin.y + table->GetHeightBetween(0, m_rcHit.bottom)));
    }
    // The old mode and pen go back first, since a GDI pen must not be deleted while it is selected
    // in a DC.
    dc.SetROP2(rop);
    dc.SelectObject(old);
    pen.DeleteObject();
}

void CTableSet::OnMouseMove(CView* view, CDrawOutput* output, UINT flags, CDPoint& point, int) {
    tagTableEle* e = m_bActive ? GetTableRecord(m_nActiveIndex) : nullptr;
    if (!e || !output) return;
    CTable* table = e->pTable;
    const CDPoint origin = e->origin;
    // The drag line follows only while the button is held: a drag ends at the release.
    if ((m_nHitState == kTableOnHZLine || m_nHitState == kTableOnVTLine) && (flags & MK_LBUTTON)) {
        CDPoint q = point;
        CheckMovePosition(q, origin);
        // Erases the line at its last position before drawing it at the clamped new one.
        DrawMoveLine(view, output, m_LastPoint, origin, table);
        DrawMoveLine(view, output, q, origin, table);
        m_LastPoint = q;
    }
    CRect region;
    const int where = table->GetPointPosition(point - origin, region, output->GetHandleSize());
    if (where != kTableInCell) return;
    // No button test is needed here, because the release sets kTableOutside and so ends the
    // growth.
    if (m_nHitState == kTableInCell) {
        AddNewSlctRgn(region, view, output, table, origin);
    } else if (m_nHitState == kTableOutside && (flags & MK_LBUTTON)) {
        // While the pointer stays in the pressed cell nothing is selected. If the press hit no
        // cell, m_rcHit.left is still -1 and the first cell reached becomes the anchor.
        if (m_rcHit.left >= 0 && region.left == m_rcHit.left && region.top == m_rcHit.top) return;
        m_nHitState = kTableInCell;
        const tagRECT cell = region;
        const tagRECT anchor = m_rcHit.left >= 0 ? tagRECT(m_rcHit) : cell;
        m_rcHit = table->CombineGrid(cell, anchor);
        DrawNewSlctRgn(m_rcHit, view, output, table, origin);
    }
}

void CTableSet::OnLButtonUp(CView* view, CDrawOutput* output, UINT, CDPoint& point, int) {
    tagTableEle* e = m_bActive ? GetTableRecord(m_nActiveIndex) : nullptr;
    if (!e || !output) return;
    if (m_nHitState == kTableOnHZLine || m_nHitState == kTableOnVTLine) {
        CDPoint q = point;
        // The same clamp as during the drag, so the line lands where it was last allowed to be
        // shown.
        CheckMovePosition(q, e->origin);
        // Erased before MoveLine, which changes the sizes that the ends of the line are computed
        // from.
        DrawMoveLine(view, output, m_LastPoint, e->origin, e->pTable);
        MoveLine(view, q);
        return;
    }
    m_nHitState = kTableOutside;
}

void CTableSet::MoveLine(CView* view, CDPoint point) {
    tagTableEle* e = GetTableRecord(m_nActiveIndex);
    if (!e) return;
    CTable* t = e->pTable;
    const CDPoint q = point - e->origin;
    if (m_nHitState == kTableOnHZLine) {
        const int line = m_rcHit.top;
        if (m_nMoveMode == 1) {
            if (line > 0)
                t->SetTableRowHeight(line - 1, q.y - t->GetHeightBetween(0, line - 2));
            else
                e->origin.y = point.y;
        } else if (m_nMoveMode == 2) {
            // Read before row line - 1 changes, because this sum includes that row. In the same
            // example below is 60, both rows become 25 and the total height stays 60.
            const double below = t->GetHeightBetween(0, line);
            t->SetTableRowHeight(line - 1, q.y - t->GetHeightBetween(0, line - 2));
            t->SetTableRowHeight(line, below - q.y);
        } else {
            t->MoveHZLineNewPos(line, q.y, m_rcHit.left, m_rcHit.right, 1);
        }
    } else if (m_nHitState == kTableOnVTLine) {
        const int line = m_rcHit.left;
        if (m_nMoveMode == 1) {
            if (line > 0)
                t->SetTableColWidth(line - 1, q.x - t->GetWidthBetween(0, line - 2));
            else
                e->origin.x = point.x;
        } else if (m_nMoveMode == 2) {
            // Taken before the first width changes, for the same reason as below.
            const double right = t->GetWidthBetween(0, line);
            t->SetTableColWidth(line - 1, q.x - t->GetWidthBetween(0, line - 2));
            t->SetTableColWidth(line, right - q.x);
        } else {
            t->MoveVTLineNewPos(line, q.x, m_rcHit.top, m_rcHit.bottom, 1);
        }
    }
    // Runs after the branches above, as they may have moved the origin. SendMessage returns only
    // when the view has handled the redraw, so grid and size must be up to date before it.
    t->ResetAllGrid(e->origin);
    RefreshSize(m_nActiveIndex);
    if (view) ViewWindow(view)->SendMessage(WM_ALLREDRAW, 0, 0);
}

// --- the selection of cells ---

CRect CTableSet::SelectionPixels(CDrawOutput* output, CTable* table, CDPoint origin,
                                 const tagRECT& region) const {
    // Goes from table units through page coordinates to client pixels. Showing and removing a
    // selection both use this result, so the two inversions cover the same pixels.
    CDRect r = table->GetGridSize(region);
    r.OffsetRect(origin.x, origin.y);
    return output->PPtoCP(r);
}

void CTableSet::DrawNewSlctRgn(CRect region, CView* view, CDrawOutput* output, CTable* table,
                               CDPoint origin) {
    if (!table || !output) return;
    // Kept before it is overwritten, as the pixels inverted on screen still belong to the old
    // region.
    const tagRECT old = table->m_rcSelect;
    table->m_rcSelect = region;
    const bool shown = table->m_bSelectShown != 0;
    table->m_bSelectShown = 1;
    if (!view) return;
    CClientDC dc(ViewWindow(view));
    const CRect now = SelectionPixels(output, table, origin, region);
    // Inverts only the pixels by which the two regions differ. Going from cells A and B to B and C
    // restores A, inverts C and leaves B alone. CombineRgn needs an existing destination region,
    // hence the empty x.
    if (shown) {
        const CRect before = SelectionPixels(output, table, origin, old);
        CRgn a, b, x;
        a.CreateRectRgnIndirect(&before);
        b.CreateRectRgnIndirect(&now);
        x.CreateRectRgn(0, 0, 0, 0);
        x.CombineRgn(&a, &b, RGN_XOR);
        dc.InvertRgn(&x);
    } else {
        dc.InvertRect(&now);
    }
}

// m_rcHit stays unchanged as the anchor, so moving back towards it shrinks the selection again.
void CTableSet::AddNewSlctRgn(CRect region, CView* view, CDrawOutput* output, CTable* table, CDPoint origin) {
    if (!table) return;
    const tagRECT anchor = table->GetMinGrid(m_rcHit.left, m_rcHit.top);
    const tagRECT next = table->CombineGrid(region, anchor);
    DrawNewSlctRgn(next, view, output, table, origin);
}

void CTableSet::SetSlctRgnNull(CView* view, CDrawOutput* output, CTable* table, CDPoint origin) {
    if (!table || !table->m_bSelectShown) return;
    // The flag alone says whether a selection is shown; m_rcSelect keeps its value and is used
    // below to invert the same pixels back.
    table->m_bSelectShown = 0;
    if (!view || !output) return;
    CClientDC dc(ViewWindow(view));
    const CRect r = SelectionPixels(output, table, origin, table->m_rcSelect);
    dc.InvertRect(&r);
}
