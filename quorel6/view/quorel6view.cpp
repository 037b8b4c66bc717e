/*
 * Routes the drawing view's messages and menu commands to the current tool, the text mode, the
 * document's drawing or the base view. The tool, the text mode and the clipboard drawing belong to
 * the main window and are looked up through FindToolHost at each use. In mouse and key handling an
 * active tool comes before text mode, and text mode before the base view. Commands that change the
 * drawing pass Place() to the edit steps and call Rebuild when something changed, because the view
 * shows prepared bitmaps of the unselected and the selected elements.
 */
#include "quorel6/view/quorel6view.h"

#include <cmath>

#include "commonui/dialogs/dlgquickinput.h"
#include "commonui/view/knotedit.h"
#include "commonui/view/openringedit.h"
#include "commonui/view/operator.h"
#include "drawbook/model/drawbook.h"
#include "drawbook/text/textset.h"
#include "platform/ui/input.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/paint.h"
#include "platform/ui/resources.h"
#include "platform/ui/winapp.h"
#include "quorel6/shell/quorel6doc.h"
#include "quorel6/shell/resource.h"
#include "quorel6/shell/toolbox.h"
#include "quorel6/view/toolhost.h"

IMPLEMENT_DYNCREATE(CQuorel6View, CEditShowView)

BEGIN_MESSAGE_MAP(CQuorel6View, CEditShowView)
ON_COMMAND(ID_EDIT_UNDO, &CQuorel6View::OnEditUndo)
ON_COMMAND(ID_EDIT_REDO, &CQuorel6View::OnEditRedo)
ON_COMMAND(ID_EDIT_CUT, &CQuorel6View::OnEditCut)
ON_COMMAND(ID_EDIT_COPY, &CQuorel6View::OnEditCopy)
ON_COMMAND(ID_EDIT_PASTE, &CQuorel6View::OnEditPaste)
ON_COMMAND(ID_EDIT_CLEAR, &CQuorel6View::OnEditClear)
ON_COMMAND(ID_EDIT_SELECT_ALL, &CQuorel6View::OnEditSelectAll)
ON_COMMAND(ID_EDIT_QUICKINPUT, &CQuorel6View::OnEditQuickInput)
ON_COMMAND(ID_FILE_IMPORT, &CQuorel6View::OnFileImport)
ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, &CQuorel6View::OnUpdateEditUndo)
ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, &CQuorel6View::OnUpdateEditRedo)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, &CQuorel6View::OnUpdateEditSelection)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, &CQuorel6View::OnUpdateEditSelection)
ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, &CQuorel6View::OnUpdateEditSelection)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, &CQuorel6View::OnUpdateEditPaste)
// The graph library's commands (librarycommands.cpp).
ON_COMMAND(ID_LIBRARY_ADDTOUSERLIB, &CQuorel6View::OnAddToUserLib)
ON_COMMAND(ID_LIBRARY_INSIGNIA, &CQuorel6View::OnInsignia)
ON_COMMAND(ID_LIBRARY_MANAGER, &CQuorel6View::OnUserLibManager)
ON_COMMAND(ID_LIBRARY_LEGENDDIR, &CQuorel6View::OnLegendDir)
ON_COMMAND(ID_LIBRARY_LEGEND, &CQuorel6View::OnLegend)
// The user coordinate system (baseangle.cpp).
ON_COMMAND(ID_USER_AXES, &CQuorel6View::OnUserAxes)
// Text commands (textcommands.cpp).
ON_COMMAND(ID_TEXT_STYLE, &CQuorel6View::OnTextStyle)
ON_COMMAND(ID_TEXT_ROTATE, &CQuorel6View::OnTextRotate)
ON_COMMAND(ID_TEXT_SLANT, &CQuorel6View::OnTextSlant)
ON_COMMAND(ID_TEXT_BASELINE, &CQuorel6View::OnTextBaseline)
ON_COMMAND(ID_TEXT_SPACE, &CQuorel6View::OnTextSpace)
ON_COMMAND(ID_TEXT_BOX, &CQuorel6View::OnTextBox)
ON_COMMAND_RANGE(ID_TEXT_FONTSIZE, ID_TEXT_FONTSIZE, &CQuorel6View::OnTextSize)
ON_COMMAND_RANGE(ID_TEXT_ABSSIZE, ID_TEXT_ABSSIZE, &CQuorel6View::OnTextSize)
ON_COMMAND(ID_TEXT_PUNCTUATION, &CQuorel6View::OnTextPunctuation)
ON_COMMAND_RANGE(ID_TEXT_ALONGCURVE, ID_TEXT_ALONGARC, &CQuorel6View::OnTextLayout)
ON_COMMAND_RANGE(ID_TEXT_OUTLINE, ID_TEXT_HOLLOW, &CQuorel6View::OnTextBold)
ON_COMMAND_RANGE(ID_TEXT_BOLD, ID_TEXT_BOLD, &CQuorel6View::OnTextBold)
ON_COMMAND(ID_GRAPH_BOLDER, &CQuorel6View::OnGraphBolder)
ON_COMMAND(ID_TEXT_BREAKAPART, &CQuorel6View::OnTextBreakApart)
ON_COMMAND(ID_TEXT_GRADUAL, &CQuorel6View::OnTextGradual)
ON_COMMAND(ID_TEXT_TOGRAPH, &CQuorel6View::OnTextToGraph)
ON_COMMAND(ID_TEXT_BASEBAND, &CQuorel6View::OnTextBaseBand)
ON_COMMAND(ID_TEXT_ALONGBORDER, &CQuorel6View::OnTextAlongBorder)
ON_UPDATE_COMMAND_UI_RANGE(ID_TEXT_ALONGCURVE, ID_TEXT_ALONGARC, &CQuorel6View::OnUpdateTextSelected)
ON_UPDATE_COMMAND_UI(ID_TEXT_BREAKAPART, &CQuorel6View::OnUpdateTextSelected)
ON_UPDATE_COMMAND_UI(ID_TEXT_GRADUAL, &CQuorel6View::OnUpdateTextSelected)
ON_UPDATE_COMMAND_UI(ID_TEXT_ALONGBORDER, &CQuorel6View::OnUpdateTextSelected)
ON_UPDATE_COMMAND_UI(ID_TEXT_BASEBAND, &CQuorel6View::OnUpdateTextSelected)
ON_UPDATE_COMMAND_UI_RANGE(ID_TEXT_OUTLINE, ID_TEXT_HOLLOW, &CQuorel6View::OnUpdateAnySelected)
ON_UPDATE_COMMAND_UI(ID_TEXT_BOLD, &CQuorel6View::OnUpdateAnySelected)
ON_UPDATE_COMMAND_UI(ID_GRAPH_BOLDER, &CQuorel6View::OnUpdateAnySelected)
ON_UPDATE_COMMAND_UI(ID_TEXT_TOGRAPH, &CQuorel6View::OnUpdateAnySelected)
END_MESSAGE_MAP()

