// The main frame's commands of the settings and copy dialogs: the system settings (autosave,
// units, language), the split-line grid over the page and the multiple copy of the selection
// in a grid, and splitting the cells or changing a kind of line of the table being edited, each
// after its dialog; Cancel changes nothing.
#include <vector>

#include "commonui/dialogs/copydialogs.h"
#include "commonui/dialogs/settingsdialogs.h"
#include "commonui/dialogs/splitdialogs.h"
#include "commonui/dialogs/splitlines.h"
#include "commonui/dialogs/tabledialogs.h"
#include "commonui/output/dlgprogress.h"
#include "commonui/view/showview.h"
#include "commonui/view/singleeledoc.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/tableset.h"
#include "ringcore/model/strokeoutline.h"
#include "quorel6/shell/mainframe.h"
#include "quorel6/shell/resource.h"

namespace {

// View and document are either both set or both null, so callers test doc alone. Neither is owned.
struct Drawing {
    CShowView* view = nullptr;
    CSingleEleDoc* doc = nullptr;
};

Drawing DrawingOf(CMainFrame& frame) {
    Drawing d;
    d.view = dynamic_cast<CShowView*>(frame.GetActiveDrawView());
    d.doc = d.view ? dynamic_cast<CSingleEleDoc*>(d.view->GetDocument()) : nullptr;
    // A view without a fitting document is dropped too, which keeps the pair whole.
    if (!d.doc) d.view = nullptr;
    return d;
}

// Both bitmaps are prepared again before the window is invalidated, so the paint that follows
// finds them up to date.
void Redraw(CShowView& view) {
    view.PrepareUnSlctBmp(nullptr);
    view.PrepareSlctBmp();
    view.Invalidate(FALSE);
}

} // namespace

// The dialog edits copies of the autosave values; the frame's members change only after OK.
void CMainFrame::OnSystemSettings() {
    CDlgAutoSave dlg(this);
    dlg.m_bAutoSave = m_bAutoSave;
    dlg.m_nMinutes = m_nAutoSaveMinutes;
    if (dlg.DoModal() != IDOK) return;
    m_bAutoSave = dlg.m_bAutoSave;
    m_nAutoSaveMinutes = dlg.m_nMinutes;
}

// Draws the grid as ordinary line elements on the current page, all in one undo step. The new
// lines replace the former selection.
void CMainFrame::OnSplitLines() {
    const Drawing d = DrawingOf(*this);
    if (!d.doc) return;
    CDlgSplitLine dlg(this);
    if (dlg.DoModal() == IDCANCEL) return;
    CDrawBook& book = d.doc->m_drawBook;
    CGraphSet* graphs = book.GetGraphSet();
    if (!graphs) return;
    const CDRect page = d.doc->m_PageRect;
    const int pageNo = d.view->GetCurrPage();
    tagELEATTRIBUTE attr = d.view->GetCurEleAttribute();
    // attr is a copy, so the zero width applies to these lines and leaves the view's current
    // attributes alone.
    attr.lineWidth = 0;
    // The values are matched by position: count, two distances, then three flags. They must follow
    // the member order of SplitLineGroup, here and for the vertical group.
    SplitLineGroup horz{dlg.m_nHorz,  dlg.m_dHorz1,     dlg.m_dHorz2,
                        dlg.m_bHorz2, dlg.m_bHorzStart, dlg.m_bHorzEnd};
    SplitLineGroup vert{dlg.m_nVert,  dlg.m_dVert1,     dlg.m_dVert2,
                        dlg.m_bVert2, dlg.m_bVertStart, dlg.m_bVertEnd};
    book.ClearSelElements();
    CDPoint origin = d.view->GetClientOrg();
    d.doc->m_undoRedo.StartANewUndo(origin, d.view->GetScale());
    int drawn = 0;
    // A line is made in two stages, first in the graph set and then as an element of the book. If
    // the second fails, the graph is removed again so that none is left without an element. A
    // failed line is skipped and the rest still drawn; only finished ones are recorded for undo,
    // selected and counted.
    auto line = [&](CDPoint a, CDPoint b) {
        const int index = graphs->AddLine(pageNo, a, b, &attr);
        if (index < 0) return;
        const int id = book.AddAnEle(book.GetGraphSetIndex(), index, pageNo);
        if (id < 0) {
            graphs->RemoveEle(index);
            return;
        }
        d.doc->m_undoRedo.AddUndo(1, 0, id, pageNo);
        book.AppendNewSelEleID(id);
        ++drawn;
    };
    // Positions are measured from the page's edge, not from zero. With top 10 and bottom 210 the
    // group is laid out over 200, and a position of 50 gives a line at y = 60 across the full
    // width.
    if (dlg.m_bHorz)
        for (double y : SplitLinePositions(horz, page.bottom - page.top))
            line(CDPoint(page.left, page.top + y), CDPoint(page.right, page.top + y));
    if (dlg.m_bVert)
        for (double x : SplitLinePositions(vert, page.right - page.left))
            line(CDPoint(page.left + x, page.top), CDPoint(page.left + x, page.bottom));
    d.doc->m_undoRedo.EndANewUndo();
    if (drawn) d.doc->SetModifiedFlag(TRUE);
    // Needed even when no line was drawn, because the old selection has been cleared.
    Redraw(*d.view);
}

