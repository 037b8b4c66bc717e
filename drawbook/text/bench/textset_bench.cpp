// Laying out and drawing 100,000 characters of mixed GBK text (double-byte characters, Latin
// words and blanks) in a block filling a 1920 x 1080 memory DC, horizontal and vertical: the
// layout, the first drawing (every row into the row bitmap cache) and the redraw from the cache,
// in characters per second, each beside HarfBuzz's hb_shape of the same text in the same font
// (the ratio is printed; no aim). The row cache of a 1920 x 1080 screen holds 68 rows of 16-pixel
// cells; the rows beyond are drawn from outlines on every redraw. Then typing single characters (insert,
// RecalcBlock) at the end and in the middle of blocks of 1,000, 10,000 and 100,000 characters, horizontal
// and vertical, in keystrokes per second.
#include <benchmark/benchmark.h>
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/language.h"
#include "drawbook/text/fontmetric.h"
#include "drawbook/text/textset.h"
#include "platform/base/codepage.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "ringcore/model/drawoutput.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr double kPixelsPerMm = 4;
constexpr const char* kFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// n characters of GBK text: runs of double-byte characters, Latin words and blanks, in
// paragraphs of about 400 characters.
std::string MixedGbk(int n) {
    static const char* words[] = {"sign", "vinyl", "cut", "AVA", "plot"};
    const unsigned char lead[] = {0xB0, 0xC4, 0xD6, 0xBA, 0xCE};
    std::string s;
    int count = 0, k = 0;
    while (count < n) {
        for (int j = 0; j < 6 && count < n; ++j, ++count) {
            s += char(lead[(k + j) % 5]);
            s += char(0xA1 + (k * 7 + j) % 90);
        }
        for (const char* p = words[k % 5]; *p && count < n; ++p, ++count)
            s += *p;
        if (count < n) {
            s += k % 40 == 39 ? '\r' : ' ';
            ++count;
        }
        ++k;
    }
    return s;
}

struct Page {
    CDrawBook book;
    CTextSet* set = book.GetTextSet();
    CDC dc;
    CBitmap bmp;
    CBitmap* old = nullptr;
    CDrawOutput out;
    int font = 0;

    Page() {
        gdi::DeviceCaps caps = gdi::GetScreenCaps();
        caps.horzRes = kWidth;
        caps.vertRes = kHeight;
        gdi::SetScreenCaps(caps);
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
        old = dc.SelectObject(&bmp);
        out.SetDeviceRes(1, 1);
        out.SetShowScale(kPixelsPerMm);
        out.SetDrawBaseLine(0);
        tagLANGUAGEINFO l;
        std::memset(&l, 0, sizeof l);
        l.charSet = 1;
        font = book.GetFontTable()->GetFontIndex("WenQuanYi Micro Hei", 0, l);
    }
    ~Page() { dc.SelectObject(old); }

    int Block(const std::string& gbk, int flags, double size) {
        EDITINFO& cur = set->GetCurrEditInfo();
        ClearEditInfo(cur);
        for (int& f : cur.font)
            f = font;
        cur.height = cur.width = size;
        CWordInfoCollect& w = *set->GetWordInfoCollect();
        const int chunk = w.AddNewTextBlock(&cur);
        int c = cur.chunk, r = cur.record;
        w.InsertString(c, r, &cur, gbk.c_str(), 0);
        cur.chunk = chunk;
        cur.record = 1;
        // A margin of 20 pixels: a rendering must lie within the screen to be cached.
        CDRect rect(0, 0, (kWidth - 20) / kPixelsPerMm, (kHeight - 20) / kPixelsPerMm);
        const int block = set->AddNewBlock(0, rect, 1, 0, flags);
        set->RecalcBlock(block);
        return block;
    }
    void Draw(int block) {
        dc.FillSolidRect(0, 0, kWidth, kHeight, RGB(255, 255, 255));
        CDRect clip(0, 0, kWidth / kPixelsPerMm, kHeight / kPixelsPerMm);
        set->DrawSingleEle(&dc, &out, clip, block);
    }
};

// Characters per second of hb_shape on the text in UTF-8, one buffer per 64 characters (a row).
double HbShapeRate(const std::string& gbk, int characters) {
    static double rate = 0;
    if (rate > 0) return rate;
    const std::string utf8 = platform::GbkToUtf8(gbk);
    hb_blob_t* blob = hb_blob_create_from_file(kFontFile);
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    hb_font_set_scale(font, 512, 512);
    hb_buffer_t* buffer = hb_buffer_create();
    const auto t0 = std::chrono::steady_clock::now();
    int rounds = 0;
    do {
        for (size_t at = 0; at < utf8.size(); at += 192) {
            hb_buffer_clear_contents(buffer);
            const size_t n = std::min<size_t>(192, utf8.size() - at);
            hb_buffer_add_utf8(buffer, utf8.c_str(), int(utf8.size()), unsigned(at), int(n));
            hb_buffer_guess_segment_properties(buffer);
            hb_shape(font, buffer, nullptr, 0);
        }
        ++rounds;
    } while (std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds(300));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    rate = rounds * double(characters) / seconds;
    return rate;
}