namespace quorel6 {

// Null when there is no main window or it is not a tool host, so callers must test the result.
// Looking it up each time avoids keeping a pointer that could outlive the window.
CToolHost* FindToolHost() {
    return dynamic_cast<CToolHost*>(AfxGetMainWnd());
}

} // namespace quorel6

using quorel6::FindToolHost;

CQuorel6View::CQuorel6View() = default;
CQuorel6View::~CQuorel6View() = default;

// Null when the view has no document or one of another type.
CQuorel6Doc* CQuorel6View::GetQuorel6Doc() const {
    return dynamic_cast<CQuorel6Doc*>(GetDocument());
}

// With a host its answer counts even when it is null, which means that no tool is active; the base
// view's tool is used only when there is no host.
COperator* CQuorel6View::GetCurrOperator() {
    if (quorel6::CToolHost* host = FindToolHost()) return host->Tools().Current();
    return CEditShowView::GetCurrOperator();
}

int CQuorel6View::IsTextMode() {
    quorel6::CToolHost* host = FindToolHost();
    return host && host->Tools().IsTextMode() ? 1 : 0;
}

// BeginTempPan and EndTempPan choose between host and base view by the same test, so a pan ends
// where it began as long as the host stays the same.
COperator* CQuorel6View::BeginTempPan() {
    if (quorel6::CToolHost* host = FindToolHost()) return host->Tools().BeginTempPan();
    return CEditShowView::BeginTempPan();
}

void CQuorel6View::EndTempPan() {
    if (quorel6::CToolHost* host = FindToolHost())
        host->Tools().EndTempPan();
    else
        CEditShowView::EndTempPan();
}

void CQuorel6View::DrawPage(CDC* dc, CDrawOutput* output, CDRect clip, int page, int withSelection) {
    if (CQuorel6Doc* doc = GetQuorel6Doc()) doc->m_drawBook.DrawPage(dc, output, clip, page, withSelection);
}

