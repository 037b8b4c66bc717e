// Router path queries: the job's extent and depth range, its tool list, the records of an element
// that use a tool, and their tool paths as points with feed rates in depth layers. Depths are
// positive down; lifts are at -5 (5 mm above the surface).
#include <algorithm>
#include <cmath>
#include <vector>

#include "drawbook/model/gravehelpers.h"
#include "drawbook/output/graveoutpututil.h"
#include "drawbook/output/gravetext.h"
#include "geombase/matric.h"
#include "ringcore/model/beziertoarc.h"
#include "ringcore/model/engraveoutput.h"

namespace {

// Turns an element's engraving records into router data: extent, tool list and layered tool paths.
// Elements are resolved to positions in m_arrGraveData by RecordIndexes. For paths, the list
// overload of GetPathData loops over passes and records, the next one settles depth and step, and
// the last builds converted points per path and hands them to AppendLayers, which cuts them into
// layers. points and counts grow together: a count is the number of points that one layer added,
// so the two arrays must be read in step.
constexpr double kEps = 0.00001;
constexpr double kLift = -5.0;

// The manager's record indexes of an element, in its key order; each record's element repaired.
template <class Manager> void RecordIndexes(Manager& m, int element, std::vector<INT_PTR>& out) {
    CArray<tagGRAVEDATA*, tagGRAVEDATA*> records;
    m.GetGraveData(element, records);
    // Records are matched by pointer, and one that is not in m_arrGraveData adds no index. Indexes
    // are appended to out, which is not cleared here.
    for (INT_PTR r = 0; r < records.GetSize(); ++r)
        for (INT_PTR k = 0; k < m.m_arrGraveData.GetSize(); ++k)
            if (m.m_arrGraveData[k] == records[r]) {
                records[r]->nEleID = element;
                out.push_back(k);
                break;
            }
}

// Guards the layer and peck loops, which end only because their depth grows. A step that is NaN,
// infinite, negative or about zero is refused, since adding it would not bring the depth to its
// end.
bool Advances(double step) {
    return std::isfinite(step) && step > kEps;
}

// The depth layers of one path S (converted points with their feeds): a lift at the start opens
// the first layer; each layer (pecked in when asked), its lift at the end it reached, its count.
void AppendLayers(CArray<CV3DDPoint, CV3DDPoint>& points, CDWordArray& counts,
                  const std::vector<CV3DDPoint>& s, double step, double greatest,
                  const tagGRAVEKNIFEPARA* peckKnife) {
    // s must hold at least one point, because its ends are read right away. A path counts as
    // closed when its first and last points agree in position and in feed.
    const size_t n = s.size();
    const bool closed = s.front() == s.back() && s.front().w == s.back().w;
    INT_PTR opened = points.GetSize();
    points.Add(CV3DDPoint(s[0].x, s[0].y, kLift, s[0].w));
    double cur = step, prev = 0;
    int k = 0;
    // With step 2 and greatest 5 the layers lie at 2, 4 and 5: the next value, 6, is cut back to
    // 5, and that layer ends the loop.
    for (;;) {
        // A closed path is run in the same direction on each layer. An open one alternates, so a
        // layer starts at the end where the previous one lifted and needs no travel across the
        // surface.
        if (closed) k = 0;
        const bool forward = k % 2 == 0;
        const CV3DDPoint& first = s[forward ? 0 : n - 1];
        // Pecks are added only when the layer goes deeper than one entry step. From prev 0 to cur
        // 5 with entry step 2 and entry lift 1, the points go to 2, back to -1, to 4, back to -1,
        // then to 5.
        if (peckKnife && Advances(peckKnife->fEntryStep) && cur - prev > peckKnife->fEntryStep) {
            double z = prev;
            for (;;) {
                z = std::min(z + double(peckKnife->fEntryStep), cur);
                points.Add(CV3DDPoint(first.x, first.y, z, first.w));
                // The last peck is not followed by a retreat, so the path starts from the layer's
                // full depth.
                if (z > cur - kEps) break;
                points.Add(CV3DDPoint(first.x, first.y, prev - peckKnife->fEntryLift, first.w));
            }
        }
        for (size_t i = 0; i < n; ++i) {
            const CV3DDPoint& p = s[forward ? i : n - 1 - i];
            // Points shallower than the layer keep their own depth, so a deeper layer does not cut
            // them further.
            points.Add(CV3DDPoint(p.x, p.y, std::min(p.z, cur), p.w));
        }
        ++k;
        const CV3DDPoint& end = s[k % 2 ? n - 1 : 0];
        points.Add(CV3DDPoint(end.x, end.y, kLift, end.w));
        // The opening lift is counted with the first layer. Later layers begin right after the
        // lift that closed the one before.
        counts.Add(DWORD(points.GetSize() - opened));
        opened = points.GetSize();
        // A step that does not advance leaves the path with this single layer.
        if (!Advances(step) || cur > greatest - kEps) break;
        prev = cur;
        cur += step;
        if (cur > greatest - kEps) cur = greatest;
    }
}

} // namespace

