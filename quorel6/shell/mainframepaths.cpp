// The main frame's open-path and tool-path editors: the open-path form of the node-edit tool
// with its band commands, and the tool-path editor of the first selected element's engraving
// records.
#include <memory>

#include "commonui/view/gravepathedit.h"
#include "commonui/view/openringedit.h"
#include "commonui/view/showview.h"
#include "commonui/view/singleeledoc.h"
#include "drawbook/output/gravedata.h"
#include "drawbook/output/gravemanager.h"
#include "quorel6/shell/mainframe.h"
#include "quorel6/shell/resource.h"

namespace {

// Gives null when there is no current tool or it is of another kind, so the handlers below also
// use it to test whether open-path editing is running.
COpenRingEditOperator* OpenRingEditor(quorel6::CToolBox& tools) {
    return dynamic_cast<COpenRingEditOperator*>(tools.Current());
}

// The tool-path editor orienting its written-back records through the engraving manager of
// its document.
class CDocGravePathEdit : public CGravePathEditOperator, public CGravePathOrient {
public:
    // The object registers itself as its own orient callback, so the callback lives exactly as
    // long as the editor that calls it.
    CDocGravePathEdit(CShowView* view, CSingleEleDoc* doc) : CGravePathEditOperator(view, doc, ID_KNOT_EDIT) {
        SetOrient(this);
    }
    // Passes record and mode on unchanged; without a document the record keeps its direction.
    void ReverseGraveData(tagGRAVEDATA* data, int mode) override {
        if (m_pDoc) m_pDoc->m_drawBook.GetGraveManager().ReverseGraveData(data, mode);
    }
};

} // namespace

// Falls back to 0.01 while the bar has no window, so a split width can be had before the bar is
// created.
double CMainFrame::OpenRingSplitWidth() const {
    return m_wndOpenPathEditBar.m_hWnd ? m_wndOpenPathEditBar.GetSplitDist() : 0.01;
}

double CMainFrame::PathSplitDistance() const {
    return m_wndGravePathEditBar.m_hWnd ? m_wndGravePathEditBar.GetSplitDist() : 0.01;
}

void CMainFrame::OnOpenRingEdit() {
    auto* view = dynamic_cast<CShowView*>(GetActiveDrawView());
    auto* doc = view ? dynamic_cast<CSingleEleDoc*>(view->GetDocument()) : nullptr;
    if (!view || !doc || doc->m_drawBook.GetSelEleNumbers() == 0) return;
    // The tool in place ends first, so that its own journal step closes before the editor's opens.
    m_Tools.SelectMode();
    // BeginOpenRingEdit returns a raw pointer; wrapping it at once hands ownership to the toolbox.
    m_Tools.Adopt(std::unique_ptr<COperator>(BeginOpenRingEdit(view, doc)));
    if (m_wndOpenPathBar.m_hWnd && !m_wndOpenPathBar.IsWindowVisible())
        ShowControlBar(&m_wndOpenPathBar, TRUE, FALSE);
    if (m_wndOpenPathEditBar.m_hWnd && !m_wndOpenPathEditBar.IsWindowVisible())
        ShowControlBar(&m_wndOpenPathEditBar, TRUE, FALSE);
    view->Invalidate(FALSE);
}

void CMainFrame::OnUpdateOpenRingEdit(CCmdUI* pCmdUI) {
    const CDrawBook* book = ActiveDrawing();
    // A running editor keeps the command enabled even when nothing is selected.
    pCmdUI->Enable(book && (book->GetSelEleNumbers() > 0 || OpenRingEditor(m_Tools)));
    pCmdUI->SetCheck(OpenRingEditor(m_Tools) != nullptr);
}

