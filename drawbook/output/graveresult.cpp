// The engraving result of an element drawn as lines over the drawing, and the nearest-neighbour
// orderings of records and of a record's point paths.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "drawbook/output/gravemanager.h"
#include "geombase/matric.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/flatten.h"
#include "drawbook/model/drawbook.h"
#include "drawbook/output/stimulate3d.h"
#include "platform/ui/winapp.h"
#include "platform/ui/wnd.h"

namespace {

constexpr UINT kShowProgressValue = 31036; // WM_SHOWPROGRESSVALUE: wParam the report number

// Only the start P0 and the end P3 count, so a curve that returns to its start is closed whatever
// its shape. The tolerance applies to each axis by itself: a gap of 0.00005 in x and in y is
// closed, a gap of 0.0002 in x alone is open.
bool Opens(const tagFIGURE& f) {
    return std::fabs(f.P0.x - f.P3.x) >= 0.0001 || std::fabs(f.P0.y - f.P3.y) >= 0.0001;
}

struct Ends {
    CDPoint start, end;
};

// The greedy walk from (0, 0): each time the unvisited item whose start is nearest (the first of
// equal distances), its end the next position.
std::vector<size_t> NearestOrder(const std::vector<Ends>& items) {
    // The result holds indices into items, one for each item. With item 0 running from (5,0) to
    // (6,0) and item 1 from (1,0) to (9,0), the walk takes item 1 first (distance 1 against 5) and
    // then item 0. The double loop makes the cost grow with the square of the item count.
    std::vector<size_t> order;
    std::vector<char> taken(items.size(), 0);
    CDPoint at(0, 0);
    for (size_t step = 0; step < items.size(); ++step) {
        size_t best = 0;
        // A distance cannot be negative, so -1 marks that no candidate has been seen in this step.
        double bestDist = -1;
        for (size_t k = 0; k < items.size(); ++k) {
            if (taken[k]) continue;
            const double d = std::hypot(items[k].start.x - at.x, items[k].start.y - at.y);
            if (bestDist < 0 || d < bestDist) {
                best = k;
                bestDist = d;
            }
        }
        taken[best] = 1;
        order.push_back(best);
        at = items[best].end;
    }
    return order;
}

} // namespace

// Point paths are drawn in green with a marker that depends on the record kind, then rings in red
// or blue with their leads. A null matrix means the coordinates are drawn as they are stored.
void CGraveManager::DrawGraveResult(CDC* dc, CDrawOutput* output, CDRect& visible, tagGRAVEDATA* data,
                                    CMatric* matrix) {
    if (!data || !output) return;
    CPen green(PS_SOLID, 0, RGB(0, 255, 0)), blue(PS_SOLID, 0, RGB(0, 0, 255)),
        red(PS_SOLID, 0, RGB(255, 0, 0));
    CPen* old = dc->SelectObject(&green);

    // Start of the current path in arrPoint: the paths lie one after another, and arrPointCount
    // gives their lengths.
    INT_PTR first = 0;
    CArray<CDPoint, CDPoint> pts;
    for (INT_PTR path = 0; path < data->arrPointCount.GetSize(); ++path) {
        const INT_PTR count = data->arrPointCount[path];
        // A count that reaches past the stored points ends the walk, because the offsets of later
        // paths would rest on it.
        if (first + count > data->arrPoint.GetSize()) break;
        const INT_PTR from = first;
        first += count;
        if (count == 0) continue;
        pts.SetSize(count);
        for (INT_PTR k = 0; k < count; ++k) {
            const C3DDPoint& p = data->arrPoint[from + k];
            pts[k] = matrix ? CDPoint(p.x, p.y) * *matrix : CDPoint(p.x, p.y);
        }
        // The z of the path's last point serves as a size here and does not pass through the
        // matrix. With z = 4, kind 9 hands 2 and 2 to DrawEllipse, while kinds 14 to 16 get a
        // cross reaching 4 to each side of the first point.
        const double z = data->arrPoint[from + count - 1].z;
        const int kind = data->nGraveType;
        if (kind == 9) {
            output->DrawEllipse(dc, visible, pts[0], z / 2, z / 2, 0);
        } else {
            if (kind == 14 || kind == 15 || kind == 16) {
                const CDPoint c = pts[0];
                output->DrawLine(dc, visible, CDPoint(c.x - z, c.y), CDPoint(c.x + z, c.y));
                output->DrawLine(dc, visible, CDPoint(c.x, c.y - z), CDPoint(c.x, c.y + z));
            }
            output->DrawPolyline(dc, pts.GetData(), int(count), visible);
        }
        output->DrawArrowOut(dc);
        output->DrawOut(dc);
    }

    CFigureArray ring;
    for (int r = 0; r < data->ringPath.GetRingNumbers(); ++r) {
        data->ringPath.GetRing(ring, r);
        if (ring.GetSizes() == 0) continue;
        tagFIGURE ends = ring[0];
        ends.P3 = ring[ring.GetSizes() - 1].P3;
        const bool open = Opens(ends);
        // Red marks an open chain or one whose direction is 1, blue the remaining closed ones.
        // Both tests run before the matrix is applied, so a mirroring matrix does not change the
        // colour.
        dc->SelectObject(open || ring.GetAdvDirection() == 1 ? &red : &blue);
        CRingArray one;
        one.AddNewRing(ring);
        if (matrix) one.Change2Dimision(matrix);
        output->DrawBridgeRing(dc, visible, one, data->style);
        // Leads are matched to rings by index; an array with r or fewer entries has no lead for
        // this ring.
        for (CFigureArray* leads : {&data->arrLeadIn, &data->arrLeadOut}) {
            if (leads->GetSizes() <= r) continue;
            CFigureArray lead;
            lead.Add((*leads)[r]);
            if (matrix) lead *= *matrix;
            // A lead whose ends coincide is not drawn.
            if (Opens(lead[0])) output->DrawFigure(dc, visible, lead[0]);
        }
        output->DrawArrowOut(dc);
    }
    // The old pen must be back in the dc before the three local pens are destroyed on return,
    // since a GDI object may not be deleted while it is selected.
    dc->SelectObject(old);
}

