// The engraving output configuration catalogue "grvfile.cfg".
#include "commonui/output/gravefilestore.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "drawbook/model/settings.h"
#include "platform/base/recordfile.h"

using platform::FileAccess;
using platform::FileCreate;

namespace {

constexpr size_t kCountAt = 0;
constexpr size_t kActiveAt = 4;
constexpr size_t kRecordsAt = 8;
// Records are copied to and from the file as memory, so a change to the struct's size or layout
// changes the file format.
constexpr size_t kRecordBytes = sizeof(tagGRAVEFILEPARA);
// Ids travel as 16-bit words in the lists.
constexpr int kMaxRecords = 0xFFFF;

CString CatalogueFile() {
    CString name;
    GetNewGrave2FileConfigFile(name);
    return name;
}

// The caller picks the access: GetActiveCfgID asks for reading only, while the lists and
// GetConfigPara ask for read and write.
bool Load(std::string& bytes, FileAccess access = FileAccess::Read) {
    return platform::ReadRecordFile(CatalogueFile(), bytes, access);
}

size_t RecordOffset(int position) {
    // Position 2 lies at 8 + 2 * 1220 = 2448.
    return kRecordsAt + size_t(position) * kRecordBytes;
}

// The records the file really holds: the stored count, at most as many as lie whole in the file.
int RecordCount(const std::string& bytes) {
    int32_t count = 0;
    // The sign is tested before the cast to size_t, where a negative count would turn huge, and
    // the length before the subtraction, which would otherwise wrap. A stored count of 5 in a
    // 2500-byte file gives 2492 / 1220, so 2 records.
    if (!platform::GetI32(bytes, kCountAt, count) || count <= 0 || bytes.size() < kRecordsAt) return 0;
    return int(std::min<size_t>(size_t(count), (bytes.size() - kRecordsAt) / kRecordBytes));
}

bool HoldsRecord(const std::string& bytes, int position) {
    // Looks at the length only, not at the stored count, which is how GetConfigPara reaches
    // records past the count.
    return bytes.size() >= RecordOffset(position) + kRecordBytes;
}

tagGRAVEFILEPARA RecordAt(const std::string& bytes, int position) {
    tagGRAVEFILEPARA para;
    // Copied rather than cast, since the offset in the string need not suit the struct's
    // alignment. The caller must already know that the record lies whole in bytes.
    std::memcpy(&para, bytes.data() + RecordOffset(position), sizeof para);
    return para;
}

CString MakerOf(const tagGRAVEFILEPARA& para) {
    return platform::FieldText(para.szMakerName, sizeof para.szMakerName);
}

// Appends name and id of each record that keep accepts; the size of names, 0 without a file.
template <class Keep> int ListConfigs(CStringArray& names, CWordArray& ids, Keep keep) {
    std::string bytes;
    if (!Load(bytes, FileAccess::ReadWrite)) return 0;
    const int count = RecordCount(bytes);
    for (int i = 0; i < count; ++i) {
        const tagGRAVEFILEPARA para = RecordAt(bytes, i);
        if (!keep(para)) continue;
        names.Add(platform::FieldText(para.szConfigName, sizeof para.szConfigName));
        // The id comes from the record, not from its position i, and is cut to 16 bits to fit the
        // list.
        ids.Add(WORD(para.nIndex));
    }
    // Entries the caller already had in names count too, so the result equals the number of
    // matches only for a list that was empty.
    return int(names.GetSize());
}

} // namespace

int GetNewGrave2FileConfigFile(CString& name) {
    CString folder;
    GetLanguageFolder(folder);
    name = folder + "\\grvfile.cfg";
    return 1;
}

int GetActiveCfgID() {
    std::string bytes;
    int32_t id = 0;
    // An active id of 0 and a failure look the same to the caller.
    if (!Load(bytes) || bytes.size() < kRecordsAt || !platform::GetI32(bytes, kActiveAt, id)) return 0;
    return id;
}

