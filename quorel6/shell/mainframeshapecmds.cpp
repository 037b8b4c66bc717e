// The main frame's shape commands after their dialogs: the material border of the drawing, the
// graph parameters of the graph bar's shape, the art transform and the smoothing of the first
// selected element, the guide lines by number, the second scale command and the paste through
// the move dialog or along the selected curve. Each changes the drawing in one undo step; Cancel changes
// nothing.
#include <cmath>
#include <vector>

#include "commonui/dialogs/artdialogs.h"
#include "commonui/dialogs/borderpickers.h"
#include "commonui/dialogs/copydialogs.h"
#include "commonui/dialogs/dlghelpline.h"
#include "commonui/dialogs/editdlgsupport.h"
#include "commonui/dialogs/graphdialogs.h"
#include "commonui/dialogs/nodedialogs.h"
#include "commonui/dialogs/transformdialogs.h"
#include "commonui/view/pastealong.h"
#include "commonui/view/showview.h"
#include "commonui/view/singleeledoc.h"
#include "drawbook/model/elerecords.h"
#include "drawbook/model/graphset.h"
#include "quorel6/shell/activedrawing.h"
#include "quorel6/shell/mainframe.h"
#include "quorel6/shell/resource.h"
#include "ringcore/boolean/autosmooth.h"
#include "ringcore/model/figurearray.h"

namespace {

using quorel6::Active;
using quorel6::ActiveOf;

int FirstSelected(const Active& a) {
    if (!a.doc || a.doc->m_drawBook.GetSelEleNumbers() == 0) return -1;
    return a.doc->m_drawBook.GetSelEleArray()[0];
}

bool Drawable(const CRingArray& rings) {
    const CDRect r = rings.GetOutRect();
    return rings.GetRingNumbers() > 0 && std::isfinite(r.left) && std::isfinite(r.top) &&
           std::isfinite(r.right) && std::isfinite(r.bottom);
}

void Redraw(CShowView& view) {
    view.PrepareUnSlctBmp(nullptr);
    view.PrepareSlctBmp();
    view.Invalidate(FALSE);
}

// Pastes count copies of clipboard elements onto the current page in one undo step: copy k of
// the element sourceOf(k), put in place by place(made, k, page), which records its undo; the
// copies selected. Nothing changes when no copy was made.
template <class SourceOf, class Place>
void PasteCopies(const Active& a, CDrawBook& clip, INT_PTR count, SourceOf sourceOf, Place place) {
    CDrawBook& book = a.doc->m_drawBook;
    const int page = a.view->GetCurrPage();
    CDPoint origin = a.view->GetClientOrg();
    a.doc->m_undoRedo.StartANewUndo(origin, a.view->GetScale());
    book.ClearSelElements();
    int pasted = 0;
    for (INT_PTR k = 0; k < count; ++k) {
        const int made = clip.CopyEleToDest(&book, sourceOf(k), page, 1);
        if (made < 0) continue;
        place(made, k, page);
        book.AppendNewSelEleID(made);
        ++pasted;
    }
    a.doc->m_undoRedo.EndANewUndo();
    if (!pasted) return;
    a.doc->SetModifiedFlag(TRUE);
    a.doc->UpdateAllViews(nullptr);
    Redraw(*a.view);
}

// Adds the rings as a new graph element with the source's attribute and, unless kept, removes
// the source; one undo step, the new element selected. False when nothing was made.
bool ReplaceWithRings(const Active& a, int source, CRingArray& rings, bool keep) {
    if (!Drawable(rings)) return false;
    CDrawBook& book = a.doc->m_drawBook;
    CGraphSet* graphs = book.GetGraphSet();
    if (!graphs) return false;
    const int page = a.view->GetCurrPage();
    tagELEATTRIBUTE attr{};
    if (book.GetRelBaseSet(source) == graphs) attr = graphs->GetEleAttr(book.GetEleTypeID(source));
    CDPoint origin = a.view->GetClientOrg();
    a.doc->m_undoRedo.StartANewUndo(origin, a.view->GetScale());
    CDRect box = rings.GetOutRect();
    const int index = graphs->AddRingArray(page, rings, box, &attr, 1);
    const int made = index >= 0 ? book.AddAnEle(book.GetGraphSetIndex(), index, page) : -1;
    if (made < 0) {
        if (index >= 0) graphs->RemoveEle(index);
        a.doc->m_undoRedo.EndANewUndo();
        return false;
    }
    if (!keep) {
        a.doc->m_undoRedo.AddUndo(2, 0, source, page);
        book.RemoveSingleEle(source);
    }
    a.doc->m_undoRedo.AddUndo(1, 0, made, page);
    a.doc->m_undoRedo.EndANewUndo();
    a.doc->SetModifiedFlag(TRUE);
    book.ClearSelElements();
    book.AppendNewSelEleID(made);
    Redraw(*a.view);
    return true;
}

} // namespace

