/*
 * Loads the language's resource library, runs the sender's dialog modally on the command line's
 * job list and keeps its result.
 */
#include "plotsend/senderapp.h"

#include "commonui/view/startup.h"
#include "drawbook/model/settings.h"
#include "moredialogs/startup.h"
#include "platform/ui/resources.h"
#include "plotsend/senderdlg.h"

BOOL CSenderApp::InitInstance() {
    Enable3dControls();
    InitCommonUiDLL();
    InitMoreDialogsDLL();
    CString folder, path;
    GetLanguageFolder(folder);
    CombinePathFileName(path, folder, "plotsendrc.dll");
    m_hResources = AfxLoadResourceBundle(path);
    {
        // The inner block destroys the dialog before the resource library it draws on is freed.
        CSenderDlg dlg;
        m_pMainWnd = &dlg;
        dlg.ParseJobText(m_lpCmdLine ? m_lpCmdLine : "");
        m_nResult = dlg.DoModal();
        m_pMainWnd = nullptr;
    }
    if (m_hResources) AfxFreeResourceBundle(m_hResources);
    m_hResources = nullptr;
    return FALSE; // the dialog has ended: no message loop
}
