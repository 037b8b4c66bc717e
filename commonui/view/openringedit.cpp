// The open-path editor: bands by mouse and keys, the cut, its history and the hand-back.
#include "commonui/view/openringedit.h"

#include <cmath>
#include <memory>

#include "commonui/view/showview.h"
#include "commonui/view/singleeledoc.h"
#include "commonui/view/viewmessages.h"
#include "drawbook/model/drawbook.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/input.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/paint.h"
#include "ringcore/boolean/polyrelation.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0), kBlue = RGB(0, 0, 255), kRed = RGB(255, 0, 0);

// A pen selected into a DC for the scope.
class ScopedPen {
public:
    ScopedPen(CDC* dc, int style, COLORREF colour) : m_dc(dc), m_pen(style, 1, colour) {
        m_old = dc->SelectObject(&m_pen);
    }
    // The old pen goes back before m_pen is destroyed: a destructor's body runs before its members
    // go, and GDI must not delete a pen that a DC still has selected.
    ~ScopedPen() { m_dc->SelectObject(m_old); }
    ScopedPen(const ScopedPen&) = delete;
    ScopedPen& operator=(const ScopedPen&) = delete;

private:
    CDC* m_dc;
    CPen m_pen;
    CPen* m_old;
};

bool IsArrow(UINT key) {
    return key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN;
}

// A band that encloses some area: length and width both at least 1e-5.
bool HasArea(const tagSPLITBAND& b) {
    return std::hypot(b.end.x - b.start.x, b.end.y - b.start.y) >= 0.00001 && std::fabs(b.width) >= 0.00001;
}

} // namespace

// Worked through: start (0,0), end (10,0) and width 4 give len2 = 20, m = (40/20, 0) = (2,0) and u
// = (0,2), so the corners run (0,2), (10,2), (10,-2), (0,-2) and back to (0,2). A negative width
// puts u on the other side and gives the same area.
void GetSplitBandRing(const tagSPLITBAND& band, CRingArray& out) {
    out.RemoveAll();
    const double dx = band.end.x - band.start.x, dy = band.end.y - band.start.y;
    const double len2 = 2 * std::hypot(dx, dy);
    double mx = band.width * dx, my = band.width * dy;
    // Guards the division. For a zero length m stays zero and the corners all fall on the start
    // point.
    if (len2 >= 0.00001) {
        mx /= len2;
        my /= len2;
    }
    const double ux = -my, uy = mx;
    CArray<CDPoint, CDPoint> p;
    p.Add(CDPoint(band.start.x + ux, band.start.y + uy));
    p.Add(CDPoint(band.end.x + ux, band.end.y + uy));
    p.Add(CDPoint(band.end.x - ux, band.end.y - uy));
    p.Add(CDPoint(band.start.x - ux, band.start.y - uy));
    p.Add(CDPoint(band.start.x + ux, band.start.y + uy));
    out.AddNewRing(p);
}

// ---- construction -----------------------------------------------------------------------------

COpenRingEditOperator::COpenRingEditOperator() {
    m_Bands.SetSize(0, 32);
    // All slots exist from the start, so the history can index m_Undo by slot number; which slots
    // matter is told by the three undo indices alone.
    m_Undo.assign(size_t(kUndoSlots), Snapshot());
}

COpenRingEditOperator::COpenRingEditOperator(CShowView* view, CSingleEleDoc* doc, UINT id)
    : CBaseEditOperator(view, doc, id) {
    m_Bands.SetSize(0, 32);
    m_Undo.assign(size_t(kUndoSlots), Snapshot());
}

COpenRingEditOperator::~COpenRingEditOperator() {
    m_Bands.RemoveAll();
    m_Undo.clear();
}

void COpenRingEditOperator::SetInitRingArray(CRingArray& rings) {
    // The base class has to take the rings first, because AddUndo makes its snapshot from
    // m_RingArray. On a fresh editor that snapshot lands in slot 0.
    CBaseEditOperator::SetInitRingArray(rings);
    AddUndo();
}

void COpenRingEditOperator::SetSplitWidth(double width) {
    // NaN or infinity would spread into the corners of the bands drawn afterwards. Zero is
    // accepted, but bands of that width cut nothing in OpenRing.
    if (!std::isfinite(width)) return;
    m_dSplitWidth = width;
}

