/*
 * Keeps the language records in one file: a header of version and count, then fixed-size records,
 * each an info block followed by its change table. Every public read or write of records opens the
 * file anew through LangFile, so no state is held between calls. A record's position in the file
 * is its identifier. Removing a record only marks it with a negative id, so the others keep their
 * positions, and AddLangInfo fills the first marked slot before it extends the file. Failures are
 * reported as -1.
 */
#include "drawbook/model/language.h"

#include <algorithm>
#include <cstring>

#include "drawbook/model/settings.h"
#include "drawbook/text/wordinfo.h"
#include "platform/base/file.h"

namespace {
constexpr int kVersion = 101;
constexpr ULONGLONG kHeader = 8;
// The structures are written as they lie in memory, so a change to the size or layout of either
// makes existing files unreadable.
constexpr ULONGLONG kRecord = sizeof(tagLANGUAGEINFO) + sizeof(tagWEICHANGETABLE);

// The file opened for one call, with the number of records it holds in full.
struct LangFile {
    CFile file;
    bool open = false;
    int count = 0;

    explicit LangFile(bool write) {
        // GetLangFileName creates a missing file, so even a call that only reads may write an
        // empty one first.
        CString name;
        GetLangFileName(name);
        open = file.Open(name, write ? CFile::modeReadWrite : CFile::modeRead);
        if (!open) return;
        int32_t header[2] = {};
        // With a header cut short the file counts as open but holds no records.
        if (file.Read(header, sizeof header) != sizeof header) return;
        const ULONGLONG length = file.GetLength();
        const ULONGLONG held = length > kHeader ? (length - kHeader) / kRecord : 0;
        // The count in the header is not relied on alone: if it says 10 but the length covers 7
        // whole records, 7 are used; a negative count gives 0.
        count = header[1] < 0 ? 0 : int(std::min<ULONGLONG>(ULONGLONG(header[1]), held));
    }
    bool ReadInfo(int i, tagLANGUAGEINFO& out) {
        file.Seek(LONGLONG(kHeader + kRecord * ULONGLONG(i)), CFile::begin);
        return file.Read(&out, sizeof out) == sizeof out;
    }
    bool ReadTable(int i, tagWEICHANGETABLE& out) {
        file.Seek(LONGLONG(kHeader + kRecord * ULONGLONG(i) + sizeof(tagLANGUAGEINFO)), CFile::begin);
        return file.Read(&out, sizeof out) == sizeof out;
    }
    void Write(int i, const tagLANGUAGEINFO& info, const tagWEICHANGETABLE* table) {
        // The terminator is forced in a copy, so the caller's name stays as it is.
        tagLANGUAGEINFO stored = info;
        stored.name[sizeof stored.name - 1] = 0;
        tagWEICHANGETABLE zero{};
        file.Seek(LONGLONG(kHeader + kRecord * ULONGLONG(i)), CFile::begin);
        file.Write(&stored, sizeof stored);
        // Without a table zeros are written, keeping the record at full size and overwriting any
        // table that stood there.
        file.Write(table ? table : &zero, sizeof zero);
    }
};

CString NameOf(const tagLANGUAGEINFO& info) {
    // The length is bounded by the field, since a name read from the file need not have a
    // terminator.
    return CString(info.name, int(strnlen(info.name, sizeof info.name)));
}

// Gives the position of the first live record with that name, or -1 with out unchanged.
int FindByName(LangFile& f, const CString& name, tagLANGUAGEINFO& out) {
    for (int i = 0; i < f.count; ++i) {
        tagLANGUAGEINFO info;
        if (!f.ReadInfo(i, info)) break;
        if (info.id < 0 || NameOf(info) != name) continue;
        out = info;
        return i;
    }
    return -1;
}
} // namespace

void GetLangFileName(CString& out) {
    CString folder;
    GetLanguageFolder(folder);
    CombinePathFileName(out, folder, "language.dat");
    CFile probe;
    // modeCreate would empty an existing file, so creation is tried only when the file cannot be
    // opened.
    if (probe.Open(out, CFile::modeRead)) return;
    try {
        CFile created(out, CFile::modeCreate | CFile::modeWrite);
        // The version followed by a record count of 0. A failure to create is swallowed; out still
        // holds the name, and the caller finds out when its own open fails.
        const int32_t header[2] = {kVersion, 0};
        created.Write(header, sizeof header);
    } catch (CFileException&) {
    }
}

