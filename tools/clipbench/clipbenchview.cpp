/*
 * Turns mouse, keys and menu commands into changes of the drawing and keeps the screen in step.
 * Input goes first to the tool held by the main frame, which the views share; with no tool, the
 * selection is worked on, and only in the frame's selection mode. Delete, paste, combine and split
 * wrap their changes in an undo step and then show them, either by rebuilding this view's two
 * bitmaps or by telling the document's views to update. Copy and paste pass through a drawing kept
 * in the main frame, so elements can go from one document to another.
 */
#include "tools/clipbench/clipbenchview.h"

#include "commonui/dialogs/transformdialogs.h"
#include "commonui/view/knotedit.h"
#include "commonui/view/operator.h"
#include "commonui/view/polytools.h"
#include "drawbook/model/graphset.h"
#include "drawbook/text/textmessages.h"
#include "drawbook/text/textset.h"
#include "platform/gdi/dc.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/input.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/paint.h"
#include "platform/ui/resources.h"
#include "platform/ui/winapp.h"
#include "ringcore/model/ringarray.h"
#include "tools/clipbench/clipbenchdoc.h"
#include "tools/clipbench/glyphbar.h"
#include "tools/clipbench/mainframe.h"
#include "tools/clipbench/resource.h"

IMPLEMENT_DYNCREATE(CClipbenchView, CEditShowView)

BEGIN_MESSAGE_MAP(CClipbenchView, CEditShowView)
ON_COMMAND(ID_EDIT_UNDO, &CClipbenchView::OnEditUndo)
ON_COMMAND(ID_EDIT_REDO, &CClipbenchView::OnEditRedo)
ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, &CClipbenchView::OnUpdateEditUndo)
ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, &CClipbenchView::OnUpdateEditRedo)
ON_COMMAND(ID_EDIT_DELETE, &CClipbenchView::OnEditDelete)
ON_COMMAND(ID_EDIT_COPY, &CClipbenchView::OnEditCopy)
ON_COMMAND(ID_EDIT_CUT, &CClipbenchView::OnEditCut)
ON_COMMAND(ID_EDIT_PASTE, &CClipbenchView::OnEditPaste)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, &CClipbenchView::OnUpdateEditCopy)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, &CClipbenchView::OnUpdateEditCopy)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, &CClipbenchView::OnUpdateEditPaste)
ON_COMMAND(ID_EDIT_COMBINE, &CClipbenchView::OnEditCombine)
ON_UPDATE_COMMAND_UI(ID_EDIT_COMBINE, &CClipbenchView::OnUpdateEditCombine)
ON_COMMAND(ID_EDIT_SPLIT, &CClipbenchView::OnEditSplit)
ON_UPDATE_COMMAND_UI(ID_EDIT_SPLIT, &CClipbenchView::OnUpdateEditSplit)
ON_COMMAND(ID_GLYPH_CLEAR, &CClipbenchView::OnClearPage)
ON_COMMAND_RANGE(ID_LINEARC_HORZ, ID_LINEARC_END, &CClipbenchView::OnLineArcStyle)
ON_UPDATE_COMMAND_UI_RANGE(ID_LINEARC_HORZ, ID_LINEARC_END, &CClipbenchView::OnUpdateLineArcStyle)
ON_COMMAND_RANGE(ID_GLYPH_HIGHUP, ID_GLYPH_LOWDOWN, &CClipbenchView::OnGlyphStep)
ON_COMMAND_RANGE(ID_GLYPH_HIGHDOWN, ID_GLYPH_HIGHDOWN, &CClipbenchView::OnGlyphStep)
ON_COMMAND_RANGE(ID_GLYPH_LOWUP, ID_GLYPH_LOWUP, &CClipbenchView::OnGlyphStep)
ON_COMMAND(ID_GLYPH_READ, &CClipbenchView::OnGlyphRead)
ON_COMMAND(ID_GLYPH_WRITE, &CClipbenchView::OnGlyphWrite)
ON_COMMAND(ID_FILE_IMPORT, &CClipbenchView::OnFileImport)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CClipbenchView::OnPrintPreview)
END_MESSAGE_MAP()