void COpenRingEditOperator::ResetSplitWidth(double width) {
    if (!std::isfinite(width)) return;
    m_dSplitWidth = width;
    for (INT_PTR i = 0; i < m_Bands.GetSize(); ++i)
        if (m_Bands[i].selected) m_Bands[i].width = width;
    RepaintView();
}

// ---- view helpers -----------------------------------------------------------------------------

void COpenRingEditOperator::RepaintView() {
    if (!m_pView || !m_pView->m_hWnd) return;
    CClientDC dc(m_pView);
    m_pView->Redraw(&dc);
}

void COpenRingEditOperator::SendSelChanged(int wParam) {
    if (!m_pView || !m_pView->m_hWnd) return;
    ::SendMessage(m_pView->m_hWnd, WM_SELECTCHANGED, WPARAM(wParam), 0);
    RepaintView();
}

// The length of one client pixel in drawing units. Without a view it is 0, and MoveSlct then
// leaves the bands where they are.
double COpenRingEditOperator::PixelStep() const {
    return m_pView ? m_pView->m_DrawOutput.CPtoPP(1) : 0.0;
}

// ---- the cut ----------------------------------------------------------------------------------

void COpenRingEditOperator::OpenRing() {
    if (!m_pView) return;
    // The union of the bands that enclose area; a band of zero length or width cuts nothing.
    CRingArray unionSet, band, merged;
    // Counts the bands that pass both tests below. The first is copied as it is, and each later
    // one is merged into the union by a fresh relation object: three bands, one of them of zero
    // width, give used = 2 and one merge.
    int used = 0;
    for (INT_PTR i = 0; i < m_Bands.GetSize(); ++i) {
        if (!HasArea(m_Bands[i])) continue;
        GetSplitBandRing(m_Bands[i], band);
        if (band.GetRingNumbers() != 1 || band.GetRingFigureNumber(0) == 0) continue;
        if (used++ == 0) {
            unionSet.Add(band);
            continue;
        }
        CCalcPolyRelation rel;
        rel.SetInitPolygon(band, unionSet);
        rel.PrepareData();
        // The result goes into merged and not straight into unionSet, which is an input of the
        // same calculation.
        merged.RemoveAll();
        rel.GetCombineRing(merged);
        unionSet.RemoveAll();
        unionSet.Add(merged);
    }
    if (used == 0) return;
    // The snapshot is taken before the cut, so the slot holds the rings to go back to. Standing
    // after the test of used, it adds no step when there is nothing to cut.
    AddUndo();
    CRingArray result;
    CCalcPolyRelation rel;
    if (m_RingArray.IsClose()) {
        rel.SetInitPolygon(m_RingArray, unionSet);
        rel.PrepareData();
        rel.GetDiffRingAB(result);
    } else {
        // Open paths enclose no area to subtract from, so the relation is told to treat them as
        // unclosed before it receives the polygons.
        rel.SetCloseStatus(0);
        rel.SetInitPolygon(m_RingArray, unionSet);
        rel.PrepareData();
        rel.GetUncloseClipRing(result, 1);
    }
    m_RingArray.RemoveAll();
    m_RingArray.Add(result);
    // All bands go, including unselected ones and those skipped for lack of area. The history
    // holds rings only, so an undo brings back the rings but not the bands. The grabbed index is
    // cleared with them, as it would point into an empty array.
    m_Bands.RemoveAll();
    m_Bands.SetSize(0, 32);
    m_nGrabbed = -1;
    RepaintView();
}

// ---- history ----------------------------------------------------------------------------------

COpenRingEditOperator::Snapshot COpenRingEditOperator::Take() const {
    Snapshot s;
    const int n = m_RingArray.GetRingNumbers();
    s.rings.resize(size_t(n));
    s.attrs.resize(size_t(n));
    for (int r = 0; r < n; ++r) {
        const int count = m_RingArray.GetRingFigureNumber(r);
        s.rings[size_t(r)].reserve(size_t(count));
        for (int k = 0; k < count; ++k)
            s.rings[size_t(r)].push_back(m_RingArray.GetFigure(r, k));
        s.attrs[size_t(r)] = m_RingArray.GetRingAttr(r);
    }
    return s;
}

