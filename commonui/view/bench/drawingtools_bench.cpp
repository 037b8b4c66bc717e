// The tools acting on the drawing, per mouse move through a 1920 x 1080 editing view: the three
// split patterns of 1,000 and 10,000 rings rebuilt and drawn (the old pattern removed and the
// new one drawn, each built anew), and the rotate, 2D transform and perspective previews of a
// 10,000-figure outline. Each prints moves per second and, as "move/plain", the time of a move
// over one plain drawing of the same rings into the same window (a move draws them twice).
// The aim is 30 moves per second at 1,000 rings.
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>

#include <benchmark/benchmark.h>

#include "commonui/view/editshowview.h"
#include "commonui/view/ellipsetools.h"
#include "commonui/view/mirrortools.h"
#include "commonui/view/cornerwarptool.h"
#include "commonui/view/singleeledoc.h"
#include "commonui/view/splittools.h"
#include "commonui/view/trans2dtool.h"
#include "drawbook/model/graphset.h"
#include "platform/base/paths.h"
#include "platform/base/tests/testdir.h"
#include "platform/gdi/dc.h"
#include "platform/ui/input.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/paint.h"
#include "platform/ui/winapp.h"
#include "ringcore/model/ringarray.h"

namespace {

constexpr int kW = 1920, kH = 1080;
constexpr double kPi = 3.14159265;

class BenchView : public CEditShowView {
public:
    CSingleEleDoc* Doc() const { return dynamic_cast<CSingleEleDoc*>(m_pDocument); }
    void DrawPage(CDC* dc, CDrawOutput* out, CDRect clip, int page, int) override {
        Doc()->m_drawBook.DrawPage(dc, out, clip, page, 0);
    }
    void DrawSlctPage(CDC* dc, CDrawOutput* out, CDRect clip, int page) override {
        Doc()->m_drawBook.DrawSlctPage(dc, out, clip, page);
    }
    void DrawUnSlctPage(CDC* dc, CDrawOutput* out, CDRect clip, int page) override {
        Doc()->m_drawBook.DrawUnSlctPage(dc, out, clip, page);
    }
};

// A closed outline of n line figures about the centre, a wavy circle of radius 100.
void Outline(CRingArray& rings, int n, CDPoint centre) {
    CArray<CDPoint, CDPoint> p;
    for (int k = 0; k < n; ++k) {
        const double t = 2 * kPi * k / n, r = 100 + 5 * std::sin(40 * t);
        p.Add(CDPoint(centre.x + r * std::cos(t), centre.y + r * std::sin(t)));
    }
    rings.AddPolygon(p);
}

struct Scene {
    TestDir dir;
    std::unique_ptr<CSingleEleDoc> doc;
    BenchView view;
    int outline = -1; // the element of the 10,000-figure outline
    Scene() {
        platform::SetProgramFolder(dir.Path());
        doc = std::make_unique<CSingleEleDoc>();
        CDRect page(0, 0, 600, 300);
        doc->SetPageRect(&page);
        CRingArray rings;
        Outline(rings, 10000, CDPoint(300, 150));
        CDRect box = rings.GetOutRect();
        tagELEATTRIBUTE attr{};
        CDrawBook& d = doc->m_drawBook;
        outline = d.AddAnEle(d.GetGraphSetIndex(), d.GetGraphSet()->AddRingArray(0, rings, box, &attr, 1), 0);
        doc->AddView(&view);
        view.CreateEx(0, nullptr, "bench", WS_POPUP | WS_VISIBLE, 0, 0, kW, kH, nullptr, nullptr);
        view.OnInitialUpdate();
        view.ResetbyPointFix(CDPoint(300, 150), 0.25);
    }
    ~Scene() {
        view.SetCurrOperator(nullptr);
        view.DestroyWindow();
        doc.reset();
        platform::SetProgramFolder("");
    }
    CPoint Px(CDPoint p) { return view.m_DrawOutput.PPtoCP(p); }
    void Send(UINT m, WPARAM w, CPoint p) { ::SendMessage(view.m_hWnd, m, w, MAKELPARAM(p.x, p.y)); }
    // Seconds of one plain drawing of the rings into the window.
    double PlainDraw(const CRingArray& rings) {
        CClientDC dc(&view);
        CRect rc;
        view.GetClientRect(&rc);
        CDRect clip = view.m_DrawOutput.CPtoPP(rc);
        clip.NormalizeRect();
        const auto t0 = std::chrono::steady_clock::now();
        const int n = 5;
        for (int i = 0; i < n; ++i) {
            view.m_DrawOutput.DrawRing(&dc, clip, rings);
            view.m_DrawOutput.DrawOut(&dc);
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / n;
    }
};

Scene& TheScene() {
    static Scene* scene = new Scene;
    return *scene;
}

// Presses at the start, then moves between two points near it for the benchmark's loop; the
// tool is taken off the view afterwards without a release.
void RunMoves(benchmark::State& state, COperator& tool, CPoint press, double plain,
              std::function<bool()> pressed = nullptr) {
    Scene& s = TheScene();
    s.view.SetCurrOperator(&tool);
    tool.SetViewAndDoc(&s.view, s.doc.get());
    s.Send(WM_LBUTTONDOWN, MK_LBUTTON, press);
    if (pressed && !pressed()) {
        s.view.SetCurrOperator(nullptr);
        state.SkipWithError("the press took no handle");
        return;
    }
    int k = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ++k;
        s.Send(WM_MOUSEMOVE, MK_LBUTTON, CPoint(press.x + 40 + (k % 7) * 9, press.y + 30 + (k % 5) * 7));
    }
    const double perMove =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / double(k ? k : 1);
    ReleaseCapture();
    s.view.SetCurrOperator(nullptr);
    state.counters["moves/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    if (plain > 0) state.counters["move/plain"] = perMove / plain;
}

void BM_SplitStripsMove(benchmark::State& state) {
    Scene& s = TheScene();
    const int n = int(state.range(0));
    CPalSplitOperator tool(nullptr, nullptr, ID_DRAW_LINE);
    // Strips of period 0.2 over a box of n / 5: n strips.
    tool.m_StripWidth = 0.1;
    tool.m_StripGap = 0.1;
    tool.m_SplitAngle = 0.3;
    tool.m_SlctRect = CDRect(200, 150 - n / 10.0, 400, 150 + n / 10.0);
    tool.m_EndPoint = CDPoint(300, 150);
    CRingArray rings;
    tool.GetSuitableRing(rings);
    state.counters["rings"] = rings.GetRingNumbers();
    RunMoves(state, tool, s.Px(CDPoint(300, 150)), s.PlainDraw(rings));
}

void BM_SplitRaysMove(benchmark::State& state) {
    Scene& s = TheScene();
    const int n = int(state.range(0));
    CRaySplitOperator tool(nullptr, nullptr, 32792);
    tool.m_SectorAngle = kPi / n;
    tool.m_SectorGap = kPi / n;
    tool.m_SlctRect = CDRect(200, 100, 400, 200);
    tool.m_EndPoint = CDPoint(300, 150);
    CRingArray rings;
    tool.GetSuitableRing(rings);
    state.counters["rings"] = rings.GetRingNumbers();
    RunMoves(state, tool, s.Px(CDPoint(300, 150)), s.PlainDraw(rings));
}

void BM_SplitRingsMove(benchmark::State& state) {
    Scene& s = TheScene();
    const int n = int(state.range(0));
    CRingSplitOperator tool(nullptr, nullptr, ID_DRAW_ELLIPSE);
    // Circles every 0.02 out to the farthest corner at 0.0199 n: about n circles.
    tool.m_RingWidth = 0.02;
    tool.m_RingGap = 0.02;
    tool.m_SlctRect = CDRect(300, 150, 300 + n * 0.6 * 0.0199, 150 + n * 0.8 * 0.0199);
    tool.m_EndPoint = CDPoint(300, 150);
    CRingArray rings;
    tool.GetSuitableRing(rings);
    state.counters["rings"] = rings.GetRingNumbers();
    RunMoves(state, tool, s.Px(CDPoint(300, 150)), s.PlainDraw(rings));
}

void BM_RotatePreviewMove(benchmark::State& state) {
    Scene& s = TheScene();
    CRotateOperator tool(nullptr, nullptr, ID_DRAW_LINE);
    CRingArray rings;
    s.doc->m_drawBook.GetRealPureGraphRing(rings, s.outline);
    tool.SetInitRing(rings);
    RunMoves(state, tool, s.Px(CDPoint(300, 150)), s.PlainDraw(rings));
}

void BM_Trans2DPreviewMove(benchmark::State& state) {
    Scene& s = TheScene();
    CTrans2DOperator tool(nullptr, nullptr, ID_TRANS2D);
    tool.SetViewAndDoc(&s.view, s.doc.get());
    tool.SetInitIDAndRect(s.outline, s.doc->m_drawBook.GetEleRectOut(s.outline));
    const double h = s.view.GetHandleSize();
    const CPoint corner = s.Px(CDPoint(tool.m_EleRect.left - h, tool.m_EleRect.top - h));
    RunMoves(state, tool, corner, s.PlainDraw(tool.m_EleRing), [&] { return tool.m_DragMode != 0; });
}

void BM_PerspectivePreviewMove(benchmark::State& state) {
    Scene& s = TheScene();
    CPerspectiveOperator tool(nullptr, nullptr, ID_PERSPECTIVE);
    CDrawBook& d = s.doc->m_drawBook;
    d.ClearSelElements();
    d.AppendNewSelEleID(s.outline);
    const CDRect r = d.GetEleRectOut(s.outline);
    CRingArray rings;
    d.GetRealPureGraphRing(rings, s.outline);
    RunMoves(state, tool, s.Px(CDPoint(r.left, r.top)), s.PlainDraw(rings),
             [&] { return tool.PickedElement() >= 0; });
    tool.OnRButtonDown(&s.view, 0, CDPoint());
    d.ClearSelElements();
}

void BM_PlainRepaint(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state) {
        s.view.PrepareUnSlctBmp(nullptr);
        s.view.PrepareSlctBmp();
        CClientDC dc(&s.view);
        s.view.Redraw(&dc);
    }
    state.counters["repaints/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_SplitStripsMove)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitRaysMove)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitRingsMove)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotatePreviewMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Trans2DPreviewMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerspectivePreviewMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRepaint)->Unit(benchmark::kMillisecond);
