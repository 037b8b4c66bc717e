/*
 * Rotates or slants one element of the drawing through handles around its rectangle.
 * SetInitIDAndRect has to supply the element first, since a press is ignored while m_EleID is
 * negative. OnLButtonDown stores the handle's code in m_DragMode; GetMatric turns that code and
 * the pointer position into a matrix, which serves both the dashed preview and the final change in
 * OnLButtonUp. Handles and preview vanish when drawn a second time in the same place, so the
 * points they depend on may change only between an erase and a redraw.
 */
#include "commonui/view/trans2dtool.h"

#include <cmath>

#include "commonui/view/showview.h"
#include "commonui/view/singleeledoc.h"
#include "commonui/view/toolpaint.h"
#include "commonui/view/viewmessages.h"
#include "drawbook/model/baseset.h"
#include "platform/gdi/dc.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/paint.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/input.h"
#include "platform/ui/resources.h"

namespace {

// Slightly under half of pi (1.5707963268), so its tangent is about 5.6e8: finite, but beyond the
// limit GetMatric accepts.
constexpr double kQuarterTurn = 1.570796325;

bool Finite(CDPoint p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

bool FiniteMatrix(const CMatric& m) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!std::isfinite(m.GetData(r, c))) return false;
    return true;
}

// The image's left edge in the strip of handle images.
int ImageOffset(int code) {
    // Opposite side handles share an image; a code without one gives -1, on which DrawBitmap draws
    // nothing.
    switch (code) {
    case 2:
        return 0;
    case 6:
        return 16;
    case 4:
        return 32;
    case 8:
        return 48;
    case 10:
    case 12:
        return 64;
    case 3:
    case 7:
        return 80;
    case 14:
        return 96;
    default:
        return -1;
    }
}

void SendSelectChanged(CShowView* view) {
    if (view && view->m_hWnd) ::SendMessage(view->m_hWnd, WM_SELECTCHANGED, 2, 0);
}

} // namespace

CTrans2DOperator::~CTrans2DOperator() {
    // A tool destroyed during a drag would otherwise leave the mouse captured; a capture held by
    // another window is left alone.
    if (m_DragMode && m_pView && m_pView->m_hWnd && ::GetCapture() == m_pView->m_hWnd) ReleaseCapture();
}

double CTrans2DOperator::Handle() const {
    return m_pView ? m_pView->GetHandleSize() : 1.0;
}

CDRect CTrans2DOperator::HandleRect() const {
    // The handles sit one handle size outside the element: with size 2, a side from 10 to 50
    // becomes 8 to 52. Painting, pressing and the cursor share this rectangle and so agree on the
    // places.
    CDRect r = m_EleRect;
    const double h = Handle();
    r.left -= h;
    r.top -= h;
    r.right += h;
    r.bottom += h;
    return r;
}

void CTrans2DOperator::SetInitIDAndRect(int eleID, const CDRect& rect) {
    m_EleID = eleID;
    m_EleRect = rect;
    m_RotCenter = CDPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    m_EleRing.RemoveAll();
    if (m_pDoc) m_pDoc->m_drawBook.GetRealPureGraphRing(m_EleRing, eleID);
}

bool CTrans2DOperator::GetMatric(int mode, CDPoint movePoint, CMatric& out) const {
    const double moved = (movePoint - m_RotCenter).GetAngle();
    switch (mode) {
    case 2:
    case 4:
    case 6:
    case 8:
        // The turn is the pointer's angle about the centre at the press minus its angle now:
        // pressed at 30 degrees and moved to 75, it is -45 degrees.
        out = GetRotateMatric(m_RotCenter, (m_DownPoint - m_RotCenter).GetAngle() - moved);
        break;
    case 3:
    case 7:
        // The slant follows the pointer's present angle, not the press point: level with the
        // centre on either side gives 0, 45 degrees gives 1.
        out = GetKrewmatric(m_RotCenter, 0, std::tan(moved));
        break;
    case 10:
    case 12:
        // Measured from the vertical, so a pointer straight above or below the centre gives almost
        // 0, while one level with it gives a value the limit below refuses.
        out = GetKrewmatric(m_RotCenter, std::tan(kQuarterTurn - moved), 0);
        break;
    default:
        return false;
    }
    // A slant towards a quarter turn is unbounded; such a matrix is never applied.
    return FiniteMatrix(out) && std::fabs(out.GetData(0, 1)) < 1e6 && std::fabs(out.GetData(1, 0)) < 1e6;
}