namespace {

// Opens an undo step with the view's place and closes it when it goes.
class JournalStep {
public:
    JournalStep(CClipbenchDoc& doc, CShowView& view) : m_doc(doc) {
        CDPoint origin = view.GetClientOrg();
        m_doc.m_undoRedo.StartANewUndo(origin, view.GetScale());
    }
    // Being a destructor, this also closes the step on an early return, as when the paste dialog
    // is cancelled.
    ~JournalStep() { m_doc.m_undoRedo.EndANewUndo(); }
    JournalStep(const JournalStep&) = delete;
    JournalStep& operator=(const JournalStep&) = delete;

private:
    CClipbenchDoc& m_doc;
};

bool IsArrow(UINT ch) {
    return ch == VK_LEFT || ch == VK_RIGHT || ch == VK_UP || ch == VK_DOWN;
}

// One graph element of the rings on the page (box = their bounding box, no attribute).
int AddRingElement(CDrawBook& book, CRingArray& rings, int page) {
    CGraphSet* graphs = book.GetGraphSet();
    if (!graphs || rings.GetRingNumbers() == 0) return -1;
    CDRect box = rings.GetOutRect();
    const int index = graphs->AddRingArray(page, rings, box, nullptr, 1);
    if (index < 0) return -1;
    return book.AddAnEle(book.GetGraphSetIndex(), index, page);
}

} // namespace

CClipbenchView::CClipbenchView() = default;
CClipbenchView::~CClipbenchView() = default;

// Gives null when no document is attached or it is of another class, so the result has to be
// tested before use.
CClipbenchDoc* CClipbenchView::GetClipDoc() const {
    return dynamic_cast<CClipbenchDoc*>(GetDocument());
}

CMainFrame* CClipbenchView::Frame() const {
    return clipbench::MainFrame();
}

// The tool belongs to the main frame, not to the view, so it can be bound to another view than
// this one.
COperator* CClipbenchView::GetCurrOperator() {
    if (CMainFrame* frame = Frame()) return frame->GetActiveOperator();
    return nullptr;
}

bool CClipbenchView::SelectionMode() const {
    CMainFrame* frame = Frame();
    return frame && frame->m_nMode == 2;
}

void CClipbenchView::DrawPage(CDC* dc, CDrawOutput* output, CDRect clip, int page, int withSelection) {
    if (CClipbenchDoc* doc = GetClipDoc()) doc->m_drawBook.DrawPage(dc, output, clip, page, withSelection);
}

void CClipbenchView::DrawSlctPage(CDC* dc, CDrawOutput* output, CDRect clip, int page) {
    if (CClipbenchDoc* doc = GetClipDoc()) doc->m_drawBook.DrawSlctPage(dc, output, clip, page);
}

void CClipbenchView::DrawUnSlctPage(CDC* dc, CDrawOutput* output, CDRect clip, int page) {
    if (CClipbenchDoc* doc = GetClipDoc()) doc->m_drawBook.DrawUnSlctPage(dc, output, clip, page);
}

void CClipbenchView::Redraw(CDC* dc) {
    // While the output is in fill-out mode, drawing is left to a later paint message and nothing
    // is drawn into dc here.
    if (m_DrawOutput.IsFillOut()) {
        if (m_hWnd) Invalidate(FALSE);
        return;
    }
    CEditShowView::Redraw(dc);
    CClipbenchDoc* doc = GetClipDoc();
    if (!dc || !m_hWnd || !doc) return;
    // The text selection is drawn last so that it lies over what the base class has drawn.
    if (CTextSet* text = doc->m_drawBook.GetTextSet()) {
        CRect rc;
        GetClientRect(&rc);
        text->DrawSlctRegion(dc, this, rc, m_nCurrPage);
    }
}

void CClipbenchView::OnDraw(CDC* pDC) {
    if (pDC && pDC->IsPrinting()) {
        DrawCataloguePage(pDC);
        return;
    }
    CEditShowView::OnDraw(pDC);
}

void CClipbenchView::Rebuild() {
    if (!m_hWnd) return;
    // The unselected and the selected elements have a bitmap each, and an edit can move elements
    // from one to the other, so both are made anew before painting.
    PrepareUnSlctBmp(nullptr);
    PrepareSlctBmp();
    CClientDC dc(this);
    Redraw(&dc);
}

