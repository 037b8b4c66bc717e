#include "commonui/dialogs/tukufile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/base/fd.h"
#include "platform/base/fdio.h"
#include "platform/base/file.h"
#include "platform/base/inifile.h"
#include "platform/base/paths.h"
#include "platform/base/recordfile.h"

namespace {

// Offsets are 32-bit in every file of this kind: a larger file cannot be one of them.
constexpr uint64_t kMaxFileBytes = 0x7FFFFFFF;
constexpr size_t kEntryBytes = sizeof(tagTUKUMANAGE);

// The whole file; false when it is missing, not a regular file, unreadable or too large.
bool ReadWhole(const CString& path, std::string& bytes) {
    if (path.IsEmpty()) return false;
    const platform::UniqueFd fd = platform::OpenFile(platform::MapPath(path), O_RDONLY, true, kMaxFileBytes);
    if (!fd) return false;
    bytes.clear();
    char buf[65536];
    for (;;) {
        const ssize_t n = platform::ReadFully(fd.get(), buf, sizeof buf);
        if (n < 0) return false;
        bytes.append(buf, size_t(n));
        if (size_t(n) < sizeof buf) return true;
        if (bytes.size() > kMaxFileBytes) return false;
    }
}

// Puts bytes in place of the file through a new file renamed over it.
bool WriteWhole(const CString& path, const std::string& bytes) {
    if (path.IsEmpty()) return false;
    return platform::SafeReplaceFile(platform::MapPath(path), bytes.data(), bytes.size());
}

bool FileExists(const CString& path) {
    return !path.IsEmpty() && platform::RecordFileExists(path);
}

// The 44 bytes of a new graph-library file.
std::string Skeleton() {
    tagTUKUFILEHEAD fh{};
    fh.nVersion = TUKU_VERSION;
    std::memcpy(fh.szCode, CRingArray::TUKU_CODE, sizeof CRingArray::TUKU_CODE);
    const tagTUKUHEAD h{0, TUKU_FIRST_RECORD};
    std::string s(reinterpret_cast<const char*>(&fh), sizeof fh);
    s.append(reinterpret_cast<const char*>(&h), sizeof h);
    return s;
}

// The file's bytes, made as the skeleton first when the file is missing.
bool ReadOrCreate(const CString& path, std::string& bytes) {
    if (path.IsEmpty()) return false;
    if (ReadWhole(path, bytes)) return true;
    if (FileExists(path)) return false; // there, but unreadable
    bytes = Skeleton();
    return WriteWhole(path, bytes);
}

// The head of a file's first bytes, checked against the file's size: the table lies behind the
// first record place and inside the file.
bool ParseHead(const char* first44, uint64_t fileSize, tagTUKUHEAD& head) {
    if (fileSize < TUKU_FIRST_RECORD) return false;
    tagTUKUHEAD h;
    std::memcpy(&h, first44 + 36, sizeof h);
    if (h.nNumber < 0 || h.nTableOffset < TUKU_FIRST_RECORD) return false;
    if (uint64_t(h.nTableOffset) + uint64_t(h.nNumber) * kEntryBytes > fileSize) return false;
    head = h;
    return true;
}

bool ParseHead(const std::string& bytes, tagTUKUHEAD& head) {
    return bytes.size() >= TUKU_FIRST_RECORD && ParseHead(bytes.data(), bytes.size(), head);
}

// Reads size bytes at offset; false when fewer are there.
bool ReadAt(int fd, uint64_t offset, void* buffer, size_t size) {
    if (::lseek(fd, off_t(offset), SEEK_SET) < 0) return false;
    return platform::ReadFully(fd, buffer, size) == ssize_t(size);
}

void PutHead(std::string& bytes, const tagTUKUHEAD& head) {
    std::memcpy(bytes.data() + 36, &head, sizeof head);
}

// The table's records at offset, the run-time slot written as 0.
void PutTable(std::string& bytes, size_t offset, const CTukuManageArray& table) {
    const size_t n = size_t(table.GetSize());
    if (bytes.size() < offset + n * kEntryBytes) bytes.resize(offset + n * kEntryBytes, '\0');
    for (size_t i = 0; i < n; ++i) {
        tagTUKUMANAGE e = table[INT_PTR(i)];
        e.nItem = 0;
        std::memcpy(bytes.data() + offset + i * kEntryBytes, &e, kEntryBytes);
    }
}

// The ring record of the set, with the code-text key of the writer's code.
bool RingRecord(const CRingArray& rings, std::string& out) {
    try {
        CMemFile mem;
        {
            CArchive ar(&mem, CArchive::store, 4096);
            rings.SaveTuKu(ar, 1, CRingArray::TUKU_CODE);
            ar.Close();
        }
        const ULONGLONG n = mem.GetLength();
        mem.SeekToBegin();
        out.assign(size_t(n), '\0');
        if (n && mem.Read(out.data(), UINT(n)) != n) return false;
        return true;
    } catch (...) {
        return false;
    }
}

// The entry as it is stored: the name cut to 16 bytes and zero-filled behind its end.
void NormaliseName(tagTUKUMANAGE& entry) {
    const CString name = TukuEntryName(entry);
    SetTukuEntryName(entry, name);
}

// Appends the set's record at the table offset of bytes (cutting what lies there) and fills in
// the entry's offset and length; the head's table offset moves behind the record. The caller
// then puts the table and head.
bool AppendRecord(std::string& bytes, tagTUKUHEAD& head, tagTUKUMANAGE& entry, const CRingArray& rings,
                  size_t entries) {
    std::string record;
    if (!RingRecord(rings, record)) return false;
    const uint64_t end = uint64_t(head.nTableOffset) + record.size();
    if (end + uint64_t(entries) * kEntryBytes > kMaxFileBytes) return false;
    bytes.resize(size_t(head.nTableOffset));
    bytes += record;
    entry.nOffset = head.nTableOffset;
    entry.nLength = int32_t(record.size());
    head.nTableOffset = int32_t(end);
    return true;
}

} // namespace