int CTrans2DOperator::HandleAt(CDPoint point) const {
    const double h = Handle();
    int mode = GetRectStatus(HandleRect(), point, h);
    // Tested after the border handles, so the centre can still be picked up when it has been
    // dragged onto one of them.
    if (std::fabs(point.x - m_RotCenter.x) <= h && std::fabs(point.y - m_RotCenter.y) <= h) mode = 14;
    if (mode == 1 || mode == 5 || mode == 9 || mode == 11 || mode == 13) mode = 0;
    return mode;
}

void CTrans2DOperator::DrawBitmap(CDC* dc, int code, CDPoint point) {
    const int offset = ImageOffset(code);
    if (!dc || !m_pView || offset < 0) return;
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(1009)) return;
    CDC mem;
    if (!mem.CreateCompatibleDC(dc)) return;
    CBitmap* old = mem.SelectObject(&bitmap);
    const CPoint at = m_pView->m_DrawOutput.PPtoCP(point);
    dc->BitBlt(at.x - 8, at.y - 8, 16, 16, &mem, offset, 0, SRCINVERT);
    mem.SelectObject(old);
}

void CTrans2DOperator::OnPaint(CDC* dc, CDRect) {
    if (!dc || !m_pView || m_EleID < 0) return;
    const CDRect r = HandleRect();
    const double mx = (r.left + r.right) / 2, my = (r.top + r.bottom) / 2;
    DrawBitmap(dc, 14, m_RotCenter);
    DrawBitmap(dc, 2, CDPoint(r.left, r.top));
    DrawBitmap(dc, 10, CDPoint(mx, r.top));
    DrawBitmap(dc, 6, CDPoint(r.right, r.top));
    DrawBitmap(dc, 3, CDPoint(r.left, my));
    DrawBitmap(dc, 7, CDPoint(r.right, my));
    DrawBitmap(dc, 4, CDPoint(r.left, r.bottom));
    DrawBitmap(dc, 12, CDPoint(mx, r.bottom));
    DrawBitmap(dc, 8, CDPoint(r.right, r.bottom));
}

void CTrans2DOperator::OnDraw(CDC* dc) {
    if (!dc) return;
    const int rop = dc->SetROP2(R2_NOTXORPEN);
    OnPaint(dc, tooldraw::ClientArea(m_pView));
    dc->SetROP2(rop);
}

void CTrans2DOperator::DrawPreview(CDC* dc) {
    CMatric m;
    // When the matrix is refused nothing is drawn; the erasing call with the same m_MovePoint is
    // refused too, so drawing and erasing stay paired.
    if (!GetMatric(m_DragMode, m_MovePoint, m)) return;
    CRingArray preview;
    preview.Add(m_EleRing);
    preview.Change2Dimision(&m);
    CPen pen(PS_DASH, 1, RGB(0, 255, 0));
    CPen* old = dc->SelectObject(&pen);
    const int rop = dc->SetROP2(R2_NOTXORPEN);
    CDrawOutput& out = m_pView->m_DrawOutput;
    out.DrawRing(dc, tooldraw::ClientArea(m_pView), preview);
    out.DrawOut(dc);
    dc->SetROP2(rop);
    dc->SelectObject(old);
}

void CTrans2DOperator::OnLButtonDown(CShowView*, UINT flags, CDPoint point) {
    m_nFlags = flags;
    if (!m_pView || m_EleID < 0 || !Finite(point)) return;
    m_DragMode = HandleAt(point);
    if (m_DragMode == 0) return;
    // A press slightly off the mark is snapped to it, so both stored points start at the centre
    // itself.
    if (m_DragMode == 14) point = m_RotCenter;
    if (m_pView->m_hWnd) m_pView->SetCapture();
    m_MovePoint = m_DownPoint = point;
}