// Selected and unselected elements are drawn separately so that a change of selection can rebuild
// one layer without the other.
void CQuorel6View::DrawSlctPage(CDC* dc, CDrawOutput* output, CDRect clip, int page) {
    if (CQuorel6Doc* doc = GetQuorel6Doc()) doc->m_drawBook.DrawSlctPage(dc, output, clip, page);
}

void CQuorel6View::DrawUnSlctPage(CDC* dc, CDrawOutput* output, CDRect clip, int page) {
    if (CQuorel6Doc* doc = GetQuorel6Doc()) doc->m_drawBook.DrawUnSlctPage(dc, output, clip, page);
}

// Takes origin, scale and page at the moment of the call, so it has to be fetched again after
// scrolling, zooming or changing the page.
quorel6::ViewPlace CQuorel6View::Place() {
    quorel6::ViewPlace place;
    place.origin = GetClientOrg();
    place.scale = GetScale();
    place.page = m_nCurrPage;
    return place;
}

void CQuorel6View::Rebuild() {
    // Without a window there is nothing to draw into; the next paint has to do the work.
    if (!m_hWnd) return;
    // Both layers must be ready before Redraw puts them on the screen.
    PrepareUnSlctBmp(nullptr);
    PrepareSlctBmp();
    CClientDC dc(this);
    Redraw(&dc);
    if (CQuorel6Doc* doc = GetQuorel6Doc()) ResetParas(doc);
}

// ---- Cursors ----------------------------------------------------------------------------------

CString CQuorel6View::CursorName() {
    CString name;
    if (COperator* tool = GetCurrOperator()) {
        // SIZEALL is a system cursor and not one of the program's resources; OnSetCursorHere
        // recognises it by this name.
        if (tool->GetOperator() == ID_ZOOM_MOVE) return CString("SIZEALL");
        GetOperatorStrName(tool->GetOperator(), name);
    }
    return name;
}

// Chooses the cursor in the order of tool, text mode, then what lies under the mouse. FALSE, which
// leaves the cursor to the base view, comes back only when there is no tool, no text mode and no
// document.
BOOL CQuorel6View::OnSetCursorHere() {
    COperator* tool = GetCurrOperator();
    if (tool) {
        const CString name = CursorName();
        // Stays null when the tool has no cursor name or the resource does not load; the cross is
        // shown then.
        HCURSOR cursor = nullptr;
        if (name == "SIZEALL")
            cursor = ::LoadCursor(nullptr, IDC_SIZEALL);
        else if (!name.IsEmpty())
            cursor = ::LoadCursor(AfxFindResourceHandle(name, RT_GROUP_CURSOR), name);
        ::SetCursor(cursor ? cursor : ::LoadCursor(nullptr, IDC_CROSS));
        return TRUE;
    }
    if (IsTextMode()) {
        ::SetCursor(::LoadCursor(nullptr, IDC_IBEAM));
        return TRUE;
    }
    CQuorel6Doc* doc = GetQuorel6Doc();
    if (!doc) return FALSE;
    POINT p;
    ::GetCursorPos(&p);
    ScreenToClient(&p);
    // The hit test works in page coordinates, so the screen position goes through client pixels to
    // the page first.
    CDPoint page = m_DrawOutput.CPtoPP(CPoint(p.x, p.y));
    int id = -1;
    SetCurrCursorStatus(doc->m_drawBook.GetCursorStatus(page, GetHandleSize(), m_nCurrPage, id));
    return TRUE;
}

// ---- Messages ---------------------------------------------------------------------------------

int CQuorel6View::PixelsOf(double millimetres) {
    // The sign is dropped and the result is at least 1, so a caret never gets a size of zero: -5
    // counts as 5, and a length that converts to 0 pixels gives 1.
    const int n = m_DrawOutput.PPtoCP(std::fabs(millimetres));
    return n < 1 ? 1 : n;
}

