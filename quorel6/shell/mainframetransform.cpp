// The main frame's Transform menu: numerical location, move, mirror, rotate, scale and incline
// of the selection by the numbers of their dialogs (the matrix goes to the view as
// WM_SELECTIONTRANSFORMED, or the mirror and rotate tools take the mouse), and the surface
// projections of the first selected element onto a cylinder, cone, ball or ring.
#include <cmath>
#include <memory>

#include "commonui/dialogs/editdlgsupport.h"
#include "commonui/dialogs/projectiondialogs.h"
#include "commonui/dialogs/transformdialogs.h"
#include "commonui/view/mirrortools.h"
#include "commonui/view/showview.h"
#include "commonui/view/singleeledoc.h"
#include "commonui/view/viewmessages.h"
#include "drawbook/model/graphset.h"
#include "geombase/matric.h"
#include "quorel6/shell/mainframe.h"
#include "quorel6/shell/resource.h"

namespace {

constexpr double kPi = 3.14159265;

// What a command works on, gathered once before its dialog opens. The default state, with a null
// doc, means there is nothing to transform, so callers need to test only doc.
struct Target {
    CShowView* view = nullptr;
    CSingleEleDoc* doc = nullptr;
    int first = -1; // the first selected element
    CDRect box;     // its box
    CDPoint centre;
};

Target SelectionTarget(CMainFrame& frame) {
    Target t;
    t.view = dynamic_cast<CShowView*>(frame.GetActiveDrawView());
    t.doc = t.view ? dynamic_cast<CSingleEleDoc*>(t.view->GetDocument()) : nullptr;
    // A fresh Target is returned rather than t, so that a found view does not travel with a
    // missing document or an empty selection.
    if (!t.doc || t.doc->m_drawBook.GetSelEleNumbers() == 0) return Target{};
    CDrawBook& book = t.doc->m_drawBook;
    t.first = book.GetSelEleArray()[0];
    t.box = book.GetEleRectOut(t.first);
    t.centre = CDPoint((t.box.left + t.box.right) / 2, (t.box.top + t.box.bottom) / 2);
    return t;
}

// SendMessage returns only after the view has handled the message, so the pointer to the local
// copy stays valid for the whole call. The copy is needed because m is const and LPARAM carries a
// plain pointer.
int Send(const Target& t, const CMatric& m, int copy) {
    CMatric copyOfM = m;
    return int(
        t.view->SendMessage(WM_SELECTIONTRANSFORMED, WPARAM(copy), reinterpret_cast<LPARAM>(&copyOfM)));
}

// Page point to user coordinates and back.
CDPoint ToUser(CSingleEleDoc& doc, CDPoint p) {
    int flag = 0;
    const CMatric m = doc.GetCorChangeToUser(flag);
    // Points are row vectors multiplied from the left, so in a product of matrices the leftmost
    // one acts first. A zero flag means no user coordinate system applies and the point passes
    // unchanged.
    return flag ? p * m : p;
}
bool FromUser(CSingleEleDoc& doc, CDPoint user, CDPoint& page) {
    int flag = 0;
    CMatric m = doc.GetCorChangeToUser(flag);
    if (!flag) {
        page = user;
        return true;
    }
    // Going back needs the inverse matrix. When it cannot be formed, page is left untouched and
    // the callers give up the command.
    if (!m.Reverse()) return false;
    page = user * m;
    return true;
}

// A projection dialog preset from the rings' box, with its first preview; OK gives the record.
template <class Dialog>
bool AskProjection(Dialog& dlg, CRingArray& rings, UINT id, tagTRANSCOMPLEXPARA& para) {
    const CDRect box = rings.GetOutRect();
    const double w = box.Width(), h = box.Height();
    dlg.m_SrcRings.Add(rings);
    // The presets follow the size of the source box. With a box 100 wide and 40 high, the cylinder
    // gets radius 50 and height 40, the cone 40 for both, and the ball radius 50 from the larger
    // side.
    switch (id) {
    case ID_TRANS_CYLINDER:
        dlg.m_fRadius = float(w / 2);
        dlg.m_fHeight = float(h);
        dlg.m_dAngle = 90;
        break;
    case ID_TRANS_CONE:
        dlg.m_fRadius = float(h);
        dlg.m_fHeight = float(h);
        dlg.m_dAngle = 180;
        break;
    case ID_TRANS_BALL:
        dlg.m_fRadius = float(std::fmax(w, h) / 2);
        dlg.m_dAngle = 90;
        break;
    default: // ring: the box's width along the outer edge of a half ring as high as the box
        // The two values differ by the box's height: for w = 314.159 and h = 50 they come to about
        // 150 and 100.
        dlg.m_fRadius = float(w / kPi + h);
        dlg.m_fHeight = float(w / kPi);
        dlg.m_dAngle = 0;
        break;
    }
    dlg.ComputePreview();
    if (dlg.DoModal() != IDOK) return false;
    dlg.GetDstTransComplexPara(para);
    return true;
}

// Rejects an empty result and one whose box holds a NaN or an infinity, which would otherwise be
// stored in the drawing as an element.
bool FiniteRings(const CRingArray& rings) {
    const CDRect r = rings.GetOutRect();
    return rings.GetRingNumbers() > 0 && std::isfinite(r.left) && std::isfinite(r.top) &&
           std::isfinite(r.right) && std::isfinite(r.bottom);
}

} // namespace