void CGraveManager::GetBaseInfo(tagGRAVEDATA* data, CDRect& box, double& minZ, double& maxZ) {
    box = GetOutRect(data);
    GetMinMaxHeight(data, minZ, maxZ);
}

void CGraveManager::GetBaseInfo(CWordArray& elements, CDRect& box, double& minZ, double& maxZ) {
    // When no record is found, box, minZ and maxZ keep the caller's values.
    bool first = true;
    for (INT_PTR e = 0; e < elements.GetSize(); ++e) {
        std::vector<INT_PTR> indexes;
        RecordIndexes(*this, elements[e], indexes);
        for (INT_PTR i : indexes) {
            CDRect b;
            double low, high;
            GetBaseInfo(m_arrGraveData[i], b, low, high);
            // The first record sets the results outright, so whatever the caller passed in does
            // not widen the extent.
            if (first) {
                box = b;
                minZ = low;
                maxZ = high;
                first = false;
                continue;
            }
            CDRect both;
            both.UnionRect(box, b);
            box = both;
            minZ = std::min(minZ, low);
            maxZ = std::max(maxZ, high);
        }
    }
}

// Keeps tools ordered by tool number, provided the list came in ordered, with one entry per pair
// of number and parameter. A new parameter of a known number goes behind the entries of that
// number: with numbers 1, 2, 2, 3 a further 2 lands at index 3.
void CGraveManager::GetToolInfo(tagGRAVEDATA* data, CArray<tagCTRLPARA, tagCTRLPARA>& tools) {
    tagGRAVEKNIFEPARA knife;
    GetKnifePara(knife, data->nKnifeIndex);
    const tagCTRLPARA entry{100.0, knife.nKnifePara1, knife.nKnifePara2, 1, 5};
    INT_PTR at = 0;
    for (; at < tools.GetSize(); ++at) {
        if (tools[at].nToolNo == entry.nToolNo && tools[at].nToolPara == entry.nToolPara) return;
        if (tools[at].nToolNo > entry.nToolNo) break;
    }
    tools.InsertAt(at, entry);
    // Clears the flag of the entry before it with the same number, so within a number the last
    // entry keeps the flag it was created with.
    if (at > 0 && tools[at - 1].nToolNo == entry.nToolNo) tools[at - 1].bToolFlag = 0;
}

void CGraveManager::GetToolInfo(CWordArray& elements, CArray<tagCTRLPARA, tagCTRLPARA>& tools) {
    for (INT_PTR e = 0; e < elements.GetSize(); ++e) {
        std::vector<INT_PTR> indexes;
        RecordIndexes(*this, elements[e], indexes);
        for (INT_PTR i : indexes)
            GetToolInfo(m_arrGraveData[i], tools);
    }
}

void CGraveManager::GetCurrToolGraveID(CWordArray& records, int element, tagCTRLPARA tool, int match) {
    records.RemoveAll();
    std::vector<INT_PTR> indexes;
    RecordIndexes(*this, element, indexes);
    for (INT_PTR i : indexes) {
        tagGRAVEKNIFEPARA knife;
        GetKnifePara(knife, m_arrGraveData[i]->nKnifeIndex);
        // A match of 0 takes the element's records whatever their tool.
        if (match == 0 || (knife.nKnifePara1 == tool.nToolNo && knife.nKnifePara2 == tool.nToolPara))
            records.Add(WORD(i));
    }
}

