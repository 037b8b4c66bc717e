// Temporary files, in a per-user folder of mode 0700 whose path has no blank ($TMPDIR when it
// has none, else /tmp).
#pragma once

#include <string>

#include "platform/base/wintypes.h"

// The temporary folder as a suite path ending in '\'. Returns its length; when the buffer is too
// small (or NULL), writes nothing and returns the size needed, NUL included. 0 on failure.
DWORD GetTempPath(DWORD bufferLength, char* buffer);

// With unique 0: creates an empty file <path>\<prefix><4 hex digits>.tmp (the first three bytes of
// prefix, digits chosen at random) exclusively with mode 0600, writes its name to tempFileName
// (MAX_PATH bytes) and returns the number used. With unique != 0 only the name is made. Returns 0
// on failure (also when the name would not fit in MAX_PATH bytes).
UINT GetTempFileName(const char* pathName, const char* prefix, UINT unique, char* tempFileName);

namespace platform {
// The temporary folder as a Linux path (no trailing '/'); created on first use.
std::string TempFolder();
} // namespace platform
