// The rapid input dialog.
#include "commonui/dialogs/dlgquickinput.h"

#include "commonui/dialogs/dialogsresource.h"
#include "platform/ui/ddx.h"

IMPLEMENT_DYNAMIC(CDlgQuickInput, CDialog)

CDlgQuickInput::CDlgQuickInput(CWnd* pParent) : CDialog(IDD_QUICKINPUT, pParent) {}
CDlgQuickInput::~CDlgQuickInput() = default;

void CDlgQuickInput::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_QUICKINPUT_TEXT, m_strText);
}

BOOL CDlgQuickInput::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!m_strCaption.IsEmpty()) SetWindowText(m_strCaption);
    return 0;
}
