// The folders of the setup tool: S, the folder that holds the program, and T, the installation
// folder the operator names.
#pragma once

#include "platform/base/cstring.h"

namespace installkit {

// folder + '\' + name, except that no '\' is added when the folder already ends with one.
CString JoinPath(const CString& folder, const char* name);

// The program's module path cut at its last backslash.
CString SetupFolder();

// True when the path names an existing folder, or a file.
bool IsFolder(const CString& path);
bool IsFile(const CString& path);

} // namespace installkit
