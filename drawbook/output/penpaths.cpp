// Pen paths of an element: outlines and fills as pen strokes, in bands, stored as engraving
// records of output kind 3 for the pen job.
//
// Steps that cannot advance (a band height or stroke spacing that is not finite or not above
// 1e-6) give the record no path instead of a band loop that never ends.
#include <cmath>
#include <cstring>

#include "drawbook/model/drawbook.h"
#include "drawbook/output/fillload.h"
#include "drawbook/output/gravemanager.h"
#include "ringcore/engrave/graveringarray.h"
#include "ringcore/model/flatten.h"
#include "ringcore/model/ringarray.h"

namespace {

constexpr double kFlatten = 0.0254;
constexpr double kSmallestStep = 1e-6;

bool UsableStep(double step) {
    return std::isfinite(step) && step > kSmallestStep;
}

// A polyline of 2D points as one path.
void AddPath(tagGRAVEDATA* data, const CArray<CDPoint, CDPoint>& points, int pass) {
    for (INT_PTR k = 0; k < points.GetSize(); ++k)
        data->arrPoint.Add(C3DDPoint(points[k].x, points[k].y, 0));
    data->arrPointCount.Add(DWORD(points.GetSize()));
    data->arrPassKey.Add(WORD(pass));
}

// The flattened rings of set, each one path of the pass; whether any was added.
bool AddFlatRings(tagGRAVEDATA* data, const CRingArray& set, int pass) {
    CFigureArray ring;
    CArray<CDPoint, CDPoint> points;
    for (int i = 0; i < set.GetRingNumbers(); ++i) {
        set.GetRing(ring, i);
        points.RemoveAll();
        GetLinePointArray(points, ring, kFlatten, 0);
        AddPath(data, points, pass);
    }
    return set.GetRingNumbers() > 0;
}

// A run of points starting at the middle of its first stroke: M, P0, P1, then, with back, M
// again, then the rest.
void AddMiddleStartRun(tagGRAVEDATA* data, const C3DDPoint* run, int n, bool back, int pass) {
    const C3DDPoint m((run[0].x + run[1].x) / 2, run[0].y, run[0].z);
    data->arrPoint.Add(m);
    data->arrPoint.Add(run[0]);
    data->arrPoint.Add(run[1]);
    if (back) data->arrPoint.Add(m);
    for (int k = 2; k < n; ++k)
        data->arrPoint.Add(run[k]);
    data->arrPointCount.Add(DWORD(n + (back ? 2 : 1)));
    data->arrPassKey.Add(WORD(pass));
}

// A new pen record: zeros but for output kind 3, the layer word and the swap flag.
tagGRAVEDATA* NewPenRecord(CGraveManager& manager, int layer, int swapXY, double spacing, double penWidth) {
    auto* data = new tagGRAVEDATA;
    data->style.SetOutputKind(3);
    data->style.SetLayer(layer);
    data->nOutputKind = 3;
    const int32_t flag = swapXY;
    std::memcpy(&data->dLayerDepth, &flag, sizeof flag);
    // Every record holds one use of the pen's knife entry: removing a record releases one.
    tagGRAVEKNIFEPARA pen{};
    pen.nKnifeShape = kKnifeStraight;
    pen.dKnifeAngle = spacing;
    pen.dKnifeWidth = penWidth;
    data->nKnifeIndex = manager.AddKnife(pen);
    return data;
}

void SwapAxes(tagGRAVEDATA* data) {
    for (INT_PTR k = 0; k < data->arrPoint.GetSize(); ++k) {
        C3DDPoint& p = data->arrPoint[k];
        const double x = p.x;
        p.x = p.y;
        p.y = x;
    }
}

void Store(CGraveManager& manager, int id, tagGRAVEDATA* data) {
    if (manager.AddAnGraveData(id, data) >= 0) return;
    // No id left: the record is not kept, nor its use of the knife.
    manager.RemoveKnife(data->nKnifeIndex);
    delete data;
}

} // namespace

void CDrawBook::CalcDrawPath(int id, CDRect& region, CRingArray& rings, int outline, int fill, int bands,
                             float bandHeight, int fillMode, float spacing, float penWidth, int swapXY) {
    CGraveManager& manager = m_GraveManager;
    manager.RemoveGraveData(id);
    if (!rings.IsClose()) fill = 0;

    auto fillRecord = [&]() {
        tagGRAVEDATA* data = NewPenRecord(manager, 1, swapXY, spacing, penWidth);
        if (fillMode <= 1)
            CalcDrawPathSimpleFill(data, fillMode, rings, bands, bandHeight, region, spacing, penWidth);
        else
            CalcDrawPathConnect(data, fillMode, rings, bands, bandHeight, region, spacing, penWidth);
        if (swapXY == 1) SwapAxes(data);
        Store(manager, id, data);
    };
    auto outlineRecord = [&]() {
        tagGRAVEDATA* data = NewPenRecord(manager, 2, swapXY, spacing, penWidth);
        CalcDrawPathOnlyDraw(data, rings, bands, bandHeight, region);
        if (swapXY == 1) SwapAxes(data);
        Store(manager, id, data);
    };

    if (outline && !fill) {
        outlineRecord();
    } else if (!outline) {
        fillRecord();
    } else {
        fillRecord();
        outlineRecord();
    }
}