void COpenRingEditOperator::Restore(const Snapshot& s) {
    m_RingArray.RemoveAll();
    CFigureArray ring;
    for (size_t r = 0; r < s.rings.size(); ++r) {
        ring.RemoveAll();
        for (const tagFIGURE& f : s.rings[r])
            ring.Add(f);
        const int before = m_RingArray.GetRingNumbers();
        m_RingArray.AddNewRing(ring);
        // The attribute is set only if the count grew by one; otherwise the ring was not added and
        // index before does not belong to it.
        if (m_RingArray.GetRingNumbers() == before + 1) m_RingArray.SetRingAttr(before, s.attrs[r]);
    }
}

// Undo and redo are the same exchange: the slot gives up its state and keeps the one being left.
// The current rings must be taken first, because Restore empties m_RingArray.
void COpenRingEditOperator::SwapSlot(int slot) {
    Snapshot leaving = Take();
    Restore(m_Undo[size_t(slot)]);
    m_Undo[size_t(slot)] = std::move(leaving);
}

// The slots form a circular buffer. Steps fill 0 to 31 while m_nOldUndo stays -1; the step after
// slot 31 goes to slot 0 with the oldest at 1, the next to slot 1 with the oldest at 2. The step
// just taken becomes the newest, so CanBeRedo turns false.
void COpenRingEditOperator::AddUndo() {
    const int p = m_nCurrUndo;
    if (p == -1)
        m_nCurrUndo = 0;
    else {
        m_nCurrUndo = p + 1;
        if (m_nOldUndo >= 0) m_nOldUndo = (p + 2) % kUndoSlots;
        if (p + 1 == kUndoSlots) {
            m_nCurrUndo = 0;
            m_nOldUndo = 1;
        }
    }
    m_Undo[size_t(m_nCurrUndo)] = Take();
    m_nNewUndo = m_nCurrUndo;
}

// Once the buffer has wrapped, m_nOldUndo is a stop mark: with current 0 and oldest 1, undo uses
// slots 0, 31, 30 and so on down to 2 and halts at 1, which makes 31 steps.
int COpenRingEditOperator::CanBeUndo() {
    return m_nCurrUndo != -1 && m_nCurrUndo != m_nOldUndo;
}

int COpenRingEditOperator::CanBeRedo() {
    return m_nNewUndo != -1 && m_nNewUndo != m_nCurrUndo;
}

void COpenRingEditOperator::DoUndo() {
    if (!CanBeUndo()) return;
    SwapSlot(m_nCurrUndo);
    // The index moves back after the exchange, so the slot just left holds what redo will need.
    // Before the buffer has wrapped, leaving slot 0 gives -1 and ends without message or repaint;
    // afterwards -1 becomes 31.
    if (--m_nCurrUndo == -1) {
        if (m_nOldUndo == -1) return;
        m_nCurrUndo = kUndoSlots - 1;
    }
    SendSelChanged(1);
}

void COpenRingEditOperator::DoRedo() {
    if (!CanBeRedo()) return;
    // The reverse order of DoUndo: first the index, then the exchange. For a cut recorded in slot
    // 1, undo swaps slot 1 and moves to 0; redo moves to 1 and swaps it again.
    m_nCurrUndo = m_nCurrUndo + 1 == kUndoSlots ? 0 : m_nCurrUndo + 1;
    SwapSlot(m_nCurrUndo);
    SendSelChanged(1);
}

// ---- mouse and keys ---------------------------------------------------------------------------

void COpenRingEditOperator::OnLButtonDown(CShowView* view, UINT, CDPoint point) {
    if (m_nCurrOperator == 0) return;
    if (view && view->m_hWnd) view->SetCapture();
    m_bTrack = 1;
    // Equal press and current positions mean that no feedback is on the window; the move, release
    // and paint handlers test this before they invert anything.
    m_PressPos = m_CurrPos = point;
    m_nGrabbed = -1;
    if (m_nCurrOperator == 4) {
        // The first band in array order that contains the point is grabbed, so of overlapping
        // bands the one added earlier wins. Without a hit m_nGrabbed stays -1 and the drag becomes
        // a selection rectangle.
        CRingArray outline;
        for (INT_PTR i = 0; i < m_Bands.GetSize(); ++i) {
            GetSplitBandRing(m_Bands[i], outline);
            if (outline.GetRingNumbers() == 1 && outline.GetRingFigureNumber(0) > 0 &&
                outline.IsPointInIt(point)) {
                m_nGrabbed = int(i);
                break;
            }
        }
    }
}

