// The application object and the thread object with its message loop.
//
// A program has one CWinApp (usually a global); AfxWinMain keeps the command line and runs
// InitInstance, then Run (the message loop with idle processing), then ExitInstance. Windows
// work without any CWinApp.
#pragma once

#include <string>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/profile.h"
#include "platform/ui/cmdtarget.h"
#include "platform/ui/uitypes.h"

class CDocTemplate;
class CDocument;
class CRecentFileList;
class CWnd;

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread();
    ~CWinThread() override;

    CWnd* m_pMainWnd = nullptr;
    CWnd* m_pActiveWnd = nullptr;
    BOOL m_bAutoDelete = TRUE;
    DWORD m_nThreadID = 0;
    MSG m_msgCur{};

    virtual BOOL InitInstance();
    // The message loop: while the queue is empty, OnIdle(0), OnIdle(1) ... until it returns
    // FALSE; any message other than a repeated mouse move, WM_PAINT or the system timer starts
    // the count again at 0. Ends with ExitInstance's result when WM_QUIT arrives.
    virtual int Run();
    virtual BOOL PumpMessage();
    // Thread messages go to this object's map (ON_THREAD_MESSAGE); window messages are offered
    // to the window and its parents up to the top-level window, then to the main window.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Count 0 updates the command state of the main window and its descendants
    // (WM_IDLEUPDATECMDUI); later counts free temporary objects. TRUE asks for more idle time.
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL IsIdleMessage(MSG* pMsg);
    virtual int ExitInstance();
    virtual CWnd* GetMainWnd();

protected:
    POINT m_ptCursorLast{-1, -1};
    UINT m_nMsgLast = 0;

    DECLARE_MESSAGE_MAP()
};

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCSTR lpszAppName = NULL);
    ~CWinApp() override;

    LPCSTR m_pszAppName = nullptr;
    LPCSTR m_pszExeName = nullptr;
    LPCSTR m_pszProfileName = nullptr;
    LPCSTR m_pszRegistryKey = nullptr;
    LPCSTR m_pszHelpFilePath = nullptr;
    HINSTANCE m_hInstance = nullptr;
    // The command line exactly as the program was given it (without the program name).
    LPSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWDEFAULT;

    virtual BOOL InitApplication();

    // Cursors from the resource chain, and the standard ones (IDC_*), recorded by id.
    HCURSOR LoadCursor(UINT nIDResource) const;
    HCURSOR LoadCursor(LPCSTR lpszResourceName) const;
    HCURSOR LoadStandardCursor(LPCSTR lpszCursorName) const;
    BOOL OnIdle(LONG lCount) override;
    int ExitInstance() override;

    // Kept for the class library's start-up sequence; they do nothing here.
    BOOL Enable3dControls() { return TRUE; }
    BOOL Enable3dControlsStatic() { return TRUE; }

    // The profile: without a registry key, "<program>.ini" in the configuration folder; with
    // one, the key's folder and "<application>.ini" (platform/base/profile.h).
    void SetRegistryKey(LPCSTR lpszRegistryKey);
    void SetRegistryKey(UINT nIDRegistryKey);
    // The recent-file list of nMaxMRU entries (0: none), read from the profile's section
    // "Recent File List"; SaveStdProfileSettings writes it back (ExitInstance does too).
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void SaveStdProfileSettings();
    UINT m_nMaxMRU = 0;
    CRecentFileList* m_pRecentFileList = nullptr; // owned

    // Documents: the templates in the order added (the application owns them).
    void AddDocTemplate(CDocTemplate* pTemplate);
    int GetDocTemplateCount() const;
    CDocTemplate* GetDocTemplate(int index) const;
    // Opens the file (or activates the frame already showing it) with the template that takes
    // its type, the first one otherwise; the path goes to the recent-file list. NULL when it
    // cannot be read.
    virtual CDocument* OpenDocumentFile(LPCSTR lpszFileName);
    virtual void AddToRecentFileList(LPCSTR lpszPathName);
    // Asks every modified document; FALSE when one said Cancel.
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);

    // The application's commands: File New (the first template's new document), File Open (the
    // file dialog, with the templates' filters), the recent files (a file that cannot be opened
    // leaves the list), Exit (WM_CLOSE to the main window).
    void OnFileNew();
    void OnFileOpen();
    BOOL OnOpenRecentFile(UINT nID);
    void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);
    void OnAppExit();

    UINT GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue);
    CString GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault = NULL);
    BOOL WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue);
    BOOL GetProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, BYTE** ppData, UINT* pBytes);
    BOOL WriteProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE pData, UINT nBytes);

    // Start-up: the command line from the program's arguments (one argument is taken as it
    // stands; several are joined with blanks, quoting those that hold a blank).
    void SetCommandLine(int argc, char** argv);
    void SetCommandLine(const char* commandLine);

protected:
    DECLARE_MESSAGE_MAP()

private:
    void UpdateProfile();
    std::vector<CDocTemplate*> m_templates;

    std::string m_appName;
    std::string m_exeName;
    std::string m_profileName;
    std::string m_registryKey;
    std::string m_cmdLine;
    platform::ProfileStore m_profile;
};

CWinApp* AfxGetApp();
CWinThread* AfxGetThread();
// The calling thread's main window: its CWinThread's, or NULL on a thread without one.
CWnd* AfxGetMainWnd();
LPCSTR AfxGetAppName();
HINSTANCE AfxGetInstanceHandle();
// Does nothing here (control containers need no set-up).
void AfxEnableControlContainer();
// Runs the application object: command line, InitApplication, InitInstance, Run, ExitInstance.
int AfxWinMain(int argc, char** argv);
