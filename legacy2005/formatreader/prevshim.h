// The forms of the older geometry and ring libraries that the readers call, mapped onto geombase
// and ringcore: 3-D and 2-D points, arc sampling and arc length, and pure rings of lines and
// Bezier pieces; for the 2005 drawing, the selection frame with a colour and two flags, the
// cutting order of elements and the cut output that appends rings to a cut file.
#pragma once

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "geombase/arcpoints.h"
#include "geombase/dpoint.h"
#include "geombase/measure.h"
#include "geombase/drect.h"
#include "geombase/point3d.h"
#include "platform/base/collections.h"
#include "platform/base/file.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"

namespace formatreader {

using ::C3DDPoint;
using ::CDPoint;
using ::CFigureArray;
using ::CRingArray;
using ::GetArcPoints;
using ::GetLengthArc;
using ::tagFIGURE;

using C3DDPointArray = CArray<C3DDPoint, C3DDPoint>;

// The selection frame of r in the DC's current pen. An unlocked element gets four corner handles
// (squares of the handle size in a solid pen of colour, filled with colour for the first
// selection, hollow otherwise); a locked one gets a cross of the handle size at every corner
// instead. Pens and brushes of the DC come back as they were.
inline void DrawSlctRect(CDrawOutput* output, CDC* dc, const CDRect& clip, const CDRect& r, COLORREF colour,
                         int first, int locked) {
    if (!output || !dc) return;
    output->DrawRectangle(dc, clip, r);
    const double h = output->GetHandleSize();
    const CDPoint corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    CPen pen(PS_SOLID, 1, colour);
    CPen* oldPen = dc->SelectObject(&pen);
    if (locked) {
        for (const CDPoint& c : corners)
            output->DrawCrossLine(dc, clip, c, h / 2);
    } else {
        CBrush brush(colour);
        CGdiObject* oldBrush =
            first ? static_cast<CGdiObject*>(dc->SelectObject(&brush)) : dc->SelectStockObject(NULL_BRUSH);
        for (const CDPoint& c : corners)
            output->DrawHandle(dc, clip, c, h);
        if (oldBrush) dc->SelectObject(oldBrush);
        brush.DeleteObject();
    }
    dc->SelectObject(oldPen);
    pen.DeleteObject();
}

// The cutting order of elements: by the top edge of their rectangles, then by the left edge,
// earlier entries first on equal edges; a rectangle with a NaN edge goes after the others.
// rects holds one rectangle per id and is reordered with them.
inline void SortRegion(CWordArray& ids, CDRect* rects) {
    const INT_PTR n = ids.GetSize();
    if (n < 2 || !rects) return;
    auto key = [](double v) { return std::isnan(v) ? HUGE_VAL : v; };
    std::vector<INT_PTR> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), INT_PTR(0));
    std::vector<double> tops(order.size()), lefts(order.size());
    for (INT_PTR k = 0; k < n; ++k) {
        const CDRect& r = rects[k];
        const bool bad =
            std::isnan(r.top) || std::isnan(r.bottom) || std::isnan(r.left) || std::isnan(r.right);
        tops[size_t(k)] = bad ? HUGE_VAL : key(std::min(r.top, r.bottom));
        lefts[size_t(k)] = bad ? HUGE_VAL : key(std::min(r.left, r.right));
    }
    std::stable_sort(order.begin(), order.end(), [&](INT_PTR a, INT_PTR b) {
        if (tops[size_t(a)] != tops[size_t(b)]) return tops[size_t(a)] < tops[size_t(b)];
        return lefts[size_t(a)] < lefts[size_t(b)];
    });
    CWordArray sortedIds;
    sortedIds.SetSize(n);
    std::vector<CDRect> sortedRects(order.size());
    for (INT_PTR k = 0; k < n; ++k) {
        sortedIds[k] = ids[order[size_t(k)]];
        sortedRects[size_t(k)] = rects[order[size_t(k)]];
    }
    for (INT_PTR k = 0; k < n; ++k) {
        ids[k] = sortedIds[k];
        rects[k] = sortedRects[size_t(k)];
    }
}

// The cut output of the 2005 drawing: rings appended to the current cut file as its device data.
class CCutDrawOutput : public CDrawOutput {
public:
    using CDrawOutput::CutRing;
    // The rings as paths of the cut file (flattened within one device unit), written at its end.
    void CutRing(CFile& file, CRingArray& rings) { CDrawOutput::CutRing(file, rings, 0); }
};

} // namespace formatreader