void COpenRingEditOperator::OnMouseMove(CShowView* view, UINT, CDPoint point) {
    if (!m_bTrack) return;
    const bool shown = view && view->m_hWnd;
    // The old feedback is inverted away while m_CurrPos still holds the point it was drawn for. If
    // the position were updated first, the old figure would stay on the window.
    if (shown && !(m_CurrPos == m_PressPos)) {
        CClientDC dc(view);
        OnDraw(&dc);
    }
    m_CurrPos = point;
    // With a press at (10,20) and the pointer at (50,33), mode 1 stores (50,20) and mode 2 stores
    // (10,33).
    if (m_nCurrOperator == 1) m_CurrPos.y = m_PressPos.y;
    if (m_nCurrOperator == 2) m_CurrPos.x = m_PressPos.x;
    if (shown && !(m_CurrPos == m_PressPos)) {
        CClientDC dc(view);
        OnDraw(&dc);
    }
}

void COpenRingEditOperator::OnLButtonUp(CShowView* view, UINT, CDPoint) {
    if (!m_bTrack) return;
    m_bTrack = 0;
    const bool shown = view && view->m_hWnd;
    if (shown) {
        ::ReleaseCapture();
        if (!(m_CurrPos == m_PressPos)) {
            CClientDC dc(view);
            OnDraw(&dc);
        }
    }
    // The drag ends at the last stored move, not at the release point, so the axis locked in modes
    // 1 and 2 stays locked.
    const double dx = m_CurrPos.x - m_PressPos.x, dy = m_CurrPos.y - m_PressPos.y;
    if (m_nCurrOperator >= 1 && m_nCurrOperator <= 3) {
        // A click without a move adds a band of zero length, which OpenRing later skips.
        m_Bands.Add(tagSPLITBAND{m_PressPos, m_CurrPos, m_dSplitWidth, 0});
    } else if (m_nCurrOperator == 4 && m_nGrabbed >= 0 && m_nGrabbed < m_Bands.GetSize()) {
        tagSPLITBAND& b = m_Bands[m_nGrabbed];
        b.start = CDPoint(b.start.x + dx, b.start.y + dy);
        b.end = CDPoint(b.end.x + dx, b.end.y + dy);
        m_nGrabbed = -1;
    } else if (m_nCurrOperator == 4) {
        const CDRect drag(m_PressPos.x, m_PressPos.y, m_CurrPos.x, m_CurrPos.y);
        CRingArray outline;
        // Each band's mark is set anew, so this drag replaces the earlier selection. A band
        // without an outline is tested by its start point.
        for (INT_PTR i = 0; i < m_Bands.GetSize(); ++i) {
            GetSplitBandRing(m_Bands[i], outline);
            CDRect box = outline.GetRingFigureNumber(0) > 0 ? outline.GetOutRect()
                                                            : CDRect(m_Bands[i].start.x, m_Bands[i].start.y,
                                                                     m_Bands[i].start.x, m_Bands[i].start.y);
            CDRect meet;
            m_Bands[i].selected = meet.IntersectRect(box, drag) ? 1 : 0;
        }
    }
    m_nGrabbed = -1;
    m_PressPos = m_CurrPos;
    RepaintView();
}