void CClipbenchView::RedrawAll() {
    if (CClipbenchDoc* doc = GetClipDoc()) doc->UpdateAllViews(nullptr, 2);
}

// ---- Mouse and keys ---------------------------------------------------------------------------

void CClipbenchView::OnLButtonDown(UINT flags, CDPoint point) {
    // A running tool gets the press before the mode is looked at. Without a tool, a press outside
    // selection mode only takes the focus.
    if (GetCurrOperator()) {
        CEditShowView::OnLButtonDown(flags, point);
        return;
    }
    if (!SelectionMode()) {
        if (CWnd::GetFocus() != this) SetFocus();
        return;
    }
    if (CClipbenchDoc* doc = GetClipDoc()) doc->m_drawBook.FinishOperator();
    CEditShowView::OnLButtonDown(flags, point);
}

void CClipbenchView::OnMouseMove(UINT flags, CDPoint point) {
    if (GetCurrOperator() || SelectionMode()) CEditShowView::OnMouseMove(flags, point);
    // The position is sent in every mode. Passing the address of a local is allowed because
    // SendMessage returns only after the receiver is done.
    CDPoint user = PPtoUP(point);
    if (CMainFrame* frame = Frame()) frame->SendMessage(WM_CURSORMOVED, reinterpret_cast<WPARAM>(&user), 0);
    // When the parent frame is the main frame itself, it has had the message already.
    if (CFrameWnd* child = GetParentFrame(); child && child != Frame())
        child->SendMessage(WM_CURSORMOVED, reinterpret_cast<WPARAM>(&user), 0);
}

void CClipbenchView::OnLButtonUp(UINT flags, CDPoint point) {
    // The release is accepted in more cases than the press: a selection or edit tool still at work
    // gets it even when the mode has changed.
    if (GetCurrOperator() || SelectionMode() || GetSlctOperator() || GetEditTool())
        CEditShowView::OnLButtonUp(flags, point);
}

void CClipbenchView::OnRButtonDown(UINT flags, CDPoint point) {
    CMainFrame* frame = Frame();
    if (!frame) return;
    COperator* tool = GetCurrOperator();
    if (tool) {
        // A tool not yet tied to a view is bound to the one clicked.
        if (!tool->m_pView) tool->SetViewAndDoc(this, GetClipDoc());
        // Only a tool of this view is asked and ended here. Its answer 0 means that it has used
        // the click itself; otherwise the zoom tool ends by its own call and leaves the mode
        // alone, while another tool ends and selection mode follows.
        if (tool->m_pView == this) {
            if (tool->OnRButtonDown(this, flags, point) == 0) return;
            if (tool == frame->m_pZoomOperator.get()) {
                frame->EndZoomOperator();
                return;
            }
            frame->EndCurrOperator();
        }
    }
    frame->SendMessage(WM_COMMAND, ID_MODE_SELECT, 0);
}

void CClipbenchView::OnKeyDown(UINT ch, UINT flags) {
    if (GetCurrOperator()) {
        CEditShowView::OnKeyDown(ch, flags);
        return;
    }
    CClipbenchDoc* doc = GetClipDoc();
    if (!doc || !SelectionMode()) return;
    if (IsArrow(ch)) {
        MoveSelectionByKeys(ch);
    } else if (ch == VK_DELETE) {
        // Without a selection no step is opened, so the Delete key leaves no empty entry in the
        // undo list.
        if (doc->m_drawBook.GetSelEleNumbers() > 0) {
            doc->SetModifiedFlag(TRUE);
            JournalStep step(*doc, *this);
            doc->m_drawBook.RemoveAllSlct();
        }
        if (m_hWnd) {
            PrepareSlctBmp();
            CClientDC dc(this);
            Redraw(&dc);
        }
    }
}

