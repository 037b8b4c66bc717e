// File names of the store, the cutter file and the device files.
#include "moredialogs/devicestore.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "drawbook/model/settings.h"
#include "moredialogs/storefile.h"

using platform::FileAccess;
using platform::FileCreate;

namespace moredialogs {

CString LanguageFolderFile(const char* name) {
    CString folder;
    GetLanguageFolder(folder);
    return folder + "\\" + name;
}

// The bare name goes in through file, and the same variable carries the result back.
CString ProgramFolderFile(const char* name) {
    CString file(name);
    GetUserCfgFileName(file);
    return file;
}

} // namespace moredialogs

using namespace moredialogs;

namespace {

bool Load(const CString& file, std::string& bytes) {
    return platform::ReadRecordFile(file, bytes, FileAccess::Read);
}

// Zero stands both for a stored zero and for a value that could not be read, so callers cannot
// tell the two apart.
int ReadI32At(const CString& file, size_t offset) {
    std::string bytes;
    int32_t v = 0;
    if (!Load(file, bytes) || !platform::GetI32(bytes, offset, v)) return 0;
    return v;
}

// The change is made on the file's bytes inside the callback, and its true result asks for them to
// be stored. FileCreate::No means that a missing file is not made just to hold this value.
void WriteI32At(const CString& file, size_t offset, int value) {
    platform::UpdateRecordFile(file, FileCreate::No, [&](std::string& bytes, bool) {
        platform::PutI32(bytes, offset, value);
        return true;
    });
}

// Reads record id (the first for a negative id) when the file holds it whole.
bool ReadDevice(const CString& file, int id, tagCUTTERPARA& para) {
    std::string bytes;
    if (!Load(file, bytes)) return false;
    // A negative id falls back to the first record, but the range check still follows, so a file
    // with no records fails for it too.
    const int position = id < 0 ? 0 : id;
    if (position >= DeviceCount(bytes)) return false;
    para = DeviceAt(bytes, position);
    return true;
}

// Writes the record at position id, its index set to id; refused for ids outside the records.
void WriteDevice(const CString& file, int id, tagCUTTERPARA& para) {
    platform::UpdateRecordFile(file, FileCreate::No, [&](std::string& bytes, bool) {
        // Unlike ReadDevice, a negative id is refused here rather than taken as 0, so a "no
        // device" id cannot overwrite the first record. The check comes before the index is set,
        // which leaves the caller's record unchanged on refusal.
        if (id < 0 || id >= DeviceCount(bytes)) return false;
        para.nIndex = id;
        platform::PutBytes(bytes, DeviceOffset(id), &para, sizeof para);
        return true;
    });
}

// Appends the record after the records the file holds; the count becomes that number plus one.
bool AppendDevice(std::string& bytes, tagCUTTERPARA& para) {
    const int count = DeviceCount(bytes);
    if (count >= kMaxDeviceRecords) return false;
    // A file shorter than the header is padded with zeros first, so that the count and the record
    // have their places.
    if (bytes.size() < kDevRecordsAt) bytes.resize(kDevRecordsAt, '\0');
    // The index must be set before the bytes are copied, as it is part of the stored image. With
    // two whole records in the file, the new one gets index 2, starts at 136 + 2 * 274 = 684, and
    // the count becomes 3.
    para.nIndex = count;
    // Written at the position the count gives (over a torn record after the last whole one).
    platform::PutBytes(bytes, DeviceOffset(count), &para, sizeof para);
    platform::PutI32(bytes, kDevCountAt, count + 1);
    return true;
}

// Calls visit with the position and record of each device, in file order. The file is loaded once
// before the loop, so a visitor sees one consistent state. The result -1 means that the file could
// not be read, as distinct from 0 for a file without records; callers that report a number must
// turn it into 0.
template <class Visit> int ForEachDevice(const CString& file, Visit visit) {
    std::string bytes;
    if (!Load(file, bytes)) return -1;
    const int count = DeviceCount(bytes);
    for (int i = 0; i < count; ++i)
        visit(i, DeviceAt(bytes, i));
    return count;
}

// Appends the maker of every record that is not yet in names (the empty maker too when
// withEmpty), in file order; false without a file. A set keeps a file of many makers linear.
bool AppendMakers(const CString& file, CStringArray& names, bool withEmpty) {
    // Starts with the names the caller already has, so calls for several files can build one
    // merged list without duplicates.
    std::unordered_set<std::string> listed;
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        listed.emplace(names[i].GetString(), size_t(names[i].GetLength()));
    return ForEachDevice(file, [&](int, const tagCUTTERPARA& para) {
               const CString maker = MakerOf(para);
               if (maker.IsEmpty() && !withEmpty) return;
               // The second member of the result is true only when the maker was new to the set,
               // so the test and the insertion are one step.
               if (listed.emplace(maker.GetString(), size_t(maker.GetLength())).second) names.Add(maker);
           }) >= 0;
}

// The port area has four entries, so ids such as -1 or 4 fall back to entry 0 and the computed
// offset stays inside the area.
int PortEntry(int id) {
    return id < 0 || id >= kDevPortEntries ? 0 : id;
}

} // namespace

