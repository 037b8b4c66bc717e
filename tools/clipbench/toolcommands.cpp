// The main frame's tool, zoom, mode and node-editing commands, and the library commands.
#include "commonui/dialogs/shapedialogs.h"
#include "commonui/dialogs/tukufile.h"
#include "commonui/view/arctools.h"
#include "commonui/view/ellipsetools.h"
#include "commonui/view/knotedit.h"
#include "commonui/view/linetools.h"
#include "commonui/view/polytools.h"
#include "commonui/view/quickarctools.h"
#include "commonui/view/recttools.h"
#include "commonui/view/showview.h"
#include "commonui/view/regpolytools.h"
#include "commonui/view/singleeledoc.h"
#include "commonui/view/threepointtools.h"
#include "commonui/view/zoomtools.h"
#include "drawbook/model/settings.h"
#include "platform/ui/cmdroute.h"
#include "platform/ui/msgbox.h"
#include "ringcore/model/ringarray.h"
#include "tools/clipbench/dialogs.h"
#include "tools/clipbench/mainframe.h"
#include "tools/clipbench/resource.h"

namespace {

// The tool is built with null for its first two constructor arguments; the command id is the one
// real value given here. Code that ends a tool tests m_pView before using it.
template <class T> std::unique_ptr<COperator> Make(UINT id) {
    return std::make_unique<T>(nullptr, nullptr, id);
}

// The template arguments stand in mode order 0 to 3, so swapping two of them swaps what the modes
// build. ID_DRAW_PIE with m_nArcMode 2, for instance, builds CFanCenterOperator. Another mode
// gives null, which OnDrawTool treats as no tool chosen.
template <class ByRect, class Quick, class ByCentre, class By3Points>
std::unique_ptr<COperator> MakeArc(UINT id, int mode) {
    switch (mode) {
    case 0:
        return Make<ByRect>(id);
    case 1:
        return Make<Quick>(id);
    case 2:
        return Make<ByCentre>(id);
    case 3:
        return Make<By3Points>(id);
    default:
        return nullptr;
    }
}

} // namespace

// A zoom tool hides the drawing tool without ending it, so the zoom tool is tested first. The
// frame keeps ownership: the pointer is dead once EndZoomOperator or EndCurrOperator has run, and
// it is null when neither tool exists.
COperator* CMainFrame::GetActiveOperator() const {
    return m_pZoomOperator ? m_pZoomOperator.get() : m_pCurrOperator.get();
}

// Without a drawing tool this returns at once and leaves m_nMode and m_nCurrCommand as they are,
// so a caller that needs them reset has to do that itself.
void CMainFrame::EndCurrOperator() {
    if (!m_pCurrOperator) return;
    // The tool leaves the member before EndOperator runs, so code reached from there finds no
    // current tool and a nested call returns at once instead of ending the same tool twice.
    std::unique_ptr<COperator> gone = std::move(m_pCurrOperator);
    // The view's window may already be destroyed, or no view may be set; the tool is then deleted
    // without EndOperator.
    if (gone->m_pView && ::IsWindow(gone->m_pView->m_hWnd)) gone->EndOperator(1);
    gone.reset();
    m_nMode = 2;
    m_nCurrCommand = 0;
}

// Ends the zoom tool alone; a drawing tool beneath it survives and becomes the active one again.
void CMainFrame::EndZoomOperator() {
    if (m_pZoomOperator) {
        std::unique_ptr<COperator> gone = std::move(m_pZoomOperator);
        if (gone->m_pView && ::IsWindow(gone->m_pView->m_hWnd)) gone->EndOperator(1);
    }
    // This runs even when there was no zoom tool. It gives the command back to the drawing tool,
    // so that its button is checked again, or sets 0. Callers must therefore set their own
    // m_nCurrCommand after this call.
    m_nCurrCommand = m_pCurrOperator ? m_pCurrOperator->GetOperator() : 0;
}

