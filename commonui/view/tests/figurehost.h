// The figure tools in the view host: a tool bound to the view and made current, driven either
// through its own handlers with exact page points or through the view's mouse messages, and
// the element it added read back (kind, figures, the journal's step).
#pragma once

#include <cmath>
#include <vector>

#include "commonui/view/tests/toolhost.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/ringarray.h"

namespace figurehost {

using namespace toolhost;

class FigureToolTest : public ToolViewTest {
protected:
    void Use(COperator& tool) {
        view->SetCurrOperator(&tool);
        tool.SetViewAndDoc(view.get(), doc.get());
    }
    // Press at a, moves towards b, release at b: the view's protocol with exact page points.
    void DragAt(COperator& tool, CDPoint a, CDPoint b, UINT keys = 0, int steps = 3) {
        tool.OnLButtonDown(view.get(), MK_LBUTTON | keys, a);
        for (int k = 1; k <= steps; ++k)
            tool.OnMouseMove(view.get(), MK_LBUTTON | keys,
                             CDPoint(a.x + (b.x - a.x) * k / steps, a.y + (b.y - a.y) * k / steps));
        tool.OnLButtonUp(view.get(), keys, b);
    }
    void ClickAt(COperator& tool, CDPoint p, UINT keys = 0) { DragAt(tool, p, p, keys, 0); }
    void Right(COperator& tool) { tool.OnRButtonDown(view.get(), 0, CDPoint()); }
    // The right button through the view.
    void RightClick(CPoint c) { view->Send(WM_RBUTTONDOWN, MK_RBUTTON, Lp(c)); }

    int Last() {
        const auto ids = Elements();
        return ids.empty() ? -1 : ids.back();
    }
    int Kind(int id) { return Book().GetRelGraphSet(id)->GetGraphType(Book().GetEleRecord(id).nIndexInSet); }
    std::vector<tagFIGURE> Figures(int id) {
        CRingArray rings;
        Book().GetRealGraphRing(rings, id);
        std::vector<tagFIGURE> out;
        for (int r = 0; r < rings.GetRingNumbers(); ++r)
            for (int k = 0; k < rings.GetRingFigureNumber(r); ++k)
                out.push_back(rings.GetFigure(r, k));
        return out;
    }
    // Every stored coordinate of every element is finite.
    bool AllFinite() {
        for (int id : Elements())
            for (const tagFIGURE& f : Figures(id))
                for (int k = 0; k < 4; ++k) {
                    const CDPoint p = f.GetPoint(k);
                    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
                }
        return true;
    }
    // The journal moved on by one step (its steps wrap round at the journal's length), of one
    // record "element added" naming the last element.
    ::testing::AssertionResult OneAddStep(int stepBefore) {
        if (Journal().GetCurrStep() == stepBefore)
            return ::testing::AssertionFailure()
                   << "steps " << Journal().GetCurrStep() << " after " << stepBefore;
        const auto step = CurrentStep();
        if (step.size() != 1 || step[0].kind != kUndoAdded || step[0].liveID != Last())
            return ::testing::AssertionFailure() << "records " << step.size();
        return ::testing::AssertionSuccess();
    }
};

inline bool Near(CDPoint p, CDPoint q, double tol = 1e-9) {
    return std::fabs(p.x - q.x) <= tol && std::fabs(p.y - q.y) <= tol;
}

// Whether the arc from start to end about centre, counter-clockwise (x right, y up) when
// direction is non-zero and clockwise otherwise, passes through point; in long double.
inline bool ArcPasses(CDPoint centre, CDPoint start, CDPoint end, int direction, CDPoint point) {
    const long double twoPi = 6.283185307179586476925286766559L;
    auto angle = [&](CDPoint p) { return atan2l((long double)p.y - centre.y, (long double)p.x - centre.x); };
    auto sweep = [&](long double from, long double to) {
        long double d = direction ? to - from : from - to;
        while (d < 0)
            d += twoPi;
        while (d >= twoPi)
            d -= twoPi;
        return d;
    };
    const long double a0 = angle(start), a1 = angle(end), ap = angle(point);
    long double whole = sweep(a0, a1);
    if (whole == 0) whole = twoPi;
    return sweep(a0, ap) <= whole;
}

} // namespace figurehost
