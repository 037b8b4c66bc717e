/*
 * Selects elements with a click or a rubber band, drags guide lines, and moves, copies or
 * stretches selected elements by the handles of a frame. CRectSlctOperator decides at the press
 * between guide line and band, and acts at the end of the drag. CRectEditTool keeps the frame of
 * the press in m_StartRect and computes the current frame from it at every move, so errors do not
 * add up. Outlines are drawn in a mode where a second drawing erases the first, so OnDraw must run
 * once with the old state before that state changes. The document is changed in EndOperator, after
 * the last outline is gone.
 */
#include "commonui/view/selecttools.h"

#include <cmath>
#include <cstring>

#include "commonui/view/showview.h"
#include "commonui/view/singleeledoc.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/input.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/paint.h"
#include "platform/ui/winapp.h"

namespace {

constexpr COLORREF kBlue = 16711680;
// Extents below this count as zero, which keeps them out of divisions.
constexpr double kTiny = 0.00001;

// Accepts any two opposite corners: (5,2) and (1,8) give left 1, top 2, right 5, bottom 8.
CDRect Spanned(CDPoint a, CDPoint b) {
    CDRect r(a.x, a.y, b.x, b.y);
    r.NormalizeRect();
    return r;
}

// The visible area in page units, with its edges in order. Without a window it is the conversion
// of an empty rectangle.
CDRect ClientPage(CShowView* view) {
    CRect rc(0, 0, 0, 0);
    if (view && view->m_hWnd) view->GetClientRect(&rc);
    CDRect r = view ? view->m_DrawOutput.CPtoPP(rc) : CDRect();
    r.NormalizeRect();
    return r;
}

// Paints at once through a client DC instead of waiting for a paint message.
void RedrawView(CShowView* view) {
    if (!view || !view->m_hWnd) return;
    CClientDC dc(view);
    view->Redraw(&dc);
}

} // namespace

// Codes 1 to 14 are split between this test and IsStretchHandle without overlap. What a move does
// depends on the code: see EndOperator, where 1 and 14 move and the other four can also copy.
bool IsMoveHandle(int code) {
    return code == 1 || code == 5 || code == 9 || code == 11 || code == 13 || code == 14;
}

// Codes 2, 4, 6 and 8 are corners; 3 and 7 shift the left and right edges, 10 and 12 the top and
// bottom edges.
bool IsStretchHandle(int code) {
    return (code >= 2 && code <= 4) || (code >= 6 && code <= 8) || code == 10 || code == 12;
}

// ---- Rubber-band selection and guide lines -----------------------------------------------------

CRectSlctOperator::~CRectSlctOperator() {
    m_bTracking = 0;
}

void CRectSlctOperator::SaveDownData(CDPoint point) {
    m_bHintLine = 0;
    CBaseDoc* doc = m_pView ? m_pView->GetDocument() : nullptr;
    // A press near a guide line picks the line up, unless the lines are locked. The kind and index
    // found here identify the line again in EndOperator.
    if (doc && !doc->m_HintLineSet.GetLockStatus())
        m_bHintLine =
            doc->m_HintLineSet.GetHintLinePos(point, m_nHintKind, m_nHintIndex, m_pView->GetHandleSize());
    if (m_bHintLine) {
        m_EndPoint = point;
        return;
    }
    m_StartPoint = m_EndPoint = point;
}

void CRectSlctOperator::OnDraw(CDC* dc) {
    if (!dc || !m_pView) return;
    if (!m_bHintLine) {
        DrawBand(dc, kBlue, PS_DOT);
        return;
    }
    const CDRect client = ClientPage(m_pView);
    CPen pen(PS_DOT, 1, kBlue);
    CPen* oldPen = dc->SelectObject(&pen);
    const int oldRop = dc->SetROP2(R2_NOTXORPEN);
    CDrawOutput& out = m_pView->m_DrawOutput;
    // Kind 1 is a horizontal line, so just the y of the pointer counts; for the other kind it is
    // the x. The line spans the visible area.
    if (m_nHintKind == 1)
        out.DrawLine(dc, client, CDPoint(client.left, m_EndPoint.y), CDPoint(client.right, m_EndPoint.y));
    else
        out.DrawLine(dc, client, CDPoint(m_EndPoint.x, client.top), CDPoint(m_EndPoint.x, client.bottom));
    dc->SetROP2(oldRop);
    dc->SelectObject(oldPen);
}

