// CQuorel6App: the main program's application object. Start-up, in order: the idle threshold
// (constructor); the resource library of the current language; the single instance; the profile
// under "HALVEX SOFTWARE" with four recent files; the drawing template; the main frame with its
// bars; the window mark of the single instance; the command line's documents (none: a new
// drawing); the frame shown maximised. At idle, after IDLETIME counts, the active view rebuilds
// its selection bitmap.
#pragma once

#include <chrono>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/ui/winapp.h"

class CMainFrame;

class CQuorel6App : public CWinApp {
public:
    CQuorel6App();
    ~CQuorel6App() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL OnIdle(LONG lCount) override;

    // Opens each named drawing (a file that cannot be read gives its message and a new empty
    // drawing instead); with none and newWhenNone, a new drawing.
    void OpenDocuments(const std::vector<CString>& names, bool fromHandOff);
    CDocument* OpenDocumentFile(LPCSTR lpszFileName) override;

    // The program's arguments (main sets them before AfxWinMain).
    static void SetArguments(int argc, char** argv) {
        s_argc = argc;
        s_argv = argv;
    }
    // The documents of the program's arguments as absolute suite paths.
    static std::vector<CString> DocumentArguments(int argc, char** argv);
    // How long a later start waits for the first one's window.
    static constexpr std::chrono::milliseconds kHandOffBound{10000};

    int m_nIdleTime = 1000; // IDLETIME
    int m_nExitCode = 0;    // of a start that ends in InitInstance
    bool m_bSlctRebuilt = false;

protected:
    void OnFileNewDrawing();
    void OnFileOpenDrawing();
    DECLARE_MESSAGE_MAP()

private:
    static int s_argc;
    static char** s_argv;
    // The resource library "mainuitext.dll" of the language folder; FALSE (with a message) when
    // it is missing.
    BOOL LoadResourceLibrary();
    HINSTANCE m_hResources = nullptr;
    HANDLE m_hMutex = nullptr;
    CMainFrame* m_pMainFrame = nullptr;
};
