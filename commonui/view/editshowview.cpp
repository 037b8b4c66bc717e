/*
 * Routes the window's input to one of three receivers: the current tool, the drawing's text
 * editor, or selection mode's own rubber band and handle editor. WindowProc turns client positions
 * into page points. A press or key binds the tool to this view through BindTool, while moves and
 * releases reach only a tool already bound here. An open selection press, held in m_pSlct or
 * m_pEdit, takes moves and releases ahead of any tool. The move and stretch operations at the end
 * share UndoStep, which lets them call each other and still leave one step in the journal.
 */
#include "commonui/view/editshowview.h"

#include <algorithm>

#include "commonui/view/operator.h"
#include "commonui/view/selecttools.h"
#include "commonui/view/singleeledoc.h"
#include "commonui/view/zoomtools.h"
#include "platform/gdi/dc.h"
#include "platform/ui/input.h"
#include "platform/ui/paint.h"

IMPLEMENT_DYNCREATE(CEditShowView, CShowView)

// Opens the journal's step unless an operation of this view already has one open.
struct CEditShowView::UndoStep {
    // Only the outermost step opens the journal. When the StretchAll that takes boxes calls
    // StretchKey, the depth goes from 1 to 2 and back for each element, and the inner objects keep
    // m_opened false, so their destructors leave the journal open.
    UndoStep(CEditShowView& view, CSingleEleDoc& doc) : m_view(view), m_doc(doc) {
        if (m_view.m_nUndoDepth++ == 0) {
            CDPoint origin = m_view.GetClientOrg();
            m_doc.m_undoRedo.StartANewUndo(origin, m_view.GetScale());
            m_opened = true;
        }
    }
    ~UndoStep() {
        --m_view.m_nUndoDepth;
        if (m_opened) m_doc.m_undoRedo.EndANewUndo();
    }
    UndoStep(const UndoStep&) = delete;
    UndoStep& operator=(const UndoStep&) = delete;

private:
    CEditShowView& m_view;
    CSingleEleDoc& m_doc;
    bool m_opened = false;
};

CEditShowView::CEditShowView() = default;

CEditShowView::~CEditShowView() {
    ForgetTools();
}

// Run on WM_DESTROY and again from the destructor, where a list emptied earlier makes the loop do
// nothing. A tool whose view pointer names another view keeps that pointer and its tracking state.
void CEditShowView::ForgetTools() {
    for (COperator* tool : m_Linked) {
        if (tool->m_pView == this) {
            tool->m_pView = nullptr;
            tool->m_bTracking = 0;
        }
        tool->m_pLinked = nullptr;
    }
    m_Linked.clear();
    // Without the m_hWnd test, a null result for no capture would match a view that has no window.
    if (m_hWnd && ::GetCapture() == m_hWnd) ReleaseCapture();
}

COperator* CEditShowView::GetCurrOperator() {
    return m_pCurrOperator;
}

// The new tool is made current before the pan tool is destroyed, so m_pCurrOperator never names a
// dead object. Passing the pan tool itself keeps it alive but forgets the tool before it, so
// EndTempPan then leads to selection mode.
void CEditShowView::SetCurrOperator(COperator* tool) {
    m_pCurrOperator = tool;
    m_pBeforePan = nullptr;
    if (m_pTempPan && tool != m_pTempPan.get()) m_pTempPan.reset();
}

// A tool not yet bound to a view has no figure to finish and is not ended; nor is the current tool
// when it is passed again.
void CEditShowView::ReplaceOperator(COperator* tool) {
    COperator* old = GetCurrOperator();
    if (old && old != tool && old->m_pView) old->EndOperator(1);
    SetCurrOperator(tool);
}

// Must not be called while the view's own pan tool is current: the assignment destroys that tool,
// and the remembered pointer would name it. OnMButtonDown checks for this first.
COperator* CEditShowView::BeginTempPan() {
    COperator* before = m_pCurrOperator;
    m_pTempPan = std::make_unique<CZoomMoveOperator>(nullptr, nullptr, ID_ZOOM_MOVE);
    m_pCurrOperator = m_pTempPan.get();
    m_pBeforePan = before;
    return m_pCurrOperator;
}