void COpenRingEditOperator::OnKeyDown(CShowView* view, UINT ch, UINT) {
    if (m_nCurrOperator != 4) return;
    if (IsArrow(ch)) {
        MoveSlct(ch);
        // The arrow presses already waiting go with this one; releases, characters and other
        // keys stay in the queue, and the first other key press ends the run.
        HWND wnd = view && view->m_hWnd ? view->m_hWnd : nullptr;
        MSG msg;
        while (wnd && ::PeekMessage(&msg, wnd, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE) &&
               IsArrow(UINT(msg.wParam))) {
            ::PeekMessage(&msg, wnd, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE);
            MoveSlct(UINT(msg.wParam));
        }
        // The inverted drawing of the moves leaves the corners of the outlines wrong: the view
        // once again, as a repaint draws it.
        RepaintView();
        return;
    }
    if (ch == VK_DELETE) {
        CArray<tagSPLITBAND, tagSPLITBAND> kept;
        kept.SetSize(0, 32);
        for (INT_PTR i = 0; i < m_Bands.GetSize(); ++i)
            if (!m_Bands[i].selected) kept.Add(m_Bands[i]);
        m_Bands.RemoveAll();
        m_Bands.SetSize(0, 32);
        m_Bands.Append(kept);
        RepaintView();
    }
}

void COpenRingEditOperator::MoveSlct(UINT key) {
    const double step = PixelStep();
    double dx = 0, dy = 0;
    switch (key) {
    case VK_LEFT:
        dx = -step;
        break;
    case VK_UP:
        dy = -step;
        break;
    case VK_RIGHT:
        dx = step;
        break;
    case VK_DOWN:
        dy = step;
        break;
    default:
        break;
    }
    const bool shown = m_pView && m_pView->m_hWnd;
    std::unique_ptr<CClientDC> dc;
    int rop = 0;
    CDRect clip;
    if (shown) {
        dc = std::make_unique<CClientDC>(m_pView);
        // R2_NOTXORPEN writes NOT (pen XOR pixel): red over a red pixel gives white, red over a
        // white pixel gives red. So drawing an outline again removes it, and no full repaint is
        // needed for each key.
        rop = dc->SetROP2(R2_NOTXORPEN);
        clip = ClientClip();
    }
    {
        std::unique_ptr<ScopedPen> pen;
        if (dc) pen = std::make_unique<ScopedPen>(dc.get(), PS_SOLID, kRed);
        // All old outlines are drawn over before any band shifts, because DrawBand works from the
        // band's stored position.
        for (INT_PTR i = 0; i < m_Bands.GetSize(); ++i)
            if (m_Bands[i].selected && dc) DrawBand(dc.get(), clip, m_Bands[i], 0, 0);
        for (INT_PTR i = 0; i < m_Bands.GetSize(); ++i) {
            tagSPLITBAND& b = m_Bands[i];
            if (!b.selected) continue;
            b.start = CDPoint(b.start.x + dx, b.start.y + dy);
            b.end = CDPoint(b.end.x + dx, b.end.y + dy);
        }
        for (INT_PTR i = 0; i < m_Bands.GetSize(); ++i)
            if (m_Bands[i].selected && dc) DrawBand(dc.get(), clip, m_Bands[i], 0, 0);
    }
    if (dc) dc->SetROP2(rop);
}

// ---- the end ----------------------------------------------------------------------------------

void COpenRingEditOperator::EndOperator(int) {
    if (m_bFinished) return;
    // Set before the work, so that a second call cannot add the element twice and OnPaint no
    // longer draws the rings.
    m_bFinished = 1;
    if (!m_pDoc) return;
    const int page = m_pView ? m_pView->GetCurrPage() : 0;
    tagELEATTRIBUTE attr{};
    if (m_pView) attr = m_pView->GetCurEleAttribute();
    const int id = m_pDoc->AddResultRing(m_RingArray, attr, page);
    // Only an element that was really added is recorded, but the step is closed either way:
    // BeginOpenRingEdit opened it and has already recorded the removal there.
    if (id >= 0) m_pDoc->m_undoRedo.AddUndo(1, 0, id, page);
    m_pDoc->m_undoRedo.EndANewUndo();
}

// ---- drawing ----------------------------------------------------------------------------------

void COpenRingEditOperator::DrawBand(CDC* dc, CDRect clip, const tagSPLITBAND& band, double dx, double dy) {
    CRingArray outline;
    GetSplitBandRing(band, outline);
    if (outline.GetRingNumbers() != 1 || outline.GetRingFigureNumber(0) == 0) return;
    if (dx != 0 || dy != 0) outline.MoveGraph(dx, dy, 0);
    m_pView->m_DrawOutput.DrawRing(dc, clip, outline);
    m_pView->m_DrawOutput.DrawOut(dc);
}