// Reads the selection, asks for the numbers, then either sends one matrix to the view or hands a
// mouse tool to m_Tools. Number entry and scale take their sizes from the first selected element,
// and mirror, rotate, scale and incline use its centre, while move measures the box of the whole
// selection.
void CMainFrame::OnTransformCommand(UINT id) {
    const Target t = SelectionTarget(*this);
    if (!t.doc) return;
    CDrawBook& book = t.doc->m_drawBook;
    switch (id) {
    case ID_TRANS_DEFBYNUMBER: {
        CDlgDefbyNumber dlg(this);
        const CDPoint corner = ToUser(*t.doc, CDPoint(t.box.left, t.box.top));
        dlg.m_fX = float(corner.x);
        dlg.m_fY = float(corner.y);
        dlg.m_fWidth = float(t.box.Width());
        dlg.m_fHeight = float(t.box.Height());
        if (dlg.DoModal() != IDOK) return;
        CDPoint to;
        // The dialog shows the corner in user coordinates, but the matrix works on the page, so
        // the entry is converted back first.
        if (!FromUser(*t.doc, CDPoint(dlg.m_fX, dlg.m_fY), to)) return;
        // Stretched about its top-left corner, then moved there; a side of no size keeps its
        // scale.
        const double sx = ScaleRatio(dlg.m_fWidth, t.box.Width()),
                     sy = ScaleRatio(dlg.m_fHeight, t.box.Height());
        // The stretch acts first and leaves the top-left corner where it is, so the offset can be
        // measured from the old corner: with left = 10 and to.x = 25 it moves by 15. In the
        // reverse order the stretch would also scale the offset.
        const CMatric m = GetStretchMatric(CDPoint(t.box.left, t.box.top), sx, sy) *
                          GetOffsetMatric(to.x - t.box.left, to.y - t.box.top);
        Send(t, m, 0);
        break;
    }
    case ID_TRANS_MOVE: {
        CDlg2DSMove dlg(this);
        const CDRect all = book.GetAllSlctRectOut();
        const CDPoint corner = ToUser(*t.doc, CDPoint(all.left, all.top));
        dlg.m_fX = float(corner.x);
        dlg.m_fY = float(corner.y);
        if (dlg.DoModal() != IDOK) return;
        CDPoint offset(dlg.m_fHorz, dlg.m_fVert);
        // Mode 1 reads X and Y as the new place of the selection's corner; in the other case the
        // horizontal and vertical entries are used directly as the offset.
        if (dlg.m_nMode == 1) {
            CDPoint to;
            if (!FromUser(*t.doc, CDPoint(dlg.m_fX, dlg.m_fY), to)) return;
            // The preset corner, as the dialog showed it and not changed, moves by nothing.
            offset = dlg.m_fX == editdlg::Hundredths(float(corner.x)) &&
                             dlg.m_fY == editdlg::Hundredths(float(corner.y))
                         ? CDPoint(0, 0)
                         : CDPoint(to.x - all.left, to.y - all.top);
        }
        Send(t, GetOffsetMatric(offset), 0);
        break;
    }
    case ID_TRANS_MIRROR: {
        CDlg2DMirror dlg(this);
        if (dlg.DoModal() != IDOK) return;
        // Kind 2 is finished here with a matrix, through the element's centre and a second point
        // one unit away in the direction of the angle. The other kinds need the mouse tool.
        if (dlg.m_nKind == 2) {
            // The angle is taken as radians.
            const CDPoint along(t.centre.x + std::cos(dlg.m_dAngle), t.centre.y + std::sin(dlg.m_dAngle));
            Send(t, GetMirrorMatric(t.centre, along), dlg.m_bCopy);
            break;
        }
        auto tool = std::make_unique<CMirrorOperator>(nullptr, nullptr, ID_DRAW_LINE);
        // Kind 3 of the dialog becomes status 2 of the tool. This cannot clash with the dialog's
        // own kind 2, which has already left the case above.
        tool->SetMirrorStatus(dlg.m_nKind == 3 ? 2 : dlg.m_nKind);
        tool->SetRectOut(t.box);
        tool->SetCopyStatus(dlg.m_bCopy);
        // The plain pointer is taken before the move, since tool is null afterwards. From then on
        // m_Tools owns the operator and m_AdoptedTool merely refers to it.
        m_AdoptedTool = tool.get();
        m_Tools.Adopt(std::move(tool));
        m_Adopted = id;
        break;
    }
    case ID_TRANS_ROTATE: {
        CDlg2DRotate dlg(this);
        if (dlg.DoModal() != IDOK) return;
        if (dlg.m_nChoice == 1) {
            // The dialog's angle is in degrees and the matrix takes radians: 90 becomes about
            // 1.5708.
            Send(t, GetRotateMatric(t.centre, dlg.m_dAngle * kPi / 180), dlg.m_bCopy);
            break;
        }
        auto tool = std::make_unique<CRotateOperator>(nullptr, nullptr, ID_DRAW_LINE);
        CRingArray rings;
        // The tool gets the outline of the first selected element alone, whatever else is
        // selected.
        book.GetRealPureGraphRing(rings, t.first);
        tool->SetInitRing(rings);
        tool->SetCopyStatus(dlg.m_bCopy);
        m_AdoptedTool = tool.get();
        m_Tools.Adopt(std::move(tool));
        m_Adopted = id;
        break;
    }
    case ID_TRANS_SCALE: {
        CDlg2DEnlarge dlg(this);
        dlg.m_fElemWidth = float(t.box.Width());
        dlg.m_fElemHeight = float(t.box.Height());
        if (dlg.DoModal() != IDOK) return;
        Send(t, GetStretchMatric(t.centre, dlg.m_dRatioX, dlg.m_dRatioY), dlg.m_bCopy);
        break;
    }
    case ID_TRANS_INCLINE: {
        CDlg2DSlop dlg(this);
        if (dlg.DoModal() != IDOK) return;
        // The incline factor is the tangent of the angle, so 45 degrees shifts by one unit for
        // each unit of distance. A direction not ticked contributes 0.
        const double kx = dlg.m_bHorz ? std::tan(dlg.m_dHorz * kPi / 180) : 0;
        const double ky = dlg.m_bVert ? std::tan(dlg.m_dVert * kPi / 180) : 0;
        Send(t, GetKrewmatric(t.centre, kx, ky), dlg.m_bCopy);
        break;
    }
    default:
        break;
    }
}

