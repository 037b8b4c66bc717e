/*
 * Stores small fixed-size records in one file, found through a directory at its start. Reading
 * loads the whole file and searches the directory from entry 0; writing makes the same search
 * inside an UpdateRecordFile callback, which edits the bytes in memory and returns false to give
 * up the change. SystemParaSize sets how much is copied either way. The file name must come from
 * GetSystemParaFileName first when the file may not exist yet, because writing does not create it.
 */
#include "drawbook/model/syspara.h"

#include <algorithm>
#include <string>

#include "platform/base/recordfile.h"
#include "drawbook/model/settings.h"

namespace {

constexpr size_t kEntryBytes = 8;

struct Entry {
    uint16_t id;
    uint16_t size;
    uint32_t offset;
};

// Entry i of the directory; bytes missing from a short file read as a free entry.
Entry EntryAt(const std::string& bytes, int i) {
    char raw[kEntryBytes] = {};
    const size_t at = size_t(i) * kEntryBytes;
    if (at < bytes.size()) bytes.copy(raw, std::min(kEntryBytes, bytes.size() - at), at);
    return Entry{platform::LoadU16(raw), platform::LoadU16(raw + 2), platform::LoadU32(raw + 4)};
}

// An area is usable when it lies after the directory and wholly inside the file.
bool AreaInside(const std::string& bytes, uint32_t offset, size_t size) {
    // The offset is tested against the file size before the subtraction, which would otherwise
    // wrap round for an offset past the end.
    return offset >= uint32_t(kSysParaDirectoryBytes) && offset <= bytes.size() &&
           size <= bytes.size() - offset;
}

} // namespace

int SystemParaSize(int id) {
    switch (id) {
    case 1:
        return 20;
    case 2:
    case 11:
    case 14:
        return 28;
    case 3:
        return 100;
    case 4:
    case 5:
    case 6:
    case 7:
    case 13:
    case 23:
    case 24:
    case 29:
    case 30:
    case 31:
    case 32:
        return 32;
    case 8:
    case 33:
        return 40;
    case 10:
        return 16;
    case 12:
        return 12;
    case 15:
        return 56;
    case 16:
        return 64;
    case 17:
        return 1032;
    case 18:
        return 50;
    case 19:
        return 1792;
    case 21:
        return 80;
    case 22:
        return 268;
    default:
        return 0;
    }
}

int GetSystemParaFileName(CString& out) {
    // The bare name goes in through out, and GetUserCfgFileName puts the program folder in front
    // of it.
    out = "sysPara.dat";
    GetUserCfgFileName(out);
    if (!platform::RecordFileExists(out)) {
        platform::UpdateRecordFile(out, platform::FileCreate::Yes, [](std::string& bytes, bool existed) {
            // Another process may have made it meanwhile: keep what it wrote.
            if (existed) return false;
            bytes.assign(kSysParaDirectoryBytes, '\0');
            return true;
        });
    }
    return 0;
}

int ReadSystemPara(const CString& file, int id, void* buffer) {
    if (!buffer) return 0;
    std::string bytes;
    if (!platform::ReadRecordFile(file, bytes)) return 0;
    const uint16_t want = uint16_t(id);
    for (int i = 0; i < kSysParaEntries; ++i) {
        const Entry e = EntryAt(bytes, i);
        if (e.id != want) continue;
        const size_t n = std::min<size_t>(size_t(SystemParaSize(id)), e.size);
        if (!AreaInside(bytes, e.offset, n)) return 0;
        if (n) bytes.copy(static_cast<char*>(buffer), n, e.offset);
        return int(n);
    }
    return 0;
}

int WriteSystemPara(const CString& file, int id, const void* data) {
    const int size = SystemParaSize(id);
    if (size <= 0 || !data) return 0;
    const bool ok = platform::UpdateRecordFile(file, platform::FileCreate::No, [&](std::string& bytes, bool) {
        if (bytes.size() < size_t(kSysParaDirectoryBytes)) return false;
        int slot = -1;
        // Entries are filled from the front and none is freed here, so an id already stored is met
        // before the first free entry.
        for (int i = 0; i < kSysParaEntries && slot < 0; ++i) {
            const Entry e = EntryAt(bytes, i);
            if (e.id == 0 || e.id == uint16_t(id)) slot = i;
        }
        if (slot < 0) return false;
        Entry e = EntryAt(bytes, slot);
        // A free entry, or one whose area is too small or out of bounds, falls through to the
        // append below.
        if (e.id == uint16_t(id) && e.size >= size && AreaInside(bytes, e.offset, size_t(size))) {
            platform::PutBytes(bytes, e.offset, data, size_t(size));
            return true;
        }
        // A new area at the end of the file; its offset must fit the entry's 32 bits.
        if (bytes.size() > size_t(UINT32_MAX) - size_t(size)) return false;
        // The offset is taken before the append makes the file longer. In a fresh 512-byte file,
        // record 10 gets size 16 and offset 512, and the file grows to 528 bytes.
        e = Entry{uint16_t(id), uint16_t(size), uint32_t(bytes.size())};
        platform::PutBytes(bytes, bytes.size(), data, size_t(size));
        // The bytes are split by shifts, so the entry is little-endian whatever the host's byte
        // order.
        const uint8_t raw[kEntryBytes] = {
            uint8_t(e.id),     uint8_t(e.id >> 8),     uint8_t(e.size),         uint8_t(e.size >> 8),
            uint8_t(e.offset), uint8_t(e.offset >> 8), uint8_t(e.offset >> 16), uint8_t(e.offset >> 24)};
        platform::PutBytes(bytes, size_t(slot) * kEntryBytes, raw, kEntryBytes);
        return true;
    });
    return ok ? 1 : 0;
}