// Does nothing when another tool has become current since. The earlier tool may be null, which
// means a return to selection mode.
void CEditShowView::EndTempPan() {
    if (!m_pTempPan || m_pCurrOperator != m_pTempPan.get()) return;
    m_pCurrOperator = m_pBeforePan;
    m_pBeforePan = nullptr;
    m_pTempPan.reset();
}

CDPoint CEditShowView::PagePoint(LPARAM lParam) {
    // With the mouse captured, a position left of or above the client area is negative: a low word
    // of 0xFFF6 must be read as -10, not 65526.
    const CPoint client(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    return SnapPoint(m_DrawOutput.CPtoPP(client));
}

// An unbound tool simply takes this view; one bound elsewhere ends its figure there before its
// pointers change, since EndOperator works on the old view and document. The document is null when
// it is not a CSingleEleDoc. With askChange false the result is always true.
bool CEditShowView::BindTool(COperator* tool, bool askChange) {
    auto* doc = dynamic_cast<CSingleEleDoc*>(GetDocument());
    if (!tool->m_pView) {
        tool->SetViewAndDoc(this, doc);
    } else if (tool->m_pView != this) {
        if (askChange && !tool->CanbeChangeView()) return false;
        tool->EndOperator(1);
        tool->SetViewAndDoc(this, doc);
    }
    tool->LinkView();
    return true;
}

LRESULT CEditShowView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
        if (CWnd::GetFocus() != this) SetFocus();
        OnLButtonDown(UINT(wParam), PagePoint(lParam));
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(UINT(wParam), PagePoint(lParam));
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp(UINT(wParam), PagePoint(lParam));
        return 0;
    case WM_RBUTTONDOWN:
        OnRButtonDown(UINT(wParam), PagePoint(lParam));
        return 0;
    case WM_MBUTTONDOWN:
        OnMButtonDown(UINT(wParam), PagePoint(lParam));
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(UINT(wParam), UINT(HIWORD(lParam)));
        return 0;
    case WM_MOUSEWHEEL:
        // Wheel messages carry screen coordinates, unlike the other mouse messages, so the point
        // is passed on unconverted. The cast to short restores the sign of the delta: 0xFF88
        // becomes -120.
        return OnToolMouseWheel(UINT(LOWORD(wParam)), short(HIWORD(wParam)),
                                CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
    case WM_DESTROY:
        // Done while the window handle still exists, so that a held capture can be released. An
        // open selection press is dropped without being applied.
        ForgetTools();
        m_pSlct.reset();
        m_pEdit.reset();
        return CShowView::WindowProc(message, wParam, lParam);
    default:
        return CShowView::WindowProc(message, wParam, lParam);
    }
}

void CEditShowView::OnLButtonDown(UINT flags, CDPoint point) {
    if (COperator* tool = GetCurrOperator()) {
        if (!BindTool(tool, true)) return;
        tool->OnLButtonDown(this, flags, point);
        tool->LinkView();
        return;
    }
    if (IsTextMode()) {
        if (auto* doc = dynamic_cast<CSingleEleDoc*>(GetDocument()))
            doc->m_drawBook.OnLButtonDown(this, &m_DrawOutput, flags, point, m_nCurrPage, 1);
        return;
    }
    SelectionLButtonDown(flags, point);
}

