// Fuzz target: the tile job reader (head, start-point table, points) and the command writer
// over what it accepts, with a port that stops taking text after a bounded number of writes.
#include <cstdint>

#include "plotsend/cutcommands.h"
#include "plotsend/tilejob.h"

namespace {

struct BoundedSink : CCutterTextSink {
    int left = 20000;
    int WriteText(const char*) override { return left-- > 0 ? 1 : 0; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CTileJob tile;
    if (tile.Load(data, size) != CTileJob::tjOk) return 0;
    int width = 0, height = 0;
    tile.GetSizeMm(width, height);
    for (int dashed = 0; dashed < 2; ++dashed) {
        BoundedSink sink;
        CCutCommandWriter writer(sink);
        writer.m_nDashStyle = dashed;
        writer.WriteJob(tile);
    }
    return 0;
}
