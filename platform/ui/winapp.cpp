/*
 * Carries a program from its arguments to its exit code and keeps its shared state: the document
 * templates, the recent-file list and the profile. Constructing the application object publishes
 * it in g_app and in the constructing thread's t_thread, which the Afx functions read, so the
 * object has to exist before AfxWinMain is called. AfxWinMain stores the command line, runs the
 * two initialisers and enters Run, which alternates idle work with pumping. A pumped message is
 * offered to PreTranslateMessage before it is translated and dispatched. File commands go through
 * the templates, and ExitInstance writes the recent-file list back.
 */
#include "platform/ui/winapp.h"

#include <algorithm>
#include <cstring>

#include "platform/base/paths.h"
#include "platform/gdi/dc.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/doctempl.h"
#include "platform/ui/mdi.h"
#include "platform/ui/msgmap.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/recentfiles.h"
#include "platform/ui/resources.h"
#include "platform/ui/wnd.h"

namespace {

CWinApp* g_app = nullptr;
// One slot per thread, filled by the CWinApp constructor or by Run; until one of them has run on a
// thread, AfxGetThread gives nullptr there.
thread_local CWinThread* t_thread = nullptr;

// The string resource that names the application, as the class library numbers it.
constexpr UINT kAppTitleString = 0xE000;
// The system's own timer message (caret blinking); it does not end idle time.
constexpr UINT kSystemTimer = 0x0118;

// Cuts the folder and the last extension from the module path: "/opt/x/tool.bin" gives "tool" and
// "a.b.c" gives "a.b". A dot in first place is kept, so ".tool" does not become empty.
std::string ExeName() {
    std::string path = platform::ModulePath();
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos) path = path.substr(slash + 1);
    const size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && dot > 0) path = path.substr(0, dot);
    return path;
}

} // namespace

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, &CWinApp::OnOpenRecentFile)
ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, &CWinApp::OnUpdateRecentFileMenu)
ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CWinThread, CCmdTarget)
END_MESSAGE_MAP()

CWinThread::CWinThread() {
    m_nThreadID = GetCurrentThreadId();
}

CWinThread::~CWinThread() {
    // Being thread-local, only the slot of the thread that runs the destructor can be cleared
    // here.
    if (t_thread == this) t_thread = nullptr;
}

BOOL CWinThread::InitInstance() {
    // FALSE makes AfxWinMain skip Run, so a program has to override this to get its message loop.
    return FALSE;
}

CWnd* CWinThread::GetMainWnd() {
    return m_pActiveWnd ? m_pActiveWnd : m_pMainWnd;
}

BOOL CWinThread::PumpMessage() {
    // GetMessage gives 0 for WM_QUIT, which stays in m_msgCur so that ExitInstance can read the
    // exit code from it.
    if (!::GetMessage(&m_msgCur, nullptr, 0, 0)) return FALSE;
    // WM_KICKIDLE is neither translated nor dispatched, but it still counts as pumped, so Run goes
    // on to its idle check.
    if (m_msgCur.message != WM_KICKIDLE && !PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessage(&m_msgCur);
    }
    return TRUE;
}