// Text messages are offered to OnTextMessage first. Cases that break out of the switch reach the
// base view; those that return do not.
LRESULT CQuorel6View::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    CQuorel6Doc* doc = GetQuorel6Doc();
    // The font and arrangement bars' messages and the text dialogs' (textcommands.cpp).
    if (LRESULT result = 0; OnTextMessage(message, wParam, lParam, result)) return result;
    switch (message) {
    case WM_SETCURSOR:
        // The low word is the hit-test code. Outside the client area the base view handles the
        // message, which keeps the usual cursors on borders and scroll bars.
        if (LOWORD(lParam) == HTCLIENT && OnSetCursorHere()) return TRUE;
        break;
    case WM_CHAR:
        // Characters count only in text mode with no tool active; otherwise they are swallowed, as
        // 0 is returned either way. The low word of lParam is the repeat count, the high word the
        // key flags.
        if (IsTextMode() && doc && !GetCurrOperator())
            doc->m_drawBook.OnChar(this, &m_DrawOutput, UINT(wParam), UINT(LOWORD(lParam)),
                                   UINT(HIWORD(lParam)), m_nCurrPage, 1);
        return 0;
    // For both caret messages lParam points to a double in page units, which must stay valid until
    // the call returns.
    case WM_CREATEHORZCARET:
        // A caret one pixel wide and as high as the text.
        if (lParam) CreateSolidCaret(1, PixelsOf(*reinterpret_cast<const double*>(lParam)));
        return 1;
    // The lying caret: as wide as the given size and one pixel high.
    case WM_CREATEVERTCARET:
        if (lParam) CreateSolidCaret(PixelsOf(*reinterpret_cast<const double*>(lParam)), 1);
        return 1;
    case WM_SETCARETPOS:
        if (lParam) {
            // The position arrives in page coordinates and is converted at the current scale and
            // scroll position.
            const CPoint p = m_DrawOutput.PPtoCP(*reinterpret_cast<const CDPoint*>(lParam));
            ::SetCaretPos(p.x, p.y);
            // A newly created caret is hidden until it is shown.
            ShowCaret();
        }
        return 1;
    case WM_SELECTCHANGED:
        if (doc) {
            // Characters still waiting go into the text before the layers are rebuilt.
            if (wParam == 2)
                if (CTextSet* text = doc->m_drawBook.GetTextSet())
                    text->ProcessIdle(this, &m_DrawOutput, m_nCurrPage);
            // Only wParam 2 rebuilds the unselected layer as well; for other values the selected
            // layer is enough.
            if (wParam == 2) PrepareUnSlctBmp(nullptr);
            PrepareSlctBmp();
            CClientDC dc(this);
            Redraw(&dc);
        }
        return 1;
    // Library drops from the graph-library browser.
    case 0x411:
    case 0x412:
    case 0x413:
        return OnLibraryDrop(message, wParam, lParam);
    // Tools acting on the drawing (drawingtools.cpp).
    case WM_SELECTIONTRANSFORMED:
        return OnSelectionTransformed(wParam, lParam);
    case WM_RECTEDITDONE:
        OnRectEditDone(int(wParam));
        return 0;
    case WM_GETFONTINFO:
        // The text settings are the main window's.
        if (CWnd* main = AfxGetMainWnd(); main && main != this)
            return main->SendMessage(message, wParam, lParam);
        // Reached when there is no main window or this view is the main window itself, where
        // forwarding would send the message back here without end.
        return 0;
    default:
        break;
    }
    return CEditShowView::WindowProc(message, wParam, lParam);
}

void CQuorel6View::OnMouseMove(UINT flags, CDPoint point) {
    CQuorel6Doc* doc = GetQuorel6Doc();
    // Text mode gets the mouse only while no tool is active; returning here keeps the base view
    // from handling the same move twice.
    if (!GetCurrOperator() && IsTextMode() && doc) {
        doc->m_drawBook.OnMouseMove(this, &m_DrawOutput, flags, point, m_nCurrPage, 1);
        return;
    }
    CEditShowView::OnMouseMove(flags, point);
}

void CQuorel6View::OnLButtonUp(UINT flags, CDPoint point) {
    CQuorel6Doc* doc = GetQuorel6Doc();
    // The same test as in OnMouseMove, so the moves and the release of one drag reach the same
    // receiver while tool and mode stay unchanged.
    if (!GetCurrOperator() && IsTextMode() && doc) {
        doc->m_drawBook.OnLButtonUp(this, &m_DrawOutput, flags, point, m_nCurrPage, 1);
        return;
    }
    CEditShowView::OnLButtonUp(flags, point);
}

