// Shared pieces of the configuration store: names of files in the language and program folders,
// and the layout of the cutter and device files.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "platform/base/recordfile.h"
#include "moredialogs/devicerecords.h"
#include "platform/base/cstring.h"

namespace moredialogs {

// Language folder, '\', name.
CString LanguageFolderFile(const char* name);
// Program folder, '\', name.
CString ProgramFolderFile(const char* name);

// Cutter and device files.
constexpr size_t kDevActivePortAt = 60;
constexpr size_t kDevPortAreaAt = 64;
constexpr size_t kDevPortEntryBytes = 16;
constexpr int kDevPortEntries = 4;
constexpr size_t kDevCountAt = 128;
constexpr size_t kDevActiveAt = 132;
constexpr size_t kDevRecordsAt = 136;
constexpr size_t kDevRecordBytes = sizeof(tagCUTTERPARA);
// Positions travel as 16-bit words in the device lists.
constexpr int kMaxDeviceRecords = 0xFFFF;

// The records that the file really holds: the stored count, at most as many as lie whole in
// the file (0 for a negative count or a file shorter than its header).
inline int DeviceCount(const std::string& bytes) {
    int32_t count = 0;
    if (!platform::GetI32(bytes, kDevCountAt, count) || count <= 0 || bytes.size() < kDevRecordsAt) return 0;
    const size_t whole = (bytes.size() - kDevRecordsAt) / kDevRecordBytes;
    return int(std::min<size_t>(size_t(count), whole));
}

inline size_t DeviceOffset(int position) {
    return kDevRecordsAt + size_t(position) * kDevRecordBytes;
}

inline tagCUTTERPARA DeviceAt(const std::string& bytes, int position) {
    tagCUTTERPARA para;
    std::memcpy(&para, bytes.data() + DeviceOffset(position), sizeof para);
    return para;
}

inline CString MakerOf(const tagCUTTERPARA& para) {
    return platform::FieldText(para.szMakerName, sizeof para.szMakerName);
}
inline CString ModelOf(const tagCUTTERPARA& para) {
    return platform::FieldText(para.szModelName, sizeof para.szModelName);
}

} // namespace moredialogs
