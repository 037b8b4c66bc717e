/*
 * Loads the resource bundle, makes it the current one and runs the setup dialog from within
 * InitInstance. The bundle must be set before the dialog is built and is freed only in the
 * destructor, after the dialog has gone.
 */
#include "tools/installkit/installkitapp.h"

#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "tools/installkit/installdlg.h"

CInstallkitApp::CInstallkitApp() : CWinApp("installkit") {}

CInstallkitApp::~CInstallkitApp() {
    if (m_hResources) AfxFreeResourceBundle(m_hResources);
}

BOOL CInstallkitApp::InitInstance() {
    // The program's resources: installkit.rcs beside it.
    m_hResources = AfxLoadResourceBundle("installkit.dll");
    if (!m_hResources) {
        AfxMessageBox("The resources of installkit (installkit.rcs beside the program) cannot be loaded.",
                      MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    AfxSetResourceHandle(m_hResources);
    {
        GraphLibInstallDlg dlg;
        // The dialog lives on the stack, so the pointer is cleared before the block ends.
        m_pMainWnd = &dlg;
        m_nResult = dlg.DoModal();
        m_pMainWnd = nullptr;
    }
    return FALSE; // the dialog has ended: no message loop
}
