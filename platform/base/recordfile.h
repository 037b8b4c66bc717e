// Whole-file access for the small fixed-layout settings files (sysPara.dat, the device, port and
// knife files).
//
// A reader takes the file's bytes at once and works on them; a writer edits those bytes and puts
// the result back through a temporary file renamed over the original, so that no reader ever
// sees a half-written file and a failed write leaves the old file as it was. Writers of one
// folder are serialised by a lock on the folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "platform/base/cstring.h"

namespace platform {

// Settings files larger than this are not read (they cannot be genuine).
constexpr size_t kMaxRecordFileBytes = size_t(64) << 20;

enum class FileAccess {
    Read,      // the file must exist and be readable
    ReadWrite, // the file must exist and be readable and writable
};

// The whole file into bytes. False when the file is missing, cannot be opened with the access
// asked for, is not a regular file, or is larger than kMaxRecordFileBytes.
bool ReadRecordFile(const CString& suitePath, std::string& bytes, FileAccess access = FileAccess::Read);

enum class FileCreate {
    No,  // a missing (or unwritable) file fails
    Yes, // a missing file starts as no bytes; an existing one must be writable
};

// Reads the file, lets edit change its bytes, then replaces the file with them. edit receives
// whether the file existed; when it returns false nothing is written and the result is false.
// The file keeps its mode, and its owner and group where the process may set them; a new file is
// made with mode 0644 (less the umask). The new bytes reach the disk before they replace the old.
bool UpdateRecordFile(const CString& suitePath, FileCreate create,
                      const std::function<bool(std::string& bytes, bool existed)>& edit);

// True when the file exists (as a regular file).
bool RecordFileExists(const CString& suitePath);

// Little-endian fields inside a byte buffer. The getters return false when the field does not
// lie wholly inside the buffer; the setters grow the buffer with zero bytes to hold the field.
bool GetBytes(const std::string& bytes, size_t offset, void* out, size_t size);
void PutBytes(std::string& bytes, size_t offset, const void* data, size_t size);

inline bool GetI32(const std::string& bytes, size_t offset, int32_t& out) {
    uint8_t b[4];
    if (!GetBytes(bytes, offset, b, 4)) return false;
    out = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    return true;
}
inline void PutI32(std::string& bytes, size_t offset, int32_t v) {
    const uint32_t u = uint32_t(v);
    const uint8_t b[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
    PutBytes(bytes, offset, b, 4);
}
inline uint16_t LoadU16(const char* p) {
    return uint16_t(uint8_t(p[0]) | uint8_t(p[1]) << 8);
}
inline uint32_t LoadU32(const char* p) {
    return uint32_t(uint8_t(p[0])) | uint32_t(uint8_t(p[1])) << 8 | uint32_t(uint8_t(p[2])) << 16 |
           uint32_t(uint8_t(p[3])) << 24;
}

// The text of a fixed field: up to its first NUL or its end, whichever comes first.
inline CString FieldText(const char* field, size_t width) {
    const void* nul = std::memchr(field, 0, width);
    return CString(field, int(nul ? static_cast<const char*>(nul) - field : ptrdiff_t(width)));
}

// Copies text and its NUL into a field of width bytes, zero-filling the rest. False (the field
// unchanged) when the text and its NUL do not fit.
bool SetFieldText(char* field, size_t width, const char* text);

} // namespace platform
