// The graph library's commands of the drawing view.
#include "commonui/dialogs/tukufile.h"
#include "commonui/dialogs/userlibdlgs.h"
#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/settings.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/winapp.h"
#include "quorel6/shell/graphlibmessages.h"
#include "quorel6/shell/quorel6doc.h"
#include "quorel6/view/legenddialogs.h"
#include "quorel6/view/quorel6view.h"
#include "ringcore/model/ringarray.h"

namespace {

// The rings of the first selected element; false without a selection.
bool FirstSelected(CDrawBook& book, CRingArray& rings) {
    CWordArray ids;
    book.GetRealSelEleArray(ids);
    // Without a selection rings is left untouched.
    if (ids.GetSize() == 0) return false;
    book.GetRealGraphRing(rings, ids[0]);
    return true;
}

} // namespace

void CQuorel6View::OnAddToUserLib() {
    CQuorel6Doc* doc = GetQuorel6Doc();
    if (!doc) return;
    CRingArray rings;
    if (!FirstSelected(doc->m_drawBook, rings)) return;
    CStringArray values, keys;
    GetININameString("USER DEF MAPLIB", values, keys);
    // Each key other than PATH counts as one library: keys PATH, A and B give 2. With none, the
    // dialog would have nothing to offer.
    int libraries = 0;
    for (INT_PTR i = 0; i < keys.GetSize(); ++i)
        if (keys[i].CompareNoCase("PATH") != 0) ++libraries;
    if (libraries == 0) {
        AfxMessageBox("There is no user library yet: make one with the user library manager first.",
                      MB_OK | MB_ICONWARNING);
        return;
    }
    CDlgAddToUserLib dlg(this);
    if (dlg.DoModal() != IDOK) return;
    const int count = AddUserLib(dlg.m_strPath, rings);
    // A positive result is the count that WriteNewCount stores; of the failures, -1 has a message
    // of its own.
    if (count <= 0) {
        AfxMessageBox(count == -1 ? 44105u : 44104u, MB_OK | MB_ICONWARNING);
        return;
    }
    dlg.WriteNewCount(count);
    // Sent after the new count is written, so a handler that reads the count finds the new one.
    if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_RESETUSERLIB, WPARAM(dlg.m_nIndex), 0);
}

void CQuorel6View::OnInsignia() {
    CQuorel6Doc* doc = GetQuorel6Doc();
    if (!doc) return;
    CDlgFlagManage dlg(this);
    // The dialog also receives the first selected element's rings; without a selection adding is
    // switched off.
    dlg.m_bCanAdd = FirstSelected(doc->m_drawBook, dlg.m_rings) ? 1 : 0;
    if (dlg.DoModal() != IDOK || dlg.m_nIndex < 0) return;
    CRingArray rings;
    if (!GetUserLib(dlg.m_strPath, dlg.m_nIndex, rings) || rings.GetRingNumbers() == 0) return;
    const CDRect box = rings.GetOutRect();
    const CDPoint centre((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    // One factor for both directions keeps the proportions: a box 20 wide and 10 high with
    // m_fWidth 50 gives s = 2.5 and a result of 50 by 25. A box with almost no width keeps its
    // size, which avoids dividing by nearly zero. Stretching about the centre leaves centre valid
    // for the call below.
    if (box.Width() > 0.00001) {
        const double s = dlg.m_fWidth / box.Width();
        rings.Stretch(centre, s, s);
    }
    AddAtPageCentre(rings, centre);
}

// Adds rings to the current page as one selected element and returns its ID, or -1. The caller
// passes the centre of the rings' box as they stand now; rings itself is moved.
int CQuorel6View::AddAtPageCentre(CRingArray& rings, const CDPoint& centre) {
    CQuorel6Doc* doc = GetQuorel6Doc();
    if (!doc || rings.GetRingNumbers() == 0) return -1;
    CDRect page;
    doc->GetPageRect(&page);
    // For a page from (0, 0) to (200, 100) and a centre of (30, 40) the move is (70, 10).
    rings.MoveGraph((page.left + page.right) / 2 - centre.x, (page.top + page.bottom) / 2 - centre.y, 0);
    // Measured after the move, so that the box handed over with the rings matches their new
    // position.
    CDRect box = rings.GetOutRect();
    CDrawBook& book = doc->m_drawBook;
    CGraphSet* graphs = book.GetGraphSet();
    if (!graphs) return -1;
    const quorel6::ViewPlace place = Place();
    CDPoint origin = place.origin;
    tagELEATTRIBUTE attr{0, 0, 0.0};
    const int index = graphs->AddRingArray(m_nCurrPage, rings, box, &attr, 1);
    if (index < 0) return -1;
    doc->m_undoRedo.StartANewUndo(origin, place.scale);
    const int made = book.AddAnEle(book.GetGraphSetIndex(), index, m_nCurrPage);
    if (made < 0) {
        // Without an element nothing would refer to the ring array, so it is taken out again.
        graphs->RemoveEle(index);
    } else {
        // The old selection is dropped only once the new element exists.
        book.ClearSelElements();
        doc->m_undoRedo.AddUndo(1, 0, made, m_nCurrPage);
        book.AppendNewSelEleID(made);
    }
    doc->m_undoRedo.EndANewUndo();
    if (made < 0) return -1;
    doc->SetModifiedFlag(TRUE);
    Rebuild();
    return made;
}

namespace {

// A chosen legend's drawing in its stored size.
bool ReadLegend(const tagTUKUMANAGE& entry, const CString& path, CRingArray& rings) {
    GetTukuData(rings, entry, path, 1, CRingArray::TUKU_CODE);
    // Success is judged by the rings that arrived, not by the reader's return value.
    return rings.GetRingNumbers() > 0;
}

} // namespace

void CQuorel6View::OnLegendDir() {
    CDlgLegendDir dlg(this);
    if (dlg.DoModal() != IDOK) return;
    CRingArray rings;
    if (!ReadLegend(dlg.m_entry, dlg.m_strPath, rings)) return;
    const CDRect box = rings.GetOutRect();
    AddAtPageCentre(rings, CDPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2));
}

void CQuorel6View::OnLegend() {
    CStringArray titles, files;
    CString folder;
    GetTuKuTitlePathName(titles, files, folder, 0);
    if (titles.GetSize() == 0) {
        AfxMessageBox("The library folder lists no graph library.", MB_OK | MB_ICONWARNING);
        return;
    }
    CDlgLegend dlg(this);
    // Titles and files run in parallel; only the first library of the folder is opened.
    dlg.m_strTitle = titles[0];
    dlg.m_strPath = folder + files[0];
    if (dlg.DoModal() != IDOK) return;
    CRingArray rings;
    if (!ReadLegend(dlg.m_entry, dlg.m_strPath, rings)) return;
    const CDRect box = rings.GetOutRect();
    AddAtPageCentre(rings, CDPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2));
}

void CQuorel6View::OnUserLibManager() {
    CDlgMaplibManager dlg(this);
    dlg.DoModal();
}