void CGraveManager::GetPathData(CWordArray& records, CArray<CV3DDPoint, CV3DDPoint>& points,
                                CDWordArray& counts, CDRect& rect) {
    // Starts at 1 so that records whose keys give no higher pass still run once.
    int passes = 1;
    for (INT_PTR r = 0; r < records.GetSize(); ++r)
        if (records[r] < m_arrGraveData.GetSize())
            passes = std::max(passes, GetMaxKey(m_arrGraveData[records[r]]->arrPassKey));
    // The pass is the outer loop: the listed records finish pass 1 before the first of them starts
    // pass 2. Indexes beyond the record array are skipped.
    for (int pass = 1; pass <= passes; ++pass)
        for (INT_PTR r = 0; r < records.GetSize(); ++r)
            if (records[r] < m_arrGraveData.GetSize())
                GetPathData(m_arrGraveData[records[r]], pass, points, counts, rect);
}

void CGraveManager::GetPathData(tagGRAVEDATA* data, int pass, CArray<CV3DDPoint, CV3DDPoint>& points,
                                CDWordArray& counts, CDRect& rect) {
    if (data->bLayered) {
        double step = std::fabs(data->dLayerDepth);
        // A layer depth of about zero falls back to 0.1, so a layered record still advances.
        if (step < 0.00001) step = 0.1;
        GetPathData(data, pass, points, counts, std::fabs(data->dDepth), step, rect);
        return;
    }
    double depth = data->dDepth;
    if (data->style.GetBWMode() != 0 && data->style.dOverlap > depth) depth = data->style.dOverlap;
    // Step equal to depth gives a ring path one single layer.
    GetPathData(data, pass, points, counts, depth, depth, rect);
}

void CGraveManager::GetPathData(tagGRAVEDATA* data, int pass, CArray<CV3DDPoint, CV3DDPoint>& points,
                                CDWordArray& counts, double depth, double step, CDRect& rect) {
    tagGRAVEKNIFEPARA knife;
    GetKnifePara(knife, data->nKnifeIndex);
    const double feed = data->dFeedSpeed * 60;
    CMatric identity;
    // The point is taken by value, so the record's stored points are not changed by the
    // conversion.
    auto convert = [&](C3DDPoint p) {
        ChangeCor(p, 2, 0, rect, identity);
        return CV3DDPoint(p, feed);
    };
    // Stored points take precedence: a record that has them returns before its ring path is looked
    // at.
    if (data->arrPointCount.GetSize() > 0) {
        INT_PTR first = 0;
        for (INT_PTR path = 0; path < data->arrPointCount.GetSize(); ++path) {
            const INT_PTR count = data->arrPointCount[path];
            if (first + count > data->arrPoint.GetSize()) break;
            const INT_PTR from = first;
            // Moves on before the pass test, so a skipped path still uses up its points. With
            // counts 4 and 3 the second path starts at point 4 even when the first belongs to
            // another pass.
            first += count;
            if (count == 0 || !HoldsPass(data->arrPassKey, path, pass)) continue;
            std::vector<CV3DDPoint> s;
            // The layers of stored points end at the deepest converted point of the path, not at
            // the depth argument.
            double greatest = 0;
            for (INT_PTR k = 0; k < count; ++k) {
                s.push_back(convert(data->arrPoint[from + k]));
                greatest = std::max(greatest, s.back().z);
            }
            AppendLayers(points, counts, s, step, greatest, knife.nEntryMode == 2 ? &knife : nullptr);
        }
        return;
    }
    CFigureArray chain, arcs;
    for (int r = 0; r < data->ringPath.GetRingNumbers(); ++r) {
        if (!HoldsPass(data->arrPassKey, r, pass)) continue;
        int leadIn = 0, leadOut = 0;
        RingChainWithLeads(data, r, chain, leadIn, leadOut);
        arcs.RemoveAll();
        ChangeBezierToArc(arcs, chain, 0.0254);
        CArray<C3DDPoint, C3DDPoint> p;
        Get3DLinePointArray(p, arcs, 0.005, leadIn, leadOut, data->style, data->dDepth, depth);
        if (p.GetSize() == 0) continue;
        // A ramp needs a path that returns to its start. Pecking needs a start deeper than one
        // entry step.
        if (knife.nEntryMode == 1 && p[0] == p[p.GetSize() - 1]) {
            RampEntry(p, knife.fEntryLift);
        } else if (knife.nEntryMode == 2 && Advances(knife.fEntryStep) && knife.fEntryStep < p[0].z) {
            PeckEntry(p, knife.fEntryStep, knife.fEntryLift);
        }
        std::vector<CV3DDPoint> s;
        for (INT_PTR k = 0; k < p.GetSize(); ++k)
            s.push_back(convert(p[k]));
        // No peck knife is passed, because the entry moves are already part of p.
        AppendLayers(points, counts, s, step, depth, nullptr);
    }
}