int SetActiveCfgID(int id) {
    return platform::UpdateRecordFile(CatalogueFile(), FileCreate::No,
                                      [&](std::string& bytes, bool) {
                                          // Without a full header there is no place for the id, so
                                          // the update is refused rather than the file extended.
                                          if (bytes.size() < kRecordsAt) return false;
                                          platform::PutI32(bytes, kActiveAt, id);
                                          return true;
                                      })
               ? 1
               : 0;
}

int GetAllCfgMakerName(CStringArray& names) {
    std::string bytes;
    if (!Load(bytes, FileAccess::ReadWrite)) return 0;
    const int count = RecordCount(bytes);
    for (int i = 0; i < count; ++i) {
        const CString maker = MakerOf(RecordAt(bytes, i));
        bool known = false;
        // The search also covers names the caller passed in, so a second call with the same array
        // adds no maker twice.
        for (INT_PTR k = 0; k < names.GetSize() && !known; ++k)
            known = names[k] == maker;
        if (!known) names.Add(maker);
    }
    return int(names.GetSize());
}

int GetAllConfigName(CStringArray& names, CWordArray& ids) {
    return ListConfigs(names, ids, [](const tagGRAVEFILEPARA&) { return true; });
}

int GetUserConfigName(CStringArray& names, CWordArray& ids) {
    return ListConfigs(names, ids, [](const tagGRAVEFILEPARA& p) { return p.bOwnConfig != 0; });
}

int GetPartConfigName(const CString& maker, CStringArray& names, CWordArray& ids) {
    return ListConfigs(names, ids, [&](const tagGRAVEFILEPARA& p) { return MakerOf(p) == maker; });
}

void GetConfigPara(int id, tagGRAVEFILEPARA& para) {
    std::string bytes;
    // A negative id, meaning no particular configuration, falls back to the first record.
    const int position = id < 0 ? 0 : id;
    if (!Load(bytes, FileAccess::ReadWrite) || position > kMaxRecords || !HoldsRecord(bytes, position))
        return;
    para = RecordAt(bytes, position);
}

void SetConfigPara(int id, tagGRAVEFILEPARA& para) {
    const int position = id < 0 ? 0 : id;
    if (position > kMaxRecords) return;
    platform::UpdateRecordFile(CatalogueFile(), FileCreate::No, [&](std::string& bytes, bool) {
        // An offset equal to the file's length is allowed and extends the file by one record. With
        // two whole records, 2448 bytes, position 2 is accepted, while position 3 at 3668 would
        // leave a gap and is refused.
        if (bytes.size() < kRecordsAt || RecordOffset(position) > bytes.size()) return false;
        // The id is set in a copy, and para receives it only once the bytes are in place, so a
        // refused call leaves para unchanged.
        tagGRAVEFILEPARA stored = para;
        stored.nIndex = position;
        platform::PutBytes(bytes, RecordOffset(position), &stored, sizeof stored);
        para.nIndex = position;
        return true;
    });
}

void AddConfigPara(tagGRAVEFILEPARA& para) {
    platform::UpdateRecordFile(CatalogueFile(), FileCreate::Yes, [&](std::string& bytes, bool) {
        // This is the smaller of the stored count and the whole records present. The new record
        // goes to that place, and storing count + 1 below also corrects a count that was too
        // large.
        const int count = RecordCount(bytes);
        // Refusing at 65535 records keeps the highest new id at 65534, within the 16-bit lists.
        if (count >= kMaxRecords) return false;
        // A new or very short file gets a zero-filled header first, so that the record can start
        // at 8.
        if (bytes.size() < kRecordsAt) bytes.resize(kRecordsAt, '\0');
        tagGRAVEFILEPARA stored = para;
        stored.nIndex = count;
        stored.bOwnConfig = 1;
        // Written at the place the whole records give (over a torn record after the last one).
        platform::PutBytes(bytes, RecordOffset(count), &stored, sizeof stored);
        platform::PutI32(bytes, kCountAt, count + 1);
        // The new record's position is the old count, so that number serves as its id and as the
        // active id.
        platform::PutI32(bytes, kActiveAt, count);
        para = stored;
        return true;
    });
}