CString TukuEntryName(const tagTUKUMANAGE& entry) {
    return platform::FieldText(entry.szName, sizeof entry.szName);
}

void SetTukuEntryName(tagTUKUMANAGE& entry, const char* name) {
    std::memset(entry.szName, 0, sizeof entry.szName);
    if (!name) return;
    const size_t n = std::min<size_t>(std::strlen(name), 16);
    std::memcpy(entry.szName, name, n);
}

// --- the index ---

int GetTukuIndexFileName(CString& indexPath, CString& folder, int selector) {
    char module[1024] = {};
    GetModuleFileName(nullptr, module, sizeof module);
    CString ini = module;
    const int slash = ini.ReverseFind('\\');
    if (slash >= 0) ini = ini.Left(slash);
    ini += "\\quorel6.ini";
    char path[256] = {};
    GetPrivateProfileString(selector ? "PROFTUKU" : "NEWTUKU", "PATH", "c:\\Quorel6", path, sizeof path, ini);
    folder = path;
    folder += "\\";
    indexPath = folder + "newtuku.idx";
    return 1;
}

int GetTuKuTitlePathName(CStringArray& titles, CStringArray& files, CString& folder, int selector) {
    CString index;
    GetTukuIndexFileName(index, folder, selector);
    std::string text;
    if (!ReadWhole(index, text)) {
        if (FileExists(index)) return 0;
        return WriteWhole(index, std::string()) ? 1 : 0;
    }
    // Lines end at LF; a CR before it belongs to the line end.
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t nl = text.find('\n', at);
        const bool complete = nl != std::string::npos;
        if (!complete) nl = text.size();
        std::string line = text.substr(at, nl - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        at = complete ? nl + 1 : nl;
    }
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
        const CString title(lines[i].c_str(), int(lines[i].size()));
        const CString file(lines[i + 1].c_str(), int(lines[i + 1].size()));
        if (file.IsEmpty() || !FileExists(folder + file)) continue;
        titles.Add(title);
        files.Add(file);
    }
    return 1;
}

int ReWritetTuKuTitlePathName(const CStringArray& titles, const CStringArray& files, const CString&) {
    CString index, folder;
    GetTukuIndexFileName(index, folder, 1);
    std::string text;
    const INT_PTR n = std::min(titles.GetSize(), files.GetSize());
    for (INT_PTR i = 0; i < n; ++i) {
        text.append(titles[i], size_t(titles[i].GetLength()));
        text += "\r\n";
        text.append(files[i], size_t(files[i].GetLength()));
        text += "\r\n";
    }
    return WriteWhole(index, text) ? 1 : 0;
}

// --- graph-library files ---

