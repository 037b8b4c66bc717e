/*
 * Starts the program in a fixed order: the resource bundle comes first, since the template, the
 * main frame and their texts are looked up in it, then the document template, then the frame, and
 * last the drawings. A missing bundle or a frame that cannot be made is reported and ends the
 * start with FALSE.
 */
#include "tools/clipbench/clipbenchapp.h"

#include "commonui/view/startup.h"
#include "platform/base/paths.h"
#include "platform/ui/doctempl.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "tools/clipbench/childframe.h"
#include "tools/clipbench/clipbenchdoc.h"
#include "tools/clipbench/clipbenchview.h"
#include "tools/clipbench/mainframe.h"
#include "tools/clipbench/resource.h"

BEGIN_MESSAGE_MAP(CClipbenchApp, CWinApp)
ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
ON_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen)
END_MESSAGE_MAP()

CClipbenchApp::CClipbenchApp() : CWinApp("clipbench") {}

CClipbenchApp::~CClipbenchApp() {
    if (m_hResources) AfxFreeResourceBundle(m_hResources);
}

BOOL CClipbenchApp::InitInstance() {
    m_hResources = AfxLoadResourceBundle("clipbench.dll");
    if (!m_hResources) {
        AfxMessageBox("The resources of clipbench (clipbench.rcs beside the program) cannot be loaded.",
                      MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    AfxSetResourceHandle(m_hResources);
    InitCommonUiDLL();
    SetRegistryKey("Local AppWizard-Generated Applications");
    LoadStdProfileSettings(4);
    AddDocTemplate(new CMultiDocTemplate(IDR_CLIPBTYPE, RUNTIME_CLASS(CClipbenchDoc),
                                         RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CClipbenchView)));
    auto* frame = new CMainFrame;
    frame->m_bAutoDelete = TRUE;
    if (!frame->LoadFrame(IDR_MAINFRAME)) {
        AfxMessageBox("The main window of clipbench cannot be made from its resources.", MB_OK | MB_ICONSTOP);
        // A frame that got its window is set to delete itself, so destroying the window is enough;
        // one without a window has to be deleted here.
        if (frame->m_hWnd)
            frame->DestroyWindow();
        else
            delete frame;
        return FALSE;
    }
    m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    bool opened = false;
    // The call stands left of ||, so later files are still opened after one has succeeded.
    for (const std::string& f : m_files)
        opened = OpenDocumentFile(platform::ToSuitePath(f).c_str()) != nullptr || opened;
    if (!opened) OnFileNew();
    return TRUE;
}
