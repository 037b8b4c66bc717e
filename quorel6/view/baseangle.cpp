// The drawing view's user coordinate system command: the axis angle, orientation and shown
// switch of the document edited in their dialog.
#include <cmath>

#include "commonui/dialogs/editdlgsupport.h"
#include "commonui/dialogs/settingsdialogs.h"
#include "platform/ui/msgbox.h"
#include "quorel6/shell/quorel6doc.h"
#include "quorel6/view/quorel6view.h"

void CQuorel6View::OnUserAxes() {
    CQuorel6Doc* doc = GetQuorel6Doc();
    if (!doc) return;
    constexpr double kPi = 3.14159265;
    CDlgBaseAngle dlg(this);
    dlg.m_dAngle = editdlg::Hundredths(doc->m_dAxesAngle * 180 / kPi);
    dlg.m_nKind = doc->m_nAxisType;
    dlg.m_bShow = doc->m_bShowOrg;
    if (dlg.DoModal() != IDOK) return;
    doc->m_dAxesAngle = dlg.m_dAngle * kPi / 180;
    doc->m_nAxisType = dlg.m_nKind;
    doc->m_bShowOrg = dlg.m_bShow;
    MessageBeep(0);
    ResetRulerBar();
    Invalidate(FALSE);
}
