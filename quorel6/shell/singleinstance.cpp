/*
 * Decides whether this process is the first one running and, if not, passes its document names to
 * the one that is. ClaimInstance settles the question by creating the named mutex, and
 * FindMarkedWindow supplies the window that HandOffCommandLine then sends to. The names travel as
 * one line of text: JoinDocumentNames builds it on the sending side, and CommandLineOfCopyData
 * takes it apart through SplitDocumentNames on the receiving side, so the quoting rules of both
 * must match.
 */
#include "quorel6/shell/singleinstance.h"

#include <thread>

#include "platform/ui/msgqueue.h"
#include "platform/ui/otherprograms.h"
#include "platform/ui/uitypes.h"
#include "platform/ui/wnd.h"

namespace quorel6 {

CString JoinDocumentNames(const std::vector<CString>& names) {
    CString line;
    for (size_t k = 0; k < names.size(); ++k) {
        if (k) line += ' ';
        const CString& n = names[k];
        if (n.IsEmpty() || n.Find(' ') >= 0)
            line += "\"" + n + "\"";
        else
            line += n;
    }
    return line;
}

// Splits at blanks outside quotes: a.kz6 "my b.kz6" gives the two names a.kz6 and my b.kz6. A run
// of blanks adds no name, because have is false between them.
std::vector<CString> SplitDocumentNames(const char* line, size_t length) {
    std::vector<CString> names;
    std::string cur;
    bool inQuotes = false, have = false;
    for (size_t k = 0; k < length; ++k) {
        const char c = line[k];
        if (c == '"') {
            inQuotes = !inQuotes;
            have = true;
        } else if (c == ' ' && !inQuotes) {
            if (have) names.emplace_back(cur.c_str());
            cur.clear();
            have = false;
        } else if (c == '\0') {
            break;
        } else {
            cur += c;
            have = true;
        }
    }
    if (have) names.emplace_back(cur.c_str());
    // An empty name (a pair of quotes alone) names no document.
    std::erase_if(names, [](const CString& n) { return n.IsEmpty(); });
    return names;
}

bool CommandLineOfCopyData(const COPYDATASTRUCT* data, std::vector<CString>& names) {
    names.clear();
    if (!data || data->dwData != kCommandLineTag) return false;
    if (data->cbData && data->lpData)
        names = SplitDocumentNames(static_cast<const char*>(data->lpData), data->cbData);
    return true;
}

HWND FindMarkedWindow() {
    for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        if (GetProp(h, kInstanceName)) return h;
    return nullptr;
}

InstanceClaim ClaimInstance(std::chrono::milliseconds bound) {
    InstanceClaim claim;
    const auto end = std::chrono::steady_clock::now() + bound;
    for (;;) {
        HANDLE m = CreateMutex(nullptr, TRUE, kInstanceName);
        if (m && GetLastError() != ERROR_ALREADY_EXISTS) {
            claim.mutex = m;
            claim.first = true;
            return claim;
        }
        // This handle must go before the next round: kept open, it would keep the mutex alive
        // after its holder ends, and every later CreateMutex would still report
        // ERROR_ALREADY_EXISTS.
        if (m) platform::ui::CloseMutex(m);
        if (!m) return claim; // no runtime folder: nothing to coordinate with
        if (HWND h = FindMarkedWindow()) {
            claim.running = h;
            return claim;
        }
        if (std::chrono::steady_clock::now() >= end) return claim;
        // The first instance is still starting: its window is marked once it is made.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

BOOL HandOffCommandLine(HWND running, const CString& line) {
    if (IsIconic(running)) ShowWindow(running, SW_RESTORE);
    SetForegroundWindow(running);
    COPYDATASTRUCT data{};
    data.dwData = kCommandLineTag;
    // Counts the closing NUL too; SplitDocumentNames stops at it.
    data.cbData = DWORD(line.GetLength() + 1);
    data.lpData = const_cast<char*>(line.GetString());
    return SendMessage(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)) != 0;
}

} // namespace quorel6