void CClipbenchView::MoveSelectionByKeys(UINT ch) {
    CClipbenchDoc* doc = GetClipDoc();
    doc->SetModifiedFlag(TRUE);
    // The length of one screen pixel in page units, so a key press moves the selection by one
    // pixel at any zoom.
    const double unit = m_DrawOutput.CPtoPP(1);
    int px = 0, py = 0;
    auto move = [&](UINT key) {
        int dx = 0, dy = 0;
        if (key == VK_LEFT) dx = -1;
        if (key == VK_RIGHT) dx = 1;
        if (key == VK_UP) dy = -1;
        if (key == VK_DOWN) dy = 1;
        if (!dx && !dy) return;
        doc->m_drawBook.MoveAllSlct(CDPoint(dx * unit, dy * unit));
        // Counts whole pixels for the bitmap while the elements move in page units: three presses
        // right and one up give px = 3 and py = -1.
        px += dx, py += dy;
    };
    {
        JournalStep step(*doc, *this);
        move(ch);
        // Key presses already waiting (a held key) join this step; releases move nothing.
        MSG msg;
        while (m_hWnd && ::PeekMessage(&msg, m_hWnd, WM_KEYDOWN, 0x108, PM_REMOVE))
            if (msg.message == WM_KEYDOWN) move(UINT(msg.wParam));
    }
    if (m_hWnd && m_pSlctBmp) {
        // The ready bitmap is shifted by the counted pixels, which spares drawing the selected
        // elements again.
        MoveBitmap(m_pSlctBmp, CPoint(px, py), 1);
        CClientDC dc(this);
        Redraw(&dc);
    }
}

BOOL CClipbenchView::OnSetCursorHere() {
    CMainFrame* frame = Frame();
    CClipbenchDoc* doc = GetClipDoc();
    // A command in progress decides the cursor before the selection does; a cursor that is unnamed
    // or not found becomes the arrow.
    if (frame && frame->m_nCurrCommand != 0) {
        HCURSOR cursor = nullptr;
        if (frame->m_nCurrCommand == ID_ZOOM_MOVE) {
            cursor = ::LoadCursor(nullptr, IDC_SIZEALL);
        } else {
            CString name;
            GetOperatorStrName(frame->m_nCurrCommand, name);
            if (!name.IsEmpty()) cursor = ::LoadCursor(AfxFindResourceHandle(name, RT_GROUP_CURSOR), name);
        }
        ::SetCursor(cursor ? cursor : ::LoadCursor(nullptr, IDC_ARROW));
        return TRUE;
    }
    if (SelectionMode() && doc) {
        // WM_SETCURSOR carries no position, so it is asked from the system and converted from
        // screen to client to page coordinates.
        POINT p;
        ::GetCursorPos(&p);
        ScreenToClient(&p);
        CDPoint page = m_DrawOutput.CPtoPP(CPoint(p.x, p.y));
        int id = -1;
        SetCurrCursorStatus(doc->m_drawBook.GetCursorStatus(page, GetHandleSize(), m_nCurrPage, id));
        return TRUE;
    }
    return FALSE;
}

LRESULT CClipbenchView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const LRESULT r = CEditShowView::WindowProc(message, wParam, lParam);
        m_ContextMenu.LoadMenu(IDR_CONTEXTMENU);
        return r;
    }
    case WM_DESTROY:
        // Tools are ended while the window still exists, before the base class takes it down,
        // since a tool keeps a pointer to its view.
        if (CMainFrame* frame = Frame()) {
            frame->EndZoomOperator();
            frame->EndCurrOperator();
        }
        return CEditShowView::WindowProc(message, wParam, lParam);
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT && OnSetCursorHere()) return TRUE;
        break;
    case WM_CONTEXTMENU: {
        CMainFrame* frame = Frame();
        // GetSubMenu(1) is the second submenu, as counting starts at 0. It shows only while
        // ID_DRAW_LINEARC is the current command, and the message goes no further either way.
        if (frame && frame->m_nCurrCommand == ID_DRAW_LINEARC && m_ContextMenu.GetSafeHmenu())
            if (CMenu* popup = m_ContextMenu.GetSubMenu(1))
                popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, GET_X_LPARAM(lParam),
                                      GET_Y_LPARAM(lParam), frame);
        return 0;
    }
    case WM_SELECTCHANGED:
        return OnSelectChanged(wParam, lParam);
    case WM_EDITSELNODES:
        return OnEditSelNodes();
    default:
        break;
    }
    return CEditShowView::WindowProc(message, wParam, lParam);
}