void CRectSlctOperator::EndOperator(int) {
    if (!m_bFinished || !m_pView) return;
    // Cleared first, so a second call for the same drag does nothing.
    m_bFinished = 0;
    CBaseDoc* base = m_pView->GetDocument();
    if (!base) return;
    if (m_bHintLine) {
        m_bHintLine = 0;
        CHintLineSet& lines = base->m_HintLineSet;
        // A move is a removal followed by an addition. The removal comes first because the index
        // was found in the set as it stood at the press.
        lines.RemoveHintLine(m_nHintIndex, m_nHintKind);
        // A line dropped outside the visible area is not added again, which is how the user
        // deletes it.
        if (ClientPage(m_pView).PtInRect(m_EndPoint))
            lines.AddNewHintLine(m_nHintKind == 1 ? m_EndPoint.y : m_EndPoint.x, m_nHintKind);
        RedrawView(m_pView);
        return;
    }
    auto* doc = dynamic_cast<CSingleEleDoc*>(base);
    if (!doc) return;
    CDrawBook& book = doc->m_drawBook;
    const int page = m_pView->GetCurrPage();
    const int before = book.GetSelEleNumbers();
    // Taken before the selection changes, because elements that lose their selection need
    // repainting too and can no longer be asked for afterwards.
    const CDRect was = before > 0 ? book.GetAllSlctRectOut() : CDRect();
    const int shift = (m_nFlags & kToolShift) ? 1 : 0, ctrl = (m_nFlags & kToolControl) ? 1 : 0;
    // A press and release at the same point is a click, tested with the handle size as tolerance;
    // anything else selects by the spanned rectangle.
    if (m_StartPoint == m_EndPoint)
        book.ChangeSlctStatus(m_StartPoint, page, m_pView->GetHandleSize(), shift);
    else
        book.ChangeSlctStatus(Spanned(m_StartPoint, m_EndPoint), page, shift, ctrl);
    const int now = book.GetSelEleNumbers();
    CDRect area;
    // The area to refresh covers the old and the new selection, or whichever of the two exists.
    if (before > 0) {
        area = was;
        if (now > 0) area.UnionRect(was, book.GetAllSlctRectOut());
    } else if (now > 0) {
        area = book.GetAllSlctRectOut();
    } else {
        return; // nothing was selected and nothing is
    }
    m_pView->PrepareUnSlctBmp(&area);
    m_pView->PrepareSlctBmp();
    m_pView->ResetParas(doc);
    RedrawView(m_pView);
}

// ---- Handle editor ------------------------------------------------------------------------------

CRectEditTool::CRectEditTool(CShowView* view, CBaseDoc* doc, int id, CDRect& rect, int code)
    : m_pView(view), m_pDoc(doc), m_nEleID(id), m_nCode(code) {
    // Works on its own ordered copy, so the caller's rectangle is left as it was and later code
    // can rely on left <= right and top <= bottom.
    m_StartRect = rect;
    m_StartRect.NormalizeRect();
    m_CurRect = m_StartRect;
    m_MovePoint = m_StartRect.TopLeft();
    m_FixPoint = m_StartRect.BottomRight();
}

CRectEditTool::CRectEditTool(const CRectEditTool& other) {
    CopyFrom(other);
}

CRectEditTool& CRectEditTool::operator=(const CRectEditTool& other) {
    // Without this test, assigning a tool to itself would free the very block that is about to be
    // copied.
    if (this != &other) {
        FreeRelated();
        CopyFrom(other);
    }
    return *this;
}

CRectEditTool::~CRectEditTool() {
    FreeRelated();
}

