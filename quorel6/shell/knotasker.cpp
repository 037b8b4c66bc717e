/*
 * Puts questions about knot editing to the user through modal dialogs. Each method returns 1 with
 * its reference arguments filled, or 0 with them untouched.
 */
#include "quorel6/shell/knotasker.h"

#include "commonui/dialogs/nodedialogs.h"

namespace quorel6 {

int CKnotDialogAsk::AskKnotAlign(int& mode) {
    CDlgKnotAlign dlg(m_pParent);
    if (dlg.DoModal() == IDCANCEL) return 0;
    mode = dlg.m_nAlign;
    return 1;
}

int CKnotDialogAsk::AskKnotRAngle(int& mode, double& value) {
    CDlgKnotRAngle dlg(m_pParent);
    if (dlg.DoModal() == IDCANCEL) return 0;
    mode = dlg.m_nKind;
    // The kind selects which of three radii is returned: 0 absolute, 1 relative, any other the
    // error radius.
    value = mode == 0 ? dlg.m_fAbsRadius : mode == 1 ? dlg.m_dRelRadius : dlg.m_fErrRadius;
    return 1;
}

int CKnotDialogAsk::AskMinusPt(double& tolerance) {
    CDlgMinusPt dlg(m_pParent);
    if (dlg.DoModal() == IDCANCEL) return 0;
    tolerance = dlg.m_fTolerance;
    return 1;
}

int CKnotDialogAsk::AskAutoSmooth(double& tolerance, double& angle) {
    CDlgAutoSmooth dlg(m_pParent);
    if (dlg.DoModal() == IDCANCEL) return 0;
    tolerance = dlg.m_fDistance;
    angle = dlg.m_dAngle;
    return 1;
}

int CKnotDialogAsk::AskSortPath(int count, std::vector<int>& order) {
    CDlgSortPath dlg(m_pParent);
    dlg.SetPathNumber(count);
    // Only IDOK is accepted here, while the other dialogs refuse only IDCANCEL.
    if (dlg.DoModal() != IDOK) return 0;
    CWordArray got;
    dlg.GetSortOrder(got);
    // Replaces the old contents, widening each word to int.
    order.assign(got.GetData(), got.GetData() + got.GetSize());
    return 1;
}

} // namespace quorel6
