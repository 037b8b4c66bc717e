// The node editor on 100,000 knots of lines and Beziers (a closed ring of 65,535 figures and one
// of 34,465, each a serpentine over the 1920 x 1080 window): hover hit tests, knot-drag steps,
// nudges of 1,000 selected knots, a band selection of every knot with its mark redraw, the
// editor's repaint beside the plain drawing of the rings (CDrawOutput::DrawRing), and the
// history's memory after 128 one-knot presses beside one copy of the rings.
//
// Aims: a drag step or a hit test within 16 ms, the band selection within 0.5 s, the repaint
// within three times the plain one, 128 presses within twice one copy.
#include <chrono>
#include <cstdio>
#include <memory>

#include <benchmark/benchmark.h>

#include "commonui/view/knotedit.h"
#include "commonui/view/showview.h"
#include "commonui/view/singleeledoc.h"
#include "platform/base/paths.h"
#include "platform/base/tests/testdir.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/paint.h"
#include "platform/ui/winapp.h"

namespace {

// Times the knot editor by calling its mouse handlers, MoveKnot and OnPaint directly on one shared
// Scene, built at the first call of TheScene. The editor keeps its state from one benchmark to the
// next, and only the history benchmark asks for a fresh one through Reset. Scene::rings holds the
// source rings, while Knot reads current positions from the editor, so a press still lands on a
// knot that was moved before.
constexpr int kW = 1920, kH = 1080;

// A closed serpentine of n knots in the box, lines and Beziers in turn.
void AddSerpentine(CRingArray& rings, int n, double left, double top, double width, double height) {
    const int perRow = 400;
    // Rounds up, so a part-filled last row counts: 65,535 knots make 164 rows, the last holding
    // 335.
    const int rows = (n + perRow - 1) / perRow;
    std::vector<CDPoint> p;
    for (int i = 0; i < n; ++i) {
        // Odd rows run from right to left, so neighbours in the list are neighbours on the page:
        // knot 399 ends row 0 at column 399 and knot 400 opens row 1 at column 399, right below
        // it.
        const int row = i / perRow, col = row % 2 ? perRow - 1 - i % perRow : i % perRow;
        p.emplace_back(left + width * col / (perRow - 1), top + height * row / std::max(1, rows - 1));
    }
    CFigureArray figs;
    for (int i = 0; i < n; ++i) {
        const CDPoint a = p[size_t(i)], b = p[size_t((i + 1) % n)];
        tagFIGURE f{};
        f.type = i % 2 ? FIGURE_BEZIER : FIGURE_LINE;
        f.P0 = a;
        f.P3 = b;
        f.P1 = CDPoint(a.x + (b.x - a.x) / 3, a.y + (b.y - a.y) / 3 + 0.2);
        f.P2 = CDPoint(a.x + 2 * (b.x - a.x) / 3, a.y + 2 * (b.y - a.y) / 3 - 0.2);
        figs.Add(f);
    }
    rings.AddNewRing(figs);
}

// The destructor body fixes the order of teardown: the editor, which was given the view and
// document pointers, goes first, then the window and the document, and the program folder is
// cleared before dir is destroyed.
struct Scene {
    TestDir dir;
    CWinApp app{"knotedit_bench"};
    std::unique_ptr<CSingleEleDoc> doc;
    CShowView view;
    std::unique_ptr<CKnotEditOperator> editor;
    CRingArray rings;
    Scene() {
        platform::SetProgramFolder(dir.Path());
        doc = std::make_unique<CSingleEleDoc>();
        CDRect page(0, 0, 480, 270);
        doc->SetPageRect(&page);
        doc->AddView(&view);
        view.CreateEx(0, nullptr, "bench", WS_POPUP | WS_VISIBLE, 0, 0, kW, kH, nullptr, nullptr);
        view.OnInitialUpdate();
        // At scale 1 a page unit is 4 pixels, so the 480 x 270 page centred on (240, 135) fills
        // the 1920 x 1080 window.
        view.ResetbyPointFix(CDPoint(240, 135), 1.0);
        AddSerpentine(rings, 65535, 10, 10, 460, 150);
        AddSerpentine(rings, 34465, 10, 170, 460, 90);
        Reset();
    }
    // The new editor is built before the assignment destroys the old one, and it starts from the
    // source rings, without the earlier moves, selection or history.
    void Reset() {
        editor = std::make_unique<CKnotEditOperator>(&view, doc.get(), ID_KNOT_EDIT);
        editor->SetInitRingArray(rings);
    }
    CDPoint Knot(int ring, int k) { return editor->m_RingArray.GetFigure(ring, k).GetPoint(0); }
    ~Scene() {
        editor.reset();
        view.DestroyWindow();
        doc.reset();
        platform::SetProgramFolder("");
    }
};

Scene& TheScene() {
    static Scene* scene = new Scene;
    return *scene;
}

double PlainRepaintMs() {
    Scene& s = TheScene();
    CClientDC dc(&s.view);
    CRect rc;
    s.view.GetClientRect(&rc);
    CDRect clip = s.view.m_DrawOutput.CPtoPP(rc);
    clip.NormalizeRect();
    const auto t0 = std::chrono::steady_clock::now();
    const int reps = 5;
    for (int i = 0; i < reps; ++i) {
        s.view.m_DrawOutput.DrawRing(&dc, clip, s.editor->m_RingArray);
        s.view.m_DrawOutput.DrawOut(&dc);
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / reps;
}

void BM_HoverHitTest(benchmark::State& state) {
    Scene& s = TheScene();
    int i = 0;
    // The factor 7919 spreads successive tests over the rings: i = 1 takes knot 7919 of ring 1, i
    // = 4 takes knot 31676 % 30000 = 1676 of ring 0.
    for (auto _ : state) {
        // Over knots, segments and empty space in turn.
        const int ring = i % 2, k = (i * 7919) % 30000;
        CDPoint p = s.Knot(ring, k);
        if (i % 3 == 1) p.x += 0.3;
        if (i % 3 == 2) p.y += 4;
        s.editor->OnMouseMove(&s.view, 0, p);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_KnotDragStep(benchmark::State& state) {
    Scene& s = TheScene();
    const CDPoint k = s.Knot(0, 40000);
    s.editor->OnMouseMove(&s.view, 0, k);
    s.editor->OnLButtonDown(&s.view, MK_LBUTTON, k);
    int i = 0;
    for (auto _ : state) {
        // The 0.1 keeps each target off the press point: x moves by 0 to 4.75 and y by 0.1 to 1.6.
        const CDPoint p(k.x + (i % 20) * 0.25, k.y + (i % 7) * 0.25 + 0.1);
        s.editor->OnMouseMove(&s.view, MK_LBUTTON, p);
        ++i;
    }
    s.editor->OnLButtonUp(&s.view, 0, k);
    state.SetItemsProcessed(state.iterations());
}

void BM_NudgeThousandKnots(benchmark::State& state) {
    Scene& s = TheScene();
    s.editor->ClearSel();
    for (int k = 0; k < 1000; ++k)
        s.editor->AddSel({s.Knot(0, k * 60), 0, k * 60, 0});
    CDPoint d(0.25, 0);
    for (auto _ : state) {
        s.editor->MoveKnot(d);
        // Steps of +0.25 and -0.25 alternate, so the knots do not drift away over many iterations.
        d.x = -d.x;
    }
    s.editor->ClearSel();
    state.SetItemsProcessed(state.iterations() * 1000);
}

void BM_BandSelectEveryKnot(benchmark::State& state) {
    Scene& s = TheScene();
    // The band starts 8 units outside the rings' corner at (10, 10), clear of the knots, and ends
    // past their far corner at (470, 260).
    const CDPoint a(2, 2), b(478, 268);
    for (auto _ : state) {
        s.editor->OnMouseMove(&s.view, 0, a);
        s.editor->OnLButtonDown(&s.view, MK_LBUTTON, a);
        s.editor->OnMouseMove(&s.view, MK_LBUTTON, CDPoint(200, 200));
        s.editor->OnMouseMove(&s.view, MK_LBUTTON, b);
        s.editor->OnLButtonUp(&s.view, 0, b);
        if (s.editor->GetSelCount() != 100000) state.SkipWithError("not every knot selected");
    }
    s.editor->ClearSel();
    state.SetItemsProcessed(state.iterations() * 100000);
}

void BM_EditorRepaint(benchmark::State& state) {
    Scene& s = TheScene();
    CClientDC dc(&s.view);
    CRect rc;
    s.view.GetClientRect(&rc);
    CDRect clip = s.view.m_DrawOutput.CPtoPP(rc);
    clip.NormalizeRect();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        s.editor->OnPaint(&dc, clip);
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    // One repaint on a white window, its pixels hashed (FNV-1a), to show that a change of speed
    // leaves the picture alone.
    dc.FillSolidRect(0, 0, kW, kH, RGB(255, 255, 255));
    s.editor->OnPaint(&dc, clip);
    uint64_t hash = 1469598103934665603ull;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // The multiplication follows the XOR, so the order of the pixels counts too. Labels
            // compare only when the editor holds the same rings and selection.
            hash = (hash ^ uint64_t(dc.GetPixel(x, y))) * 1099511628211ull;
        }
    char label[32];
    std::snprintf(label, sizeof label, "pixels %016llx", static_cast<unsigned long long>(hash));
    state.SetLabel(label);
    const double plain = PlainRepaintMs();
    state.counters["plain_ms"] = plain;
    // Mean editor time over mean plain time: 60 ms in 5 iterations beside a plain 5 ms gives 12 /
    // 5 = 2.4.
    state.counters["x_plain"] = total / double(state.iterations()) / plain;
}

void BM_HistoryOf128Presses(benchmark::State& state) {
    Scene& s = TheScene();
    double ratio = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.Reset();
        state.ResumeTiming();
        for (int i = 0; i < 128; ++i) {
            // The highest index is 1000 + 211 * 127 = 27,797, inside the smaller ring of 34,465
            // figures.
            const CDPoint k = s.Knot(i % 2, 1000 + 211 * i);
            s.editor->OnMouseMove(&s.view, 0, k);
            s.editor->OnLButtonDown(&s.view, MK_LBUTTON, k);
            s.editor->OnMouseMove(&s.view, MK_LBUTTON, CDPoint(k.x + 0.5, k.y + 0.5));
            s.editor->OnLButtonUp(&s.view, 0, CDPoint(k.x + 0.5, k.y + 0.5));
        }
        const double copy = double(s.rings.m_figures.GetSizes()) * sizeof(tagFIGURE);
        ratio = double(s.editor->HistoryBytes()) / copy;
    }
    state.counters["history_x_copy"] = ratio;
}

BENCHMARK(BM_HoverHitTest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KnotDragStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NudgeThousandKnots)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BandSelectEveryKnot)->Unit(benchmark::kMillisecond)->Iterations(3);
// A fixed count makes the library call the function once, so the pixel hash and the plain repaint
// after the loop run once too.
BENCHMARK(BM_EditorRepaint)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HistoryOf128Presses)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