enum class Stage { Layout, FirstDraw, CachedRedraw };

void LayOutAndDraw(benchmark::State& state, Stage stage) {
    const int n = 100'000;
    const int flags = int(state.range(0));
    const std::string text = MixedGbk(n);
    Page page;
    const int block = page.Block(text, flags, 1.1);
    page.Draw(block);
    for (auto _ : state) {
        if (stage == Stage::Layout) {
            // A whole layout, not the re-layout of an edit.
            page.set->ClearAllRowInfo(block);
            page.set->SetBlockDirty(block);
            page.set->RecalcBlock(block);
        } else {
            if (stage == Stage::FirstDraw) {
                state.PauseTiming();
                page.set->ClearAllRowInfo(block); // a new layout releases the cached rows
                page.set->SetBlockDirty(block);
                page.set->RecalcBlock(block);
                state.ResumeTiming();
            }
            page.Draw(block);
        }
    }
    const double rate = double(state.iterations()) * n;
    state.counters["chars_per_s"] = benchmark::Counter(rate, benchmark::Counter::kIsRate);
    const double hb = HbShapeRate(text, n);
    state.counters["hb_shape_chars_per_s"] = hb;
    state.counters["ratio_to_hb_shape"] = benchmark::Counter(rate / hb, benchmark::Counter::kIsRate);
    state.SetLabel(flags & kTextVertical ? "vertical" : "horizontal");
}

void Layout(benchmark::State& s) {
    LayOutAndDraw(s, Stage::Layout);
}
void FirstDraw(benchmark::State& s) {
    LayOutAndDraw(s, Stage::FirstDraw);
}
void CachedRedraw(benchmark::State& s) {
    LayOutAndDraw(s, Stage::CachedRedraw);
}
BENCHMARK(Layout)->Arg(0)->Arg(kTextVertical)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstDraw)->Arg(0)->Arg(kTextVertical)->Unit(benchmark::kMillisecond);
BENCHMARK(CachedRedraw)->Arg(0)->Arg(kTextVertical)->Unit(benchmark::kMillisecond);

// One keystroke: a character inserted at the end or in the middle of the block, which is laid
// out again; horizontal text, or vertical text in the block being edited (whose caret row the
// recalculation finds).
void Typing(benchmark::State& state, bool middle) {
    const int n = int(state.range(0));
    const bool vertical = state.range(1) != 0;
    Page page;
    const int block = page.Block(MixedGbk(n), vertical ? kTextVertical : 0, 1.1);
    page.set->SetActive(vertical);
    CWordInfoCollect& w = *page.set->GetWordInfoCollect();
    // The caret: in the middle or at the end; typing moves it past each character.
    int c = page.set->GetWordStartIndex(block), r = 1;
    if (middle) {
        w.GetWordStartPos(c, n / 2, c, r);
    } else {
        while (w.GetNextBlock(c) >= 0)
            c = w.GetNextBlock(c);
        r = w.GetCurrBlockUsed(c) - 1;
    }
    EDITINFO e = page.set->GetCurrEditInfo();
    ClearEditInfo(e);
    w.GetCurrentEditInfo(&e, c, r);
    const int relaid = page.set->QuickRelayoutCount();
    for (auto _ : state) {
        w.InsertString(c, r, &e, "a", 0);
        page.set->GetCurrEditInfo().chunk = c;
        page.set->GetCurrEditInfo().record = r;
        page.set->SetBlockDirty(block);
        page.set->RecalcBlock(block);
    }
    state.counters["keystrokes_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // The share of keystrokes laid out by re-laying the rows around them.
    state.counters["relaid_share"] =
        double(page.set->QuickRelayoutCount() - relaid) / double(state.iterations());
    state.SetLabel(std::string(middle ? "middle" : "end") + (vertical ? ", vertical, active" : ""));
}

void KeystrokeAtEnd(benchmark::State& s) {
    Typing(s, false);
}
void KeystrokeInTheMiddle(benchmark::State& s) {
    Typing(s, true);
}
BENCHMARK(KeystrokeAtEnd)
    ->ArgsProduct({{1'000, 10'000, 100'000}, {0, 1}})
    ->ArgNames({"chars", "vertical"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(KeystrokeInTheMiddle)
    ->ArgsProduct({{1'000, 10'000, 100'000}, {0, 1}})
    ->ArgNames({"chars", "vertical"})
    ->Unit(benchmark::kMillisecond);

} // namespace