void CQuorel6View::OnKeyDown(UINT ch, UINT flags) {
    CQuorel6Doc* doc = GetQuorel6Doc();
    if (!GetCurrOperator() && doc) {
        // Tested before VK_DELETE, so that in text mode the Delete key goes to the text and does
        // not remove the selected elements.
        if (IsTextMode()) {
            doc->m_drawBook.OnKeyDown(this, &m_DrawOutput, ch, 1, flags, m_nCurrPage, 1);
            return;
        }
        if (ch == VK_DELETE) {
            OnEditClear();
            return;
        }
    }
    CEditShowView::OnKeyDown(ch, flags);
}

// ---- Edit menu --------------------------------------------------------------------------------

void CQuorel6View::OnEditUndo() {
    // While a knot or open ring is being edited, undo steps back within that tool and leaves the
    // document's journal alone.
    if (auto* ed = dynamic_cast<CKnotEditOperator*>(GetCurrOperator())) {
        ed->DoUndo();
        return;
    }
    if (auto* ed = dynamic_cast<COpenRingEditOperator*>(GetCurrOperator())) {
        ed->DoUndo();
        return;
    }
    CQuorel6Doc* doc = GetQuorel6Doc();
    // Checked here as well as in the menu update, so that an empty journal does not mark the
    // document as modified.
    if (!doc || !doc->m_undoRedo.CanBeUndo()) return;
    doc->m_undoRedo.DoUndo();
    // Set even when the undo returns to the state last saved.
    doc->SetModifiedFlag(TRUE);
    Rebuild();
}

void CQuorel6View::OnEditRedo() {
    // The same order of receivers as in OnEditUndo, so undo and redo always act on the same
    // history.
    if (auto* ed = dynamic_cast<CKnotEditOperator*>(GetCurrOperator())) {
        ed->DoRedo();
        return;
    }
    if (auto* ed = dynamic_cast<COpenRingEditOperator*>(GetCurrOperator())) {
        ed->DoRedo();
        return;
    }
    CQuorel6Doc* doc = GetQuorel6Doc();
    if (!doc || !doc->m_undoRedo.CanBeRedo()) return;
    doc->m_undoRedo.DoRedo();
    doc->SetModifiedFlag(TRUE);
    Rebuild();
}

void CQuorel6View::OnEditCut() {
    CQuorel6Doc* doc = GetQuorel6Doc();
    quorel6::CToolHost* host = FindToolHost();
    if (!doc || !host) return;
    // ClipboardDrawing() gives the host's own pointer by reference, so the cut replaces the
    // drawing that the host holds.
    if (quorel6::CutSelection(*doc, host->ClipboardDrawing(), Place())) Rebuild();
}

void CQuorel6View::OnEditCopy() {
    CQuorel6Doc* doc = GetQuorel6Doc();
    quorel6::CToolHost* host = FindToolHost();
    if (!doc || !host) return;
    if (IsTextMode()) {
        // The selected characters go on the clipboard as text.
        if (CTextSet* text = doc->m_drawBook.GetTextSet()) {
            // Made only when there is none yet; an existing clipboard drawing is reused, whereas
            // CopySelection starts a new one.
            if (!host->ClipboardDrawing()) host->ClipboardDrawing() = std::make_unique<CDrawBook>();
            text->CopySelWordTo(host->ClipboardDrawing()->AddTextSet());
        }
        return;
    }
    quorel6::CopySelection(doc->m_drawBook, host->ClipboardDrawing(), m_nCurrPage);
}

void CQuorel6View::OnEditPaste() {
    CQuorel6Doc* doc = GetQuorel6Doc();
    quorel6::CToolHost* host = FindToolHost();
    if (!doc || !host) return;
    // The pointer is null before the first copy; PasteElements then returns 0 and nothing is
    // rebuilt.
    if (quorel6::PasteElements(*doc, host->ClipboardDrawing().get(), Place())) Rebuild();
}

// Also called for the Delete key outside text mode.
void CQuorel6View::OnEditClear() {
    CQuorel6Doc* doc = GetQuorel6Doc();
    if (!doc) return;
    if (quorel6::DeleteSelection(*doc, Place())) Rebuild();
}

void CQuorel6View::OnEditSelectAll() {
    CQuorel6Doc* doc = GetQuorel6Doc();
    if (!doc) return;
    quorel6::SelectAll(doc->m_drawBook, m_nCurrPage);
    // Both layers are needed, since newly selected elements move from the unselected bitmap to the
    // selected one.
    Rebuild();
}