// Fills a grid of cells with copies of the selection, the selection itself being the first cell.
// With 3 across, 2 down and 2 elements selected, 5 cells are filled and up to 10 copies made, all
// in one undo step.
void CMainFrame::OnMultiCopy() {
    const Drawing d = DrawingOf(*this);
    if (!d.doc || d.doc->m_drawBook.GetSelEleNumbers() == 0) return;
    CDrawBook& book = d.doc->m_drawBook;
    CDlgMultiCopy dlg(this);
    dlg.m_rcArea = d.doc->m_PageRect;
    dlg.m_rcSelection = book.GetAllSlctRectOut();
    if (dlg.DoModal() != IDOK) return;
    const CDRect sel = dlg.m_rcSelection;
    // A step is the selection's size plus the gap: width 30 and gap 5 give 35, so the column with
    // i = 2 is moved by 70.
    const double stepX = sel.Width() + dlg.m_fHGap, stepY = sel.Height() + dlg.m_fVGap;
    CWordArray selected;
    book.GetRealSelEleArray(selected);
    // The ids are gathered before the first copy is made, so the loop goes over the original
    // elements and never over their copies.
    const std::vector<int> ids(selected.GetData(), selected.GetData() + selected.GetSize());
    const int page = d.view->GetCurrPage();
    CDlgProgress progress(this);
    progress.ShowWindow(SW_SHOW);
    CDPoint origin = d.view->GetClientOrg();
    d.doc->m_undoRedo.StartANewUndo(origin, d.view->GetScale());
    int made = 0;
    const int across = dlg.m_nAcross, down = dlg.m_nDown;
    for (int i = 0; i < across; ++i) {
        // The second argument picks the progress shown, 0 for columns and 1 for rows. With 4
        // across the columns report 0, 25, 50 and 75. A count of zero never reaches the division.
        progress.SendMessage(WM_GETPROGRESS, 0, i * 100 / across);
        for (int j = 0; j < down; ++j) {
            progress.SendMessage(WM_GETPROGRESS, 1, j * 100 / down);
            // The originals already stand in this cell; a copy here would lie exactly on them.
            if (i == 0 && j == 0) continue;
            for (int id : ids) {
                const int copy = book.CopyEleToDest(&book, id, page, 1);
                if (copy < 0) continue;
                book.MoveEle(copy, CDPoint(stepX * i, stepY * j));
                d.doc->m_undoRedo.AddUndo(1, 0, copy, page);
                ++made;
            }
        }
    }
    d.doc->m_undoRedo.EndANewUndo();
    progress.DestroyWindow();
    if (made) d.doc->SetModifiedFlag(TRUE);
    Redraw(*d.view);
}

void CMainFrame::OnUpdateNeedsDrawing(CCmdUI* pCmdUI) {
    pCmdUI->Enable(DrawingOf(*this).doc != nullptr);
}

// ID_TABLE_SPLITCELLS splits cells; any other id routed here opens the line style dialog. When the
// table set reports no change, the document is neither marked as modified nor redrawn.
void CMainFrame::OnTableCells(UINT id) {
    const Drawing d = DrawingOf(*this);
    CTableSet* tables = d.doc ? d.doc->m_drawBook.GetTableSet() : nullptr;
    // Only while a table is being edited; otherwise no dialog opens.
    if (!tables || !tables->IsActive()) return;
    int changed = 0;
    if (id == ID_TABLE_SPLITCELLS) {
        CDlgTableSplit dlg(this);
        if (dlg.DoModal() == IDCANCEL) return;
        changed = tables->SplitCells(dlg.m_nRows, dlg.m_nCols);
    } else {
        CDlgChangeTableLine dlg(this);
        if (dlg.DoModal() == IDCANCEL) return;
        changed = tables->ChangeTableLineStyle(dlg.m_nKind, dlg.m_fLineWidth);
    }
    if (!changed) return;
    d.doc->SetModifiedFlag(TRUE);
    Redraw(*d.view);
}

// Uses the same condition as OnTableCells; keep the two alike, or an enabled command would do
// nothing.
void CMainFrame::OnUpdateTableCells(CCmdUI* pCmdUI) {
    const Drawing d = DrawingOf(*this);
    CTableSet* tables = d.doc ? d.doc->m_drawBook.GetTableSet() : nullptr;
    pCmdUI->Enable(tables && tables->IsActive());
}
