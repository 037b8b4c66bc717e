// The stand-in of the font table chunk.
#include "drawbook/model/fontchunk.h"

#include <cstring>

#include "drawbook/model/bodyio.h"

using namespace body;

DWORD CFontChunkKeeper::WriteToFile(CArchive& ar) {
    BYTE entry[kEntryBytes] = {};
    // kind 0 (TrueType) at 0, the name at 4, shaping flags 0 at 36, character set 1 at 40.
    std::memcpy(entry + 4, "Arial", 5);
    entry[40] = 1;
    WriteInt(ar, 1);
    WriteBytes(ar, entry, kEntryBytes);
    return 4 + kEntryBytes;
}

DWORD CFontChunkKeeper::ReadFromFile(CArchive& ar, int version) {
    const int size = version < 112 ? kShortEntryBytes : kEntryBytes;
    const int n = ReadInt(ar);
    CheckCount(ar, n, size);
    m_entries.clear();
    for (int k = 0; k < n; ++k) {
        std::string entry(size_t(size), '\0');
        ReadExact(ar, entry.data(), UINT(size));
        m_entries.push_back(std::move(entry));
    }
    return 4 + DWORD(n > 0 ? n : 0) * DWORD(size);
}
