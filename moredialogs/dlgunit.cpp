// The unit dialog base and the unit dialog bar.
#include "moredialogs/dlgunit.h"

#include "moredialogs/resource.h"
#include "moredialogs/unitedit.h"
#include "platform/ui/controls.h"
#include "platform/ui/input.h"
#include "platform/ui/msgqueue.h"

namespace moredialogs {

CUnitEdit* SpinTarget() {
    HWND edit = nullptr;
    // An up-down control captures the mouse while its button is held, so the capture window tells
    // which spin was clicked even when the focus is elsewhere.
    const HWND capture = ::GetCapture();
    if (capture && platform::ui::IsWindowOfClass(capture, "msctls_updown32"))
        edit = reinterpret_cast<HWND>(::SendMessage(capture, UDM_GETBUDDY, 0, 0));
    else
        edit = ::GetFocus();
    // The permanent lookup finds only windows already attached to a C++ object, and the cast then
    // gives null for one that is not a CUnitEdit.
    return edit ? dynamic_cast<CUnitEdit*>(CWnd::FromHandlePermanent(edit)) : nullptr;
}

// The zero result lets the up-down control carry on with its own position change, whether or not
// an edit was found to step.
void StepUnitEdit(NMHDR* pNMHDR, LRESULT* pResult) {
    if (CUnitEdit* edit = SpinTarget()) edit->UpdateSpin(reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta);
    *pResult = 0;
}

} // namespace moredialogs

IMPLEMENT_DYNAMIC(CDlgUnit, CDialog)

BEGIN_MESSAGE_MAP(CDlgUnit, CDialog)
ON_NOTIFY(UDN_DELTAPOS, IDC_UNIT_SPIN, &CDlgUnit::OnDeltaposSpinSize)
END_MESSAGE_MAP()

CDlgUnit::CDlgUnit(UINT nIDTemplate, CWnd* pParentWnd) : CDialog(nIDTemplate, pParentWnd) {}

void CDlgUnit::DoDataExchange(CDataExchange*) {}

// The dialog and the bar have no common unit base, so each maps the notification itself and
// forwards it to the same function.
void CDlgUnit::OnDeltaposSpinSize(NMHDR* pNMHDR, LRESULT* pResult) {
    moredialogs::StepUnitEdit(pNMHDR, pResult);
}

IMPLEMENT_DYNAMIC(CDlgUnitBar, CDialogBar)

BEGIN_MESSAGE_MAP(CDlgUnitBar, CDialogBar)
ON_NOTIFY(UDN_DELTAPOS, IDC_UNIT_SPIN, &CDlgUnitBar::OnDeltaposSpinSize)
END_MESSAGE_MAP()

CDlgUnitBar::CDlgUnitBar() = default;

void CDlgUnitBar::OnDeltaposSpinSize(NMHDR* pNMHDR, LRESULT* pResult) {
    moredialogs::StepUnitEdit(pNMHDR, pResult);
}
