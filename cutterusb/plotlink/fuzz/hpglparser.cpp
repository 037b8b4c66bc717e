// Fuzz target: plotter text through the HPGL parser into a job file, fed through a text buffer
// of exactly the library's size (so a write past it is caught), then ended with SP0. The job
// file must be whole: header and tables, 16-byte records, one end record at the end.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "cutterusb/plotlink/session.h"

namespace {

void Feed(plotlink::HpglJobConverter& parser, std::unique_ptr<char[]>& buffer, size_t& count,
          const uint8_t* data, size_t size) {
    size_t at = 0;
    while (at < size) {
        if (count == plotlink::kHpglBufferSize) count = 0;
        const size_t n = std::min(size - at, plotlink::kHpglBufferSize - count);
        std::memcpy(buffer.get() + count, data + at, n);
        count += n;
        at += n;
        const size_t taken = parser.Parse(buffer.get(), count);
        if (taken > count) std::abort();
        std::memmove(buffer.get(), buffer.get() + taken, count - taken);
        count -= taken;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plotlink::JobSettings settings;
    plotlink::WriteDefaults(settings.device, settings.speed);
    plotlink::JobWriter writer([&] { return settings; }, [](int) {});
    plotlink::HpglJobConverter parser(writer, plotlink::kHpglBufferSize);
    auto buffer = std::make_unique<char[]>(plotlink::kHpglBufferSize);
    size_t count = 0;
    static const uint8_t in[] = "IN;";
    Feed(parser, buffer, count, in, 3);
    Feed(parser, buffer, count, data, size);
    static const uint8_t end[] = ";PU;SP0;";
    Feed(parser, buffer, count, end, 8);
    if (writer.JobOpen()) Feed(parser, buffer, count, end, 8);
    if (writer.JobOpen() || writer.FileName().empty()) return 0; // a text that keeps the job open
    std::ifstream file(writer.FileName(), std::ios::binary);
    const std::vector<uint8_t> b(std::istreambuf_iterator<char>(file), {});
    if (b.size() < 8704 + 16 || (b.size() - 8704) % 16 != 0) std::abort();
    if (b[0] != 101 || b[1] != 0) std::abort();
    for (size_t at = 8704; at < b.size(); at += 16) {
        const bool endWord = b[at] == 0xFF && b[at + 1] == 0xFF;
        if (endWord != (at + 16 == b.size())) std::abort();
        if (!endWord && (b[at + 4] | b[at + 5])) std::abort();
    }
    return 0;
}
