#include "quorel6/shell/quorel6app.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>

#include "commonui/view/startup.h"
#include "drawbook/model/settings.h"
#include "moredialogs/startup.h"
#include "platform/base/paths.h"
#include "platform/ui/doctempl.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/otherprograms.h"
#include "platform/ui/resources.h"
#include "quorel6/shell/childframe.h"
#include "quorel6/shell/mainframe.h"
#include "quorel6/shell/quorel6doc.h"
#include "quorel6/shell/resource.h"
#include "quorel6/shell/singleinstance.h"
#include "quorel6/view/quorel6view.h"

BEGIN_MESSAGE_MAP(CQuorel6App, CWinApp)
ON_COMMAND(ID_FILE_NEW, &CQuorel6App::OnFileNewDrawing)
ON_COMMAND(ID_FILE_OPEN, &CQuorel6App::OnFileOpenDrawing)
END_MESSAGE_MAP()

int CQuorel6App::s_argc = 0;
char** CQuorel6App::s_argv = nullptr;

namespace {

// The settings section and key of the idle threshold.
constexpr char kIdleSection[] = "OPTION";
constexpr char kIdleKey[] = "IDLETIME";

} // namespace

CQuorel6App::CQuorel6App() : CWinApp("Quorel6") {
    // A missing key reads as 1000.
    const int idle = GetINIValue(kIdleSection, kIdleKey);
    m_nIdleTime = idle > 0 ? idle : 1000;
}

CQuorel6App::~CQuorel6App() {
    if (m_hResources) AfxFreeResourceBundle(m_hResources);
}

BOOL CQuorel6App::LoadResourceLibrary() {
    CString folder, path;
    GetLanguageFolder(folder);
    CombinePathFileName(path, folder, "mainuitext.dll");
    // Only by its absolute path in the language folder.
    if (!path.IsEmpty() && path[0] == '\\') m_hResources = AfxLoadResourceBundle(path);
    if (!m_hResources) {
        CString text;
        text.Format("The resource library \"%s\" of the program cannot be loaded; the program cannot start.",
                    static_cast<LPCSTR>(path));
        AfxMessageBox(text, MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    AfxSetResourceHandle(m_hResources);
    // The libraries' own resource libraries of the same language folder.
    InitMoreDialogsDLL();
    InitCommonUiDLL();
    return TRUE;
}

std::vector<CString> CQuorel6App::DocumentArguments(int argc, char** argv) {
    std::vector<CString> names;
    char cwd[PATH_MAX];
    const std::string here = ::getcwd(cwd, sizeof cwd) ? cwd : "";
    for (int k = 1; k < argc; ++k) {
        std::string a = argv[k] ? argv[k] : "";
        if (a.empty()) continue;
        // A later start may run in another folder: the running one gets absolute names.
        if (a[0] != '/' && !here.empty()) a = here + "/" + a;
        names.emplace_back(platform::ToSuitePath(a).c_str());
    }
    return names;
}

BOOL CQuorel6App::InitInstance() {
    if (!LoadResourceLibrary()) {
        m_nExitCode = 1;
        return FALSE;
    }
    const std::vector<CString> names = DocumentArguments(s_argc, s_argv);

    // One instance: a later start hands its documents to the first and ends.
    const quorel6::InstanceClaim claim = quorel6::ClaimInstance(kHandOffBound);
    if (!claim.first) {
        if (claim.running && quorel6::HandOffCommandLine(claim.running, quorel6::JoinDocumentNames(names))) {
            m_nExitCode = 0;
            return FALSE;
        }
        if (!claim.running && !claim.mutex) {
            // No runtime folder: nothing to share, so this start runs on its own.
        } else {
            AfxMessageBox("Quorel6 is already running but does not answer; this start ends.",
                          MB_OK | MB_ICONSTOP);
            m_nExitCode = 1;
            return FALSE;
        }
    }
    m_hMutex = claim.mutex;

    SetRegistryKey("HALVEX SOFTWARE");
    LoadStdProfileSettings(4);
    AddDocTemplate(new CMultiDocTemplate(IDR_QUOREL6TYPE, RUNTIME_CLASS(CQuorel6Doc),
                                         RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CQuorel6View)));

    auto* frame = new CMainFrame;
    frame->m_bAutoDelete = TRUE;
    if (!frame->LoadFrame(IDR_MAINFRAME) || !frame->CreateBars()) {
        AfxMessageBox("The main window of Quorel6 cannot be made from its resource library.",
                      MB_OK | MB_ICONSTOP);
        if (frame->m_hWnd)
            frame->DestroyWindow();
        else
            delete frame;
        m_nExitCode = 1;
        return FALSE;
    }
    m_pMainWnd = frame;
    m_pMainFrame = frame;
    // The mark a later start looks for, once the window can take documents.
    frame->SetProp(quorel6::kInstanceName, reinterpret_cast<HANDLE>(1));
    OpenDocuments(names, false);
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    frame->UpdateWindow();
    frame->CreateMapLib(); // the graph-library browser
    return TRUE;
}

int CQuorel6App::ExitInstance() {
    CWinApp::ExitInstance();
    if (m_hMutex) platform::ui::CloseMutex(m_hMutex);
    m_hMutex = nullptr;
    return m_nExitCode;
}

void CQuorel6App::OpenDocuments(const std::vector<CString>& names, bool fromHandOff) {
    if (names.empty()) {
        if (!fromHandOff) OnFileNewDrawing();
        return;
    }
    for (const CString& name : names)
        OpenDocumentFile(name);
}

CDocument* CQuorel6App::OpenDocumentFile(LPCSTR lpszFileName) {
    CDocument* doc = CWinApp::OpenDocumentFile(lpszFileName);
    // A file that cannot be read has had its message; the operator gets a new empty drawing.
    if (!doc) OnFileNewDrawing();
    return doc;
}

void CQuorel6App::OnFileNewDrawing() {
    OnFileNew();
}

void CQuorel6App::OnFileOpenDrawing() {
    OnFileOpen();
}

BOOL CQuorel6App::OnIdle(LONG lCount) {
    const BOOL more = CWinApp::OnIdle(lCount);
    if (lCount == 0) {
        m_bSlctRebuilt = false;
        // Characters typed last wait for more while their key-up is queued: they go into the
        // text once the queue is empty, so that nothing typed is lost when the mode changes.
        if (m_pMainFrame && m_pMainFrame->m_hWnd)
            if (auto* view = dynamic_cast<CQuorel6View*>(m_pMainFrame->GetActiveDrawView()))
                view->FlushTypedText();
    }
    if (lCount >= m_nIdleTime && !m_bSlctRebuilt) {
        m_bSlctRebuilt = true;
        if (m_pMainFrame && m_pMainFrame->m_hWnd)
            if (auto* view = dynamic_cast<CQuorel6View*>(m_pMainFrame->GetActiveDrawView()))
                view->PrepareSlctBmp();
        return FALSE;
    }
    return more || lCount < m_nIdleTime;
}