void CMainFrame::OnMaterialBorder() {
    const Active a = ActiveOf(*this);
    if (!a.doc) return;
    CDrawBook& book = a.doc->m_drawBook;
    tagBORDERPARA para = book.GetBorderPara();
    CDlgSlctBorder dlg(this);
    dlg.m_nShape = para.nType >= 0 && para.nType <= 10 ? para.nType : 0;
    dlg.m_dWidth = para.dWidth;
    dlg.m_dHeight = para.dHeight;
    dlg.m_dLineWidth = para.dInnerDist;
    dlg.m_dParam = para.dRadius;
    dlg.m_dMaxWidth = 200.0;
    dlg.m_dMaxHeight = 200.0;
    if (dlg.DoModal() != IDOK) return;
    // The page is the material: it keeps its size unless the border needs more.
    const CDRect page = a.doc->m_PageRect;
    para.dMaterialWidth = page.Width();
    para.dMaterialHeight = page.Height();
    dlg.GetBorderPara(para);
    if (!(std::isfinite(para.dMaterialWidth) && std::isfinite(para.dMaterialHeight)) ||
        para.dMaterialWidth <= 0.00001 || para.dMaterialHeight <= 0.00001)
        return;
    // The other elements move with the page's centre.
    const double dx = (para.dMaterialWidth - page.Width()) / 2,
                 dy = (para.dMaterialHeight - page.Height()) / 2;
    const int oldBorder = book.GetBorderID();
    // The moves are the command's undo step; the border and the page size are the drawing's
    // settings and stay as chosen.
    if (std::fabs(dx) > 0.00001 || std::fabs(dy) > 0.00001) {
        CDPoint origin = a.view->GetClientOrg();
        a.doc->m_undoRedo.StartANewUndo(origin, a.view->GetScale());
        for (int p = 0; p <= book.GetPageMaxKey(); ++p) {
            CWordArray ids;
            book.GetAllEleID(ids, p);
            for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
                if (ids[k] == oldBorder) continue;
                a.doc->m_undoRedo.AddMoveUndo(ids[k], dx, dy);
                book.MoveEle(ids[k], CDPoint(dx, dy));
            }
        }
        a.doc->m_undoRedo.EndANewUndo();
    }
    book.ClearSelElements();
    book.SetNewBorder(para);
    a.doc->ChangePageSize(para.dMaterialHeight, para.dMaterialWidth);
    a.doc->SetModifiedFlag(TRUE);
    Redraw(*a.view);
}

void CMainFrame::OnGraphParameters() {
    tagGRAPHPARA& para = m_wndGraphParaBar.m_para;
    const int type = para.nType;
    if (type < 0 || type == 1 || type == 12) return;
    CDlgGraphDtail dlg(this);
    dlg.SetLineStyle(type);
    for (int i = 0; i < 8; ++i)
        dlg.m_fValue[i] = float(editdlg::Hundredths(para.dValue[i]));
    dlg.m_bFlag = para.nFlag;
    if (dlg.DoModal() != IDOK) return;
    for (int i = 0; i < 8; ++i)
        para.dValue[i] = dlg.m_fValue[i];
    para.nFlag = dlg.m_bFlag;
    // Closed with Enter the dialog chose no action: nothing is sent, as for Cancel.
    if (dlg.m_nAction)
        SendMessage(WM_GRAPHPARACHANGED, WPARAM(dlg.m_nAction), reinterpret_cast<LPARAM>(&para));
}