// --- File names ---

int GetCutterPortConfigFile(CString& name) {
    name = LanguageFolderFile("cutport.cfg");
    return 1;
}
int GetCutterConfigFile(CString& name) {
    name = LanguageFolderFile("cutter.cfg");
    return 1;
}
int GetSawConfigFile(CString& name) {
    name = LanguageFolderFile("sawer.cfg");
    return 1;
}
int GetLaserConfigFile(CString& name) {
    name = LanguageFolderFile("laser.cfg");
    return 1;
}
int GetGraveConfigFile(CString& name) {
    name = LanguageFolderFile("grave.cfg");
    return 1;
}
int GetDrawDevConfigFile(CString& name) {
    name = LanguageFolderFile("drawdev.cfg");
    return 1;
}

// --- Cutter file ---

namespace {
// The name is built again at each call; nothing is cached here.
CString CutterFile() {
    CString file;
    GetCutterConfigFile(file);
    return file;
}
} // namespace

int GetActiveCutterID() {
    return ReadI32At(CutterFile(), kDevActiveAt);
}

void SetActiveCutterID(int id) {
    WriteI32At(CutterFile(), kDevActiveAt, id);
}

int GetAllMakerName(CStringArray& names) {
    // Without a file the result is 0 even if names already held entries, while
    // GetAllGraveMakerName returns the list size in that case.
    if (!AppendMakers(CutterFile(), names, false)) return 0;
    return int(names.GetSize());
}

int GetAllCutterName(CStringArray& names, CWordArray& ids) {
    const int count = ForEachDevice(CutterFile(), [&](int, const tagCUTTERPARA& para) {
        names.Add(ModelOf(para));
        // This is the index stored in the record, cut to 16 bits, whereas GetPartCutterName hands
        // out the position. The two agree as long as records are written through WriteDevice and
        // AppendDevice, which set the index to the position.
        ids.Add(WORD(para.nIndex));
    });
    // Turns the -1 of an unreadable file into 0.
    return std::max(count, 0);
}

int GetUserCutterName(CStringArray& names, CWordArray& ids) {
    // Counted separately because names may already hold entries from before the call.
    int added = 0;
    ForEachDevice(CutterFile(), [&](int, const tagCUTTERPARA& para) {
        if (para.nUserDevice == 0) return;
        names.Add(ModelOf(para));
        ids.Add(WORD(para.nIndex));
        ++added;
    });
    return added;
}

int GetPartCutterName(const CString& maker, CStringArray& names, CWordArray& ids) {
    int added = 0;
    ForEachDevice(CutterFile(), [&](int position, const tagCUTTERPARA& para) {
        if (MakerOf(para) != maker) return;
        names.Add(ModelOf(para));
        ids.Add(WORD(position));
        ++added;
    });
    return added;
}

void GetCutterPara(int id, tagCUTTERPARA& para) {
    // Read into a local record, so a failed read leaves the caller's para as it was.
    tagCUTTERPARA read;
    if (!ReadDevice(CutterFile(), id, read)) return;
    // Only the returned copy is completed; the file keeps its value until the record is set again.
    // An X resolution of 1000 with Y = 0 comes back as 1000 for both.
    if (read.nResolutionY < 1) read.nResolutionY = read.nResolutionX;
    if (read.nResolutionZ < 1) read.nResolutionZ = read.nResolutionX;
    para = read;
}

void SetCutterPara(int id, tagCUTTERPARA& para) {
    WriteDevice(CutterFile(), id, para);
}

void AddCutterPara(tagCUTTERPARA& para) {
    // AppendDevice changes the index before the file is stored. Working on a copy lets the caller
    // see the new index only after the whole update has succeeded.
    tagCUTTERPARA added = para;
    if (platform::UpdateRecordFile(CutterFile(), FileCreate::No,
                                   [&](std::string& bytes, bool) { return AppendDevice(bytes, added); }))
        para = added;
}

