// Test helper: an independent reader of tile job files (the port record at 0, the device record
// at 32, the cut job record at 306, int32 (x, y) step pairs from 470, 28-byte start-point
// records from the table offset to the end). It reads by byte offsets only, shares no code with
// the writers, and refuses a file whose table or paths do not fit. Tests of the cut job, the pen
// job and the sender program read their files with it.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tilefile {

struct Point {
    int32_t x, y;
};

struct StartRecord {
    int16_t next, pen;
    int32_t offset, count;
    Point first, batch;
};

struct Tile {
    std::vector<uint8_t> bytes;
    // Job record fields (little-endian int32 at offset 306 + field offset).
    int32_t boxStarted = 0, minX = 0, minY = 0, maxX = 0, maxY = 0, tableOffset = 0, savePaper = 0;
    int32_t resolutionX = 0, resolutionY = 0; // device record, steps per inch
    std::vector<StartRecord> starts;
    std::vector<std::vector<Point>> paths; // one per start record, in table order
    std::string error;                     // empty when the file was read

    int32_t Int(size_t at) const {
        int32_t v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    }
    double Double(size_t at) const {
        double v;
        std::memcpy(&v, bytes.data() + at, 8);
        return v;
    }
    // A field of the job record by its offset in the record.
    int32_t JobInt(size_t field) const { return Int(306 + field); }
    double JobDouble(size_t field) const { return Double(306 + field); }
};

inline constexpr size_t kHeaderSize = 470;
inline constexpr size_t kStartRecordSize = 28;

inline Tile Parse(std::vector<uint8_t> bytes) {
    Tile t;
    t.bytes = std::move(bytes);
    if (t.bytes.size() < kHeaderSize) {
        t.error = "shorter than the three records";
        return t;
    }
    t.resolutionX = t.Int(32 + 100);
    t.resolutionY = t.Int(32 + 154);
    t.savePaper = t.JobInt(80);
    t.boxStarted = t.JobInt(136);
    t.minX = t.JobInt(140);
    t.minY = t.JobInt(144);
    t.maxX = t.JobInt(148);
    t.maxY = t.JobInt(152);
    t.tableOffset = t.JobInt(156);
    const size_t size = t.bytes.size();
    if (t.tableOffset < int32_t(kHeaderSize) || size_t(t.tableOffset) > size ||
        (size - size_t(t.tableOffset)) % kStartRecordSize != 0) {
        t.error = "bad start table offset";
        return t;
    }
    for (size_t at = size_t(t.tableOffset); at < size; at += kStartRecordSize) {
        StartRecord s;
        std::memcpy(&s.next, t.bytes.data() + at, 2);
        std::memcpy(&s.pen, t.bytes.data() + at + 2, 2);
        s.offset = t.Int(at + 4);
        s.count = t.Int(at + 8);
        s.first = {t.Int(at + 12), t.Int(at + 16)};
        s.batch = {t.Int(at + 20), t.Int(at + 24)};
        if (s.offset < int32_t(kHeaderSize) || s.count < 0 || (s.offset - int32_t(kHeaderSize)) % 8 != 0 ||
            int64_t(s.offset) + int64_t(s.count) * 8 > int64_t(t.tableOffset)) {
            t.error = "a path outside the point area";
            return t;
        }
        std::vector<Point> path;
        for (int32_t k = 0; k < s.count; ++k)
            path.push_back(
                {t.Int(size_t(s.offset) + 8 * size_t(k)), t.Int(size_t(s.offset) + 8 * size_t(k) + 4)});
        t.starts.push_back(s);
        t.paths.push_back(std::move(path));
    }
    return t;
}

inline Tile Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Tile t;
        t.error = "cannot open " + path;
        return t;
    }
    return Parse(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
}

} // namespace tilefile