int CWinThread::Run() {
    // A CWinApp has registered itself in its constructor; a plain CWinThread is registered only
    // here.
    if (!t_thread) t_thread = this;
    // Replaces the constructor's value, because the loop may run on another thread than the one
    // that built the object.
    m_nThreadID = GetCurrentThreadId();
    BOOL idle = TRUE;
    LONG idleCount = 0;
    for (;;) {
        // PM_NOREMOVE leaves the message in the queue for PumpMessage. With CWinApp::OnIdle an
        // undisturbed round calls OnIdle(0), which returns TRUE, then OnIdle(1), which returns
        // FALSE and ends the loop.
        while (idle && !::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE))
            if (!OnIdle(idleCount++)) idle = FALSE;
        // Once idle work is used up the queue may be empty, and PumpMessage then waits inside
        // GetMessage. Waiting messages are all drained before idle work gets another chance.
        do {
            if (!PumpMessage()) return ExitInstance();
            if (IsIdleMessage(&m_msgCur)) {
                idle = TRUE;
                idleCount = 0;
            }
        } while (::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
    if (!pMsg) return FALSE;
    // A message without a window has no window procedure to go to, so this object's own map is its
    // only receiver. The handler's result is dropped, and TRUE keeps the message from being
    // dispatched.
    if (!pMsg->hwnd) {
        const platform::ui::MessageMapEntry* e =
            platform::ui::FindMessageEntry(GetMessageMap(), pMsg->message, 0, 0);
        if (!e) return FALSE;
        platform::ui::MsgCall call;
        call.message = pMsg->message;
        call.wParam = pMsg->wParam;
        call.lParam = pMsg->lParam;
        e->pfn(this, call);
        return TRUE;
    }
    CWnd* main = GetMainWnd();
    const HWND mainHwnd = main ? main->m_hWnd : nullptr;
    if (CWnd::WalkPreTranslateTree(mainHwnd, pMsg)) return TRUE;
    // The main window has its turn when the walk did not pass it.
    const bool mainSeen = mainHwnd && (pMsg->hwnd == mainHwnd || ::IsChild(mainHwnd, pMsg->hwnd));
    // The walk ends at the first window that is not a child, so for a message in a separate dialog
    // the main window has not been asked yet. Without the mainSeen test, a message inside the main
    // window would be offered to it twice.
    if (!mainSeen && main && mainHwnd && main->PreTranslateMessage(pMsg)) return TRUE;
    return FALSE;
}

// Remembers the last mouse position and message. A second WM_MOUSEMOVE at (10,10) gives FALSE,
// while WM_NCMOUSEMOVE at the same point gives TRUE because the message differs.
BOOL CWinThread::IsIdleMessage(MSG* pMsg) {
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        // A mouse move to where the mouse already was does not end idle time.
        if (m_ptCursorLast.x == pMsg->pt.x && m_ptCursorLast.y == pMsg->pt.y && pMsg->message == m_nMsgLast)
            return FALSE;
        m_ptCursorLast = pMsg->pt;
        m_nMsgLast = pMsg->message;
        return TRUE;
    }
    // If these counted, each repaint or caret tick would set off another round of command-state
    // updates.
    return pMsg->message != WM_PAINT && pMsg->message != kSystemTimer;
}

BOOL CWinThread::OnIdle(LONG lCount) {
    if (lCount <= 0) {
        CWnd* main = m_pMainWnd;
        // A hidden main window has no visible command state to refresh, so the update is skipped
        // for it and its descendants.
        if (main && main->m_hWnd && main->IsWindowVisible()) {
            main->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
            // SendMessageToDescendants leaves out the window it is called on, hence the separate
            // SendMessage before it.
            main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
        }
        return TRUE;
    }
    CDC::DeleteTempMap();
    return FALSE;
}

int CWinThread::ExitInstance() {
    // After Run, m_msgCur is the WM_QUIT message, so PostQuitMessage(3) yields 3. If no message
    // was ever fetched, the zero-initialised m_msgCur gives 0.
    return static_cast<int>(m_msgCur.wParam);
}

// ---- CWinApp --------------------------------------------------------------------------------

CWinApp::CWinApp(LPCSTR lpszAppName) {
    g_app = this;
    t_thread = this;
    // A null name leaves m_appName empty, which tells InitApplication to look for one.
    if (lpszAppName) m_appName = lpszAppName;
    m_exeName = ExeName();
    m_pszExeName = m_exeName.c_str();
    if (!m_appName.empty()) m_pszAppName = m_appName.c_str();
    m_lpCmdLine = m_cmdLine.data();
    UpdateProfile();
}

