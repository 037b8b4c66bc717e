/*
 * Lets the user drag the four corners of a frame around a drawing element and replaces the element
 * with its outline warped to that frame. The first press finds the element and stores its corners
 * and outline; later presses take hold of a corner, moves redraw the frame by XOR, and the release
 * of a drag calls Replace. m_Rings keeps the outline from the first press, so repeated drags warp
 * the original and errors do not add up. The right button lets go of the element.
 */
#include "commonui/view/cornerwarptool.h"

#include <cmath>

#include "commonui/view/showview.h"
#include "commonui/view/singleeledoc.h"
#include "commonui/view/toolpaint.h"
#include "drawbook/model/graphset.h"
#include "geombase/curverelation.h"
#include "platform/gdi/dc.h"
#include "platform/ui/paint.h"
#include "platform/ui/input.h"

namespace {

bool Finite(CDPoint p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

} // namespace

// The view pointer is read while m_Dragging is set, so the view must outlive an unfinished drag.
CPerspectiveOperator::~CPerspectiveOperator() {
    if (m_Dragging && m_pView && m_pView->m_hWnd && ::GetCapture() == m_pView->m_hWnd) ReleaseCapture();
}

// Sets m_SelCorner as well as returning the distance, even when the caller then finds it too far;
// on a tie the lower index wins.
double CPerspectiveOperator::GetNearKeyPos(CDPoint point) {
    double best = (m_Corners[0] - point).GetLength();
    m_SelCorner = 0;
    for (int k = 1; k < 4; ++k) {
        const double d = (m_Corners[k] - point).GetLength();
        if (d < best) {
            best = d;
            m_SelCorner = k;
        }
    }
    return best;
}

void CPerspectiveOperator::SetShown(bool shown) {
    // The view's repaint draws a tracking tool through OnDraw, the picture this tool leaves.
    m_bTracking = shown ? 1 : 0;
    m_bFirstMove = 0;
}

void CPerspectiveOperator::OnLButtonDown(CShowView* view, UINT flags, CDPoint point) {
    m_nFlags = flags;
    if (!m_pView) {
        m_pView = view;
    } else if (m_pView != view) {
        // The old view must still be in m_pView here, since EndOperator erases the frame from its
        // window.
        EndOperator(1);
        m_pView = view;
        StartOperator();
    }
    if (!m_pView || !m_pDoc || !Finite(point)) return;
    const double h = m_pView->GetHandleSize();
    if (m_nGraphIndex >= 0) {
        m_Dragging = GetNearKeyPos(point) <= 2 * h ? 1 : 0;
    } else {
        CDPoint corners[4];
        const int id = m_pDoc->m_drawBook.GetNearPspcGraphRect(point, h, m_pView->GetCurrPage(), corners);
        if (id < 0) return;
        for (int k = 0; k < 4; ++k)
            m_Corners[k] = corners[k];
        m_nGraphIndex = id;
        // Called for m_SelCorner only: the first press has no distance limit here, so the nearest
        // corner jumps to the pointer at the first move.
        GetNearKeyPos(point);
        m_Rings.RemoveAll();
        m_pDoc->m_drawBook.GetRealPureGraphRing(m_Rings, id);
        if (m_pView->m_hWnd) {
            CClientDC dc(m_pView);
            OnDraw(&dc);
        }
        SetShown(true);
        m_Dragging = 1;
    }
    if (m_Dragging && m_pView->m_hWnd) m_pView->SetCapture();
}

void CPerspectiveOperator::OnMouseMove(CShowView*, UINT flags, CDPoint point) {
    m_nFlags = flags;
    if (m_nGraphIndex < 0 || !m_Dragging || !m_pView || !m_pView->m_hWnd || !Finite(point)) return;
    CClientDC dc(m_pView);
    // XOR erases only what was drawn at the same corners, so this comes before the corner changes.
    OnDraw(&dc);
    const CDPoint old = m_Corners[m_SelCorner];
    m_Corners[m_SelCorner] = point;
    // The frame stays strictly convex: each diagonal separates the other two corners.
    const int a = GetRelationOfPtLine(m_Corners[0], m_Corners[1], m_Corners[3]);
    const int b = GetRelationOfPtLine(m_Corners[2], m_Corners[1], m_Corners[3]);
    // With corners (0,0), (10,0), (10,10), (0,10), dragging corner 2 to (3,3) puts it on the same
    // side of the diagonal from 1 to 3 as corner 0 (x + y is 6 and 0, both under 10), so it goes
    // back to (10,10).
    if (a == 0 || b == 0 || a == b) m_Corners[m_SelCorner] = old;
    const int d = GetRelationOfPtLine(m_Corners[1], m_Corners[0], m_Corners[2]);
    const int e = GetRelationOfPtLine(m_Corners[3], m_Corners[0], m_Corners[2]);
    if (d == 0 || e == 0 || d == e) m_Corners[m_SelCorner] = old;
    OnDraw(&dc);
}

void CPerspectiveOperator::Replace() {
    CDrawBook& book = m_pDoc->m_drawBook;
    const int old = m_nGraphIndex;
    if (!book.IsEleRecord(old)) return;
    CRingArray rings;
    rings.Add(m_Rings);
    rings.Perspective(m_Corners);
    CDRect rect = rings.GetOutRect();
    // An empty or non-finite result leaves before the undo step opens, so the drawing and its
    // history stay as they were.
    if (rings.GetRingNumbers() <= 0 || !std::isfinite(rect.left) || !std::isfinite(rect.top) ||
        !std::isfinite(rect.right) || !std::isfinite(rect.bottom))
        return;
    CGraphSet* graphs = book.GetGraphSet();
    if (!graphs) return;
    // The new element keeps the look of the one it replaces.
    tagELEATTRIBUTE attr{};
    CGraphSet* oldSet = book.GetRelGraphSet(old);
    if (oldSet) attr = oldSet->GetEleAttr(book.GetEleTypeID(old));
    const int page = m_pView->GetCurrPage();
    CDPoint origin = m_pView->GetClientOrg();
    m_pDoc->SetModifiedFlag(1);
    m_pDoc->m_undoRedo.StartANewUndo(origin, m_pView->GetScale());
    // The new outline is added before the old element is removed, so a negative result keeps the
    // old one. Removal and addition share one undo step.
    const int graph = graphs->AddRingArray(page, rings, rect, oldSet ? &attr : nullptr, 1);
    if (graph >= 0) {
        m_pDoc->m_undoRedo.AddUndo(kUndoRemoved, 0, old, page);
        book.RemoveEle(old);
        const int id = book.AddAnEle(book.GetGraphSetIndex(), graph, page);
        if (id >= 0) {
            m_nGraphIndex = id;
            m_pDoc->m_undoRedo.AddUndo(kUndoAdded, 0, id, page);
        } else {
            m_nGraphIndex = -1;
        }
    }
    m_pDoc->m_undoRedo.EndANewUndo();
    book.ClearSelElements();
    if (m_nGraphIndex >= 0) book.AppendNewSelEleID(m_nGraphIndex);
    m_pDoc->SetModifiedFlag(1);
}

void CPerspectiveOperator::OnLButtonUp(CShowView*, UINT flags, CDPoint) {
    m_nFlags = flags;
    if (m_pView && m_pView->m_hWnd && ::GetCapture() == m_pView->m_hWnd) ReleaseCapture();
    if (m_nGraphIndex < 0 || !m_Dragging || !m_pView || !m_pDoc) return;
    m_Dragging = 0;
    m_bFinished = 0;
    Replace();
    if (m_nGraphIndex < 0) SetShown(false);
    // The bitmaps follow the drawing; the frame is drawn on top by the repaint.
    m_pView->PrepareUnSlctBmp(nullptr);
    m_pView->PrepareSlctBmp();
    tooldraw::Refresh(m_pView);
}

void CPerspectiveOperator::DrawFrame(CDC* dc, const CDRect& clip, double handle) {
    tooldraw::XorPen pen(dc, PS_DASH, RGB(0, 0, 255));
    CDrawOutput& out = m_pView->m_DrawOutput;
    for (int k = 0; k < 4; ++k)
        out.DrawLine(dc, clip, m_Corners[k], m_Corners[(k + 1) % 4]);
    for (int k = 0; k < 4; ++k)
        out.DrawHandle(dc, clip, m_Corners[k], handle);
}

void CPerspectiveOperator::OnDraw(CDC* dc) {
    if (!dc || !m_pView || m_nGraphIndex < 0) return;
    DrawFrame(dc, tooldraw::ClientArea(m_pView), 2 * m_pView->GetHandleSize());
}

void CPerspectiveOperator::OnPaint(CDC* dc, CDRect clip) {
    if (!dc || !m_pView || m_nGraphIndex < 0) return;
    DrawFrame(dc, clip, m_pView->GetHandleSize());
}

void CPerspectiveOperator::EndOperator(int) {
    if (m_nGraphIndex < 0 || !m_pView) return;
    // Drawing by XOR erases a visible frame but would show a hidden one, hence the test of
    // m_bTracking.
    if (m_pView->m_hWnd && m_bTracking) {
        CClientDC dc(m_pView);
        OnDraw(&dc);
    }
    SetShown(false);
    m_Dragging = 0;
}

int CPerspectiveOperator::OnRButtonDown(CShowView*, UINT, CDPoint) {
    // The index is cleared last, because EndOperator returns at once when it is negative and the
    // frame would stay on screen.
    EndOperator(1);
    m_nGraphIndex = -1;
    return 1;
}