void CRectEditTool::CopyFrom(const CRectEditTool& o) {
    // The copy gets its own block of related rectangles.
    m_nRelCount = 0;
    // The handle is dropped without being freed, so a tool that already owns a block must release
    // it beforehand, as operator= does. SetRelativeRectNumbers then finds nothing to free.
    m_nRelCapacity = 0;
    m_hRelRects = nullptr;
    // Sized by capacity and not by count, so slots not yet filled can still be set in the copy.
    SetRelativeRectNumbers(o.m_nRelCapacity);
    if (m_hRelRects && o.m_hRelRects) {
        void* to = GlobalLock(m_hRelRects);
        const void* from = GlobalLock(o.m_hRelRects);
        if (to && from) std::memcpy(to, from, sizeof(CDRect) * size_t(o.m_nRelCapacity));
        GlobalUnlock(o.m_hRelRects);
        GlobalUnlock(m_hRelRects);
    }
    // Has to follow the allocation, which resets the count to 0.
    m_nRelCount = o.m_nRelCount;
    m_pView = o.m_pView;
    m_pDoc = o.m_pDoc;
    m_nEleID = o.m_nEleID;
    m_CurRect = o.m_CurRect;
    m_nCode = o.m_nCode;
    m_DownPoint = o.m_DownPoint;
    m_CurPoint = o.m_CurPoint;
    m_StartRect = o.m_StartRect;
    m_MovePoint = o.m_MovePoint;
    m_FixPoint = o.m_FixPoint;
    m_bKeepRatio = o.m_bKeepRatio;
    m_bAllSlct = o.m_bAllSlct;
}

// Leaves a null handle and zero counts, so calling it again has no effect.
void CRectEditTool::FreeRelated() {
    if (m_hRelRects) GlobalFree(m_hRelRects);
    m_hRelRects = nullptr;
    m_nRelCount = m_nRelCapacity = 0;
}

// Discards the rectangles held so far, even when n is 0 or less. The capacity stays 0 if the
// allocation fails, and SetRelativeRect then refuses every index.
void CRectEditTool::SetRelativeRectNumbers(int n) {
    FreeRelated();
    if (n <= 0) return;
    m_hRelRects = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(CDRect) * size_t(n));
    if (m_hRelRects) m_nRelCapacity = n;
}

int CRectEditTool::SetRelativeRect(int k, const CDRect& rect) {
    if (k < 0 || k >= m_nRelCapacity || !m_hRelRects) return 0;
    auto* rects = static_cast<CDRect*>(GlobalLock(m_hRelRects));
    if (!rects) return 0;
    rects[k] = rect;
    GlobalUnlock(m_hRelRects);
    // The count is one past the highest slot set. With capacity 5, setting slot 3 first makes it
    // 4, and slots 0 to 2 are still the zeroed rectangles of the allocation.
    if (k >= m_nRelCount) m_nRelCount = k + 1;
    return 1;
}

void CRectEditTool::OnLButtonDown(CShowView* view, UINT flags, CDPoint point) {
    if (view) m_pView = view;
    m_bAllSlct = (flags & kToolControl) ? 1 : 0;
    m_bKeepRatio = (flags & kToolShift) ? 1 : 0;
    // Holds until the first move, when OnMouseMove takes the flag from the Ctrl key again.
    if (m_nCode == 1 || m_nCode == 14) m_bAllSlct = 1;
    SaveDownData(point);
    // The first outline is the untouched frame; the next move or the release erases it by drawing
    // it again.
    m_CurRect = m_StartRect;
    if (!m_pView || !m_pView->m_hWnd) return;
    {
        CClientDC dc(m_pView);
        OnDraw(&dc);
    }
    m_pView->SetCapture();
}

void CRectEditTool::OnMouseMove(CShowView*, UINT flags, CDPoint point) {
    if (!m_pView || !m_pView->m_hWnd) return;
    CClientDC dc(m_pView);
    // Erases the last outline. It must come before the flags change, because m_bAllSlct decides
    // whether the related rectangles are drawn and would otherwise leave some of them behind.
    OnDraw(&dc);
    m_bAllSlct = (flags & kToolControl) ? 1 : 0;
    const int shift = (flags & kToolShift) ? 1 : 0;
    // Shift has opposite effects: it locks a move to one axis, but frees a corner stretch from the
    // proportions that are kept without it.
    if (IsMoveHandle(m_nCode))
        m_bKeepRatio = shift;
    else if (IsStretchHandle(m_nCode))
        m_bKeepRatio = !shift;
    SaveMoveData(point);
    OnDraw(&dc);
    // SendMessage returns after the main window has handled the message, so passing the address of
    // a member is enough.
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd)
        ::SendMessage(main->m_hWnd, WM_SHOWRECTSIZE, reinterpret_cast<WPARAM>(&m_CurRect), 0);
}

