// Helpers that run plotter text through the parser into a cutter job file, read back with the
// controller job reader shared by the job writers.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "cutterusb/plotlink/hpgl.h"
#include "cutterusb/plotlink/records.h"
#include "jobwriters/tests/controllerjobreader.h"

namespace jobtest {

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