// The recent-file list is freed without being written; saving is ExitInstance's job. g_app is
// cleared last, so AfxGetApp still works while the templates are being deleted.
CWinApp::~CWinApp() {
    for (CDocTemplate* t : m_templates)
        delete t;
    m_templates.clear();
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
    if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitApplication() {
    if (m_appName.empty()) {
        CString title;
        if (title.LoadString(kAppTitleString) && !title.IsEmpty())
            m_appName = title.GetString();
        else
            m_appName = m_exeName;
        // The assignment may have moved the string's buffer, so the public pointer is taken again;
        // the profile name can depend on the application name too.
        m_pszAppName = m_appName.c_str();
        UpdateProfile();
    }
    return TRUE;
}

BOOL CWinApp::OnIdle(LONG lCount) {
    if (lCount <= 0) {
        CWinThread::OnIdle(lCount);
        return TRUE;
    }
    // Counts above 1 do nothing and end the idle round.
    if (lCount == 1) CWinThread::OnIdle(lCount);
    return FALSE;
}

int CWinApp::ExitInstance() {
    // Also reached when start-up fails, since AfxWinMain calls ExitInstance on that path as well.
    SaveStdProfileSettings();
    return CWinThread::ExitInstance();
}

// Has to run after any change to m_registryKey or m_appName, because the public pointers point
// into these strings. With program "tool" and application "Tool Pro", the profile is named "tool"
// without a key and "Tool Pro" with one.
void CWinApp::UpdateProfile() {
    if (m_registryKey.empty()) {
        m_profileName = m_exeName;
        m_profile.SetRegistryKey(nullptr);
    } else {
        m_profileName = m_appName.empty() ? m_exeName : m_appName;
        m_profile.SetRegistryKey(m_registryKey.c_str());
    }
    m_profile.SetApplicationName(m_profileName.c_str());
    m_pszProfileName = m_profileName.c_str();
    m_pszRegistryKey = m_registryKey.empty() ? nullptr : m_registryKey.c_str();
}

void CWinApp::SetRegistryKey(LPCSTR lpszRegistryKey) {
    m_registryKey = lpszRegistryKey ? lpszRegistryKey : "";
    UpdateProfile();
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey) {
    CString key;
    key.LoadString(nIDRegistryKey);
    SetRegistryKey(key.GetString());
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
    m_nMaxMRU = nMaxMRU;
    // The old list goes unwritten, so a repeated call starts again from what the profile holds.
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
    if (nMaxMRU == 0) return;
    m_pRecentFileList = new CRecentFileList(ID_FILE_MRU_FILE1, "Recent File List", "File%d", int(nMaxMRU));
    m_pRecentFileList->ReadList();
}

void CWinApp::SaveStdProfileSettings() {
    if (m_pRecentFileList) m_pRecentFileList->WriteList();
}

void CWinApp::AddToRecentFileList(LPCSTR lpszPathName) {
    if (!m_pRecentFileList) return;
    m_pRecentFileList->Add(lpszPathName);
    // Kept at once, so another start sees it even when this one does not end normally.
    m_pRecentFileList->WriteList();
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
    // The destructor deletes every stored pointer, so storing a template twice would delete it
    // twice. From here on the application owns the template.
    if (!pTemplate || std::find(m_templates.begin(), m_templates.end(), pTemplate) != m_templates.end())
        return;
    pTemplate->LoadTemplate();
    m_templates.push_back(pTemplate);
}

int CWinApp::GetDocTemplateCount() const {
    return int(m_templates.size());
}

CDocTemplate* CWinApp::GetDocTemplate(int index) const {
    return index >= 0 && index < int(m_templates.size()) ? m_templates[size_t(index)] : nullptr;
}

CDocument* CWinApp::OpenDocumentFile(LPCSTR lpszFileName) {
    if (!lpszFileName || !lpszFileName[0] || m_templates.empty()) return nullptr;
    CDocTemplate* best = nullptr;
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    // Keeps the template with the highest confidence. The comparison is strict, so on a tie the
    // one added first wins; a template that reports the file as already open ends the search at
    // once.
    for (CDocTemplate* t : m_templates) {
        CDocument* open = nullptr;
        const CDocTemplate::Confidence c = t->MatchDocType(lpszFileName, open);
        if (c == CDocTemplate::yesAlreadyOpen) {
            // The frame showing it comes forward.
            for (int i = 0; i < open->GetViewCount(); ++i)
                if (CFrameWnd* f = open->GetView(i)->GetParentFrame()) {
                    // One frame is enough; the break leaves only the loop over the views.
                    f->ActivateFrame();
                    break;
                }
            AddToRecentFileList(lpszFileName);
            return open;
        }
        if (c > bestMatch) {
            bestMatch = c;
            best = t;
        }
    }
    if (!best) best = m_templates.front();
    return best->OpenDocumentFile(lpszFileName);
}

// Stops at the first refusal, by which time documents of earlier templates may already have been
// saved.
BOOL CWinApp::SaveAllModified() {
    for (CDocTemplate* t : m_templates)
        if (!t->SaveAllModified()) return FALSE;
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
    for (CDocTemplate* t : m_templates)
        t->CloseAllDocuments(bEndSession);
}

void CWinApp::OnFileNew() {
    // Goes straight to the template, where a null path stands for a new document; the
    // application's own OpenDocumentFile rejects null.
    if (!m_templates.empty()) m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
    CString filter;
    for (CDocTemplate* t : m_templates) {
        CString name, ext;
        // A template named "Text (*.txt)" with extension ".txt" adds "Text (*.txt)|*.txt|". One
        // lacking either string is left out.
        if (t->GetDocString(name, CDocTemplate::filterName) && t->GetDocString(ext, CDocTemplate::filterExt))
            filter += name + "|*" + ext + "|";
    }
    // The extra bar makes the list end in "||", the terminator of a dialog filter.
    if (!filter.IsEmpty()) filter += "|";
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                    filter.IsEmpty() ? nullptr : static_cast<LPCSTR>(filter), m_pMainWnd);
    if (dlg.DoModal() != IDOK) return;
    const CString path = dlg.GetPathName();
    if (!path.IsEmpty()) OpenDocumentFile(path);
}

