// Dialog and record parameter files. Every entry, count and offset read is checked against the
// file before it is used.
#include "legacy2005/formatreader/paramfiles.h"

#include <cstring>
#include <string>

#include "legacy2005/formatreader/blocktext.h"
#include "platform/base/paths.h"
#include "platform/base/recordfile.h"

namespace formatreader {

namespace {

constexpr int kDirectoryEntries = 1024;
constexpr UINT kDirectoryBytes = kDirectoryEntries * 8;
constexpr int kHeaderBytes = 12;
constexpr int kNameBytes = 64;
// Four bytes of record number plus the 64-byte name. The parameter bytes follow, so a record with
// 100 parameter bytes takes 168 bytes in the file.
constexpr int kRecordOverhead = 68;

CString InProgramFolder(const CString& name) {
    return CString(platform::ToSuitePath(platform::ProgramFolder()).c_str()) + "\\" + name;
}

void CreateIfMissing(const CString& path, const std::string& bytes) {
    if (platform::RecordFileExists(path)) return;
    platform::UpdateRecordFile(path, platform::FileCreate::Yes, [&bytes](std::string& b, bool existed) {
        // Another process may have made it meanwhile: keep what it wrote.
        if (existed) return false;
        b = bytes;
        return true;
    });
}

// Low byte first, whatever the byte order of the machine: 0x1234 is stored as 34 12.
void Put16(BYTE* p, uint16_t v) {
    p[0] = BYTE(v);
    p[1] = BYTE(v >> 8);
}

void Put32(BYTE* p, uint32_t v) {
    for (int k = 0; k < 4; ++k)
        p[k] = BYTE(v >> (8 * k));
}

// Each byte is widened to unsigned before its shift, so a high top byte never shifts into the sign
// of an int. FF FF FF FF comes back as -1, the mark of a free slot.
int32_t Get32(const BYTE* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// Seek that takes a file that is not open, or a failing one, as a failure.
bool SeekTo(CFile& file, LONGLONG at) {
    try {
        file.Seek(at, CFile::begin);
        return true;
    } catch (CFileException&) {
        return false;
    }
}

ULONGLONG LengthOf(CFile& file) {
    try {
        return file.GetLength();
    } catch (CFileException&) {
        return 0;
    }
}

struct Header {
    int32_t magic, count, active;
};

// Seeks to the start itself, so it works from any file position. On success the file is left at
// byte 12, the start of slot 0; on failure h is not assigned.
bool ReadHeader(CFile& file, Header& h) {
    BYTE b[kHeaderBytes];
    if (!SeekTo(file, 0) || ReadSome(file, b, kHeaderBytes) != kHeaderBytes) return false;
    h = {Get32(b), Get32(b + 4), Get32(b + 8)};
    return true;
}

} // namespace

// The program folder is put before whatever name holds, so pass a bare file name: a second call on
// the same string would prefix the folder again.
int GetDlgParaFileName(CString& name) {
    if (name.IsEmpty()) name = "dlgPara.dat";
    name = InProgramFolder(name);
    // An all-zero directory is a valid empty one, because key 0 marks an entry as free.
    CreateIfMissing(name, std::string(kDirectoryBytes, '\0'));
    return 0;
}

// Finds the entry of key, or the first free one, and either hands out its block or appends a new
// one. Key 0 means free, so a caller needs a non-zero key to find its block again.
int GetDlgParaOffsetAndSize(CFile& file, uint16_t key, DWORD& offset, uint16_t size) {
    BYTE directory[kDirectoryBytes];
    if (!SeekTo(file, 0) || ReadSome(file, directory, kDirectoryBytes) != kDirectoryBytes) return -1;
    int entry = 0;
    for (; entry < kDirectoryEntries; ++entry) {
        // Entries fill from the front, so the first free one ends the search: the key cannot stand
        // behind it. Both sides are cast to int16_t, so keys above 0x7FFF still compare equal.
        const int16_t k = int16_t(directory[entry * 8] | directory[entry * 8 + 1] << 8);
        if (k == 0 || k == int16_t(key)) break;
    }
    if (entry == kDirectoryEntries) return -1;
    const BYTE* e = directory + entry * 8;
    const ULONGLONG length = LengthOf(file);
    const uint16_t entryKey = uint16_t(e[0] | e[1] << 8);
    const uint16_t entrySize = uint16_t(e[2] | e[3] << 8);
    const uint32_t entryOffset = uint32_t(Get32(e + 4));
    // A block of the key that lies after the directory and within the file is reused.
    if (entryKey != 0 && entrySize >= size && entryOffset >= kDirectoryBytes &&
        ULONGLONG(entryOffset) + entrySize <= length) {
        offset = entryOffset;
        return 1;
    }
    // Reached for a free entry and for one whose block is too small or lies outside the file. With
    // a stored size of 40, a request for 30 reuses the block; a request for 60 in a 9000-byte file
    // puts a new block at 9000 and redirects the entry, the old bytes staying unused. The end must
    // fit the entry's 32-bit offset.
    if (length + size > 0xFFFFFFFFull) return -1;
    const DWORD at = DWORD(length);
    BYTE updated[8];
    Put16(updated, key);
    Put16(updated + 2, size);
    Put32(updated + 4, at);
    try {
        // The block is written before its directory entry, so a failure while appending leaves the
        // entry as it was and not pointing past the end of the file.
        file.Seek(LONGLONG(length), CFile::begin);
        const std::string zeros(size, '\0');
        if (size) file.Write(zeros.data(), size);
        file.Seek(entry * 8, CFile::begin);
        file.Write(updated, 8);
    } catch (CFileException&) {
        return -1;
    }
    // Set only after both writes succeeded, so the caller's offset is untouched on every -1.
    offset = at;
    return 0;
}

int GetUserRecFileName(CString& name) {
    name = InProgramFolder(name);
    BYTE header[kHeaderBytes];
    Put32(header, 100);
    Put32(header + 4, 0);
    Put32(header + 8, uint32_t(-1));
    CreateIfMissing(name, std::string(reinterpret_cast<const char*>(header), kHeaderBytes));
    return 1;
}

CFileRecPara::CFileRecPara() : m_recordLength(0) {}

// Takes the whole record length, the 68 leading bytes included, unlike SetRecParaLength, which
// adds them.
CFileRecPara::CFileRecPara(CString& fileName, int recordLength)
    : m_recordLength(recordLength), m_fileName(fileName) {}

CFileRecPara::CFileRecPara(const CFileRecPara& other)
    : m_recordLength(other.m_recordLength), m_fileName(other.m_fileName) {}

CFileRecPara& CFileRecPara::operator=(const CFileRecPara& other) {
    m_recordLength = other.m_recordLength;
    m_fileName = other.m_fileName;
    return *this;
}

void CFileRecPara::SetRecParaFileName(CString& fileName) {
    m_fileName = fileName;
}

void CFileRecPara::SetRecParaLength(int parameterLength) {
    m_recordLength = parameterLength + kRecordOverhead;
}

int CFileRecPara::OpenRecParaFile(CFile& file) {
    return file.Open(m_fileName, CFile::modeReadWrite | CFile::shareDenyNone) ? 1 : 0;
}

// Counts slots, free ones included, and returns the header's value as stored; GetRecNameIndexArray
// gives the used records.
int CFileRecPara::GetRecNumber(CFile& file) {
    Header h;
    if (!ReadHeader(file, h)) return 0;
    return h.count;
}

int CFileRecPara::GetActiveIndex(CFile& file) {
    Header h;
    if (!ReadHeader(file, h)) return -1;
    return h.active;
}

int CFileRecPara::SetActiveIndex(CFile& file, int index) {
    Header h;
    ReadHeader(file, h);
    return index;
}

int CFileRecPara::GetRecNameIndexArray(CFile& file, CStringArray& names, CWordArray& numbers) {
    names.SetSize(0, 1024);
    numbers.SetSize(0, 1024);
    Header h;
    // A record length of at least 68 keeps the division below from dividing by zero and each head
    // read within its own slot.
    if (!ReadHeader(file, h) || h.count <= 0 || m_recordLength < kRecordOverhead) return 0;
    // Only the slots wholly in the file are listed.
    const ULONGLONG length = LengthOf(file);
    // Rounds down to whole slots: 398 bytes with records of 168 give (398 - 12) / 168 = 2, so a
    // header count of 5 still lists 2.
    const ULONGLONG present = (length - kHeaderBytes) / ULONGLONG(m_recordLength);
    const int slots = ULONGLONG(h.count) < present ? h.count : int(present);
    BYTE head[kRecordOverhead];
    for (int slot = 0; slot < slots; ++slot) {
        if (!SeekTo(file, LONGLONG(kHeaderBytes) + LONGLONG(slot) * m_recordLength) ||
            ReadSome(file, head, kRecordOverhead) != UINT(kRecordOverhead))
            break;
        const int32_t number = Get32(head);
        // A record number has 16 bits in the list; a larger one cannot be listed.
        if (number < 0 || number > 0xFFFF) continue;
        // Names and numbers grow together and share an index. Skipped slots leave no gap, so that
        // index is not the slot number.
        names.Add(platform::FieldText(reinterpret_cast<const char*>(head + 4), kNameBytes));
        numbers.Add(WORD(number));
    }
    return int(numbers.GetSize());
}

// Slot 3 of 168-byte records starts at 12 + 3 * 168 = 516. The header's count is not consulted,
// and a negative offset leaves the position as it was.
int CFileRecPara::MoveToCurrRec(CFile& file, int slot) {
    const LONGLONG at = LONGLONG(kHeaderBytes) + LONGLONG(slot) * m_recordLength;
    if (at >= 0) SeekTo(file, at);
    return 0;
}

int CFileRecPara::MoveToEndRec(CFile& file) {
    try {
        file.SeekToEnd();
    } catch (CFileException&) {
    }
    return 0;
}

// Looks for a free slot first and raises the count only when there is none. A reused slot stays
// marked free until the caller writes a record number of 0 or more at the position left here.
// Write records at their full length: a new slot begins at the end of the file, which matches the
// slot formula only then (two records of 168 end at 348, the start of slot 2).
int CFileRecPara::AddNewRec(CFile& file) {
    Header h;
    if (!ReadHeader(file, h) || m_recordLength < kRecordOverhead) return -1;
    const int count = h.count > 0 ? h.count : 0;
    const ULONGLONG length = LengthOf(file);
    BYTE head[kRecordOverhead];
    for (int slot = 0; slot < count; ++slot) {
        const LONGLONG at = LONGLONG(kHeaderBytes) + LONGLONG(slot) * m_recordLength;
        // A slot that the file does not hold is free: the count ran past the data.
        if (ULONGLONG(at) + kRecordOverhead > length) return SeekTo(file, at) ? slot : -1;
        if (!SeekTo(file, at)) return -1;
        // Reading the head moved the file on, so the position is set back to the slot's start
        // before its index is returned.
        if (ReadSome(file, head, kRecordOverhead) != UINT(kRecordOverhead) || Get32(head) < 0)
            return SeekTo(file, at) ? slot : -1;
    }
    // One more would overflow the 32-bit count.
    if (count == 0x7FFFFFFF) return -1;
    BYTE header[kHeaderBytes];
    Put32(header, uint32_t(h.magic));
    Put32(header + 4, uint32_t(count + 1));
    Put32(header + 8, uint32_t(h.active));
    try {
        file.SeekToBegin();
        file.Write(header, kHeaderBytes);
        file.SeekToEnd();
    } catch (CFileException&) {
        return -1;
    }
    return count;
}

// Overwrites just the record number with -1. Name and parameters stay in the file and the count is
// unchanged, so later slots keep their indexes and AddNewRec can hand this one out again. A slot
// outside the count writes nothing.
int CFileRecPara::RemoveRec(CFile& file, int slot) {
    Header h;
    if (!ReadHeader(file, h) || slot < 0 || slot >= h.count || m_recordLength < kRecordOverhead) return slot;
    BYTE free[4];
    Put32(free, uint32_t(-1));
    try {
        file.Seek(LONGLONG(kHeaderBytes) + LONGLONG(slot) * m_recordLength, CFile::begin);
        file.Write(free, 4);
    } catch (CFileException&) {
    }
    return slot;
}

} // namespace formatreader