// A change is remembered in m_bSlctPending and drawn only when no key message waits, so a held key
// does not cause a redraw for each press. A result of 0 means put off; a later call draws, even
// one with mode 0. Modes up to 2 make the selected bitmap anew, 2 also the unselected one for the
// given rectangle, and higher modes only repaint.
LRESULT CClipbenchView::OnSelectChanged(WPARAM mode, LPARAM rect) {
    if (mode != 0) m_bSlctPending = 1;
    if (!m_bSlctPending) return 1;
    MSG msg;
    if (m_hWnd && ::PeekMessage(&msg, m_hWnd, WM_KEYDOWN, 0x108, PM_NOREMOVE)) return 0;
    if (m_hWnd) {
        if (mode == 2) PrepareUnSlctBmp(reinterpret_cast<CDRect*>(rect));
        if (mode <= 2) PrepareSlctBmp();
        CClientDC dc(this);
        Redraw(&dc);
    }
    m_bSlctPending = 0;
    return 1;
}

LRESULT CClipbenchView::OnEditSelNodes() {
    CClipbenchDoc* doc = GetClipDoc();
    CMainFrame* frame = Frame();
    if (!doc || !frame || doc->m_drawBook.GetSelEleNumbers() == 0) return 0;
    m_DrawOutput.SetFillOut(0);
    m_nEditEleID = doc->m_drawBook.GetSelEleID(0);
    // The rings are copied out first because the element is then taken out of the drawing; from
    // then on the node tool holds the shape.
    CRingArray rings;
    doc->m_drawBook.GetRealPureGraphRing(rings, m_nEditEleID);
    doc->m_drawBook.RemoveEle(m_nEditEleID);
    doc->m_drawBook.ClearSelElements();
    auto* knot = new CKnotEditOperator(this, doc, ID_MODE_NODEEDIT);
    knot->SetInitRingArray(rings);
    frame->SendMessage(WM_SETOPERATOR, ID_MODE_NODEEDIT, reinterpret_cast<LPARAM>(knot));
    Rebuild();
    return 1;
}

// ---- Edit commands ----------------------------------------------------------------------------

void CClipbenchView::OnEditUndo() {
    CMainFrame* frame = Frame();
    auto* knot = frame && frame->m_nCurrCommand == ID_MODE_NODEEDIT
                     ? dynamic_cast<CKnotEditOperator*>(frame->m_pCurrOperator.get())
                     : nullptr;
    // While the node tool works in this view, undo belongs to its own list; the drawing's journal
    // is not touched even when that list is empty.
    if (knot && knot->m_pView == this) {
        if (knot->CanBeUndo()) knot->DoUndo();
        return;
    }
    CClipbenchDoc* doc = GetClipDoc();
    if (!doc || !doc->m_undoRedo.CanBeUndo()) return;
    doc->m_undoRedo.DoUndo();
    RedrawAll();
}

void CClipbenchView::OnEditRedo() {
    CMainFrame* frame = Frame();
    auto* knot = frame && frame->m_nCurrCommand == ID_MODE_NODEEDIT
                     ? dynamic_cast<CKnotEditOperator*>(frame->m_pCurrOperator.get())
                     : nullptr;
    // Same choice as for undo: the node tool's list alone, with no falling back to the journal.
    if (knot && knot->m_pView == this) {
        if (knot->CanBeRedo()) knot->DoRedo();
        return;
    }
    CClipbenchDoc* doc = GetClipDoc();
    if (!doc || !doc->m_undoRedo.CanBeRedo()) return;
    doc->m_undoRedo.DoRedo();
    RedrawAll();
}

void CClipbenchView::OnUpdateEditUndo(CCmdUI* pCmdUI) {
    CMainFrame* frame = Frame();
    auto* knot = frame && frame->m_nCurrCommand == ID_MODE_NODEEDIT
                     ? dynamic_cast<CKnotEditOperator*>(frame->m_pCurrOperator.get())
                     : nullptr;
    // Uses the same test as the command, so the item is enabled for the list that would really be
    // used.
    if (knot && knot->m_pView == this) {
        pCmdUI->Enable(knot->CanBeUndo());
        return;
    }
    CClipbenchDoc* doc = GetClipDoc();
    pCmdUI->Enable(doc && doc->m_undoRedo.CanBeUndo());
}