int ReadAllLanguageInfo(CStringArray& names, CWordArray& ids) {
    LangFile f(false);
    if (!f.open) return -1;
    for (int i = 0; i < f.count; ++i) {
        tagLANGUAGEINFO info;
        if (!f.ReadInfo(i, info)) break;
        if (info.id < 0) continue;
        // Names and ids are appended in pairs, after whatever the arrays already hold.
        names.Add(NameOf(info));
        ids.Add(WORD(info.id));
    }
    // Counts slots, removed ones included: five records with one removed add four names but return
    // 5.
    return f.count;
}

int GetLangInfobyLanguageName(tagLANGUAGEINFO& out, const CString& name) {
    LangFile f(false);
    if (!f.open) return -1;
    tagLANGUAGEINFO info;
    const int id = FindByName(f, name, info);
    if (id >= 0) out = info;
    return id;
}

int GetLangInfobyLanguageID(tagLANGUAGEINFO& out, int id) {
    LangFile f(false);
    tagLANGUAGEINFO info;
    if (!f.open || id < 0 || id >= f.count || !f.ReadInfo(id, info)) return -1;
    out = info;
    return id;
}

int AddLangInfo(tagLANGUAGEINFO& info, const tagWEICHANGETABLE* table) {
    LangFile f(true);
    if (!f.open) return -1;
    // Appending is the default; the first removed record, if there is one, is reused instead.
    int slot = f.count;
    for (int i = 0; i < f.count; ++i) {
        tagLANGUAGEINFO old;
        if (f.ReadInfo(i, old) && old.id < 0) {
            slot = i;
            break;
        }
    }
    try {
        // The caller's info receives its new identifier too, matching the position it is written
        // to.
        info.id = slot;
        f.Write(slot, info, table);
        // Only an append changes the count, and the header is written after the record, so it
        // never announces a record not yet written. With 3 live records the new one goes to slot 3
        // and the count becomes 4.
        if (slot == f.count) {
            const int32_t header[2] = {kVersion, slot + 1};
            f.file.Seek(0, CFile::begin);
            f.file.Write(header, sizeof header);
        }
    } catch (CFileException&) {
        return -1;
    }
    return slot;
}

int ChangLangInfo(int id, tagLANGUAGEINFO& info, const tagWEICHANGETABLE* table) {
    LangFile f(true);
    if (!f.open || id < 0 || id >= f.count) return -1;
    try {
        // The stored id must equal the position, so whatever the caller had in info.id is
        // replaced. A null table clears the one stored.
        info.id = id;
        f.Write(id, info, table);
    } catch (CFileException&) {
        return -1;
    }
    return id;
}

int RemoveLangInfo(int id) {
    LangFile f(true);
    if (!f.open || id < 0 || id >= f.count) return -1;
    try {
        // Overwrites just the first four bytes of the record, so id has to remain the first field
        // of tagLANGUAGEINFO. The rest stays in place until the slot is reused.
        const int32_t removed = -1;
        f.file.Seek(LONGLONG(kHeader + kRecord * ULONGLONG(id)), CFile::begin);
        f.file.Write(&removed, sizeof removed);
    } catch (CFileException&) {
        return -1;
    }
    return id;
}

int GetChangeTable(const CString& name, tagWEICHANGETABLE* out) {
    LangFile f(false);
    if (!f.open) return -1;
    tagLANGUAGEINFO info;
    tagWEICHANGETABLE table;
    const int id = FindByName(f, name, info);
    // The table is read into a local first, so out is written only after a complete read.
    if (id < 0 || !f.ReadTable(id, table)) return -1;
    *out = table;
    return id;
}

int GetChangeTable(int id, tagWEICHANGETABLE* out) {
    LangFile f(false);
    tagWEICHANGETABLE table;
    if (!f.open || id < 0 || id >= f.count || !f.ReadTable(id, table)) return -1;
    *out = table;
    return id;
}

// Leaves out.id alone; AddLangInfo and ChangLangInfo assign it when the record is stored.
void SetLangInfo(tagLANGUAGEINFO& out, const FONTSTRUCT& font) {
    out.charSet = font.charSet;
    out.langId = font.langId;
    out.codeType = font.codeType;
    out.contextual = font.contextual;
    out.cellHeight = font.cellHeight;
    out.cellWidth = font.cellWidth;
    // Copies the full size of out.name, so font.langName must be at least that long.
    // LangFile::Write supplies the terminator when storing.
    std::memcpy(out.name, font.langName, sizeof out.name);
}