// Replaces or accompanies the first selected element with its projection. The rings are taken from
// the element, changed in place and stored as a new element; nothing in the drawing is touched
// until the dialog is confirmed and the result has passed FiniteRings.
void CMainFrame::OnProjectionCommand(UINT id) {
    const Target t = SelectionTarget(*this);
    if (!t.doc) return;
    CDrawBook& book = t.doc->m_drawBook;
    CRingArray rings;
    book.GetRealPureGraphRing(rings, t.first);
    tagTRANSCOMPLEXPARA para;
    int copy = 0;
    bool ok = false;
    switch (id) {
    case ID_TRANS_CYLINDER: {
        CDlgTransCyliner dlg(this);
        ok = AskProjection(dlg, rings, id, para);
        copy = dlg.m_bCopy;
        break;
    }
    case ID_TRANS_CONE: {
        CDlgTransYT dlg(this);
        // Set before AskProjection because the first preview is computed there and needs it.
        dlg.m_dTopAngle = 60;
        ok = AskProjection(dlg, rings, id, para);
        copy = dlg.m_bCopy;
        break;
    }
    case ID_TRANS_BALL: {
        CDlgTransBall dlg(this);
        dlg.m_fLatitude = 90;
        ok = AskProjection(dlg, rings, id, para);
        copy = dlg.m_bCopy;
        break;
    }
    default: {
        CDlgTransRing dlg(this);
        dlg.m_dEndAngle = 180;
        ok = AskProjection(dlg, rings, id, para);
        copy = dlg.m_bCopy;
        break;
    }
    }
    if (!ok) return;
    rings.ChangeComplex(&para);
    // A projection that gave nothing drawable changes nothing.
    if (!FiniteRings(rings)) return;
    CGraphSet* graphs = book.GetGraphSet();
    if (!graphs) return;
    const int page = t.view->GetCurrPage();
    tagELEATTRIBUTE attr{};
    // The attributes are copied only when the element lives in this same graph set, since its type
    // ID is an index into that set. For an element of another set, attr stays zeroed.
    if (book.GetRelBaseSet(t.first) == graphs) attr = graphs->GetEleAttr(book.GetEleTypeID(t.first));
    const CDRect old = t.box;
    CDPoint origin = t.view->GetClientOrg();
    // Opens the undo step; each return after this point must close it with EndANewUndo.
    t.doc->m_undoRedo.StartANewUndo(origin, t.view->GetScale());
    CDRect box = rings.GetOutRect();
    const int index = graphs->AddRingArray(page, rings, box, &attr, 1);
    // Storing takes two steps: the rings go into the graph set, then an element referring to them
    // goes into the book. If only the second fails, the rings are taken out again so that none
    // remain without an element.
    const int made = index >= 0 ? book.AddAnEle(book.GetGraphSetIndex(), index, page) : -1;
    if (made < 0) {
        if (index >= 0) graphs->RemoveEle(index);
        t.doc->m_undoRedo.EndANewUndo();
        return;
    }
    if (!copy) {
        // Recorded before the removal, while the element is still in the book. Removal and
        // addition share one undo step, so they are undone together.
        t.doc->m_undoRedo.AddUndo(2, 0, t.first, page);
        book.RemoveSingleEle(t.first);
    }
    t.doc->m_undoRedo.AddUndo(1, 0, made, page);
    t.doc->m_undoRedo.EndANewUndo();
    t.doc->SetModifiedFlag(TRUE);
    // The new element becomes the only selection, and a following command then works on it.
    book.ClearSelElements();
    book.AppendNewSelEleID(made);
    // The area joins the old and new boxes, so the place the source element left is redrawn as
    // well as the place of the result.
    CDRect area = old;
    area |= box;
    t.view->PrepareUnSlctBmp(&area);
    t.view->PrepareSlctBmp();
    t.view->Invalidate(FALSE);
}

// Uses the same test as the commands, so the entries are enabled exactly when a command would find
// a target.
void CMainFrame::OnUpdateTransformCommand(CCmdUI* pCmdUI) {
    const Target t = SelectionTarget(*this);
    pCmdUI->Enable(t.doc != nullptr);
}