BOOL CWinApp::OnOpenRecentFile(UINT nID) {
    if (!m_pRecentFileList) return FALSE;
    // Command ids map to list positions in order: ID_FILE_MRU_FILE1 + 2 is index 2, the third
    // entry.
    const int index = int(nID) - ID_FILE_MRU_FILE1;
    if (index < 0 || index >= m_pRecentFileList->GetCount()) return FALSE;
    // Held in its own string, because opening the file can change the list.
    const CString path = (*m_pRecentFileList)[index];
    if (!OpenDocumentFile(path)) {
        // A file that cannot be opened leaves the list.
        m_pRecentFileList->Remove(index);
        m_pRecentFileList->WriteList();
    }
    // The command counts as handled even when the file did not open; FALSE is kept for ids without
    // an entry.
    return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
    if (!m_pRecentFileList) {
        pCmdUI->Enable(FALSE);
        return;
    }
    m_pRecentFileList->UpdateMenu(pCmdUI);
}

void CWinApp::OnAppExit() {
    // Sending WM_CLOSE instead of destroying the window lets the main window run its close
    // handling, where it can refuse.
    if (m_pMainWnd && m_pMainWnd->m_hWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

UINT CWinApp::GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault) {
    return m_profile.GetProfileInt(lpszSection, lpszEntry, nDefault);
}
BOOL CWinApp::WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue) {
    return m_profile.WriteProfileInt(lpszSection, lpszEntry, nValue);
}
CString CWinApp::GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault) {
    return m_profile.GetProfileString(lpszSection, lpszEntry, lpszDefault);
}
BOOL CWinApp::WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue) {
    return m_profile.WriteProfileString(lpszSection, lpszEntry, lpszValue);
}
BOOL CWinApp::GetProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, BYTE** ppData, UINT* pBytes) {
    return m_profile.GetProfileBinary(lpszSection, lpszEntry, ppData, pBytes);
}
BOOL CWinApp::WriteProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE pData, UINT nBytes) {
    return m_profile.WriteProfileBinary(lpszSection, lpszEntry, pData, nBytes);
}

void CWinApp::SetCommandLine(const char* commandLine) {
    m_cmdLine = commandLine ? commandLine : "";
    // The assignment can move the buffer, so the public pointer has to be renewed each time.
    m_lpCmdLine = m_cmdLine.data();
}

// A single argument such as my file.txt is stored without quotes, while -o and my file.txt become
// -o "my file.txt". An empty argument among several is written as "" so that it keeps its place.
void CWinApp::SetCommandLine(int argc, char** argv) {
    std::string line;
    if (argc == 2) {
        line = argv[1] ? argv[1] : "";
    } else {
        for (int i = 1; i < argc; ++i) {
            const std::string a = argv[i] ? argv[i] : "";
            if (i > 1) line += ' ';
            if (a.find(' ') != std::string::npos || a.empty())
                line += '"' + a + '"';
            else
                line += a;
        }
    }
    SetCommandLine(line.c_str());
}

// ---- Global access --------------------------------------------------------------------------

CWinApp* AfxGetApp() {
    return g_app;
}
CWinThread* AfxGetThread() {
    return t_thread;
}

CWnd* AfxGetMainWnd() {
    CWinThread* t = AfxGetThread();
    return t ? t->GetMainWnd() : nullptr;
}

LPCSTR AfxGetAppName() {
    CWinApp* app = AfxGetApp();
    return app && app->m_pszAppName ? app->m_pszAppName : "";
}

HINSTANCE AfxGetInstanceHandle() {
    CWinApp* app = AfxGetApp();
    return app ? app->m_hInstance : nullptr;
}

void AfxEnableControlContainer() {}

int AfxWinMain(int argc, char** argv) {
    CWinApp* app = AfxGetApp();
    if (!app) return -1;
    app->SetCommandLine(argc, argv);
    app->m_nCmdShow = SW_SHOWDEFAULT;
    if (!app->InitApplication() || !app->InitInstance()) {
        // InitInstance may fail after creating the main window, which must then go before
        // ExitInstance runs.
        if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd) app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}