void CMainFrame::OnOpenRingCommand(UINT id) {
    COpenRingEditOperator* ed = OpenRingEditor(m_Tools);
    if (!ed) return;
    switch (id) {
    case ID_OPENRING_HORZ:
    case ID_OPENRING_VERT:
    case ID_OPENRING_FREE:
        // The bar's width is read afresh at each mode change, so the mode starts with the value
        // now shown there.
        ed->SetSplitWidth(OpenRingSplitWidth());
        // Relies on consecutive command IDs: ID_OPENRING_HORZ itself gives mode 1, an ID two above
        // it gives 3. OnUpdateOpenRingCommand repeats this sum and must change with it.
        ed->SetCurrOperatorID(id - ID_OPENRING_HORZ + 1);
        break;
    case ID_OPENRING_WIDTH:
        // A new width alone leaves the current mode as it is.
        ed->ResetSplitWidth(OpenRingSplitWidth());
        break;
    case ID_OPENRING_OPEN:
        ed->OpenRing();
        break;
    case ID_OPENRING_SELECT:
        ed->SetCurrOperatorID(4);
        break;
    default:
        break;
    }
}

void CMainFrame::OnUpdateOpenRingCommand(CCmdUI* pCmdUI) {
    COpenRingEditOperator* ed = OpenRingEditor(m_Tools);
    pCmdUI->Enable(ed != nullptr);
    // Zero marks commands that have no mode, such as width and open, which therefore never show a
    // check.
    UINT mode = 0;
    switch (pCmdUI->m_nID) {
    case ID_OPENRING_HORZ:
    case ID_OPENRING_VERT:
    case ID_OPENRING_FREE:
        mode = pCmdUI->m_nID - ID_OPENRING_HORZ + 1;
        break;
    case ID_OPENRING_SELECT:
        mode = 4;
        break;
    default:
        break;
    }
    pCmdUI->SetCheck(ed && mode != 0 && ed->GetCurrOperatorID() == mode);
}

void CMainFrame::OnGravePathEdit() {
    auto* view = dynamic_cast<CShowView*>(GetActiveDrawView());
    auto* doc = view ? dynamic_cast<CSingleEleDoc*>(view->GetDocument()) : nullptr;
    if (!view || !doc) return;
    CDrawBook& book = doc->m_drawBook;
    if (book.GetSelEleNumbers() == 0) return;
    m_Tools.SelectMode();
    const int id = book.GetSelEleID(0);
    CArray<tagGRAVEDATA*, tagGRAVEDATA*> all, records;
    book.GetGraveManager().GetGraveData(id, all);
    // Records of type 6 are left out. Only pointers are copied, so both arrays refer to the same
    // records; if none remain, the editor still starts, with an empty list.
    for (INT_PTR i = 0; i < all.GetSize(); ++i)
        if (all[i]->nGraveType != 6) records.Add(all[i]);
    // The selection may be cleared only now, because the element's ID was taken from it above.
    book.ClearSelElements();
    doc->UpdateAllViews(nullptr, 2, nullptr);
    auto editor = std::make_unique<CDocGravePathEdit>(view, doc);
    // Records and callback must be set before Adopt, since the move leaves this pointer null.
    editor->SetInitGravePathData(records);
    editor->SetAsk(KnotAsk());
    m_Tools.Adopt(std::move(editor));
    if (m_wndNodeBar.m_hWnd && !m_wndNodeBar.IsWindowVisible()) ShowControlBar(&m_wndNodeBar, TRUE, FALSE);
    if (m_wndGravePathEditBar.m_hWnd && !m_wndGravePathEditBar.IsWindowVisible())
        ShowControlBar(&m_wndGravePathEditBar, TRUE, FALSE);
    view->Invalidate(FALSE);
}

void CMainFrame::OnUpdateGravePathEdit(CCmdUI* pCmdUI) {
    const CDrawBook* book = ActiveDrawing();
    // Enabling follows the selection alone, which OnGravePathEdit clears, while the check follows
    // the current tool; the two can differ.
    pCmdUI->Enable(book && book->GetSelEleNumbers() > 0);
    pCmdUI->SetCheck(dynamic_cast<CGravePathEditOperator*>(m_Tools.Current()) != nullptr);
}