void CDrawBook::CalcDrawPathOnlyDraw(tagGRAVEDATA* data, CRingArray& rings, int bands, float bandHeight,
                                     CDRect region) {
    if (!data) return;
    if (!bands) {
        AddFlatRings(data, rings, 1);
        return;
    }
    const double height = bandHeight;
    if (!UsableStep(height)) return;
    const CDRect box = rings.GetOutRect();
    int pass = 1;
    CRingArray pieces;
    for (double top = region.top; box.bottom + 0.00001 >= top;) {
        pieces.RemoveAll();
        rings.CutUnCloseRing(pieces, CDRect(region.left, top, region.right, top + height));
        if (AddFlatRings(data, pieces, pass)) ++pass;
        const double next = top + height;
        if (!(next > top)) break; // the height is lost beside top: no further band
        top = next;
    }
}

void CDrawBook::CalcDrawPathSimpleFill(tagGRAVEDATA* data, int fillMode, CRingArray& rings, int bands,
                                       float bandHeight, CDRect region, float spacing, float) {
    if (!data || !UsableStep(spacing)) return;
    const double height = bandHeight;
    if (bands && !UsableStep(height)) return;
    CArray<C3DDPoint, C3DDPoint> points;
    CDWordArray counts;
    CWordArray keys;
    m_GraveManager.GetLaser2DResult(nullptr, points, counts, rings, keys, 0, 1, 0.0, spacing);

    int pass = 1;
    bool first = true;
    double lastBand = 0;
    INT_PTR at = 0;
    for (INT_PTR r = 0; r < counts.GetSize(); ++r) {
        const int n = int(counts[r]);
        const C3DDPoint* run = n > 0 ? &points[at] : nullptr;
        at += n;
        if (bands && n > 0) {
            const double band = std::floor((run[0].y - region.top) / height);
            if (!first && band != lastBand) ++pass;
            first = false;
            lastBand = band;
        }
        if (n < 2) {
            data->arrPointCount.Add(0);
            data->arrPassKey.Add(WORD(pass));
            continue;
        }
        if (fillMode == 1) {
            AddMiddleStartRun(data, run, n, true, pass);
        } else {
            for (int k = 0; k < n; ++k)
                data->arrPoint.Add(run[k]);
            data->arrPointCount.Add(DWORD(n));
            data->arrPassKey.Add(WORD(pass));
        }
    }
}

void CDrawBook::CalcDrawPathConnect(tagGRAVEDATA* data, int fillMode, CRingArray& rings, int bands,
                                    float bandHeight, CDRect region, float spacing, float) {
    if (!data) return;
    const double step = spacing, height = bandHeight;
    if (!UsableStep(step) || (bands && !UsableStep(height))) return;
    CGraveRingArray fill;
    fill.SetGraveStyle(0);
    LoadFillRings(nullptr, fill, rings);

    double top = region.top;
    double bottom = bands ? top + height : region.bottom;
    int pass = 1;
    CArray<CDPoint, CDPoint> points;
    CWordArray pens;
    for (;;) {
        points.RemoveAll();
        pens.RemoveAll();
        if (fillMode == 2)
            fill.GetDrawContinueLines(points, pens, 0.0, step, 0, 2, 10000.0, top, bottom);
        else
            fill.GetDrawContinueSplitLines(points, pens, 0.0, step, 0, 2, 10000.0, top, bottom);
        INT_PTR at = 0;
        for (INT_PTR r = 0; r < pens.GetSize(); ++r) {
            const int n = int(pens[r]);
            if (fillMode == 2) {
                for (int k = 0; k < n; ++k)
                    data->arrPoint.Add(C3DDPoint(points[at + k].x, points[at + k].y, 0));
                data->arrPointCount.Add(DWORD(n));
                data->arrPassKey.Add(WORD(pass));
            } else if (n < 2) {
                data->arrPointCount.Add(0);
                data->arrPassKey.Add(WORD(pass));
            } else {
                C3DDPoint run[2] = {C3DDPoint(points[at].x, points[at].y, 0),
                                    C3DDPoint(points[at + 1].x, points[at + 1].y, 0)};
                AddMiddleStartRun(data, run, 2, false, pass);
                // The rest of the run after P1.
                for (int k = 2; k < n; ++k)
                    data->arrPoint.Add(C3DDPoint(points[at + k].x, points[at + k].y, 0));
                data->arrPointCount[data->arrPointCount.GetSize() - 1] = DWORD(n + 1);
            }
            at += n;
        }
        if (pens.GetSize() > 0) ++pass;
        if (!bands || bottom > region.bottom) break;
        // The next band starts at the first stroke position past this one.
        const double next = region.top + step * std::floor((step + bottom - region.top) / step);
        if (!(next > top)) break;
        top = next;
        bottom = top + height;
    }
}