// Shading needs both a filling output and the drawbook. Otherwise each record is drawn as lines,
// and a null output ends there too, because DrawGraveResult returns at once on it.
void CGraveManager::DrawSingleEle(CDC* dc, CDrawOutput* output, CDRect& visible, int eleID, CMatric* matrix) {
    CArray<tagGRAVEDATA*, tagGRAVEDATA*> records;
    GetGraveData(eleID, records);
    if (!output || !output->IsFillOut() || !m_pDrawBook) {
        for (INT_PTR k = 0; k < records.GetSize(); ++k)
            DrawGraveResult(dc, output, visible, records[k], matrix);
        return;
    }
    DrawShadedEle(dc, output, visible, eleID, records);
}

// Uses output and m_pDrawBook unchecked, so it relies on the test in DrawSingleEle. The preview
// goes through a fixed order: StartDraw, a tool template and its lines for each record, EndDraw,
// then Draw.
void CGraveManager::DrawShadedEle(CDC* dc, CDrawOutput* output, CDRect& visible, int eleID,
                                  CArray<tagGRAVEDATA*, tagGRAVEDATA*>& records) {
    CDRect part;
    // Only the visible part of the element is rendered; without an overlap no preview is built.
    if (!part.IntersectRect(m_pDrawBook->GetEleRectOut(eleID), visible)) return;
    part.NormalizeRect();
    tagGRAVEKNIFEPARA first;
    // Knife 0 sets up the preview and its colour; each record then loads its own knife for its
    // template.
    GetKnifePara(first, 0);
    CStimulate3D preview(output->CPtoPP(1), part, first, GetEleMaxHeight(eleID), first.crKnifeColor);
    preview.StartDraw();
    CWnd* main = AfxGetMainWnd();
    for (INT_PTR r = 0; r < records.GetSize(); ++r) {
        tagGRAVEDATA* d = records[r];
        tagGRAVEKNIFEPARA knife;
        GetKnifePara(knife, d->nKnifeIndex);
        const bool pen = d->nOutputKind == 3;
        if (pen) {
            int32_t swap;
            // For output kind 3 the first four bytes of dLayerDepth are read as an integer. The
            // copy takes the stored bits as they are, where a cast would convert the number.
            std::memcpy(&swap, &d->dLayerDepth, sizeof swap);
            preview.CreateDrawTempbyTool(knife, swap);
        } else {
            CDRect box;
            double low = 0, high = 0;
            GetBaseInfo(d, box, low, high);
            preview.CreateTempbyTool(knife, high);
        }
        const INT_PTR units =
            d->arrPoint.GetSize() > 0 ? d->arrPoint.GetSize() : d->ringPath.GetRingNumbers();
        // Spaces out the progress messages: a record of 1000 points reports after every 10
        // segments, one of fewer than 200 after each segment. The report number starts again with
        // each record.
        const INT_PTR every = std::max<INT_PTR>(1, units / 100);
        INT_PTR steps = 0;
        WPARAM reports = 0;
        auto stepped = [&] {
            if (++steps % every != 0) return;
            ++reports;
            if (main) main->SendMessage(kShowProgressValue, reports, 0);
        };
        if (d->arrPoint.GetSize() > 0) {
            INT_PTR at = 0;
            for (INT_PTR path = 0; path < d->arrPointCount.GetSize(); ++path) {
                const INT_PTR count = d->arrPointCount[path];
                if (at + count > d->arrPoint.GetSize()) break;
                // Starts at 1 because each line needs the point before it: a path of one point
                // adds nothing, and no line joins two paths.
                for (INT_PTR k = 1; k < count; ++k) {
                    if (pen)
                        preview.AddDrawLines(d->arrPoint[at + k - 1], d->arrPoint[at + k]);
                    else
                        preview.AddLines(d->arrPoint[at + k - 1], d->arrPoint[at + k]);
                    stepped();
                }
                at += count;
            }
        } else {
            CFigureArray ring;
            for (int g = 0; g < d->ringPath.GetRingNumbers(); ++g) {
                d->ringPath.GetRing(ring, g);
                CArray<CDPoint, CDPoint> pts;
                GetLinePointArray(pts, ring, 0.0254, 0);
                for (INT_PTR k = 1; k < pts.GetSize(); ++k) {
                    // Ring points carry no depth of their own, so the whole outline is cut at the
                    // record's dDepth.
                    preview.AddLines(C3DDPoint(pts[k - 1].x, pts[k - 1].y, d->dDepth),
                                     C3DDPoint(pts[k].x, pts[k].y, d->dDepth));
                    stepped();
                }
            }
        }
    }
    preview.EndDraw();
    // The image covers the clipped part, so it is placed by that part's corner and not by the
    // element's.
    const CPoint at = output->PPtoCP(CDPoint(part.left, part.top));
    preview.Draw(dc, at.x, at.y);
}