int ReadTukuFileHead(tagTUKUFILEHEAD& head, const CString& path) {
    std::string bytes;
    if (!ReadWhole(path, bytes) || bytes.size() < sizeof head) return 0;
    std::memcpy(&head, bytes.data(), sizeof head);
    return 1;
}

int ReadTukuHead(tagTUKUHEAD& head, const CString& path) {
    std::string bytes;
    if (!ReadOrCreate(path, bytes)) return 0;
    return ParseHead(bytes, head) ? 1 : 0;
}

namespace {

// The table of the bytes, with parents that are not earlier entries read as the top level.
bool ParseTable(const std::string& bytes, const tagTUKUHEAD& head, CTukuManageArray& out) {
    out.SetSize(head.nNumber);
    for (int i = 0; i < head.nNumber; ++i) {
        tagTUKUMANAGE e;
        std::memcpy(&e, bytes.data() + head.nTableOffset + size_t(i) * kEntryBytes, kEntryBytes);
        e.nIndex = i;
        if (e.nParent < -1 || e.nParent >= i) e.nParent = -1;
        e.nItem = 0;
        out[i] = e;
    }
    return true;
}

} // namespace

int ReadTukuManage(CTukuManageArray& table, tagTUKUHEAD& head, const CString& path) {
    std::string bytes;
    tagTUKUHEAD h;
    if (!ReadOrCreate(path, bytes) || !ParseHead(bytes, h)) return 0;
    CTukuManageArray read;
    ParseTable(bytes, h, read);
    for (INT_PTR i = 0; i < read.GetSize(); ++i)
        table.Add(read[i]);
    head = h;
    return 1;
}

void GetTukuData(CRingArray& rings, const tagTUKUMANAGE& entry, const CString& path, int flag,
                 const char* code) {
    // Only the head and the record are read, so that reading every drawing of a large library
    // does not read the file once per drawing.
    if (!FileExists(path)) {
        std::string made;
        ReadOrCreate(path, made);
        return;
    }
    const platform::UniqueFd fd = platform::OpenFile(platform::MapPath(path), O_RDONLY, true, kMaxFileBytes);
    if (!fd) return;
    const off_t size = ::lseek(fd.get(), 0, SEEK_END);
    char first[TUKU_FIRST_RECORD];
    tagTUKUHEAD h;
    if (size < 0 || !ReadAt(fd.get(), 0, first, sizeof first) || !ParseHead(first, uint64_t(size), h)) return;
    if (entry.nOffset < TUKU_FIRST_RECORD || entry.nLength <= 0 ||
        uint64_t(entry.nOffset) + uint64_t(entry.nLength) > uint64_t(size))
        return;
    std::string record(size_t(entry.nLength), '\0');
    if (!ReadAt(fd.get(), uint64_t(entry.nOffset), record.data(), record.size())) return;
    const CString fileCode = platform::FieldText(first + 4, 32);
    const bool same = code && fileCode == code;
    try {
        CMemFile mem(reinterpret_cast<BYTE*>(record.data()), UINT(record.size()));
        CArchive ar(&mem, CArchive::load, 4096);
        if (same)
            rings.LoadTuKu(ar, entry.dHeight, entry.dWidth, flag, code);
        else
            rings.LoadTuKu(ar, entry.dHeight, entry.dWidth);
    } catch (...) {
        // a damaged record adds nothing
    }
}

int ChangeTuku(CTukuManageArray& table, tagTUKUMANAGE& entry, const CString& path, const CRingArray& rings,
               int index) {
    if (index < 0 || index >= table.GetSize() || entry.nGroup == 1 || table[index].nGroup == 1) return 0;
    std::string bytes;
    tagTUKUHEAD h;
    if (!ReadOrCreate(path, bytes) || !ParseHead(bytes, h)) return 0;
    tagTUKUMANAGE e = entry;
    NormaliseName(e);
    if (!AppendRecord(bytes, h, e, rings, size_t(table.GetSize()))) return 0;
    e.nIndex = index;
    CTukuManageArray updated;
    updated.Copy(table);
    updated[index] = e;
    h.nNumber = int32_t(updated.GetSize());
    PutTable(bytes, size_t(h.nTableOffset), updated);
    PutHead(bytes, h);
    if (!WriteWhole(path, bytes)) return 0;
    table[index] = e;
    entry = e;
    return 1;
}