void CClipbenchView::OnUpdateEditRedo(CCmdUI* pCmdUI) {
    CMainFrame* frame = Frame();
    auto* knot = frame && frame->m_nCurrCommand == ID_MODE_NODEEDIT
                     ? dynamic_cast<CKnotEditOperator*>(frame->m_pCurrOperator.get())
                     : nullptr;
    if (knot && knot->m_pView == this) {
        pCmdUI->Enable(knot->CanBeRedo());
        return;
    }
    CClipbenchDoc* doc = GetClipDoc();
    pCmdUI->Enable(doc && doc->m_undoRedo.CanBeRedo());
}

void CClipbenchView::OnEditDelete() {
    CClipbenchDoc* doc = GetClipDoc();
    if (!doc) return;
    doc->SetModifiedFlag(TRUE);
    JournalStep step(*doc, *this);
    if (SelectionMode()) {
        doc->m_drawBook.RemoveAllSlct();
        Rebuild();
    }
}

void CClipbenchView::OnEditCopy() {
    CClipbenchDoc* doc = GetClipDoc();
    CMainFrame* frame = Frame();
    if (!doc || !frame) return;
    CDrawBook& clip = frame->m_ClipBook;
    // Emptied before the mode is checked, so copying outside selection mode leaves nothing to
    // paste.
    clip.ClearMyself();
    clip.ClearSelElements();
    if (!SelectionMode()) return;
    CWordArray selected;
    selected.Copy(doc->m_drawBook.GetSelEleArray());
    for (INT_PTR k = 0; k < selected.GetSize(); ++k) {
        const int copy = doc->m_drawBook.CopyEleToDest(&clip, selected[k], m_nCurrPage, 1);
        // The copies are selected in the clip drawing because paste, and the test that enables it,
        // go by that selection.
        if (copy >= 0) clip.AppendNewSelEleID(copy);
    }
}

void CClipbenchView::OnEditCut() {
    // Copy must come first, as delete takes the selected elements away.
    OnEditCopy();
    OnEditDelete();
}

void CClipbenchView::OnUpdateEditCopy(CCmdUI* pCmdUI) {
    CClipbenchDoc* doc = GetClipDoc();
    pCmdUI->Enable(!SelectionMode() || (doc && doc->m_drawBook.GetSelEleNumbers() > 0));
}

void CClipbenchView::OnUpdateEditPaste(CCmdUI* pCmdUI) {
    CMainFrame* frame = Frame();
    pCmdUI->Enable(!SelectionMode() || (frame && frame->m_ClipBook.GetSelEleNumbers() > 0));
}

void CClipbenchView::OnEditPaste() {
    CClipbenchDoc* doc = GetClipDoc();
    CMainFrame* frame = Frame();
    if (!doc || !frame) return;
    CDrawBook& clip = frame->m_ClipBook;
    doc->SetModifiedFlag(TRUE);
    int pasted = 0;
    {
        JournalStep step(*doc, *this);
        if (!SelectionMode() || clip.GetSelEleNumbers() == 0) return;
        CDRect box = clip.GetAllSlctRectOut();
        box.NormalizeRect();
        CDPoint corner = box.TopLeft();
        // The dialog starts with the corner of the copied elements in user coordinates, so its
        // first values stand for the present place.
        const CDPoint user = PPtoUP(corner);
        CDlg2DSMove dlg(this);
        dlg.m_fX = float(user.x);
        dlg.m_fY = float(user.y);
        if (dlg.DoModal() != IDOK) return;
        CDPoint offset(dlg.m_fHorz, dlg.m_fVert);
        // In mode 1 the fields hold a target position instead of a distance. With the corner at
        // page (40, 60) and a target of page (100, 50), the offset is (60, -10).
        if (dlg.m_nMode == 1) {
            CDPoint target(dlg.m_fX, dlg.m_fY);
            const CDPoint page = UPtoPP(target);
            offset = CDPoint(page.x - corner.x, page.y - corner.y);
        }
        CWordArray items;
        items.Copy(clip.GetSelEleArray());
        for (INT_PTR k = 0; k < items.GetSize(); ++k) {
            const int id = clip.CopyEleToDest(&doc->m_drawBook, items[k], m_nCurrPage, 1);
            if (id < 0) continue;
            // The creation is recorded before the move, in the order in which the two happen.
            doc->m_undoRedo.AddUndo(1, 0, id, m_nCurrPage);
            doc->m_undoRedo.AddMoveUndo(id, offset.x, offset.y);
            doc->m_drawBook.MoveEle(id, offset);
            ++pasted;
        }
    }
    if (pasted) RedrawAll();
}

