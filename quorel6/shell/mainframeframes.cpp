// The main frame's add-box and concentric contour commands: each asks its dialog for its values
// and changes the active drawing in one undo step.
#include "commonui/dialogs/shapedialogs.h"
#include "commonui/view/showview.h"
#include "commonui/view/singleeledoc.h"
#include "quorel6/shell/activedrawing.h"
#include "quorel6/shell/mainframe.h"

namespace {

using quorel6::Active;
using quorel6::ActiveOf;

void Changed(const Active& a) {
    a.doc->SetModifiedFlag(TRUE);
    a.doc->UpdateAllViews(nullptr, 2, nullptr);
}

} // namespace

void CMainFrame::OnAddBox() {
    const Active a = ActiveOf(*this);
    if (!a.doc || a.doc->m_drawBook.GetSelEleNumbers() == 0) return;
    CDlgRectExtend dlg(this);
    dlg.m_fLeft = dlg.m_fRight = dlg.m_fTop = dlg.m_fBottom = 1.0f;
    if (dlg.DoModal() != IDOK) return;
    CDPoint origin = a.view->GetClientOrg();
    a.doc->m_undoRedo.StartANewUndo(origin, a.view->GetScale());
    const int changed = a.doc->m_drawBook.AddSelEleBox(dlg.m_fLeft, dlg.m_fRight, dlg.m_fTop, dlg.m_fBottom);
    a.doc->m_undoRedo.EndANewUndo();
    if (changed > 0) Changed(a);
}

void CMainFrame::OnConcentricContour() {
    const Active a = ActiveOf(*this);
    if (!a.doc) return;
    const tagBORDERPARA border = a.doc->m_drawBook.GetBorderPara();
    if (border.nType < 1) return; // only a drawing with a material border has one
    CDlgSameBorder dlg(this);
    dlg.m_dRefWidth = border.dWidth;
    dlg.m_dRefHeight = border.dHeight;
    if (dlg.DoModal() != IDOK) return;
    CDPoint origin = a.view->GetClientOrg();
    a.doc->m_undoRedo.StartANewUndo(origin, a.view->GetScale());
    const int id = a.doc->m_drawBook.AddSameBorder(dlg.m_dRatio, dlg.m_fLineWidth);
    a.doc->m_undoRedo.EndANewUndo();
    if (id >= 0) Changed(a);
}
