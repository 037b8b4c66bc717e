// Typing through the character handler and the idle insertion, with the partial redraw into the
// test host's memory bitmap, at the end and in the middle of blocks of 1,000, 10,000 and
// 100,000 characters, in keystrokes per second (aim: the rate at 100,000 within twice the rate at
// 1,000); and extending a selection by one character in a 100,000-character block, in steps per
// second. A hash of the memory bitmap and the text after the run is printed, so that a change of
// speed can be checked for unchanged output.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/language.h"
#include "drawbook/text/fontmetric.h"
#include "drawbook/text/tests/hostview.h"
#include "drawbook/text/textset.h"
#include "platform/base/paths.h"

namespace {

std::string Text(int n) {
    std::string s;
    for (int k = 0; int(s.size()) < n; ++k)
        s += k % 9 == 8 ? ' ' : char('a' + k % 26);
    s.resize(size_t(n));
    return s;
}

struct Bench {
    std::unique_ptr<CDrawBook> book = std::make_unique<CDrawBook>();
    CTextSet* set = book->GetTextSet();
    std::unique_ptr<texthost::Host> host;
    int block = -1;

    explicit Bench(int n) {
        tagLANGUAGEINFO l;
        std::memset(&l, 0, sizeof l);
        l.charSet = 1;
        const int font = book->GetFontTable()->GetFontIndex("DejaVu Sans", 0, l);
        EDITINFO e;
        ClearEditInfo(e);
        for (int& f : e.font)
            f = font;
        e.height = e.width = 4;
        CString text(Text(n).c_str());
        CDRect rect(5, 5, 110, 150);
        block = set->InsertString(text, rect, 0, &e, 0, 0);
        book->AddAnEle(book->GetTextSetIndex(), block, 0);
        host = std::make_unique<texthost::Host>(book.get(), 2.0);
        host->main.choice = e;
        host->view->FullRedraw();
        set->SetActive(1);
    }
    // The caret before the n-th character of the block.
    void CaretAt(int n, EDITINFO& e) {
        const tagTEXTBLOCK b = set->GetBlock(block);
        set->GetWordInfoCollect()->GetWordStartPos(b.firstChunk, n, e.chunk, e.record);
        e.block = block;
        set->ResetEditInfo(&e, block);
        set->SetCaretPos(&e);
    }
    uint64_t Hash() {
        uint64_t h = 1469598103934665603ull;
        for (COLORREF p : host->view->memory.Pixels()) {
            h ^= p;
            h *= 1099511628211ull;
        }
        return h;
    }
};

void Typing(benchmark::State& state, bool middle) {
    platform::SetProgramFolder(std::filesystem::temp_directory_path().string());
    const int n = int(state.range(0));
    Bench b(n);
    EDITINFO& cur = b.set->GetCurrEditInfo();
    cur = b.host->main.choice;
    b.CaretAt(middle ? n / 2 : n, cur);
    texthost::HostView* view = b.host->view.get();
    for (auto _ : state) {
        b.set->OnChar(view, &view->output, 'x', 1, 0, 0);
        b.set->ProcessIdle(view, &view->output, 0);
    }
    state.counters["keystrokes/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    std::printf("typing %s %d: bitmap %016llx\n", middle ? "middle" : "end", n, (unsigned long long)b.Hash());
}

void Selecting(benchmark::State& state) {
    platform::SetProgramFolder(std::filesystem::temp_directory_path().string());
    const int n = int(state.range(0));
    Bench b(n);
    EDITINFO start = b.host->main.choice;
    b.CaretAt(n / 2, start);
    b.set->GetSelStart() = start;
    b.set->GetSelEnd() = start;
    b.set->SetSelected(1);
    texthost::HostView* view = b.host->view.get();
    EDITINFO end = start;
    int steps = 0;
    for (auto _ : state) {
        if (!b.set->MoveRight(&end) || ++steps > 200) {
            end = start;
            steps = 0;
        }
        b.set->SetSelEnd(view, &end, 0);
    }
    state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK_CAPTURE(Typing, End, false)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(40)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Typing, Middle, true)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(40)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(Selecting)->Arg(100000)->Unit(benchmark::kMicrosecond);