// Both old tools are ended before the new one is chosen, so cancelling a parameter dialog does not
// bring the previous tool back. The new tool is held in a local and reaches m_pCurrOperator after
// the switch; while a dialog is open there is no current tool, though m_nCurrCommand already holds
// the new id.
void CMainFrame::OnDrawTool(UINT id) {
    EndZoomOperator();
    EndCurrOperator();
    m_nCurrCommand = id;
    std::unique_ptr<COperator> tool;
    switch (id) {
    case ID_DRAW_LINE:
        tool = Make<CLineOperator>(id);
        break;
    case ID_DRAW_POLYLINE:
        tool = Make<CPolylineOperator>(id);
        break;
    case ID_DRAW_BEZIER:
        tool = Make<CBezierOperator>(id);
        break;
    case ID_DRAW_RECT:
        tool = Make<CRectOperator>(id);
        break;
    case ID_DRAW_ROUNDRECT:
    case ID_DRAW_REVROUNDRECT:
        // Both commands share one class; the last argument tells them apart, 1 for
        // ID_DRAW_ROUNDRECT and 0 for ID_DRAW_REVROUNDRECT.
        tool = std::make_unique<CRoundRectOperator>(nullptr, nullptr, id, id == ID_DRAW_ROUNDRECT ? 1 : 0);
        break;
    case ID_DRAW_ELLIPSE:
        // A mode outside 0 to 2 matches none of the three tests and leaves the tool null.
        if (m_nEllipseMode == 0) tool = Make<CEllipseOperator>(id);
        if (m_nEllipseMode == 1) tool = Make<CEllpCenterOperator>(id);
        if (m_nEllipseMode == 2) tool = Make<CEllp3PtOperator>(id);
        break;
    case ID_DRAW_ARC:
        tool =
            MakeArc<CArcOperator, CArcQuickRectOperator, CArcCenterOperator, CArc3PtOperator>(id, m_nArcMode);
        break;
    case ID_DRAW_PIE:
        tool = MakeArc<CFanShapeOperator, CFanQuickRectOperator, CFanCenterOperator, CFan3PtOperator>(
            id, m_nArcMode);
        break;
    case ID_DRAW_CHORD:
        tool = MakeArc<CBowShapeOperator, CBowQuickRectOperator, CBowCenterOperator, CBow3PtOperator>(
            id, m_nArcMode);
        break;
    case ID_DRAW_POLYGON:
        tool = Make<CArbtrPolygonOperator>(id);
        break;
    case ID_DRAW_REGPOLYGON: {
        CDlgRegPolyPara dlg;
        if (dlg.DoModal() == IDOK) {
            auto t = std::make_unique<CRegPolygonOperator>(nullptr, nullptr, id);
            t->SetEdgeNumber(int(dlg.m_nEdges));
            // Radius and angle are passed on when their flags are set; otherwise the tool keeps
            // the values it was constructed with. The star below follows the same rule for its two
            // radii and its angle.
            if (dlg.m_bRadius) t->SetRadius(dlg.m_fRadius);
            if (dlg.m_bAngle) t->SetStartAngle(dlg.m_dAngle);
            tool = std::move(t);
        }
        break;
    }
    case ID_DRAW_STAR: {
        CDlgStarpara dlg;
        if (dlg.DoModal() == IDOK) {
            auto t = std::make_unique<CStarOperator>(nullptr, nullptr, id);
            t->SetEdgeNumber(int(dlg.m_nPoints));
            if (dlg.m_bOuter) t->SetRadius(dlg.m_fOuter);
            if (dlg.m_bInner) t->SetInnerRadius(dlg.m_fInner);
            if (dlg.m_bAngle) t->SetStartAngle(dlg.m_dAngle);
            tool = std::move(t);
        }
        break;
    }
    case ID_DRAW_LINEARC: {
        auto t = std::make_unique<CLineArcOperator>(nullptr, nullptr, id);
        t->m_DrawStyle = -1;
        t->m_CloseFlag = 0;
        tool = std::move(t);
        break;
    }
    default:
        break;
    }
    m_pCurrOperator = std::move(tool);
    // Covers a cancelled dialog, an unknown mode and an unknown id: the command set at the top is
    // withdrawn, so no button stays checked without a tool.
    if (!m_pCurrOperator) m_nCurrCommand = 0;
}

void CMainFrame::OnUpdateDrawTool(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_nCurrCommand == pCmdUI->m_nID);
}

// Replaces the zoom tool and leaves m_pCurrOperator alone, so a drawing tool can be resumed after
// zooming. An id without a case of its own gets the move tool.
void CMainFrame::OnZoomTool(UINT id) {
    EndZoomOperator();
    m_nCurrCommand = id;
    switch (id) {
    case ID_ZOOM_OUT2:
        m_pZoomOperator = Make<CZoomOut2Operator>(id);
        break;
    case ID_ZOOM_IN2:
        m_pZoomOperator = Make<CZoomIn2Operator>(id);
        break;
    case ID_ZOOM_RECT:
        m_pZoomOperator = Make<CZoomRectOperator>(id);
        break;
    default:
        m_pZoomOperator = Make<CZoomMoveOperator>(id);
        break;
    }
}