void CRectEditTool::OnLButtonUp(CShowView*, UINT, CDPoint point) {
    if (m_pView && m_pView->m_hWnd) {
        CClientDC dc(m_pView);
        // Erases the outline while the frame is still the one last drawn; SaveUpData changes it
        // next.
        OnDraw(&dc);
    }
    SaveUpData(point);
    ReleaseCapture();
    // The raw release point is compared, not m_CurPoint, which an axis lock may have altered.
    // Equal points make it a click.
    EndOperator(point != m_DownPoint ? 1 : 0);
}

void CRectEditTool::OnDraw(CDC* dc) {
    if (!dc || !m_pView) return;
    const CDRect client = ClientPage(m_pView);
    CPen pen(PS_DASH, 1, kBlue);
    CPen* oldPen = dc->SelectObject(&pen);
    const int oldRop = dc->SetROP2(R2_NOTXORPEN);
    CDrawOutput& out = m_pView->m_DrawOutput;
    out.DrawRectangle(dc, client, m_CurRect);
    // The related rectangles follow the frame just when the whole selection is being changed.
    if (m_bAllSlct && m_hRelRects && m_nRelCount > 0) {
        if (const auto* rects = static_cast<const CDRect*>(GlobalLock(m_hRelRects))) {
            for (int k = 0; k < m_nRelCount; ++k)
                out.DrawRectangle(dc, client, ChangeRelativeRect(rects[k]));
            GlobalUnlock(m_hRelRects);
        }
    }
    dc->SetROP2(oldRop);
    dc->SelectObject(oldPen);
}

void CRectEditTool::SaveDownData(CDPoint point) {
    m_DownPoint = m_CurPoint = point;
    m_MovePoint = m_StartRect.TopLeft();
    m_FixPoint = m_StartRect.BottomRight();
}

void CRectEditTool::SaveUpData(CDPoint point) {
    SaveMoveData(point);
}

// Sets the moving and the fixed corner for the handle, then spans the new frame between them. The
// start frame is the base each time, so the result depends on the current pointer and not on its
// path.
void CRectEditTool::SaveMoveData(CDPoint point) {
    const double l = m_StartRect.left, r = m_StartRect.right, t = m_StartRect.top, b = m_StartRect.bottom;
    const CDPoint d(point.x - m_DownPoint.x, point.y - m_DownPoint.y);
    m_CurPoint = point;
    switch (m_nCode) {
    // At a corner handle the pointer is the moving corner and the opposite corner of the start
    // frame stays fixed.
    case 2:
        m_MovePoint = point, m_FixPoint = CDPoint(r, b);
        break;
    case 4:
        m_MovePoint = point, m_FixPoint = CDPoint(r, t);
        break;
    case 6:
        m_MovePoint = point, m_FixPoint = CDPoint(l, b);
        break;
    case 8:
        m_MovePoint = point, m_FixPoint = CDPoint(l, t);
        break;
    // An edge handle takes one coordinate from the pointer and keeps the full extent on the other
    // axis, so keeping proportions is switched off.
    case 3:
        m_MovePoint = CDPoint(point.x, t), m_FixPoint = CDPoint(r, b), m_bKeepRatio = 0;
        break;
    case 7:
        m_MovePoint = CDPoint(point.x, t), m_FixPoint = CDPoint(l, b), m_bKeepRatio = 0;
        break;
    case 10:
        m_MovePoint = CDPoint(l, point.y), m_FixPoint = CDPoint(r, b), m_bKeepRatio = 0;
        break;
    case 12:
        m_MovePoint = CDPoint(l, point.y), m_FixPoint = CDPoint(r, t), m_bKeepRatio = 0;
        break;
    default:
        // For an unknown code the frame stays as it is.
        if (!IsMoveHandle(m_nCode)) return;
        m_MovePoint = CDPoint(l + d.x, t + d.y);
        m_FixPoint = CDPoint(r + d.x, b + d.y);
        if (m_bKeepRatio) {
            // The larger offset wins, and a tie goes to y: an offset of (3,-7) becomes (0,-7).
            // m_CurPoint is locked as well, because EndOperator derives the final offset from it.
            if (std::fabs(d.y) >= std::fabs(d.x)) {
                m_MovePoint.x = l, m_FixPoint.x = r, m_CurPoint.x = m_DownPoint.x;
            } else {
                m_MovePoint.y = t, m_FixPoint.y = b, m_CurPoint.y = m_DownPoint.y;
            }
        }
        break;
    }
    const bool corner = m_nCode == 2 || m_nCode == 4 || m_nCode == 6 || m_nCode == 8;
    const double w = r - l, h = b - t;
    // A frame without width has no proportion to keep.
    if (corner && m_bKeepRatio && w >= kTiny) {
        // The width decides and the height follows, on the pointer's side of the fixed corner. A
        // start frame (0,0)-(10,20) dragged by code 8 to (15,4) gives q = 1.5, so y becomes 30 and
        // not 4.
        const double q = std::fabs(m_MovePoint.x - m_FixPoint.x) / w;
        m_MovePoint.y = m_MovePoint.y > m_FixPoint.y ? m_FixPoint.y + h * q : m_FixPoint.y - h * q;
    }
    // The pointer may have crossed the fixed corner, so the two points are put in order.
    m_CurRect = Spanned(m_MovePoint, m_FixPoint);
}