void CEditShowView::SelectionLButtonDown(UINT flags, CDPoint point) {
    auto* doc = dynamic_cast<CSingleEleDoc*>(GetDocument());
    // The hit code decides what the press starts. Outside every handle it is a rubber band, a
    // table code goes to OnTableHandle, and any other hit with a valid element starts the handle
    // editor.
    if (!doc) return;
    // A press while an earlier one is still open (its release went elsewhere) ends that one.
    m_pSlct.reset();
    m_pEdit.reset();
    CDrawBook& book = doc->m_drawBook;
    int id = -1;
    const int code = book.GetCursorStatus(point, GetHandleSize(), m_nCurrPage, id);
    if (code == kHandleOutside) {
        m_pSlct = std::make_unique<CRectSlctOperator>(this, doc, ID_RECT_SELECT);
        m_pSlct->OnLButtonDown(this, flags, point);
        return;
    }
    if (code >= 20 && code <= 22) {
        OnTableHandle(code, id, flags, point);
        return;
    }
    if (id < 0) return;
    CDRect box = book.GetEleRectOut(id);
    box.NormalizeRect();
    // A line along an axis has a frame of one extent and can still be moved.
    if (box.Width() < 0.00001 && box.Height() < 0.00001) return;
    m_pEdit = std::make_unique<CRectEditTool>(this, doc, id, box, code);
    const int n = book.GetSelEleNumbers();
    m_pEdit->SetRelativeRectNumbers(n);
    int k = 0;
    // The other boxes fill slots from 0 without gaps, in selection order. With 4, 7 and 9 selected
    // and 7 grabbed, slot 0 gets the box of 4 and slot 1 that of 9. StretchAll pairs its boxes
    // with elements in the same order, so the two loops must change together.
    for (int i = 0; i < n; ++i) {
        const int other = book.GetSelEleID(i);
        if (other != id) m_pEdit->SetRelativeRect(k++, book.GetEleRectOut(other));
    }
    m_pEdit->OnLButtonDown(this, flags, point);
}

void CEditShowView::OnMouseMove(UINT flags, CDPoint point) {
    if (m_pSlct || m_pEdit) {
        // A move without the left button is swallowed: it neither drags nor reaches the current
        // tool, and the press stays open until a release or the next press.
        if (!(flags & MK_LBUTTON)) return;
        if (m_pSlct) m_pSlct->OnMouseMove(this, flags, point);
        if (m_pEdit) m_pEdit->OnMouseMove(this, flags, point);
        return;
    }
    COperator* tool = GetCurrOperator();
    if (tool) {
        // A move alone does not bind a tool; that waits for a press or a key in this view.
        if (tool->m_pView == this) tool->OnMouseMove(this, flags, point);
    } else if (IsTextMode()) {
        if (auto* doc = dynamic_cast<CSingleEleDoc*>(GetDocument()))
            doc->m_drawBook.OnMouseMove(this, &m_DrawOutput, flags, point, m_nCurrPage, 1);
    }
}

// An open selection press ends here. Its objects are destroyed on return, whatever they did with
// the release.
void CEditShowView::OnLButtonUp(UINT flags, CDPoint point) {
    if (m_pSlct || m_pEdit) {
        // Owned here while they end, so that nothing they call reaches them again.
        std::unique_ptr<CRectSlctOperator> slct = std::move(m_pSlct);
        std::unique_ptr<CRectEditTool> edit = std::move(m_pEdit);
        if (slct) slct->OnLButtonUp(this, flags, point);
        if (edit) edit->OnLButtonUp(this, flags, point);
        return;
    }
    COperator* tool = GetCurrOperator();
    if (tool) {
        if (tool->m_pView == this) tool->OnLButtonUp(this, flags, point);
    } else if (IsTextMode()) {
        if (auto* doc = dynamic_cast<CSingleEleDoc*>(GetDocument()))
            doc->m_drawBook.OnLButtonUp(this, &m_DrawOutput, flags, point, m_nCurrPage, 1);
    }
}

void CEditShowView::OnRButtonDown(UINT flags, CDPoint point) {
    if (m_pEdit) {
        m_pEdit->OnRButtonDown(this, flags, point);
        return;
    }
    COperator* tool = GetCurrOperator();
    // An unbound tool also gets the right button, but one at work in another view does not, so a
    // click here leaves its figure there alone.
    if (tool && (tool->m_pView == this || !tool->m_pView)) tool->OnRButtonDown(this, flags, point);
}

void CEditShowView::OnMButtonDown(UINT flags, CDPoint point) {
    COperator* tool = GetCurrOperator();
    // The identifier is tested, not the object, so a pan tool set through SetCurrOperator also
    // stops here; EndTempPan then leaves it current.
    if (tool && tool->GetOperator() == ID_ZOOM_MOVE) {
        EndTempPan();
        return;
    }
    if (COperator* pan = BeginTempPan()) pan->OnMButtonDown(this, flags, point);
}