void CMainFrame::OnSelectMode() {
    EndZoomOperator();
    EndCurrOperator();
    m_nCurrCommand = 0;
    // Needed although EndCurrOperator also sets mode 2: with no drawing tool it returns early, and
    // mode 3 would otherwise remain.
    m_nMode = 2;
    // The bar may have no window yet, and ShowControlBar needs one.
    if (m_wndNodeBar.m_hWnd) ShowControlBar(&m_wndNodeBar, FALSE, FALSE);
}

void CMainFrame::OnUpdateSelectMode(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(!GetActiveOperator() && m_nMode == 2);
}

void CMainFrame::OnNodeEditMode() {
    EndZoomOperator();
    EndCurrOperator();
    m_nCurrCommand = 0;
    m_nMode = m_nMode == 3 ? 2 : 3;
    if (m_nMode == 3) {
        CView* view = GetActiveDocView();
        // SendMessage waits for the view's answer, and m_nMode is already 3 while the view handles
        // it. Any answer but 1, or no active view (0), puts the mode back to 2 before the bar is
        // shown or hidden.
        const LRESULT started = view ? view->SendMessage(WM_EDITSELNODES, 0, 0) : 0;
        if (started != 1) m_nMode = 2;
    }
    if (m_wndNodeBar.m_hWnd) ShowControlBar(&m_wndNodeBar, m_nMode == 3, FALSE);
}

void CMainFrame::OnUpdateNodeEditMode(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_nMode == 3);
}

// Acts when the node-editing command is current and the drawing tool really is a
// CKnotEditOperator. While a zoom tool is active m_nCurrCommand holds the zoom id, so knot
// commands are ignored although the editor still exists beneath.
void CMainFrame::OnKnotCommand(UINT id) {
    auto* knot = m_nCurrCommand == ID_MODE_NODEEDIT ? dynamic_cast<CKnotEditOperator*>(m_pCurrOperator.get())
                                                    : nullptr;
    if (!knot) return;
    // The id is recorded before the switch, so the editor also learns of a command that has no
    // case below.
    knot->SetCurrOperatorID(id);
    switch (id) {
    case ID_KNOT_ADD:
        knot->AddKnot();
        break;
    case ID_KNOT_DELETE:
        knot->DeleteKnot();
        break;
    case ID_KNOT_JOIN:
        knot->Join();
        break;
    case ID_KNOT_SPLIT:
        knot->Split();
        break;
    case ID_KNOT_JOINBYLINE:
        knot->JoinByAddLine();
        break;
    case ID_KNOT_TOLINE:
        knot->ChangeToLine();
        break;
    case ID_KNOT_TOCURVE:
        knot->ChangeToCurve();
        break;
    case ID_KNOT_SMOOTH:
        // The three knot kinds share one setter: 1 for smooth, 0 for sharp, 2 for symmetric.
        knot->SetSmoothStatus(1);
        break;
    case ID_KNOT_SHARP:
        knot->SetSmoothStatus(0);
        break;
    case ID_KNOT_SYMMETRY:
        knot->SetSmoothStatus(2);
        break;
    case ID_KNOT_HVLINE:
        knot->ChangeToHVLine();
        break;
    case ID_KNOT_ROUNDANGLE:
        knot->RoundAngle();
        break;
    case ID_KNOT_ACUTEANGLE:
        knot->AcuteAngle();
        break;
    case ID_KNOT_ALIGN:
        knot->Align();
        break;
    default: // 33161: the command id only
        break;
    }
}