// Applies the change of the frame to another element's rectangle, so its outline goes along with
// the drag. It reads the corners left by SaveMoveData.
CDRect CRectEditTool::ChangeRelativeRect(CDRect rect) const {
    if (IsMoveHandle(m_nCode)) {
        const double dx = m_MovePoint.x - m_StartRect.left, dy = m_MovePoint.y - m_StartRect.top;
        return CDRect(rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy);
    }
    if (!IsStretchHandle(m_nCode)) return rect;
    const CDPoint f = m_FixPoint;
    // The start corner opposite the fixed one: with left 0, right 10 and the fixed x at 10, this
    // gives 0.
    const CDPoint m(m_StartRect.left + m_StartRect.right - f.x, m_StartRect.top + m_StartRect.bottom - f.y);
    // A start or current frame without width or height gives no usable factor, so the rectangle
    // stays unchanged.
    if (std::fabs(m.x - f.x) < kTiny || std::fabs(m.y - f.y) < kTiny ||
        std::fabs(m_MovePoint.x - f.x) < kTiny || std::fabs(m_MovePoint.y - f.y) < kTiny)
        return rect;
    // Scales about the fixed corner. With the fixed x at 0, a start width of 10 and the moving x
    // at 15, sx is 1.5 and a rectangle from 2 to 4 becomes 3 to 6. A crossed corner makes the
    // factor negative and mirrors the rectangle, hence the normalizing below.
    const double sx = (m_MovePoint.x - f.x) / (m.x - f.x), sy = (m_MovePoint.y - f.y) / (m.y - f.y);
    CDRect out(f.x + (rect.left - f.x) * sx, f.y + (rect.top - f.y) * sy, f.x + (rect.right - f.x) * sx,
               f.y + (rect.bottom - f.y) * sy);
    out.NormalizeRect();
    return out;
}