void CMainFrame::OnUpdateGraphParameters(CCmdUI* pCmdUI) {
    const int type = m_wndGraphParaBar.m_para.nType;
    pCmdUI->Enable(type >= 0 && type != 1 && type != 12);
}

void CMainFrame::OnArtTransform() {
    const Active a = ActiveOf(*this);
    const int first = FirstSelected(a);
    if (first < 0) return;
    CDlgArcTrans dlg(this);
    if (dlg.DoModal() != IDOK) return;
    // The distortions are numbered 1 to 120; the typed number is not bounded by the dialog.
    if (dlg.m_nType < 1 || dlg.m_nType > 120 || !std::isfinite(dlg.m_dRatio) || !std::isfinite(dlg.m_dSize))
        return;
    CRingArray rings, art;
    a.doc->m_drawBook.GetRealPureGraphRing(rings, first);
    if (rings.GetRingNumbers() == 0) return;
    rings.ChangeArt(art, dlg.m_nType - 1, dlg.m_dRatio, dlg.m_dSize);
    ReplaceWithRings(a, first, art, dlg.m_bKeep != 0);
}

void CMainFrame::OnSmoothShape() {
    const Active a = ActiveOf(*this);
    const int first = FirstSelected(a);
    if (first < 0) return;
    CDlgAutoSmooth dlg(this);
    if (dlg.DoModal() != IDOK) return;
    const double size = dlg.m_fDistance, angle = dlg.m_dAngle;
    if (!std::isfinite(size) || !(size > 0) || !std::isfinite(angle)) return;
    CRingArray rings, smooth;
    a.doc->m_drawBook.GetRealPureGraphRing(rings, first);
    for (int r = 0; r < rings.GetRingNumbers(); ++r) {
        CFigureArray in, out;
        rings.GetRing(in, r);
        AutoSmoothFigArray(out, in, angle, size);
        if (out.GetSizes() == 0) continue;
        smooth.AddNewRing(out);
        smooth.SetRingAttr(smooth.GetRingNumbers() - 1, rings.GetRingAttr(r));
    }
    ReplaceWithRings(a, first, smooth, false);
}

void CMainFrame::OnGuideLines() {
    const Active a = ActiveOf(*this);
    if (!a.doc) return;
    CHintLineSet& lines = a.doc->m_HintLineSet;
    CDlgHelpLine dlg(this);
    lines.GetHintLinePos(dlg.m_arrHorz, 1);
    lines.GetHintLinePos(dlg.m_arrVert, 0);
    for (INT_PTR k = 0; k < dlg.m_arrHorz.GetSize(); ++k) {
        CDPoint p(0, dlg.m_arrHorz[k]);
        dlg.m_arrHorz[k] = a.view->PPtoUP(p).y;
    }
    for (INT_PTR k = 0; k < dlg.m_arrVert.GetSize(); ++k) {
        CDPoint p(dlg.m_arrVert[k], 0);
        dlg.m_arrVert[k] = a.view->PPtoUP(p).x;
    }
    if (dlg.DoModal() != IDOK) return;
    CArray<double, double> horz, vert;
    for (INT_PTR k = 0; k < dlg.m_arrHorz.GetSize(); ++k) {
        CDPoint p(0, dlg.m_arrHorz[k]);
        horz.Add(a.view->UPtoPP(p).y);
    }
    for (INT_PTR k = 0; k < dlg.m_arrVert.GetSize(); ++k) {
        CDPoint p(dlg.m_arrVert[k], 0);
        vert.Add(a.view->UPtoPP(p).x);
    }
    lines.SetHintLinePos(horz, 1);
    lines.SetHintLinePos(vert, 0);
    a.doc->SetModifiedFlag(TRUE);
    a.view->Invalidate(FALSE);
}

void CMainFrame::OnGraphSize() {
    OnTransformCommand(ID_TRANS_SCALE);
}

