// One running main program per user: the first start holds a named mutex and marks its main
// window with a property of the same name; a later start finds that window, restores it, hands
// it its command line (WM_COPYDATA tagged 2024) and ends.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

struct tagCOPYDATASTRUCT;

namespace quorel6 {

// The mutex and the window property.
constexpr char kInstanceName[] = "Quorel6 single instance";
// The dwData of the command-line hand-off.
constexpr ULONG_PTR kCommandLineTag = 2024;

// The command line that names the documents: each name in double quotes when it holds a blank
// (or is empty), names separated by one blank.
CString JoinDocumentNames(const std::vector<CString>& names);
// The names of such a line: blanks separate, double quotes group (and are dropped).
std::vector<CString> SplitDocumentNames(const char* line, size_t length);
// The names of a WM_COPYDATA that carries a command line; nothing for another tag or no data.
// A trailing NUL in the data is not part of the line.
bool CommandLineOfCopyData(const tagCOPYDATASTRUCT* data, std::vector<CString>& names);

// The outcome of taking the single-instance place.
struct InstanceClaim {
    HANDLE mutex = nullptr; // held by this process when first is true
    bool first = false;
    HWND running = nullptr; // the first instance's main window (when found)
};

// Takes the mutex or, when another program holds it, waits up to the bound for its marked
// main window. When the holder ends meanwhile, the mutex is taken after all.
InstanceClaim ClaimInstance(std::chrono::milliseconds bound);
// The top-level window (of any of the user's programs) that carries the property, or NULL.
HWND FindMarkedWindow();
// Restores the window when it is minimised, brings it forward and sends it the names; the
// answer of the receiver (TRUE when it took them).
BOOL HandOffCommandLine(HWND running, const CString& line);

} // namespace quorel6