void CQuorel6View::OnEditQuickInput() {
    CQuorel6Doc* doc = GetQuorel6Doc();
    if (!doc) return;
    // Settled before the dialog opens: a block number means that its text is edited, -1 that a new
    // block is made.
    const int block = quorel6::FirstSelectedTextBlock(doc->m_drawBook);
    CDlgQuickInput dlg(this);
    // GetTextSet needs no test here, because a block number is returned only when the text set
    // exists.
    if (block >= 0) doc->m_drawBook.GetTextSet()->GetTextPara(block, dlg.m_strText);
    // Empty text counts as a cancel, so an existing block cannot be emptied this way.
    if (dlg.DoModal() != IDOK || dlg.m_strText.IsEmpty()) return;
    if (block >= 0) {
        if (quorel6::ReplaceBlockText(*doc, this, block, dlg.m_strText, Place())) Rebuild();
    } else if (CWnd* main = AfxGetMainWnd()) {
        // The pointer refers to the local dialog's string. SendMessage returns only after the
        // handler has finished, so the string is still alive; a posted message would find it gone.
        main->SendMessage(WM_ADDTEXTBLOCK, 0, reinterpret_cast<LPARAM>(&dlg.m_strText));
    }
}

int CQuorel6View::AddTextBlock(const CString& text, const EDITINFO& settings) {
    CQuorel6Doc* doc = GetQuorel6Doc();
    if (!doc) return -1;
    CDRect page = doc->m_PageRect;
    page.NormalizeRect();
    // Where a click of the text mode at the page's top-left corner would put it, moved into the
    // window when that corner is scrolled out of sight.
    CDPoint at = page.TopLeft();
    // Without a window there is no visible area to consider, and the page corner stands.
    if (m_hWnd) {
        CRect client;
        GetClientRect(&client);
        CDRect shown = m_DrawOutput.CPtoPP(client);
        // Normalised so that TopLeft is the corner with the smaller coordinates whichever way the
        // axes run.
        shown.NormalizeRect();
        CDRect both;
        // With a page from (0, 0) to (210, 297), a window showing (50, 100) to (150, 200) gives
        // (50, 100), and one showing (-20, -10) to (100, 80) gives (0, 0). If no part of the page
        // is visible, the window's own corner is used.
        at = both.IntersectRect(shown, page) ? both.TopLeft() : shown.TopLeft();
    }
    // The qualified name selects the free function; the plain name would mean this method.
    const int element = quorel6::AddTextBlock(*doc, text, settings, at, page, Place());
    if (element >= 0) Rebuild();
    return element;
}

// Asks the same receivers in the same order as OnEditUndo, so the menu shows whether that command
// would find a step.
void CQuorel6View::OnUpdateEditUndo(CCmdUI* pCmdUI) {
    if (auto* ed = dynamic_cast<CKnotEditOperator*>(GetCurrOperator())) {
        pCmdUI->Enable(ed->CanBeUndo());
        return;
    }
    if (auto* ed = dynamic_cast<COpenRingEditOperator*>(GetCurrOperator())) {
        pCmdUI->Enable(ed->CanBeUndo());
        return;
    }
    CQuorel6Doc* doc = GetQuorel6Doc();
    pCmdUI->Enable(doc && doc->m_undoRedo.CanBeUndo());
}

void CQuorel6View::OnUpdateEditRedo(CCmdUI* pCmdUI) {
    if (auto* ed = dynamic_cast<CKnotEditOperator*>(GetCurrOperator())) {
        pCmdUI->Enable(ed->CanBeRedo());
        return;
    }
    if (auto* ed = dynamic_cast<COpenRingEditOperator*>(GetCurrOperator())) {
        pCmdUI->Enable(ed->CanBeRedo());
        return;
    }
    CQuorel6Doc* doc = GetQuorel6Doc();
    pCmdUI->Enable(doc && doc->m_undoRedo.CanBeRedo());
}

void CQuorel6View::OnUpdateEditSelection(CCmdUI* pCmdUI) {
    CQuorel6Doc* doc = GetQuorel6Doc();
    // In text mode the commands stay enabled without checking whether characters are selected;
    // otherwise an element must be selected.
    pCmdUI->Enable(doc && (IsTextMode() || doc->m_drawBook.GetSelEleNumbers() > 0));
}

void CQuorel6View::OnUpdateEditPaste(CCmdUI* pCmdUI) {
    quorel6::CToolHost* host = FindToolHost();
    // Tests only that a clipboard drawing exists. It may hold no elements, in which case
    // PasteElements returns 0.
    pCmdUI->Enable(host && host->ClipboardDrawing() != nullptr);
}