void CClipbenchView::OnEditCombine() {
    CClipbenchDoc* doc = GetClipDoc();
    if (!doc) return;
    CDrawBook& book = doc->m_drawBook;
    CWordArray ids;
    book.GetRealSelEleArray(ids);
    {
        JournalStep step(*doc, *this);
        // All rings are gathered before the sources are removed. The result is one element holding
        // every ring, so three elements with 2, 1 and 4 rings become one with 7.
        CRingArray all;
        for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
            CRingArray rings;
            book.GetRealPureGraphRing(rings, ids[k]);
            all.Add(rings);
        }
        book.RemoveAllSlct();
        if (ids.GetSize() > 0) {
            const int id = AddRingElement(book, all, m_nCurrPage);
            if (id >= 0) doc->m_undoRedo.AddUndo(1, 0, id, m_nCurrPage);
        }
        doc->SetModifiedFlag(TRUE);
    }
    RedrawAll();
}

void CClipbenchView::OnUpdateEditCombine(CCmdUI* pCmdUI) {
    CClipbenchDoc* doc = GetClipDoc();
    pCmdUI->Enable(doc && doc->m_drawBook.GetSelEleNumbers() > 1);
}

void CClipbenchView::OnEditSplit() {
    CClipbenchDoc* doc = GetClipDoc();
    if (!doc) return;
    CDrawBook& book = doc->m_drawBook;
    CWordArray ids;
    book.GetRealSelEleArray(ids);
    // One element with a text set in the selection refuses the whole split. The test runs before
    // the step is opened, so nothing has been changed by then.
    for (INT_PTR k = 0; k < ids.GetSize(); ++k)
        if (book.GetRelTextSet(ids[k])) return;
    {
        JournalStep step(*doc, *this);
        for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
            CRingArray rings;
            book.GetRealPureGraphRing(rings, ids[k]);
            // Each ring becomes an element of its own: an element of 3 rings gives 3.
            for (int r = 0; r < rings.GetRingNumbers(); ++r) {
                CFigureArray figures;
                rings.GetRing(figures, r);
                CRingArray one;
                one.AddNewRing(figures);
                const int id = AddRingElement(book, one, m_nCurrPage);
                if (id >= 0) doc->m_undoRedo.AddUndo(1, 0, id, m_nCurrPage);
            }
        }
        // The originals go last, since their rings are read in the loop above.
        book.RemoveAllSlct();
        doc->SetModifiedFlag(TRUE);
    }
    RedrawAll();
}

void CClipbenchView::OnUpdateEditSplit(CCmdUI* pCmdUI) {
    CClipbenchDoc* doc = GetClipDoc();
    pCmdUI->Enable(doc && doc->m_drawBook.GetSelEleNumbers() > 0);
}

void CClipbenchView::OnClearPage() {
    CClipbenchDoc* doc = GetClipDoc();
    if (!doc) return;
    // A tool of this view is ended before the drawing under it is emptied.
    if (CMainFrame* frame = Frame();
        frame && frame->m_pCurrOperator && frame->m_pCurrOperator->m_pView == this)
        frame->EndCurrOperator();
    doc->m_drawBook.ClearMyself();
    // This also clears the undo journal, so the clearing cannot be taken back.
    doc->OnNewDocument();
    RedrawAll();
}