int InsertNewTuku(CTukuManageArray& table, tagTUKUMANAGE& entry, tagTUKUHEAD& head, const CString& path,
                  const CRingArray& rings) {
    const int count = int(table.GetSize());
    if (entry.nParent < -1 || entry.nParent >= count || count >= 0x7FFFFFFF / int(kEntryBytes)) return 0;
    std::string bytes;
    tagTUKUHEAD h;
    if (!ReadOrCreate(path, bytes) || !ParseHead(bytes, h)) return 0;
    tagTUKUMANAGE e = entry;
    NormaliseName(e);
    if (!AppendRecord(bytes, h, e, rings, size_t(count) + 1)) return 0;

    int i = 0;
    if (count > 0) {
        i = e.nParent + 1;
        while (i < count && table[i].nParent == e.nParent && (e.nGroup != 1 || table[i].nGroup == 1))
            ++i;
    }
    e.nIndex = i;
    CTukuManageArray updated;
    updated.Copy(table);
    updated.InsertAt(i, e);
    for (int k = i + 1; k <= count; ++k) {
        if (updated[k].nIndex >= i) ++updated[k].nIndex;
        if (updated[k].nParent >= i) ++updated[k].nParent;
    }
    h.nNumber = count + 1;
    PutTable(bytes, size_t(h.nTableOffset), updated);
    PutHead(bytes, h);
    if (!WriteWhole(path, bytes)) return 0;
    table.Copy(updated);
    entry = e;
    head = h;
    return 1;
}

int WriteTukuManage(const CTukuManageArray& table, tagTUKUHEAD& head, const CString& path) {
    std::string bytes;
    tagTUKUHEAD h;
    if (!ReadOrCreate(path, bytes) || !ParseHead(bytes, h)) return 0;
    if (uint64_t(h.nTableOffset) + uint64_t(table.GetSize()) * kEntryBytes > kMaxFileBytes) return 0;
    h.nNumber = int32_t(table.GetSize());
    PutTable(bytes, size_t(h.nTableOffset), table);
    PutHead(bytes, h);
    if (!WriteWhole(path, bytes)) return 0;
    head = h;
    return 1;
}

int DeleteTuku(CTukuManageArray& table, tagTUKUHEAD& head, int index, const CString& path, int withContents) {
    const int count = int(table.GetSize());
    if (index < 0 || index >= count) return 0;
    const bool group = table[index].nGroup == 1;
    // Which entries go: the entry, and for a group with contents everything whose parent chain
    // leads to it. Parents precede their children, so one forward pass finds them all; a parent
    // that does not precede its child is not followed (each entry is visited once).
    std::vector<char> gone(size_t(count), 0);
    gone[size_t(index)] = 1;
    if (group && withContents) {
        for (int k = index + 1; k < count; ++k) {
            const int p = table[k].nParent;
            if (p >= 0 && p < k && gone[size_t(p)]) gone[size_t(k)] = 1;
        }
    }
    const int moveTo = table[index].nParent;
    // New position of each kept entry.
    std::vector<int> place(size_t(count), -1);
    int n = 0;
    for (int k = 0; k < count; ++k)
        if (!gone[size_t(k)]) place[size_t(k)] = n++;
    CTukuManageArray updated;
    updated.SetSize(n);
    for (int k = 0; k < count; ++k) {
        if (gone[size_t(k)]) continue;
        tagTUKUMANAGE e = table[k];
        int p = e.nParent;
        if (p == index) p = moveTo; // children of a group removed without its contents
        if (p >= 0 && p < count)
            p = place[size_t(p)];
        else
            p = -1;
        e.nParent = p;
        e.nIndex = place[size_t(k)];
        updated[place[size_t(k)]] = e;
    }
    tagTUKUHEAD h;
    if (!WriteTukuManage(updated, h, path)) return 0;
    table.Copy(updated);
    head = h;
    return 1;
}

// --- user libraries ---