void COpenRingEditOperator::OnPaint(CDC* dc, CDRect clip) {
    if (m_bFinished || !dc || !m_pView) return;
    {
        ScopedPen pen(dc, PS_SOLID, kBlack);
        m_pView->m_DrawOutput.DrawRing(dc, clip, m_RingArray);
        m_pView->m_DrawOutput.DrawOut(dc);
    }
    DrawAllRect(dc, clip);
    // A repaint during a drag keeps the drag's feedback on the window.
    if (m_bTrack && !(m_CurrPos == m_PressPos)) {
        const int rop = dc->SetROP2(R2_NOTXORPEN);
        DrawCurrStatus(dc, clip);
        dc->SetROP2(rop);
    }
}

void COpenRingEditOperator::DrawAllRect(CDC* dc, CDRect clip) {
    if (!dc || !m_pView) return;
    for (INT_PTR i = 0; i < m_Bands.GetSize(); ++i) {
        ScopedPen pen(dc, PS_SOLID, m_Bands[i].selected ? kRed : kBlue);
        DrawBand(dc, clip, m_Bands[i], 0, 0);
    }
}

void COpenRingEditOperator::DrawCurrStatus(CDC* dc, CDRect clip) {
    if (!dc || !m_pView || m_nCurrOperator == 0) return;
    CDrawOutput& out = m_pView->m_DrawOutput;
    if (m_nCurrOperator <= 3) {
        ScopedPen pen(dc, PS_DASH, kBlue);
        out.DrawLine(dc, clip, m_PressPos, m_CurrPos);
    } else if (m_nGrabbed < 0 || m_nGrabbed >= m_Bands.GetSize()) {
        ScopedPen pen(dc, PS_DASH, kBlue);
        CDRect r(m_PressPos.x, m_PressPos.y, m_CurrPos.x, m_CurrPos.y);
        // A drag up or to the left gives corners in reverse order, which are put right before
        // drawing.
        r.NormalizeRect();
        out.DrawRectangle(dc, clip, r);
    } else {
        const tagSPLITBAND& b = m_Bands[m_nGrabbed];
        ScopedPen pen(dc, PS_SOLID, b.selected ? kRed : kBlue);
        DrawBand(dc, clip, b, m_CurrPos.x - m_PressPos.x, m_CurrPos.y - m_PressPos.y);
    }
}

// The feedback is inverted, so a second call with unchanged positions removes it. The bands follow
// in the caller's raster mode, which draws them afresh where the feedback crossed them.
void COpenRingEditOperator::OnDraw(CDC* dc) {
    if (!dc || !m_pView) return;
    const int rop = dc->SetROP2(R2_NOTXORPEN);
    DrawCurrStatus(dc, ClientClip());
    dc->SetROP2(rop);
    DrawAllRect(dc, ClientClip());
}

// ---- the hand-over ----------------------------------------------------------------------------

COpenRingEditOperator* BeginOpenRingEdit(CShowView* view, CSingleEleDoc* doc) {
    if (!view || !doc) return nullptr;
    CDrawBook& book = doc->m_drawBook;
    if (book.GetSelEleNumbers() == 0) return nullptr;
    doc->SetModifiedFlag(TRUE);
    CDPoint origin = view->GetClientOrg();
    doc->m_undoRedo.StartANewUndo(origin, view->GetScale());
    // The rings are read and the removal recorded while the element is still in the book, so
    // RemoveEle has to come after both. Other selected elements stay in the drawing and lose only
    // their selection.
    CRingArray rings;
    const int id = book.GetSelEleID(0);
    book.GetRealPureGraphRing(rings, id);
    doc->m_undoRedo.AddUndo(2, 0, id, view->GetCurrPage());
    book.RemoveEle(id);
    book.ClearSelElements();
    doc->UpdateAllViews(nullptr, 2, nullptr);
    auto* editor = new COpenRingEditOperator(view, doc, ID_KNOT_EDIT);
    editor->SetInitRingArray(rings);
    return editor;
}
