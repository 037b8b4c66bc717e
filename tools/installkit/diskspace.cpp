/*
 * Works out the setup dialog's space figures, dividing free bytes by 1024 but needed bytes by
 * 1000, so the same byte count comes out larger as needed space.
 */
#include "tools/installkit/diskspace.h"

#include "platform/base/paths.h"

namespace installkit {

ULONGLONG FreeKilobytes(const CString& target) {
    ULONGLONG avail = 0;
    if (target.IsEmpty() || !::GetDiskFreeSpaceEx(target, &avail, nullptr, nullptr)) return 0;
    return avail / 1024;
}

ULONGLONG NeededKilobytes(const std::vector<LibraryEntry>& kept, const std::vector<bool>& checked) {
    ULONGLONG bytes = 0;
    // ~bytes is the room left up to the 64-bit maximum, so the test itself cannot overflow.
    for (size_t i = 0; i < kept.size() && i < checked.size(); ++i)
        if (checked[i]) bytes = kept[i].size > ~bytes ? ~0ull : bytes + kept[i].size; // saturates
    return bytes / 1000;
}

DWORD ShownKilobytes(ULONGLONG kilobytes) {
    return kilobytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : DWORD(kilobytes);
}

} // namespace installkit