void CTrans2DOperator::OnMouseMove(CShowView*, UINT flags, CDPoint point) {
    m_nFlags = flags;
    if (m_DragMode == 0 || !m_pView || !m_pView->m_hWnd || !Finite(point)) return;
    CClientDC dc(m_pView);
    if (m_DragMode == 14) {
        if (point == m_RotCenter) return;
        // Inverts the old mark away while m_RotCenter still holds its place.
        DrawBitmap(&dc, 14, m_RotCenter);
        m_RotCenter = point;
        DrawBitmap(&dc, 14, m_RotCenter);
        return;
    }
    // Erases with the old m_MovePoint before the new one is stored; while it equals m_DownPoint
    // there is no preview to erase.
    if (!(m_MovePoint == m_DownPoint)) DrawPreview(&dc);
    if (!(point == m_MovePoint)) m_MovePoint = point;
    if (!(m_MovePoint == m_DownPoint)) DrawPreview(&dc);
}

void CTrans2DOperator::OnLButtonUp(CShowView*, UINT flags, CDPoint) {
    m_nFlags = flags;
    if (m_DragMode == 0) return;
    if (m_pView && m_pView->m_hWnd && ::GetCapture() == m_pView->m_hWnd) ReleaseCapture();
    if (!m_pView || !m_pDoc) {
        m_DragMode = 0;
        return;
    }
    CDrawBook& book = m_pDoc->m_drawBook;
    CMatric m;
    // A click without movement, a refused matrix and a drag of the centre mark open no undo step.
    // The release point is not used; the last m_MovePoint counts.
    if (m_DragMode != 14 && !(m_MovePoint == m_DownPoint) && GetMatric(m_DragMode, m_MovePoint, m) &&
        book.IsEleRecord(m_EleID)) {
        CDPoint origin = m_pView->GetClientOrg();
        m_pDoc->m_undoRedo.StartANewUndo(origin, m_pView->GetScale());
        book.Trans2DimEle(&m, m_EleID);
        m_pDoc->m_undoRedo.EndANewUndo();
        m_pDoc->SetModifiedFlag(1);
        SendSelectChanged(m_pView);
    }
    // Rectangle and outline are read back for the next drag, but m_RotCenter stays, so repeated
    // drags turn about the same point.
    if (book.IsEleRecord(m_EleID)) {
        m_EleRect = book.GetEleRectOut(m_EleID);
        m_EleRing.RemoveAll();
        book.GetRealPureGraphRing(m_EleRing, m_EleID);
    }
    m_DragMode = 0;
    // The window rebuilt from the drawing, the handles on top at their new places.
    m_pView->PrepareUnSlctBmp(nullptr);
    m_pView->PrepareSlctBmp();
    tooldraw::Refresh(m_pView);
}

int CTrans2DOperator::OnRButtonDown(CShowView*, UINT, CDPoint) {
    return 1;
}

void CTrans2DOperator::EndOperator(int) {
    if (!m_pDoc) return;
    if (m_pDoc->m_drawBook.IsEleRecord(m_EleID)) m_pDoc->m_drawBook.AppendNewSelEleID(m_EleID);
    SendSelectChanged(m_pView);
    if (m_pView && m_pView->m_hWnd) {
        CClientDC dc(m_pView);
        OnDraw(&dc);
    }
}

void CTrans2DOperator::SetCursorByPosition(CDPoint point) {
    // During a drag the pressed handle decides, so the cursor does not change when the pointer
    // leaves it.
    const int code = m_DragMode ? m_DragMode : GetRectStatus(HandleRect(), point, Handle());
    const char* name = nullptr;
    if (code == 2 || code == 4 || code == 6 || code == 8)
        name = "CURROTATE";
    else if (code == 3 || code == 7)
        name = "CURVERTKREW";
    else if (code == 10 || code == 12)
        name = "CURHORZKREW";
    HCURSOR cursor = nullptr;
    if (name)
        if (HINSTANCE h = AfxFindResourceHandle(name, RT_GROUP_CURSOR)) cursor = LoadCursor(h, name);
    // Reached without a named cursor or when its resource cannot be loaded.
    if (!cursor) cursor = LoadCursor(nullptr, IDC_CROSS);
    SetCursor(cursor);
}