namespace {

uint8_t TimeByte(int32_t t, int i) {
    const uint32_t u = uint32_t(t);
    return uint8_t((u ^ (u >> 8) ^ (u >> 16) ^ (u >> 24)) + uint32_t(i) * 0x1D);
}

// The checked library: its bytes, count and directory. -2 / -1 as GetUserLibNumbers.
int CheckUserLib(const CString& path, std::string& bytes) {
    if (!ReadWhole(path, bytes) || bytes.size() < size_t(USERLIB_DATA)) return -2;
    int32_t t, count;
    std::memcpy(&t, bytes.data() + 14, 4);
    std::memcpy(&count, bytes.data() + 18, 4);
    for (int i = 0; i < 12; ++i)
        if (uint8_t(bytes[size_t(2 + i)] ^ TimeByte(t, i)) != uint8_t(USERLIB_MARKER[i])) return -2;
    if (count < 0) return -2;
    if (count >= USERLIB_SLOTS) return -1;
    return count;
}

int32_t Slot(const std::string& bytes, int i) {
    int32_t v;
    std::memcpy(&v, bytes.data() + USERLIB_HEADER + 4 * i, 4);
    return v;
}

void SetSlot(std::string& bytes, int i, int32_t v) {
    std::memcpy(bytes.data() + USERLIB_HEADER + 4 * i, &v, 4);
}

void SetCount(std::string& bytes, int32_t count) {
    std::memcpy(bytes.data() + 18, &count, 4);
}

// The ring-file record of the set as pure rings (lines and Bezier pieces), so that reading it
// back gives the same figures.
bool PureRecord(const CRingArray& rings, std::string& out) {
    try {
        CRingArray pure;
        CFigureArray figs;
        for (int r = 0; r < rings.GetRingNumbers(); ++r) {
            rings.GetRing(figs, r);
            const int before = pure.GetRingNumbers();
            pure.AddNewPureRing(figs);
            if (pure.GetRingNumbers() == before + 1) pure.SetRingAttr(before, rings.GetRingAttr(r));
        }
        CMemFile mem;
        pure.SaveTo(mem);
        const ULONGLONG n = mem.GetLength();
        mem.SeekToBegin();
        out.assign(size_t(n), '\0');
        return !n || mem.Read(out.data(), UINT(n)) == n;
    } catch (...) {
        return false;
    }
}

} // namespace

int CreateNullUserLib(const CString& path) {
    std::string bytes(size_t(USERLIB_DATA), '\0');
    const int16_t version = USERLIB_VERSION;
    const int32_t t = int32_t(std::time(nullptr));
    std::memcpy(bytes.data(), &version, 2);
    for (int i = 0; i < 12; ++i)
        bytes[size_t(2 + i)] = char(uint8_t(USERLIB_MARKER[i]) ^ TimeByte(t, i));
    std::memcpy(bytes.data() + 14, &t, 4);
    return WriteWhole(path, bytes) ? 1 : 0;
}

int GetUserLibNumbers(const CString& path) {
    std::string bytes;
    return CheckUserLib(path, bytes);
}

int AddUserLib(const CString& path, const CRingArray& rings) {
    std::string bytes;
    const int count = CheckUserLib(path, bytes);
    if (count < 0) return count;
    if (count >= USERLIB_MAX_ENTRIES) return -1;
    std::string record;
    if (!PureRecord(rings, record) || bytes.size() + record.size() > kMaxFileBytes) return -2;
    SetSlot(bytes, count, int32_t(bytes.size()));
    SetCount(bytes, count + 1);
    bytes += record;
    return WriteWhole(path, bytes) ? count + 1 : -2;
}

int RemoveUserLib(const CString& path, int index) {
    std::string bytes;
    const int count = CheckUserLib(path, bytes);
    if (count < 0 || index < 0 || index >= count) return 0;
    for (int i = index; i < count - 1; ++i)
        SetSlot(bytes, i, Slot(bytes, i + 1));
    SetSlot(bytes, count - 1, 0);
    SetCount(bytes, count - 1);
    return WriteWhole(path, bytes) ? 1 : 0;
}

int GetUserLib(const CString& path, int index, CRingArray& rings) {
    std::string bytes;
    const int count = CheckUserLib(path, bytes);
    if (count < 0 || index < 0 || index >= count) return 0;
    const int32_t at = Slot(bytes, index);
    if (at < USERLIB_DATA || uint64_t(at) >= bytes.size()) return 0;
    CRingArray read;
    try {
        CMemFile mem(reinterpret_cast<BYTE*>(bytes.data() + at), UINT(bytes.size() - size_t(at)));
        if (!read.LoadFrom(mem)) return 0;
    } catch (...) {
        return 0;
    }
    const CDRect box = read.GetOutRect();
    read.MoveGraph(-box.left, -box.top, 0);
    rings.Add(read);
    return 1;
}
