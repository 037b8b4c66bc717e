// The space figures of the setup dialog, in kilobytes, worked in 64 bits.
#pragma once

#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"
#include "tools/installkit/libindex.h"

namespace installkit {

// The free bytes over 1024 of the file system that holds the target folder (its nearest existing
// folder when it is missing); 0 when it cannot be asked.
ULONGLONG FreeKilobytes(const CString& target);

// The sizes of the checked libraries over 1000; checked[i] belongs to kept[i], a library past the
// end of checked counts as not checked.
ULONGLONG NeededKilobytes(const std::vector<LibraryEntry>& kept, const std::vector<bool>& checked);

// A figure as the dialog shows it: an unsigned 32-bit count, saturated.
DWORD ShownKilobytes(ULONGLONG kilobytes);

} // namespace installkit
