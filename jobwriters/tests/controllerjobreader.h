// A reader of controller job files written from the file's layout alone (not from any writer's
// code), for the cutter (101), router (200) and laser (357) kinds, and a controller that runs
// the records by the execution rule of the records' own description.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace jobtest {

struct Record {
    uint16_t w[8];
    uint16_t X() const { return w[0]; }
    uint16_t Y() const { return w[1]; }
    uint16_t Z() const { return w[2]; }
    uint8_t Dirs() const { return uint8_t(w[3]); }
    uint8_t Axis() const { return uint8_t(w[3] >> 8); }
    bool Cutting() const { return Axis() & 128; }
    int MainAxis() const { return std::min(Axis() & 15, 2); }
    int StartIndex() const { return int16_t(w[4]); }
    int StartPulses() const { return w[5]; }
    int TopIndex() const { return int16_t(w[6]); }
    int TopPulses() const { return w[7]; }
};

struct Job {
    bool ok = false;
    std::string error;
    std::vector<uint8_t> bytes;
    std::vector<Record> records; // without the end record
    uint16_t endFlag = 0;
    size_t recordsAt = 0;
    size_t endAt = 0; // offset of the end record
    uint8_t xorOfRecords[16] = {};
    // Router tail.
    size_t padding = 0;
    uint16_t toolA[16] = {}, toolB[16][4] = {};

    uint16_t Word(size_t n) const { return uint16_t(bytes[2 * n] | (bytes[2 * n + 1] << 8)); }
    int32_t Int32(size_t byte) const {
        int32_t v;
        std::memcpy(&v, bytes.data() + byte, 4);
        return v;
    }
    uint16_t Table(int t, size_t i) const { return Word(256 + 2048 * size_t(t) + i); }
    uint16_t Table1(size_t i) const { return Table(0, i); }
    uint16_t Table2(size_t i) const { return Table(1, i); }
    // Entries of table t up to its first zero.
    std::vector<uint16_t> TableEntries(int t) const {
        std::vector<uint16_t> v;
        for (size_t i = 0; i < 2048 && Table(t, i) != 0; ++i)
            v.push_back(Table(t, i));
        return v;
    }
    bool HeaderCheckMatches() const { return std::memcmp(bytes.data() + 318, xorOfRecords, 16) == 0; }
};

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline Record RecordAt(const std::vector<uint8_t>& b, size_t at) {
    Record r;
    for (int k = 0; k < 8; ++k)
        r.w[k] = uint16_t(b[at + 2 * k] | (b[at + 2 * k + 1] << 8));
    return r;
}

// Cutter jobs: header and tables of 8704 bytes, 16-byte records, exactly one end record (the
// last), word 2 of every record 0. Router jobs: records from 8704 up to the end record, then
// zero padding to a multiple of 512 (a whole block when already one), 256 zero bytes and the two
// 128-byte tool blocks, and nothing more. Laser jobs: records from 16,896 up to the end record;
// the tail belongs to the laser output.
inline Job ReadJob(const std::vector<uint8_t>& b) {
    Job j;
    j.bytes = b;
    if (b.size() < 512) {
        j.error = "size " + std::to_string(b.size());
        return j;
    }
    const uint16_t kind = j.Word(0);
    if (kind != 101 && kind != 200 && kind != 357) {
        j.error = "kind";
        return j;
    }
    j.recordsAt = kind == 357 ? 16896 : 8704;
    if (b.size() < j.recordsAt + 16 || (kind == 101 && (b.size() - 8704) % 16 != 0)) {
        j.error = "size " + std::to_string(b.size());
        return j;
    }
    size_t at = j.recordsAt;
    for (; at + 16 <= b.size(); at += 16) {
        const Record r = RecordAt(b, at);
        if (r.w[0] == 0xFFFF) break;
        if (kind == 101 && r.w[2] != 0) {
            j.error = "word 2";
            return j;
        }
        for (int k = 0; k < 16; ++k)
            j.xorOfRecords[k] ^= b[at + size_t(k)];
        j.records.push_back(r);
    }
    if (at + 16 > b.size()) {
        j.error = "no end record";
        return j;
    }
    j.endAt = at;
    const Record end = RecordAt(b, at);
    j.endFlag = end.w[1];
    for (int k = 2; k < 16; ++k)
        if (kind != 101 && b[at + size_t(k)] != 0) {
            j.error = "end record not zero";
            return j;
        }
    const size_t after = at + 16;
    if (kind == 101 && after != b.size()) {
        j.error = "end record inside the job";
        return j;
    }
    if (kind == 200) {
        j.padding = 512 - after % 512;
        if (b.size() != after + j.padding + 256 + 256) {
            j.error = "router tail size";
            return j;
        }
        for (size_t i = after; i < after + j.padding + 256; ++i)
            if (b[i] != 0) {
                j.error = "router tail not zero";
                return j;
            }
        const size_t a = after + j.padding + 256, bb = a + 128;
        for (int i = 0; i < 16; ++i) {
            j.toolA[i] = uint16_t(b[a + 8 * i] | (b[a + 8 * i + 1] << 8));
            for (int k = 1; k < 4; ++k)
                if (b[a + 8 * i + 2 * k] || b[a + 8 * i + 2 * k + 1]) {
                    j.error = "tool block A";
                    return j;
                }
            for (int k = 0; k < 4; ++k)
                j.toolB[i][k] = uint16_t(b[bb + 8 * i + 2 * k] | (b[bb + 8 * i + 2 * k + 1] << 8));
        }
    }
    j.ok = true;
    return j;
}

// The controller running one record on its main axis: start pulses at the start entry, one
// entry up at a time with each entry's count, the top pulses at the top entry, then one entry
// down at a time with each entry's count until the main-axis pulses are used. The index may
// not pass the limit; with exact set, every step's pulses must fit in what is left and the
// last step must use the rest exactly (the record says how the pulses are spent).
struct RunResult {
    bool ok = true;
    std::string why;
    uint64_t micros = 0;
};
inline RunResult RunRecord(const Record& r, const std::vector<uint16_t>& seps,
                           const std::vector<uint16_t>& counts, int limit, bool exact) {
    RunResult out;
    int64_t left = r.w[r.MainAxis()];
    int idx = r.StartIndex();
    auto step = [&](int64_t pulses) {
        if (idx < 0 || idx >= int(seps.size())) {
            out.ok = false, out.why = "index " + std::to_string(idx) + " outside the table";
            return false;
        }
        if (idx > limit) {
            out.ok = false,
            out.why = "index " + std::to_string(idx) + " above limit " + std::to_string(limit);
            return false;
        }
        if (exact && pulses > left) {
            out.ok = false,
            out.why = "a step of " + std::to_string(pulses) + " with " + std::to_string(left) + " left";
            return false;
        }
        const int64_t use = std::min(pulses, left);
        out.micros += uint64_t(use) * seps[size_t(idx)];
        left -= use;
        return true;
    };
    if (!step(r.StartPulses())) return out;
    while (left > 0 && idx < r.TopIndex()) {
        ++idx;
        if (!step(idx == r.TopIndex() ? r.TopPulses()
                                      : counts[size_t(std::min<int>(idx, int(counts.size()) - 1))]))
            return out;
    }
    while (left > 0) {
        --idx;
        if (idx < 0) {
            out.ok = false, out.why = "fell below entry 0 with " + std::to_string(left) + " left";
            return out;
        }
        if (!step(counts[size_t(idx)])) return out;
    }
    return out;
}

} // namespace jobtest