void CMainFrame::OnPasteByMove() {
    const Active a = ActiveOf(*this);
    CDrawBook* clip = m_pClipboard.get();
    if (!a.doc || !clip) return;
    CWordArray ids;
    clip->GetAllEleID(ids, 0);
    if (ids.GetSize() == 0) return;
    // The box of the clipboard's elements, its corner in user coordinates.
    CDRect box;
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        const CDRect r = clip->GetEleRectOut(ids[k]);
        if (k == 0)
            box = r;
        else
            box |= r;
    }
    int flag = 0;
    CMatric toUser = a.doc->GetCorChangeToUser(flag);
    const CDPoint corner = flag ? CDPoint(box.left, box.top) * toUser : CDPoint(box.left, box.top);
    CDlg2DSMove dlg(this);
    dlg.m_fX = float(corner.x);
    dlg.m_fY = float(corner.y);
    if (dlg.DoModal() != IDOK) return;
    CDPoint offset(dlg.m_fHorz, dlg.m_fVert);
    if (dlg.m_nMode == 1) {
        CDPoint to(dlg.m_fX, dlg.m_fY);
        if (flag) {
            if (!toUser.Reverse()) return;
            to = to * toUser;
        }
        // The preset corner, shown rounded and not changed, moves by nothing.
        offset = dlg.m_fX == editdlg::Hundredths(float(corner.x)) &&
                         dlg.m_fY == editdlg::Hundredths(float(corner.y))
                     ? CDPoint(0, 0)
                     : CDPoint(to.x - box.left, to.y - box.top);
    }
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) return;
    PasteCopies(
        a, *clip, ids.GetSize(), [&](INT_PTR k) { return int(ids[k]); },
        [&](int made, INT_PTR, int page) {
            a.doc->m_undoRedo.AddUndo(1, 0, made, page);
            a.doc->m_undoRedo.AddMoveUndo(made, offset.x, offset.y);
            a.doc->m_drawBook.MoveEle(made, offset);
        });
}

void CMainFrame::OnUpdatePasteByMove(CCmdUI* pCmdUI) {
    CWordArray ids;
    if (m_pClipboard) m_pClipboard->GetAllEleID(ids, 0);
    pCmdUI->Enable(ActiveOf(*this).doc != nullptr && ids.GetSize() > 0);
}

void CMainFrame::OnPasteAlongCurve() {
    const Active a = ActiveOf(*this);
    const int first = FirstSelected(a);
    CDrawBook* clip = m_pClipboard.get();
    if (first < 0 || !clip) return;
    CWordArray clipIds;
    clip->GetAllEleID(clipIds, 0);
    if (clipIds.GetSize() == 0) return;
    CDrawBook& book = a.doc->m_drawBook;
    CRingArray rings;
    book.GetRealPureGraphRing(rings, first);
    if (rings.GetRingNumbers() == 0) return;
    CDlgPastebyLine dlg(this);
    if (dlg.DoModal() != IDOK) return;
    // The first ring of the first selected element is the curve; the first clipboard element is
    // the one pasted.
    CFigureArray curve;
    rings.GetRing(curve, 0);
    const int source = clipIds[0];
    const CDRect box = clip->GetEleRectOut(source);
    std::vector<CMatric> placements =
        PasteAlongPlacements(curve, box, dlg.m_nCount, dlg.m_nRotate, dlg.m_nAngle, dlg.m_bGradual,
                             dlg.m_fRatio, dlg.m_bEqualGaps);
    if (placements.empty()) return;
    PasteCopies(
        a, *clip, INT_PTR(placements.size()), [&](INT_PTR) { return source; },
        [&](int made, INT_PTR k, int page) {
            book.Trans2DimEle(&placements[size_t(k)], made);
            a.doc->m_undoRedo.AddUndo(1, 0, made, page);
        });
}

void CMainFrame::OnUpdatePasteAlongCurve(CCmdUI* pCmdUI) {
    CWordArray ids;
    if (m_pClipboard) m_pClipboard->GetAllEleID(ids, 0);
    pCmdUI->Enable(FirstSelected(ActiveOf(*this)) >= 0 && ids.GetSize() > 0);
}
