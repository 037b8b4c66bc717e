/*
 * Lets the user reshape a text block laid along a curve by dragging handles. SetInitTextID comes
 * first: it loads the block from the document's text set into the members that drawing, hit
 * testing and dragging all share. A press sets m_DragMode (0 none, 1 start, 2 end, 3 centre, 4 a
 * character's direction) and m_MovePoint, moves change m_MovePoint alone, and the release writes
 * it back to the text set inside one undo step. Handles and preview are drawn in R2_NOTXORPEN,
 * where drawing the same shape twice restores the pixels, so each erase needs the state of the
 * drawing it removes.
 */
#include "commonui/view/textarcedit.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "commonui/view/showview.h"
#include "commonui/view/singleeledoc.h"
#include "commonui/view/toolpaint.h"
#include "commonui/view/viewmessages.h"
#include "platform/gdi/dc.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/paint.h"
#include "platform/gdi/gdiobj.h"
#include "ringcore/boolean/linesplit.h"
#include "ringcore/model/ringarray.h"

namespace {

// Vectors shorter than this are not divided by their length.
constexpr double kTiny = 0.00001;

CDRect Square(CDPoint c, double half) {
    return CDRect(c.x - half, c.y - half, c.x + half, c.y + half);
}

// A square zone with its edges excluded: with h = 5 an offset of 4.9 on both axes hits and 5
// misses. A NaN coordinate compares false and so never hits.
bool Hit(CDPoint handle, CDPoint p, double h) {
    return std::fabs(p.x - handle.x) < h && std::fabs(p.y - handle.y) < h;
}

bool Finite(CDPoint p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Selects a pen and a mode for as long as it lives.
class PenMode {
public:
    PenMode(CDC* dc, int style, COLORREF colour, int rop) : m_dc(dc), m_pen(style, 1, colour) {
        m_old = dc->SelectObject(&m_pen);
        m_rop = dc->SetROP2(rop);
    }
    // The old pen goes back into the DC here, before m_pen is destroyed as a member; a GDI pen
    // must not be deleted while it is selected.
    ~PenMode() {
        m_dc->SetROP2(m_rop);
        m_dc->SelectObject(m_old);
    }
    // A copy would restore the DC a second time.
    PenMode(const PenMode&) = delete;
    PenMode& operator=(const PenMode&) = delete;

private:
    CDC* m_dc;
    CPen m_pen;
    CPen* m_old;
    int m_rop;
};

// The layout record is packed: its points are read and written as bytes at their offsets.
enum class LayoutPoint : size_t {
    kCentre = offsetof(tagCURVELAYOUTPARA, centre),
    kStart = offsetof(tagCURVELAYOUTPARA, start),
    kEnd = offsetof(tagCURVELAYOUTPARA, end),
};

// Copying bytes avoids forming a reference to a double that may be misaligned in the packed
// record.
CDPoint GetPoint(const tagCURVELAYOUTPARA& para, LayoutPoint which) {
    double xy[2];
    std::memcpy(xy, reinterpret_cast<const char*>(&para) + size_t(which), sizeof xy);
    return CDPoint(xy[0], xy[1]);
}

void SetPoint(tagCURVELAYOUTPARA& para, LayoutPoint which, CDPoint p) {
    const double xy[2] = {p.x, p.y};
    std::memcpy(reinterpret_cast<char*>(&para) + size_t(which), xy, sizeof xy);
}

// SendMessage returns after the window has handled the message, so callers bring their own state
// in order first.
void SendSelectChanged(CShowView* view) {
    if (view && view->m_hWnd) ::SendMessage(view->m_hWnd, WM_SELECTCHANGED, 2, 0);
}

} // namespace

// Null without a document; callers test for it.
CTextSet* CTextArcEditOperator::Texts() const {
    return m_pDoc ? m_pDoc->m_drawBook.GetTextSet() : nullptr;
}

// Half the side of a handle in page units, used both for drawing and for hit testing. Without a
// view it falls back to 1.
double CTextArcEditOperator::Handle() const {
    return m_pView ? m_pView->GetHandleSize() : 1.0;
}

// The arrays are emptied first, so without a text set the editor has no curve and no characters to
// show. Also called after a release has changed the layout, to fetch the new character positions.
void CTextArcEditOperator::Load() {
    m_AnchorPoints.RemoveAll();
    m_DirVectors.RemoveAll();
    m_CurveFigs.RemoveAll();
    CTextSet* texts = Texts();
    if (!texts) return;
    texts->GetCurveBlockData(m_TextBlockID, m_CurveFigs, m_LayoutPara, m_AnchorPoints, m_DirVectors);
    CMatric m;
    if (texts->GetTransMatric(m, m_TextBlockID)) {
        for (INT_PTR i = 0; i < m_AnchorPoints.GetSize(); ++i)
            m_AnchorPoints[i] = m_AnchorPoints[i] * m;
        for (INT_PTR i = 0; i < m_DirVectors.GetSize(); ++i)
            m_DirVectors[i] = m_DirVectors[i] * m;
        for (LayoutPoint which : {LayoutPoint::kCentre, LayoutPoint::kStart, LayoutPoint::kEnd})
            SetPoint(m_LayoutPara, which, GetPoint(m_LayoutPara, which) * m);
    }
    // A curve made of one arc is treated as an ellipse from here on, both when it is drawn and
    // when a dragged end looks for its nearest point. Curves of several figures keep their types.
    if (m_CurveFigs.GetSizes() == 1 && m_CurveFigs[0].type == FIGURE_ARC)
        m_CurveFigs[0].type = FIGURE_ELLIPSE;
}

void CTextArcEditOperator::SetInitTextID(int eleID, int blockID) {
    m_EleID = eleID;
    m_TextBlockID = blockID;
    // Ends a drag begun on the previous block, whose m_DragIndex need not fit the new arrays.
    m_DragMode = 0;
    Load();
}

// Until the layout is marked partial the text uses the whole curve, so the handles sit on the
// curve's own ends: P0 of the first figure, P3 of the last. With no figures the result is a
// default point.
CDPoint CTextArcEditOperator::StartHandle() const {
    if (m_LayoutPara.partial) return GetPoint(m_LayoutPara, LayoutPoint::kStart);
    return m_CurveFigs.GetSizes() > 0 ? CDPoint(m_CurveFigs[0].P0) : CDPoint();
}

CDPoint CTextArcEditOperator::EndHandle() const {
    if (m_LayoutPara.partial) return GetPoint(m_LayoutPara, LayoutPoint::kEnd);
    const int n = m_CurveFigs.GetSizes();
    return n > 0 ? CDPoint(m_CurveFigs[n - 1].P3) : CDPoint();
}

// Without a centre of its own in the record, the middle of the curve's bounding rectangle serves:
// x from 0 to 100 and y from 0 to 40 give (50, 20).
CDPoint CTextArcEditOperator::CentreHandle() const {
    if (m_LayoutPara.centreFlag) return GetPoint(m_LayoutPara, LayoutPoint::kCentre);
    CRingArray ring;
    CFigureArray copy;
    for (int i = 0; i < m_CurveFigs.GetSizes(); ++i)
        copy.Add(m_CurveFigs[i]);
    if (copy.GetSizes() == 0) return CDPoint();
    ring.AddNewRing(copy);
    const CDRect r = ring.GetOutRect();
    return CDPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void CTextArcEditOperator::DrawHandles(CDC* dc, const CDRect& clip) {
    if (!dc || !m_pView) return;
    const double h = Handle();
    CDrawOutput& out = m_pView->m_DrawOutput;
    const int rop = dc->GetROP2();
    {
        // Both pens take over the mode already set in the DC, so the caller decides between plain
        // and erasable drawing. The inner block puts the old pen back before the green one is
        // selected.
        PenMode red(dc, PS_DOT, RGB(255, 0, 0), rop);
        if (m_CurveFigs.GetSizes() > 0) {
            CRingArray ring;
            CFigureArray copy;
            for (int i = 0; i < m_CurveFigs.GetSizes(); ++i)
                copy.Add(m_CurveFigs[i]);
            ring.AddNewRing(copy);
            out.DrawRing(dc, clip, ring);
            out.DrawOut(dc);
        }
        out.DrawRectangle(dc, clip, Square(StartHandle(), h));
        out.DrawRectangle(dc, clip, Square(EndHandle(), h));
        out.DrawEllipse(dc, clip, CentreHandle(), h, h, 0);
    }
    PenMode green(dc, PS_DOT, RGB(0, 255, 0), rop);
    for (INT_PTR i = 0; i < m_DirVectors.GetSize() && i < m_AnchorPoints.GetSize(); ++i) {
        const CDPoint d = m_DirVectors[i];
        const double len = d.GetLength();
        // Written as a negation so that a NaN length is skipped too.
        if (!(len >= kTiny)) continue;
        // The direction handle stands ten handle sizes from its anchor whatever the vector's
        // length: h = 2 puts it 20 units away. GetCursorPos computes the same place, so the two
        // must change together.
        const CDPoint end = m_AnchorPoints[i] + d * (10 * h / len);
        out.DrawLine(dc, clip, m_AnchorPoints[i], end);
        out.DrawRectangle(dc, clip, Square(end, h / 2));
    }
}

void CTextArcEditOperator::OnPaint(CDC* dc, CDRect clip) {
    // Drawn exclusive-or like OnDraw, so that the view's repaint leaves what the editor erases.
    if (!dc) return;
    // Set before DrawHandles, which reads the mode from the DC and hands it to its pens.
    const int rop = dc->SetROP2(R2_NOTXORPEN);
    DrawHandles(dc, clip);
    dc->SetROP2(rop);
}

void CTextArcEditOperator::OnDraw(CDC* dc) {
    OnPaint(dc, tooldraw::ClientArea(m_pView));
}

// Where handles overlap the first test wins: centre, start, end, then the lowest character index.
// m_MovePoint starts at the handle itself rather than at the press. In mode 4 it is an offset from
// the anchor, in the other modes a page position.
void CTextArcEditOperator::GetCursorPos(CDPoint point) {
    m_DragMode = 0;
    const double h = Handle();
    if (Hit(CentreHandle(), point, h)) {
        m_DragMode = 3;
        m_MovePoint = CentreHandle();
        return;
    }
    if (Hit(StartHandle(), point, h)) {
        m_DragMode = 1;
        m_MovePoint = StartHandle();
        return;
    }
    if (Hit(EndHandle(), point, h)) {
        m_DragMode = 2;
        m_MovePoint = EndHandle();
        return;
    }
    for (INT_PTR i = 0; i < m_DirVectors.GetSize() && i < m_AnchorPoints.GetSize(); ++i) {
        const CDPoint d = m_DirVectors[i];
        const double len = d.GetLength();
        if (!(len >= kTiny)) continue;
        const CDPoint offset = d * (10 * h / len);
        if (Hit(m_AnchorPoints[i] + offset, point, h)) {
            m_DragMode = 4;
            m_DragIndex = int(i);
            m_MovePoint = offset;
            return;
        }
    }
}

// Needs a view, which OnMouseMove has checked. Called twice with the same state, pen and mode, it
// cancels itself out.
void CTextArcEditOperator::DrawMovePoint(CDC* dc, const CDRect& clip) {
    const double h = Handle();
    CDrawOutput& out = m_pView->m_DrawOutput;
    if (m_DragMode == 4) {
        if (m_DragIndex < 0 || m_DragIndex >= m_AnchorPoints.GetSize()) return;
        const CDPoint a = m_AnchorPoints[m_DragIndex];
        out.DrawLine(dc, clip, a, a + m_MovePoint);
        out.DrawRectangle(dc, clip, Square(a + m_MovePoint, h));
    } else {
        out.DrawRectangle(dc, clip, Square(m_MovePoint, h));
    }
}

void CTextArcEditOperator::OnLButtonDown(CShowView*, UINT flags, CDPoint point) {
    m_nFlags = flags;
    if (!m_pView || !Finite(point)) return;
    GetCursorPos(point);
}

void CTextArcEditOperator::OnMouseMove(CShowView*, UINT flags, CDPoint point) {
    m_nFlags = flags;
    if (m_DragMode == 0 || !m_pView || !m_pView->m_hWnd || !Finite(point)) return;
    CClientDC dc(m_pView);
    const CDRect clip = tooldraw::ClientArea(m_pView);
    PenMode pen(&dc, PS_DASH, RGB(255, 0, 0), R2_NOTXORPEN);
    // Drawing once more at the old position removes the preview left by the previous move, so this
    // has to come before the switch changes m_MovePoint.
    DrawMovePoint(&dc, clip);
    const double h = Handle();
    switch (m_DragMode) {
    case 1:
    case 2:
        // Start and end stay on the curve: the pointer is replaced by a point of the curve.
        if (m_CurveFigs.GetSizes() > 0) m_MovePoint = GetDistPtToFigArray(m_CurveFigs, point);
        break;
    case 3:
        m_MovePoint = point;
        break;
    case 4:
        if (m_DragIndex >= 0 && m_DragIndex < m_AnchorPoints.GetSize()) {
            const CDPoint v = point - m_AnchorPoints[m_DragIndex];
            const double len = v.GetLength();
            // Just the direction follows the pointer; the length stays ten handle sizes. With h =
            // 2 and v = (30, 40) the length 50 gives the factor 0.4 and the offset (12, 16), which
            // is 20 long. A near-zero v is scaled without the division.
            m_MovePoint = len < kTiny ? v * (10 * h) : v * (10 * h / len);
        }
        break;
    }
    DrawMovePoint(&dc, clip);
}

void CTextArcEditOperator::OnLButtonUp(CShowView*, UINT flags, CDPoint) {
    m_nFlags = flags;
    if (m_DragMode == 0 || !m_pView || !m_pDoc) {
        m_DragMode = 0;
        return;
    }
    CTextSet* texts = Texts();
    // An infinite or NaN position must not reach the stored layout; the drag is dropped and the
    // view redrawn.
    if (!texts || !Finite(m_MovePoint)) {
        m_DragMode = 0;
        tooldraw::Refresh(m_pView);
        return;
    }
    CDrawBook& book = m_pDoc->m_drawBook;
    CDPoint origin = m_pView->GetClientOrg();
    m_pDoc->m_undoRedo.StartANewUndo(origin, m_pView->GetScale());
    // Recorded ahead of the switch, while the text set still holds the old arrangement.
    if (book.IsEleRecord(m_EleID))
        m_pDoc->m_undoRedo.AddTextArrangeChangeUndo(m_EleID, book.GetEleRecord(m_EleID).nPage);
    switch (m_DragMode) {
    case 1:
    case 2:
        // On the first drag of either end both points are filled from the curve before the dragged
        // one is overwritten. Dragging the end thus leaves the start at P0 instead of at whatever
        // the record held while it was not partial.
        if (!m_LayoutPara.partial) {
            m_LayoutPara.partial = 1;
            const int n = m_CurveFigs.GetSizes();
            if (n > 0) {
                SetPoint(m_LayoutPara, LayoutPoint::kStart, m_CurveFigs[0].P0);
                SetPoint(m_LayoutPara, LayoutPoint::kEnd, m_CurveFigs[n - 1].P3);
            }
        }
        if (m_DragMode == 1)
            SetPoint(m_LayoutPara, LayoutPoint::kStart, m_MovePoint);
        else
            SetPoint(m_LayoutPara, LayoutPoint::kEnd, m_MovePoint);
        texts->ResetCurveBlockPara(m_TextBlockID, m_LayoutPara);
        Load();
        break;
    case 3:
        // With the flag set, CentreHandle reads the point from the record instead of deriving it
        // from the curve.
        m_LayoutPara.centreFlag = 1;
        SetPoint(m_LayoutPara, LayoutPoint::kCentre, m_MovePoint);
        texts->ResetCurveBlockPara(m_TextBlockID, m_LayoutPara);
        Load();
        break;
    case 4:
        if (m_DragIndex >= 0 && m_DragIndex < m_DirVectors.GetSize()) {
            m_DirVectors[m_DragIndex] = m_MovePoint;
            texts->ResetCurveBlockPara(m_TextBlockID, m_LayoutPara);
            // The edited direction lives in m_DirVectors and not in the layout record, so the
            // arrays are handed over as well. No Load follows here, and the editor goes on with
            // the arrays it just passed.
            texts->RecalcCurveBlockData(m_TextBlockID, m_AnchorPoints, m_DirVectors);
        }
        break;
    }
    m_pDoc->m_undoRedo.EndANewUndo();
    m_pDoc->SetModifiedFlag(1);
    // Cleared before the message goes out, so a handler that runs during it finds no drag in
    // progress.
    m_DragMode = 0;
    SendSelectChanged(m_pView);
    // The view's bitmaps are prepared after the text has changed and before the refresh.
    m_pView->PrepareUnSlctBmp(nullptr);
    m_pView->PrepareSlctBmp();
    tooldraw::Refresh(m_pView);
}

int CTextArcEditOperator::OnRButtonDown(CShowView*, UINT, CDPoint) {
    return 1;
}

void CTextArcEditOperator::EndOperator(int) {
    if (!m_pDoc) return;
    // The element may no longer be a record in the book, in which case nothing is selected.
    if (m_pDoc->m_drawBook.IsEleRecord(m_EleID)) m_pDoc->m_drawBook.AppendNewSelEleID(m_EleID);
    SendSelectChanged(m_pView);
    if (m_pView && m_pView->m_hWnd) {
        CClientDC dc(m_pView);
        // A second drawing in the same mode takes the handles off the screen, which works as long
        // as the members still match what was last drawn.
        OnDraw(&dc);
    }
}