void CClipbenchView::OnLineArcStyle(UINT id) {
    CMainFrame* frame = Frame();
    auto* tool = frame && frame->m_nCurrCommand == ID_DRAW_LINEARC
                     ? dynamic_cast<CLineArcOperator*>(frame->m_pCurrOperator.get())
                     : nullptr;
    if (!tool) return;
    // The style is the distance from ID_LINEARC_HORZ, with one taken off for ID_LINEARC_END. A
    // result other than 0 ends the tool and goes back to selection mode.
    if (tool->SetDrawStyle(int(id - ID_LINEARC_HORZ) - (id == ID_LINEARC_END ? 1 : 0)) != 0) {
        frame->EndCurrOperator();
        frame->SendMessage(WM_COMMAND, ID_MODE_SELECT, 0);
    }
}

void CClipbenchView::OnUpdateLineArcStyle(CCmdUI* pCmdUI) {
    CMainFrame* frame = Frame();
    auto* tool = frame && frame->m_nCurrCommand == ID_DRAW_LINEARC
                     ? dynamic_cast<CLineArcOperator*>(frame->m_pCurrOperator.get())
                     : nullptr;
    pCmdUI->Enable(tool != nullptr);
    if (!tool) return;
    const UINT id = pCmdUI->m_nID;
    // Ids up to ID_LINEARC_TANARC are drawing styles, of which the current one is checked; close
    // and open show the two states of one flag, so exactly one of them is checked.
    if (id <= ID_LINEARC_TANARC)
        pCmdUI->SetCheck(tool->m_DrawStyle == int(id - ID_LINEARC_HORZ));
    else if (id == ID_LINEARC_CLOSE)
        pCmdUI->SetCheck(tool->m_CloseFlag != 0);
    else if (id == ID_LINEARC_OPEN)
        pCmdUI->SetCheck(tool->m_CloseFlag == 0);
    else
        pCmdUI->SetCheck(0);
}

void CClipbenchView::OnGlyphStep(UINT id) {
    CMainFrame* frame = Frame();
    if (!frame) return;
    int dh = 0, dl = 0;
    if (id == ID_GLYPH_HIGHUP) dh = 1;
    // A step down is sent as 255, which equals -1 when only the low byte is kept: 5 + 255 = 260,
    // whose low byte is 4.
    if (id == ID_GLYPH_HIGHDOWN) dh = 255;
    if (id == ID_GLYPH_LOWUP) dl = 1;
    if (id == ID_GLYPH_LOWDOWN) dl = 255;
    frame->SendMessage(WM_STEPCHARCODE, WPARAM(dh), LPARAM(dl));
}

void CClipbenchView::OnGlyphRead() {
    CClipbenchDoc* doc = GetClipDoc();
    CMainFrame* frame = Frame();
    if (!doc || !frame) return;
    // Zeroed first, as the frame is to fill it through the pointer; SendMessage returns after
    // that, so the values are ready for the next call.
    EDITINFO info{};
    frame->SendMessage(WM_GETFONTINFO, 0, reinterpret_cast<LPARAM>(&info));
    clipbench::ReadGlyph(*doc, info);
    RedrawAll();
}

void CClipbenchView::OnGlyphWrite() {
    CClipbenchDoc* doc = GetClipDoc();
    CMainFrame* frame = Frame();
    if (!doc || !frame) return;
    EDITINFO info{};
    frame->SendMessage(WM_GETFONTINFO, 0, reinterpret_cast<LPARAM>(&info));
    clipbench::WriteGlyph(*doc, info);
}

void CClipbenchView::OnFileImport() {
    CClipbenchDoc* doc = GetClipDoc();
    if (!doc) return;
    CFileDialog dlg(TRUE, "eps", "*.eps", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                    "Text Files(*.txt)|*.txt| EPS Files(*.eps)|*.eps| PLT Files(*.plt)|*.plt| CAD "
                    "Files/R12(*.dxf)|*.dxf| Quorel5 Files(*.kz5)|*.kz5|Quorel6 Files(*.kz6)|*.kz6|Tiff "
                    "files(*.tif)|*.tif|bmp files(*.bmp)|*.bmp|All Files(*.*)|*.*||",
                    this);
    if (dlg.DoModal() == IDOK) {
        HCURSOR old = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
        // The file's extension picks the importer, not the filter chosen in the dialog. The wait
        // cursor stays up until the import returns.
        doc->ImportFile(dlg.GetPathName(), m_nCurrPage, this, &m_DrawOutput);
        ::SetCursor(old);
    }
    doc->SetModifiedFlag(TRUE);
}