// --- Device files ---

int GetGraveActiveComID(const CString& file) {
    return ReadI32At(file, kDevActivePortAt);
}

void SetGraveActiveComID(int id, const CString& file) {
    WriteI32At(file, kDevActivePortAt, id);
}

void GetGraveCommPara(int id, tagCOMMPARA& para, const CString& file) {
    std::string bytes;
    unsigned char entry[kDevPortEntryBytes];
    // Entry 2 starts at 64 + 2 * 16 = 96. When those 16 bytes cannot be read, para stays
    // unchanged.
    if (!Load(file, bytes) ||
        !platform::GetBytes(bytes, kDevPortAreaAt + size_t(PortEntry(id)) * kDevPortEntryBytes, entry,
                            sizeof entry))
        return;
    // Zeroed first because an entry fills only the first half of the 32-byte record; the port name
    // in the second half would otherwise be undefined.
    tagCOMMPARA read{};
    std::memcpy(&read, entry, sizeof entry);
    para = read;
}

void SetGraveCommPara(int id, tagCOMMPARA& para, const CString& file) {
    platform::UpdateRecordFile(file, FileCreate::No, [&](std::string& bytes, bool) {
        // Only 16 bytes may be written. Entry 3 covers bytes 112 to 127, so a full record would
        // run over the device count at 128 and the active device at 132.
        platform::PutBytes(bytes, kDevPortAreaAt + size_t(PortEntry(id)) * kDevPortEntryBytes, &para,
                           kDevPortEntryBytes);
        return true;
    });
}

int GetActiveGraveID(const CString& file) {
    return ReadI32At(file, kDevActiveAt);
}

void SetActiveGraveID(int id, const CString& file) {
    WriteI32At(file, kDevActiveAt, id);
}

int GetAllGraveMakerName(CStringArray& names, const CString& file) {
    // The result is ignored: without a file the list simply stays as it was.
    AppendMakers(file, names, true);
    return int(names.GetSize());
}

int GetAllGraveName(CStringArray& names, CWordArray& ids, const CString& file) {
    const int count = ForEachDevice(file, [&](int, const tagCUTTERPARA& para) {
        names.Add(ModelOf(para));
        ids.Add(WORD(para.nIndex));
    });
    return std::max(count, 0);
}

int GetUserEngraverName(CStringArray& names, CWordArray& ids, const CString& file) {
    // Emptied before the file is read, so an unreadable file gives empty lists and not the old
    // contents.
    names.RemoveAll();
    ids.RemoveAll();
    ForEachDevice(file, [&](int, const tagCUTTERPARA& para) {
        // A negative index is skipped because the cast to WORD would turn it into a large id, for
        // example -1 into 65535.
        if (para.nUserDevice == 0 || para.nIndex < 0) return;
        names.Add(ModelOf(para));
        ids.Add(WORD(para.nIndex));
    });
    return int(names.GetSize());
}

int GetPartGraveName(const CString& maker, CStringArray& names, CWordArray& ids, const CString& file) {
    // The extra maker is accepted in one direction only: asking for that other maker lists just
    // its own records.
    const bool alsoMimaki = maker == "Torvik";
    int added = 0;
    ForEachDevice(file, [&](int, const tagCUTTERPARA& para) {
        if (para.nIndex < 0) return;
        const CString own = MakerOf(para);
        if (own != maker && !(alsoMimaki && own == "MIMAKI")) return;
        names.Add(ModelOf(para));
        ids.Add(WORD(para.nIndex));
        ++added;
    });
    return added;
}

void GetGravePara(int id, tagCUTTERPARA& para, const CString& file) {
    tagCUTTERPARA read;
    if (ReadDevice(file, id, read)) para = read;
}

void SetGravePara(int id, tagCUTTERPARA& para, const CString& file) {
    WriteDevice(file, id, para);
}

void AddGravePara(tagCUTTERPARA& para, const CString& file) {
    tagCUTTERPARA added = para;
    // Unlike AddCutterPara, this may create the file, and existed tells the callback which case it
    // has.
    const bool ok = platform::UpdateRecordFile(file, FileCreate::Yes, [&](std::string& bytes, bool existed) {
        // A new file starts as a header of zeros, so its count is 0 and the appended record
        // becomes device 0.
        if (!existed) bytes.assign(kDevRecordsAt, '\0');
        return AppendDevice(bytes, added);
    });
    if (ok) para = added;
}
