// Header and table blocks of the controller job file as the laser and router writers build
// them: a 512-byte header buffer with 16-bit words and int32 fields, and 4096-byte table blocks.
#pragma once

#include <cstdint>
#include <cstring>

#include "jobwriters/controllerjobfile.h"
#include "jobwriters/devicepara.h"
#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "platform/base/file.h"

namespace jobwriters {

// The message a writer sends the main window with the percentage of the job done.
constexpr UINT kProgressMessage = 0x793C;

struct JobHeader {
    uint8_t bytes[jobfile::kHeaderBytes] = {};

    void PutWord(size_t word, uint16_t v) {
        bytes[2 * word] = uint8_t(v);
        bytes[2 * word + 1] = uint8_t(v >> 8);
    }
    uint16_t Word(size_t word) const { return uint16_t(bytes[2 * word] | (bytes[2 * word + 1] << 8)); }
    // An int16 field from a double: truncated toward zero, saturating, stored modulo 65536.
    void PutTrunc(size_t word, double v) { PutWord(word, uint16_t(uint32_t(SaturateInt32(v)))); }
    void PutInt32(size_t byte, int32_t v) { std::memcpy(bytes + byte, &v, 4); }
    void PutSignature() {
        for (size_t i = 0; i < 8; ++i)
            PutWord(jobfile::kWordSignature + i, uint16_t(uint8_t(jobfile::kCutterSignature[i])));
    }
    // The caller's text from byte 180, cut to 135 characters, zero-ended.
    void PutText(const CString& text) {
        const char* s = static_cast<const char*>(text);
        const size_t n = s ? strnlen(s, jobfile::kMaxTextChars) : 0;
        std::memset(bytes + jobfile::kByteText, 0, jobfile::kMaxTextChars + 1);
        if (n) std::memcpy(bytes + jobfile::kByteText, s, n);
    }
    // Reads the header back from offset 0: false when the file holds fewer than 512 bytes.
    bool ReadFrom(CFile& f) {
        f.SeekToBegin();
        return f.Read(bytes, UINT(sizeof bytes)) == sizeof bytes;
    }
    void WriteAt0(CFile& f) const {
        f.SeekToBegin();
        f.Write(bytes, UINT(sizeof bytes));
    }
};

// A 4096-byte table block: separations in 1 MHz ticks (16 MHz values rounded on bit 3), or
// counts as they are; at most 2048 entries, the rest zero.
inline void WriteSeparationBlock(CFile& f, const CDWordArray& seps) {
    uint8_t block[jobfile::kTableBytes] = {};
    const INT_PTR n =
        seps.GetSize() < INT_PTR(jobfile::kTableEntries) ? seps.GetSize() : INT_PTR(jobfile::kTableEntries);
    for (INT_PTR i = 0; i < n; ++i) {
        const uint16_t v = jobfile::StoredSeparation16MHz(seps[i]);
        block[2 * i] = uint8_t(v);
        block[2 * i + 1] = uint8_t(v >> 8);
    }
    f.Write(block, UINT(sizeof block));
}
inline void WriteCountBlock(CFile& f, const CWordArray& counts) {
    uint8_t block[jobfile::kTableBytes] = {};
    const INT_PTR n = counts.GetSize() < INT_PTR(jobfile::kTableEntries) ? counts.GetSize()
                                                                         : INT_PTR(jobfile::kTableEntries);
    for (INT_PTR i = 0; i < n; ++i) {
        block[2 * i] = uint8_t(counts[i]);
        block[2 * i + 1] = uint8_t(counts[i] >> 8);
    }
    f.Write(block, UINT(sizeof block));
}

// Appends the end record at the end of the file.
inline void AppendEndRecord(CFile& f) {
    const jobfile::MotionRecord end = jobfile::EndRecord(false);
    f.SeekToEnd();
    f.Write(&end, UINT(sizeof end));
}

// A table of a finished job: its 2048 words with the zero entries dropped.
inline int ReadReplayWords(const uint8_t* block, uint16_t* out) {
    int n = 0;
    for (size_t i = 0; i < jobfile::kTableEntries; ++i) {
        const uint16_t v = uint16_t(block[2 * i] | (block[2 * i + 1] << 8));
        if (v != 0) out[n++] = v;
    }
    return n;
}

} // namespace jobwriters