// Reorders a list of indices into m_arrGraveData. The list can come back shorter: indices out of
// range, records with neither points nor rings, and records whose first ring is empty are dropped.
void CGraveManager::SortGravePath(CWordArray& records) {
    std::vector<Ends> ends;
    std::vector<WORD> kept;
    for (INT_PTR k = 0; k < records.GetSize(); ++k) {
        if (records[k] >= m_arrGraveData.GetSize()) continue;
        tagGRAVEDATA* d = m_arrGraveData[records[k]];
        if (d->arrPoint.GetSize() > 0) {
            // A point record is entered at the first point of its first path and left at the last
            // stored point.
            const C3DDPoint& a = d->arrPoint[0];
            const C3DDPoint& b = d->arrPoint[d->arrPoint.GetSize() - 1];
            ends.push_back({CDPoint(a.x, a.y), CDPoint(b.x, b.y)});
        } else if (d->ringPath.GetRingNumbers() > 0) {
            CFigureArray ring;
            d->ringPath.GetRing(ring, 0);
            if (ring.GetSizes() == 0) continue;
            // A ring record is taken to end where its first ring starts, so the walk goes on from
            // that same point.
            const CDPoint s = ring[0].P0;
            ends.push_back({s, s});
        } else {
            continue;
        }
        // Must stay in step with ends: NearestOrder returns positions in ends, which are used
        // below to index kept.
        kept.push_back(records[k]);
    }
    records.RemoveAll();
    for (size_t k : NearestOrder(ends))
        records.Add(kept[k]);
}

// Reorders whole paths without reversing any. Nothing is written to the record until each path has
// been checked, so the early return leaves it untouched.
void CGraveManager::SortGravePath(tagGRAVEDATA* data) {
    // Offsets and lengths in 32 bits: records of more than 65535 points keep their paths whole.
    std::vector<Ends> ends;
    std::vector<std::pair<INT_PTR, INT_PTR>> paths;
    INT_PTR first = 0;
    for (INT_PTR path = 0; path < data->arrPointCount.GetSize(); ++path) {
        const INT_PTR count = data->arrPointCount[path];
        if (count == 0 || first + count > data->arrPoint.GetSize())
            return; // an empty or cut path: left as it is
        const C3DDPoint& a = data->arrPoint[first];
        const C3DDPoint& b = data->arrPoint[first + count - 1];
        ends.push_back({CDPoint(a.x, a.y), CDPoint(b.x, b.y)});
        paths.emplace_back(first, count);
        first += count;
    }
    CArray<C3DDPoint, C3DDPoint> points;
    CDWordArray counts;
    points.SetSize(0, data->arrPoint.GetSize());
    for (size_t k : NearestOrder(ends)) {
        for (INT_PTR i = 0; i < paths[k].second; ++i)
            points.Add(data->arrPoint[paths[k].first + i]);
        counts.Add(DWORD(paths[k].second));
    }
    for (INT_PTR i = first; i < data->arrPoint.GetSize(); ++i)
        points.Add(data->arrPoint[i]); // points past the counted paths stay at the end
    // The copy back waits until here because the loops above still read the old order from
    // arrPoint.
    data->arrPoint.Copy(points);
    data->arrPointCount.Copy(counts);
}