void CEditShowView::OnKeyDown(UINT ch, UINT flags) {
    COperator* tool = GetCurrOperator();
    if (!tool) return;
    // The result can be ignored, as BindTool refuses only when asked to check. A key therefore
    // brings the tool over from another view and ends its figure there.
    BindTool(tool, false);
    tool->OnKeyDown(this, ch, flags);
}

BOOL CEditShowView::OnToolMouseWheel(UINT flags, short delta, CPoint screen) {
    COperator* tool = GetCurrOperator();
    if (!tool || tool->GetOperator() != ID_ZOOM_MOVE) return CShowView::OnMouseWheel(flags, delta, screen);
    CPoint client = screen;
    ScreenToClient(&client);
    tool->OnMouseWheel(this, flags, delta, m_DrawOutput.CPtoPP(client));
    tool->LinkView();
    return 0;
}

void CEditShowView::Redraw(CDC* dc) {
    CShowView::Redraw(dc);
    if (!dc || !m_hWnd || m_DrawOutput.IsFillOut()) return;
    COperator* tool = GetCurrOperator();
    if (tool && tool->m_pView == this) {
        // Exclusive-or drawing erases by drawing the same thing again, so this must repeat what
        // the tool has on the window: its rubber band once a drag has moved, otherwise its placed
        // figure.
        if (tool->m_bTracking && !tool->m_bFirstMove)
            tool->OnDraw(dc);
        else {
            CRect rc;
            GetClientRect(&rc);
            CDRect clip = m_DrawOutput.CPtoPP(rc);
            clip.NormalizeRect();
            tool->OnPaint(dc, clip);
        }
    }
    if (m_pSlct && m_pSlct->m_bTracking && !m_pSlct->m_bFirstMove) m_pSlct->OnDraw(dc);
    if (m_pEdit) m_pEdit->OnDraw(dc);
}

// ---- Moves and stretches ------------------------------------------------------------------------

void CEditShowView::MoveAll(CDPoint offset) {
    auto* doc = dynamic_cast<CSingleEleDoc*>(GetDocument());
    // Leaving before UndoStep is built keeps an empty step out of the journal.
    if (!doc || doc->m_drawBook.GetSelEleNumbers() == 0) return;
    UndoStep step(*this, *doc);
    doc->m_drawBook.MoveAllSlct(offset);
    doc->SetModifiedFlag(1);
}

void CEditShowView::MoveKey(int id, CDPoint offset) {
    auto* doc = dynamic_cast<CSingleEleDoc*>(GetDocument());
    if (!doc || !doc->m_drawBook.IsEleRecord(id)) return;
    UndoStep step(*this, *doc);
    doc->m_undoRedo.AddMoveUndo(id, offset.x, offset.y);
    doc->m_drawBook.MoveEle(id, offset);
    doc->SetModifiedFlag(1);
}

void CEditShowView::MoveAllCopy(CDPoint offset) {
    auto* doc = dynamic_cast<CSingleEleDoc*>(GetDocument());
    if (!doc || doc->m_drawBook.GetSelEleNumbers() == 0) return;
    CDrawBook& book = doc->m_drawBook;
    UndoStep step(*this, *doc);
    // This is a reference to the drawing's own selection, so writing a copy's index into it moves
    // the selection to the copy. With 3 and 5 selected and copies 8 and 9, it ends as 8 and 9; if
    // copying 5 fails, it ends as 8 and 5.
    CWordArray& selected = book.GetSelEleArray();
    int made = 0;
    for (INT_PTR k = 0; k < selected.GetSize(); ++k) {
        const int id = selected[k];
        const int copy = book.CopyEleToDest(&book, id, m_nCurrPage, 1);
        if (copy < 0) continue;
        // The copy is journalled where it lands: its undo removes it, its redo brings it back
        // there.
        book.MoveEle(copy, offset);
        doc->m_undoRedo.AddUndo(1, 0, copy, m_nCurrPage);
        selected[k] = WORD(copy);
        ++made;
    }
    if (made) doc->SetModifiedFlag(1);
}