// Uses the same test as OnKnotCommand, so a button is grey whenever its command would be ignored.
// Change both together.
void CMainFrame::OnUpdateKnotCommand(CCmdUI* pCmdUI) {
    auto* knot = m_nCurrCommand == ID_MODE_NODEEDIT ? dynamic_cast<CKnotEditOperator*>(m_pCurrOperator.get())
                                                    : nullptr;
    if (!knot) {
        pCmdUI->Enable(FALSE);
        return;
    }
    int on = 0;
    switch (pCmdUI->m_nID) {
    case ID_KNOT_ADD:
        on = knot->CanbeAddKnot();
        break;
    case ID_KNOT_DELETE:
        on = knot->CanbeDeleteKnot();
        break;
    case ID_KNOT_JOIN:
        on = knot->CanbeJoin();
        break;
    case ID_KNOT_SPLIT:
        on = knot->CanbeSplit();
        break;
    case ID_KNOT_JOINBYLINE:
        on = knot->CanbeJoinByAddLine();
        break;
    case ID_KNOT_TOLINE:
    // Some commands share a condition: ID_KNOT_ACUTEANGLE is enabled like ID_KNOT_TOLINE, and
    // ID_KNOT_HVLINE and ID_KNOT_ROUNDANGLE like ID_KNOT_TOCURVE.
    case ID_KNOT_ACUTEANGLE:
        on = knot->CanbeLine();
        break;
    case ID_KNOT_TOCURVE:
    case ID_KNOT_HVLINE:
    case ID_KNOT_ROUNDANGLE:
        on = knot->CanbeCurve();
        break;
    case ID_KNOT_SMOOTH:
        on = knot->CanbeSmooth();
        break;
    case ID_KNOT_SHARP:
        on = knot->CanbeSharp();
        break;
    case ID_KNOT_SYMMETRY:
        on = knot->CanbeSymmetry();
        break;
    case ID_KNOT_ALIGN:
        on = knot->CanbeAlign();
        break;
    default:
        on = 1;
        break;
    }
    pCmdUI->Enable(on != 0);
}

// Works from checks to disk to screen: label and file name must both be new, then the library file
// is made, then the index is written, and last the library bar is updated. Each failure shows a
// message and returns, so the bar gains no entry that the index lacks.
void CMainFrame::OnNewVolume() {
    CDlgNewVolume dlg(this);
    if (dlg.DoModal() != IDOK) return;
    CStringArray titles, files;
    CString folder;
    GetTuKuTitlePathName(titles, files, folder, 1);
    for (INT_PTR k = 0; k < titles.GetSize(); ++k)
        if (titles[k] == dlg.m_strLabel) {
            CString text;
            text.LoadString(IDS_VOLUME_EXISTS);
            AfxMessageBox(text, MB_OK | MB_ICONERROR);
            return;
        }
    for (INT_PTR k = 0; k < files.GetSize(); ++k)
        if (files[k] == dlg.m_strFile) {
            CString text;
            text.LoadString(IDS_VOLUMEFILE_EXISTS);
            AfxMessageBox(text, MB_OK | MB_ICONERROR);
            return;
        }
    // The volume's library file is made now (an empty library), so that the index keeps the
    // entry the next time it is read.
    CString library;
    CombinePathFileName(library, folder, dlg.m_strFile);
    tagTUKUHEAD head{};
    if (!ReadTukuHead(head, library)) {
        CString text;
        text.Format("The library file \"%s\" cannot be created; no volume was added.", library.GetString());
        AfxMessageBox(text, MB_OK | MB_ICONERROR);
        return;
    }
    // The two arrays run in parallel, entry k of each describing the same volume, so they must
    // grow together.
    titles.Add(dlg.m_strLabel);
    files.Add(dlg.m_strFile);
    if (!ReWritetTuKuTitlePathName(titles, files, folder)) {
        CString text;
        text.Format("The library index in \"%s\" cannot be written; no volume was added.",
                    folder.GetString());
        AfxMessageBox(text, MB_OK | MB_ICONERROR);
        return;
    }
    // The bar holds its own pair of arrays, which need the same additions before FillCombo
    // rebuilds the list.
    m_wndLibraryBar.m_arrTitles.Add(dlg.m_strLabel);
    m_wndLibraryBar.m_arrFiles.Add(dlg.m_strFile);
    m_wndLibraryBar.FillCombo();
}

void CMainFrame::OnLibraryNoEffect(UINT id) {
    if (id > ID_LIBRARY_CHANGE) return;
    CView* view = GetActiveDocView();
    // The cast gives null for a document of another type, and also when the view has no document.
    auto* doc = view ? dynamic_cast<CSingleEleDoc*>(view->GetDocument()) : nullptr;
    if (!doc) return;
    CRingArray rings;
    CDRect page = doc->m_PageRect;
    doc->m_drawBook.GetAllPureGraphRing(rings, page, 0);
}
