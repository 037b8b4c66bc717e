// Sender search and hand-off.
#include "commonui/output/senderhandoff.h"

#include <cstdio>
#include <vector>

#include "commonui/output/outputresource.h"
#include "drawbook/model/settings.h"
#include "platform/base/inifile.h"
#include "platform/base/paths.h"
#include "platform/base/process.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/otherprograms.h"
#include "platform/ui/wnd.h"

namespace commonui {

namespace {

// Gives the handle in the form used by the PORT section, lower-case hex without prefix or leading
// zeros: 0x000A0B1C becomes "a0b1c". FindSenderForPort compares strings, so any other spelling
// would not match.
CString HandleText(HWND hWnd) {
    char buf[20];
    std::snprintf(buf, sizeof buf, "%x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(hWnd)));
    return buf;
}

// Tells the operator why the job was not handed over and deletes its files.
BOOL Refuse(UINT nIDText, const char* fallback, const CString& name, const CStringArray& files) {
    CString text;
    // The built-in text stands in when the string resource cannot be loaded, so the operator still
    // learns the cause.
    if (!text.LoadString(nIDText)) text = fallback;
    text += "\n";
    text += name;
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    for (int i = 0; i < files.GetSize(); ++i)
        ::DeleteFile(files[i]);
    return FALSE;
}

} // namespace

CString SenderTitle(SenderKind kind) {
    UINT id = IDS_TITLE_PLOTSEND;
    switch (kind) {
    case SenderKind::Cutter:
        id = IDS_TITLE_PLOTSEND;
        break;
    case SenderKind::Engraver:
        id = IDS_TITLE_SENDCARVE;
        break;
    case SenderKind::Laser:
        id = IDS_TITLE_SENDBEAM;
        break;
    case SenderKind::Saw:
        id = IDS_TITLE_SENDBLADE;
        break;
    }
    CString title;
    title.LoadString(id);
    return title;
}

const char* SenderProgramName(SenderKind kind) {
    switch (kind) {
    case SenderKind::Cutter:
        return "plotsend.exe";
    case SenderKind::Engraver:
        return "sendcarve.exe";
    case SenderKind::Laser:
        return "sendbeam.exe";
    case SenderKind::Saw:
        return "sendblade.exe";
    }
    return "plotsend.exe";
}

void ReadPortSection(CStringArray& keys, CStringArray& values) {
    keys.RemoveAll();
    values.RemoveAll();
    CString ini = "plotsend.ini";
    GetUserCfgFileName(ini);
    std::vector<char> buf(32767);
    const DWORD n = ::GetPrivateProfileSection("PORT", buf.data(), static_cast<DWORD>(buf.size()), ini);
    // The buffer holds NUL-terminated entries one after another, closed by an empty one. After
    // "COM1=a0b1c", 10 characters long, i moves on by 11 to the start of the next entry.
    for (DWORD i = 0; i < n && buf[i];) {
        const CString entry(&buf[i]);
        i += static_cast<DWORD>(entry.GetLength()) + 1;
        const int eq = entry.Find('=');
        // Skipping a line without "=" adds to neither array, so keys[i] and values[i] stay a pair.
        if (eq < 0) continue;
        keys.Add(entry.Left(eq));
        values.Add(entry.Mid(eq + 1));
    }
}

HWND FindSenderForPort(const CString& portName) {
    const CString title = SenderTitle(SenderKind::Cutter);
    CStringArray keys, values;
    ReadPortSection(keys, values);
    // An empty title would match windows that have no text, so the search is not begun.
    if (title.IsEmpty()) return nullptr;
    // The z-order can change during the walk and lead GetWindow round in a circle; the limit makes
    // the loop end.
    int guard = 0;
    for (HWND h = ::GetWindow(::GetDesktopWindow(), GW_CHILD); h && guard < 100000;
         h = ::GetWindow(h, GW_HWNDNEXT), ++guard) {
        char text[512] = "";
        ::GetWindowText(h, text, sizeof text);
        if (title != text) continue;
        const CString hex = HandleText(h);
        int entry = -1;
        for (int i = 0; i < values.GetSize() && entry < 0; ++i)
            if (values[i] == hex) entry = i;
        if (entry < 0) return nullptr; // a sender nobody registered ends the search
        if (keys[entry] == portName) return h;
    }
    return nullptr;
}

HWND FindSenderWindow(SenderKind kind) {
    const CString title = SenderTitle(kind);
    // A title that could not be loaded is not searched for, because an empty one could find an
    // unrelated untitled window.
    return title.IsEmpty() ? nullptr : ::FindWindow(nullptr, title);
}

void BringSenderForward(HWND hWnd) {
    RECT r{};
    ::GetWindowRect(hWnd, &r);
    // The size is computed because SetWindowPos and MoveWindow take width and height, not a right
    // and bottom edge. Both calls keep the place; only CenterWindow moves the window.
    const int cx = r.right - r.left, cy = r.bottom - r.top;
    ::SetWindowPos(hWnd, HWND_TOPMOST, r.left, r.top, cx, cy, SWP_SHOWWINDOW);
    ::ShowWindow(hWnd, SW_SHOW);
    ::MoveWindow(hWnd, r.left, r.top, cx, cy, TRUE);
    CWnd::FromHandle(hWnd)->CenterWindow(CWnd::GetDesktopWindow());
}

BOOL StartSender(SenderKind kind, const CString& text) {
    CString program = SenderProgramName(kind);
    GetUserCfgFileName(program);
    // CreateProcess may write into its command line, so it gets the buffer of a local string
    // instead of the caller's constant text. The program is passed separately, so the line begins
    // with the job text and not with a program name.
    CString line = text;
    SECURITY_ATTRIBUTES sa{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    STARTUPINFO si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWDEFAULT;
    PROCESS_INFORMATION pi{};
    return ::CreateProcess(program, line.GetBuffer(line.GetLength()), &sa, &sa, TRUE, NORMAL_PRIORITY_CLASS,
                           nullptr, nullptr, &si, &pi);
}

// The order matters: the text is checked first, then the list file is written, and only then is a
// sender told. WM_JOB_READY carries just the number of files, so the names must already be in the
// list file when it arrives.
BOOL HandOffJob(SenderKind kind, HWND hSender, int nCount, const CStringArray& files, BOOL bTestCut) {
    CString text;
    if (!BuildJobListText(nCount, files, bTestCut, text)) {
        CString blank;
        // Looks for a name to show in the message. An empty name leaves blank empty, so the search
        // goes on to one that holds a blank, if there is one.
        for (int i = 0; i < files.GetSize() && blank.IsEmpty(); ++i)
            if (files[i].IsEmpty() || files[i].Find(' ') >= 0) blank = files[i];
        return Refuse(IDS_JOB_NAME_HAS_BLANK, "A job file name is empty or holds a blank:", blank, files);
    }
    if (!WriteJobListFile(kind, text))
        return Refuse(IDS_JOB_LIST_NOT_WRITTEN, "The job list could not be written:", JobListFilePath(kind),
                      files);
    // The window may have closed since the caller looked it up. In that case a new sender is
    // started with the same text that was written to the file.
    if (hSender && ::IsWindow(hSender)) {
        BringSenderForward(hSender);
        ::SendMessage(hSender, WM_JOB_READY, static_cast<WPARAM>(nCount), 0);
        return TRUE;
    }
    if (!StartSender(kind, text)) {
        CString program = SenderProgramName(kind);
        GetUserCfgFileName(program);
        return Refuse(IDS_SENDER_NOT_STARTED, "The sender program could not be started:", program, files);
    }
    return TRUE;
}

HWND PrepareTestCut() {
    const HWND h = FindSenderWindow(SenderKind::Cutter);
    if (h)
        BringSenderForward(h);
    else
        StartSender(SenderKind::Cutter, "");
    return h;
}

// Looks the window up again instead of taking a handle from the caller, so a plotsend started by
// PrepareTestCut can be found too. The text begins with "T", while the file count still goes along
// in the message.
BOOL HandOffTestCut(const CStringArray& files) {
    return HandOffJob(SenderKind::Cutter, FindSenderWindow(SenderKind::Cutter),
                      static_cast<int>(files.GetSize()), files, TRUE);
}

} // namespace commonui
