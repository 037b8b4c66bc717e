// Bold outlines through the region borders of the shapes set inside a frame.

#include "ringcore/boolean/boldoutline.h"

#include <algorithm>
#include <cmath>

#include "ringcore/boolean/regionborder.h"
#include "ringcore/boolean/ringoutline.h"
#include "ringcore/model/ringarray.h"

namespace {

constexpr double kEps = 1e-5;

} // namespace

void ChangeGraphBold1(CRingArray& out, CRingArray& src, double width, int mode, int reserved, int join) {
    if (!(width >= kEps)) return;
    if (!src.IsClose()) {
        ChangeGraphSpace(out, src, width, 0, join);
        return;
    }
    // Inside a frame well clear of them the shapes are the holes of one region, whose border
    // holds them grown by width / 2; the frame's own border is left out (innerOnly).
    CDRect frame = src.GetOutRect();
    frame.NormalizeRect();
    frame.InflateRect(4 * width, 4 * width);
    CRingArray framed, grown;
    framed.Add(src);
    framed.Add(frame, nullptr);
    GetBorderData(nullptr, grown, framed, width, 1, join);
    if (mode == 0) {
        out.RemoveAll();
        out.Add(grown);
    } else if (mode == 2) {
        grown.GetOutRing(out);
    } else {
        CRingArray shrunk;
        GetBorderData(nullptr, shrunk, src, width, 0, join);
        out.Add(shrunk);
        out.Add(grown);
    }
    (void)reserved;
}

void ChangeGraphBold(CRingArray& out, CRingArray& src, double width, int mode, int reserved, int join) {
    const CDRect box = src.GetOutRect();
    const double m = std::max(box.Width(), box.Height());
    if (width < m || mode == 1) {
        ChangeGraphBold1(out, src, width, mode, reserved, join);
        return;
    }
    // Steps of m would make no progress on a set without extent.
    if (!(m >= kEps) || !std::isfinite(width)) {
        out.RemoveAll();
        return;
    }
    CRingArray t;
    t.Add(src);
    double remaining = width;
    while (remaining >= kEps) {
        double step = remaining;
        if (remaining > m) {
            step = m;
            remaining -= m;
        } else {
            remaining = 0;
        }
        out.RemoveAll();
        ChangeGraphBold1(out, t, step, mode, reserved, join);
        // Nothing left: every further step would give nothing too.
        if (out.GetRingNumbers() == 0) break;
        t.RemoveAll();
        t.Add(out);
    }
}