// Turns the finished drag into a fixed origin and two factors for the view's stretch calls. In the
// cases below, o is the point that stays and ref is where the handle was at the press.
void CRectEditTool::GetStretchPara(CDPoint& origin, double& sx, double& sy) const {
    const double l = m_StartRect.left, r = m_StartRect.right, t = m_StartRect.top, b = m_StartRect.bottom;
    const double mx = (l + r) / 2, my = (t + b) / 2;
    CDPoint o, ref;
    switch (m_nCode) {
    case 2:
        o = CDPoint(r, b), ref = CDPoint(l, t);
        break;
    case 4:
        o = CDPoint(r, t), ref = CDPoint(l, b);
        break;
    case 6:
        o = CDPoint(l, b), ref = CDPoint(r, t);
        break;
    case 8:
        o = CDPoint(l, t), ref = CDPoint(r, b);
        break;
    // Edge handles are measured between edge midpoints, so o and ref agree on the axis that does
    // not change.
    case 3:
        o = CDPoint(r, my), ref = CDPoint(l, my);
        break;
    case 7:
        o = CDPoint(l, my), ref = CDPoint(r, my);
        break;
    case 10:
        o = CDPoint(mx, b), ref = CDPoint(mx, t);
        break;
    case 12:
        o = CDPoint(mx, t), ref = CDPoint(mx, b);
        break;
    default:
        // Codes that do not stretch get factors of 1, which change nothing.
        origin = CDPoint(l, t);
        sx = sy = 1;
        return;
    }
    const CDPoint p = m_CurPoint;
    origin = o;
    // With o at 0 and ref at 10, a pointer at 15 gives 1.5. A missing extent, or a pointer level
    // with the origin, gives 1, so no element is flattened to nothing.
    sx = std::fabs(ref.x - o.x) > kTiny && std::fabs(p.x - o.x) > kTiny ? (p.x - o.x) / (ref.x - o.x) : 1;
    sy = std::fabs(ref.y - o.y) > kTiny && std::fabs(p.y - o.y) > kTiny ? (p.y - o.y) / (ref.y - o.y) : 1;
    const bool corner = m_nCode == 2 || m_nCode == 4 || m_nCode == 6 || m_nCode == 8;
    // Kept proportions: the y factor is the x factor in size, on the side of the fixed corner
    // where the frame of the drag put the moving corner (the pointer's side), so that the
    // element lands in the frame the user saw even when only x crosses the fixed corner.
    if (corner && m_bKeepRatio) {
        // With o (0,0), ref (10,20) and the pointer at (-5,4), sx is -0.5 and y stays on its side,
        // so sy is 0.5. Taking sx with its sign would flip the element vertically as well.
        const bool sameSide = (p.y - o.y) * (ref.y - o.y) >= 0;
        sy = sameSide ? std::fabs(sx) : -std::fabs(sx);
    }
    if (m_nCode == 3 || m_nCode == 7) sy = 1;
    if (m_nCode == 10 || m_nCode == 12) sx = 1;
}

void CRectEditTool::EndOperator(int moved) {
    if (!m_pView) return;
    auto* doc = dynamic_cast<CSingleEleDoc*>(m_pDoc);
    if (moved == 1) {
        // Measured to m_CurPoint and not to the release point, so an axis lock carries over to the
        // elements.
        const CDPoint offset(m_CurPoint.x - m_DownPoint.x, m_CurPoint.y - m_DownPoint.y);
        if (m_nCode == 1 || m_nCode == 14) {
            // With Ctrl held at the last move the whole selection moves, otherwise just the
            // element this frame belongs to.
            if (m_bAllSlct)
                m_pView->MoveAll(offset);
            else
                m_pView->MoveKey(m_nEleID, offset);
        } else if (m_nCode == 5 || m_nCode == 9 || m_nCode == 11 || m_nCode == 13) {
            // For these handles Ctrl means copying; without it the whole selection moves.
            if (m_bAllSlct)
                m_pView->MoveAllCopy(offset);
            else
                m_pView->MoveAll(offset);
        } else if (IsStretchHandle(m_nCode)) {
            CDPoint origin;
            double sx = 1, sy = 1;
            GetStretchPara(origin, sx, sy);
            if (m_bAllSlct)
                m_pView->StretchAll(origin, sx, sy);
            else
                m_pView->StretchKey(m_nEleID, origin, sx, sy);
        } else {
            // No known handle was used and nothing was changed, so the refresh below is skipped.
            return;
        }
        // The elements have changed, so the prepared pictures and parameters are renewed before
        // the view is redrawn from them.
        m_pView->PrepareUnSlctBmp(nullptr);
        m_pView->PrepareSlctBmp();
        m_pView->ResetParas(doc);
        RedrawView(m_pView);
        return;
    }
    if (m_nCode == 1) {
        // A click on handle 1 moves nothing; it passes this element to ResetFirstSel, and the
        // parameters are renewed to match.
        if (m_pDoc) m_pDoc->ResetFirstSel(m_nEleID);
        m_pView->ResetParas(doc);
        m_pView->PrepareSlctBmp();
        RedrawView(m_pView);
    } else if (m_nCode == 14) {
        // The view handles this message before the call returns, so whatever it changes is already
        // included in the refresh that follows.
        if (m_pView->m_hWnd) ::SendMessage(m_pView->m_hWnd, WM_RECTEDITDONE, WPARAM(m_nEleID), 0);
        m_pView->PrepareUnSlctBmp(nullptr);
        m_pView->PrepareSlctBmp();
        RedrawView(m_pView);
    }
}
