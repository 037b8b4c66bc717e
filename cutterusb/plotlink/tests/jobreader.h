// A reader of the cutter job file written from its layout alone (not from the writer's code),
// and helpers that run plotter text through the parser into a job file.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "cutterusb/plotlink/hpgl.h"
#include "cutterusb/plotlink/records.h"

namespace jobtest {

struct Record {
    uint16_t w[8];
    uint16_t X() const { return w[0]; }
    uint16_t Y() const { return w[1]; }
    uint8_t Dirs() const { return uint8_t(w[3]); }
    uint8_t Axis() const { return uint8_t(w[3] >> 8); }
    bool Cutting() const { return Axis() & 128; }
};

struct Job {
    bool ok = false;
    std::string error;
    std::vector<uint8_t> bytes;
    std::vector<Record> records; // without the end record
    uint16_t endFlag = 0;
    uint16_t Word(size_t n) const { return uint16_t(bytes[2 * n] | (bytes[2 * n + 1] << 8)); }
    uint16_t Table1(size_t i) const { return Word(256 + i); }
    uint16_t Table2(size_t i) const { return Word(256 + 2048 + i); }
};

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Header and tables of 8704 bytes, 16-byte records, exactly one end record (the last), word 2 of
// every record 0, header word 0 the cutter kind.
inline Job ReadJob(const std::vector<uint8_t>& b) {
    Job j;
    j.bytes = b;
    if (b.size() < 8704 + 16 || (b.size() - 8704) % 16 != 0) {
        j.error = "size " + std::to_string(b.size());
        return j;
    }
    if (j.Word(0) != 101) {
        j.error = "kind";
        return j;
    }
    for (size_t at = 8704; at < b.size(); at += 16) {
        Record r;
        for (int k = 0; k < 8; ++k)
            r.w[k] = uint16_t(b[at + 2 * k] | (b[at + 2 * k + 1] << 8));
        const bool last = at + 16 == b.size();
        if (r.w[0] == 0xFFFF) {
            if (!last) {
                j.error = "end record inside the job";
                return j;
            }
            j.endFlag = r.w[1];
            j.ok = true;
            return j;
        }
        if (r.w[2] != 0) {
            j.error = "word 2";
            return j;
        }
        j.records.push_back(r);
    }
    j.error = "no end record";
    return j;
}

struct Step {
    bool cut;
    int64_t x, y;
    bool operator==(const Step& o) const { return cut == o.cut && x == o.x && y == o.y; }
};

// The end points of the records, replayed from (0, 0) in pulses.
inline std::vector<Step> Replay(const Job& j) {
    std::vector<Step> s;
    int64_t x = 0, y = 0;
    for (const Record& r : j.records) {
        x += (r.Dirs() & 1) ? r.X() : -int64_t(r.X());
        y += (r.Dirs() & 2) ? r.Y() : -int64_t(r.Y());
        s.push_back({r.Cutting(), x, y});
    }
    return s;
}

inline plotlink::JobSettings DefaultSettings() {
    plotlink::JobSettings s;
    plotlink::WriteDefaults(s.device, s.speed);
    return s;
}

// Writer and parser fed through a text buffer as the library feeds them.
struct Feeder {
    explicit Feeder(plotlink::JobSettings s = DefaultSettings(), size_t capacity = 32000)
        : settings(s), writer([this] { return settings; }, [this](int kind) { transfers.push_back(kind); }),
          parser(writer, capacity), buffer(capacity) {}
    void Write(const std::string& text) {
        size_t at = 0;
        while (at < text.size()) {
            if (count == buffer.size()) count = 0;
            const size_t n = std::min(text.size() - at, buffer.size() - count);
            std::memcpy(buffer.data() + count, text.data() + at, n);
            count += n;
            at += n;
            const size_t taken = std::min(parser.Parse(buffer.data(), count), count);
            std::memmove(buffer.data(), buffer.data() + taken, count - taken);
            count -= taken;
        }
    }
    Job Read() const { return ReadJob(ReadBytes(writer.FileName())); }

    plotlink::JobSettings settings;
    std::vector<int> transfers;
    plotlink::JobWriter writer;
    plotlink::HpglJobConverter parser;
    std::vector<char> buffer;
    size_t count = 0;
};

} // namespace jobtest