void CEditShowView::StretchAll(CDPoint origin, double sx, double sy) {
    auto* doc = dynamic_cast<CSingleEleDoc*>(GetDocument());
    if (!doc || doc->m_drawBook.GetSelEleNumbers() == 0) return;
    CDrawBook& book = doc->m_drawBook;
    UndoStep step(*this, *doc);
    // All elements share one origin, which keeps their layout: with sx of 2, points 10 and 30 to
    // the right of it land at 20 and 60.
    for (int k = 0; k < book.GetSelEleNumbers(); ++k) {
        const int id = book.GetSelEleID(k);
        // The record first: it keeps the engraving data the stretch discards.
        doc->m_undoRedo.AddStretchUndo(id, origin, sx, sy);
        book.StretchEle(id, origin, sx, sy);
    }
    doc->SetModifiedFlag(1);
}

void CEditShowView::StretchKey(int id, CDPoint origin, double sx, double sy) {
    auto* doc = dynamic_cast<CSingleEleDoc*>(GetDocument());
    if (!doc || !doc->m_drawBook.IsEleRecord(id)) return;
    UndoStep step(*this, *doc);
    doc->m_undoRedo.AddStretchUndo(id, origin, sx, sy);
    doc->m_drawBook.StretchEle(id, origin, sx, sy);
    doc->SetModifiedFlag(1);
}

void CEditShowView::StretchKey(int id, int code, CDRect from, CDRect to) {
    auto* doc = dynamic_cast<CSingleEleDoc*>(GetDocument());
    if (!doc || !doc->m_drawBook.IsEleRecord(id)) return;
    CDrawBook& book = doc->m_drawBook;
    from.NormalizeRect();
    to.NormalizeRect();
    UndoStep step(*this, *doc);
    if (IsMoveHandle(code)) {
        // Only the top-left corners count for a move; a difference in size is ignored. From (10,
        // 20) to (15, 18) the offset is (5, -2).
        const double dx = to.left - from.left, dy = to.top - from.top;
        doc->m_undoRedo.AddMoveUndo(id, dx, dy);
        book.MoveEle(id, CDPoint(dx, dy));
        doc->SetModifiedFlag(1);
        return;
    }
    if (!IsStretchHandle(code)) return;
    constexpr double kTiny = 0.00001;
    // These extents are divisors below. A horizontal line, whose box has no height, can therefore
    // be moved by this method but not stretched.
    if (from.Width() < kTiny || from.Height() < kTiny) return;
    const double sx = to.Width() / from.Width(), sy = to.Height() / from.Height();
    // A factor near zero would flatten the element, and no inverse factor could restore its shape.
    if (sx < kTiny || sy < kTiny) return;
    // The box-to-box stretch is a stretch about the old top-left corner followed by a move of
    // it onto the new one; the journal holds both, so that undo takes the same way back.
    doc->m_undoRedo.AddStretchUndo(id, from.TopLeft(), sx, sy);
    doc->m_undoRedo.AddMoveUndo(id, to.left - from.left, to.top - from.top);
    // Tells the stretch whether a corner handle was dragged; the other stretch handles pass 0.
    const int corner = code == 2 || code == 4 || code == 6 || code == 8;
    book.StretchEle(id, from, to, corner);
    doc->SetModifiedFlag(1);
}

void CEditShowView::StretchAll(int key, int code, int count, CDRect* from, CDRect* to) {
    auto* doc = dynamic_cast<CSingleEleDoc*>(GetDocument());
    if (!doc || !from || !to || count <= 0) return;
    CDrawBook& book = doc->m_drawBook;
    UndoStep step(*this, *doc);
    doc->SetModifiedFlag(1);
    int k = 0;
    CWordArray ids;
    // Works on a copy of the selection, so the walk does not depend on what the calls below do to
    // the drawing's own array.
    ids.Copy(book.GetSelEleArray());
    for (INT_PTR i = 0; i < ids.GetSize() && k < count; ++i) {
        // The key element is skipped without using up a box. With 4, 7 and 9 selected and 7 the
        // key, from[0] belongs to 4 and from[1] to 9.
        if (ids[i] == key) continue;
        StretchKey(ids[i], code, from[k], to[k]);
        ++k;
    }
}
