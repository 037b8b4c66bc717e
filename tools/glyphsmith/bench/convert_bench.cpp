// The double-byte conversion: 1,000 characters of WenQuanYi Micro Hei from 0xB0A1 converted into
// a font file whose one-byte phase is already done, reported as characters per second (a whole
// font is 23,940 characters).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "platform/gdi/dc.h"
#include "tools/glyphsmith/glyphruns.h"
#include "tools/glyphsmith/glyphsmithdoc.h"

namespace {

class QuietHost : public glyphsmith::CGlyphRunHost {
public:
    void Progress(const CString&) override {}
    void Show() override {}
    BOOL StopRequested() override { return FALSE; }
    glyphsmith::PauseResult Pause(int) override { return glyphsmith::kPauseDone; }
    int ErrorFound() override { return IDOK; }
    void Message(const CString&) override {}
};

// The range of the first n double-byte codes of the walk from first.
glyphsmith::CodeRange FirstCodes(WORD first, int n) {
    int code = first;
    for (int seen = 0;; ++code) {
        const int trail = code & 0xFF;
        if (trail < 0x40 || trail == 0x7F || trail == 0xFF) continue;
        if (++seen == n) break;
    }
    return {first, WORD(code)};
}

void ConvertThousandCharacters(benchmark::State& state) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("glyphsmith_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    const std::string base = (dir / "BASE.KZ6").string(), file = (dir / "WQY.KZ6").string();
    CGlyphsmithDoc doc;
    QuietHost host;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    glyphsmith::CGlyphRuns runs(doc, host, dc);
    CString face("WenQuanYi Micro Hei");
    {
        CString b(file.c_str());
        runs.ConvertGBKFont(face, b, glyphsmith::CodeRange{0xFEFF, 0xFEFF}); // the one-byte phase only
        std::filesystem::rename(file, base);
    }
    const glyphsmith::CodeRange range = FirstCodes(0xB0A1, 1000);
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::copy_file(base, file, std::filesystem::copy_options::overwrite_existing);
        state.ResumeTiming();
        CString f(file.c_str());
        benchmark::DoNotOptimize(runs.ConvertGBKFont(face, f, range).written);
    }
    state.counters["characters/s"] =
        benchmark::Counter(1000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
    std::filesystem::current_path("/");
    std::filesystem::remove_all(dir);
}
BENCHMARK(ConvertThousandCharacters)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
