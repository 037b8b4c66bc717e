// Scan-line fills of the engraving ring set: crossings of parallel scan lines paired into fill
// segments, written as strokes, zig-zags or joined runs; drill points along the segments; the
// outline pieces nearest to a line.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "ringcore/engrave/graveprogress.h"
#include "ringcore/engrave/graveringarray.h"
#include "ringcore/engrave/runjoin.h"

namespace {

constexpr double kEps = 0.00001;
// The largest count a 16-bit pen word can hold; 65536 cast to WORD would read as 0.
constexpr INT_PTR kMaxRun = 65535;

using graveprogress::Reporter;
using graveprogress::UsableStep;

// Closes the polyline that began at start: its point count as one pen word, or, past 65535
// points, pieces of 32000 points, each later piece beginning with a copy of the last point of
// the piece before.
void ClosePolyline(CArray<CDPoint, CDPoint>& points, CWordArray& pens, INT_PTR start) {
    if (points.GetSize() - start > kMaxRun)
        CGraveRingArray::AddPathLength(pens, points, start);
    else
        pens.Add(WORD(points.GetSize() - start));
}

} // namespace

// Checked before the fills scan, since Scan runs until the heights are used up. An empty index
// passes, as it gives no lines. A span of 100 with step 0.001 means 100000 lines and passes; step
// 1e-8 means 1e10 and is refused.
bool CGraveRingArray::StepFits(double step) {
    if (!UsableStep(step)) return false;
    if (m_heights.empty()) return true;
    // More lines than any output could hold: refused like a step that cannot advance.
    const double span = GetHeightAt(GetHeightCount() - 1) - GetHeightAt(0);
    return span / step <= 1e9;
}

// Calls line for each scan line from first upwards, with active already brought to that y; has is
// false in a gap between shapes, which does not end the scan. y is summed step by step, so two
// scans with the same first and step visit the same lines, as the two passes of CollectCrossings
// need. active must come in empty, because heights are entered from position 0.
template <class Fn>
void CGraveRingArray::Scan(CArray<tagFIGUREINDEX, tagFIGUREINDEX>& active, double first, double step,
                           Fn line) {
    SortHeights();
    const int count = int(m_order.size());
    int h = 0;
    double y = first;
    while (std::isfinite(y)) {
        h = InsertNewFig(active, h, y);
        const bool has = active.GetSize() > 0;
        line(y, h, has);
        if (!has && h >= count) break;
        const double next = y + step;
        // At y = 1e17 a step of 1 is lost in rounding, next equals y, and the same line would
        // repeat for ever.
        if (!(next > y)) break; // the step no longer moves the line
        y = next;
    }
}

// lineStarts gets one offset per line with active records plus a closing entry, so line i runs
// from lineStarts[i] up to, not including, lineStarts[i + 1]; offsets 0, 4, 6 mean two segments,
// then one. crossRing and crossFig are emptied here and refilled by GetGraveLines, so they match
// crossings by index.
bool CGraveRingArray::CollectCrossings(CWnd* wnd, CArray<CDPoint, CDPoint>& crossings,
                                       CDWordArray& lineStarts, double step) {
    if (m_heights.empty()) return false;
    const double first = GetHeightAt(0);
    const int count = GetHeightCount();
    CArray<tagFIGUREINDEX, tagFIGUREINDEX> active;
    active.SetSize(0, 256);

    // The first pass counts, so that every array is sized once.
    int total = 0, lines = 0;
    Reporter counting(wnd, 2);
    Scan(active, first, step, [&](double y, int h, bool has) {
        if (has) {
            ++lines;
            GetGraveLineNumbers(active, total, y);
        }
        counting.Report(h, count);
    });

    crossings.SetSize(0, total + 2);
    lineStarts.SetSize(0, lines + 2);
    crossRing.SetSize(0, total + 2);
    crossFig.SetSize(0, total + 2);
    // The second scan enters the heights from the bottom again; records left by a scan that
    // stopped early would be listed twice.
    active.RemoveAll();

    Reporter collecting(wnd, 2);
    Scan(active, first, step, [&](double y, int h, bool has) {
        if (has) {
            lineStarts.Add(DWORD(crossings.GetSize()));
            GetGraveLines(active, crossings, y);
        }
        collecting.Report(h, count);
    });
    lineStarts.Add(DWORD(crossings.GetSize()));
    return true;
}

// Finds the outline pieces nearest to the vertical line x = 0 inside the band, on the right if
// side is not 0, else on the left. Each hit adds the two ends of the piece within one height
// interval. The band limits are put into the height index, without records, so that intervals
// break there; they stay in it afterwards.
void CGraveRingArray::GetFirstLines(CArray<CDPoint, CDPoint>& lines, double bandLow, double bandHigh,
                                    int side) {
    if (m_heights.empty() || !std::isfinite(bandLow) || !std::isfinite(bandHigh)) return;
    double prev = GetHeightAt(0);
    InsertNewHeight(bandLow);
    InsertNewHeight(bandHigh);
    const int count = GetHeightCount();
    CArray<tagFIGUREINDEX, tagFIGUREINDEX> active;
    active.SetSize(0, 8);
    auto chordX = [](const tagFIGUREINDEX& r, double y) {
        return r.upper.x + (y - r.upper.y) * (r.lower.x - r.upper.x) / (r.lower.y - r.upper.y);
    };
    int h = 0;
    // Each round takes one interval between neighbouring heights; the bound is never reached.
    for (int round = 0; round < 2 * count + 8; ++round) {
        double next = h + 1 < count ? GetHeightAt(h + 1) : bandHigh;
        next = std::min(next, bandHigh);
        // Records begin, end and meet at the heights, where their x can coincide; halfway between,
        // the left-to-right order is clear.
        const double mid = (prev + next) / 2;
        h = InsertNewFig(active, h, mid);
        double cur = h < count ? GetHeightAt(h) : bandHigh;
        cur = std::min(cur, bandHigh);
        int found = -1;
        if (mid > bandLow) {
            const INT_PTR n = active.GetSize();
            for (INT_PTR k = 0; k < n; ++k) {
                const double x = chordX(active[k], mid);
                // The list runs from left to right, so the first x above 0 or the last x below 0
                // is the nearest. With x at -4, -1 and 2, the right side gives index 2 and the
                // left side index 1.
                if (side != 0) {
                    if (x > kEps) {
                        found = int(k);
                        break;
                    }
                } else {
                    if (x > -kEps) break;
                    found = int(k);
                }
            }
        }
        if (found >= 0) {
            const tagFIGUREINDEX& r = active[found];
            const double y0 = std::max(prev, bandLow), y1 = std::min(next, cur);
            if (y0 > bandLow - kEps && y1 < bandHigh + kEps) {
                lines.Add(CDPoint(chordX(r, y0), y0));
                lines.Add(CDPoint(chordX(r, y1), y1));
            }
        }
        if (h >= count && !(mid > bandLow && found < 0)) break;
        prev = next;
        if (prev > bandHigh - kEps) break;
    }
}

// Replaces points with the bare crossings, two per segment, still in the scan frame. A refused
// step leaves points as they were; an empty index empties them.
void CGraveRingArray::GetDrawLines(CWnd*, CArray<CDPoint, CDPoint>& points, double start, double step) {
    if (!StepFits(step)) return;
    points.SetSize(0, 1024);
    if (m_heights.empty()) return;
    const double lowest = GetHeightAt(0);
    const double first = std::isfinite(start) ? std::max(start, lowest) : lowest;
    CArray<tagFIGUREINDEX, tagFIGUREINDEX> active;
    active.SetSize(0, 8);
    Scan(active, first, step, [&](double y, int, bool has) {
        if (has) GetGraveLines(active, points, y);
    });
}

// Appends to points and pens. Mode 0 writes each segment in crossing order, mode 1 reverses the
// direction from line to line, and any other mode joins segments through SortOutputLines. In modes
// 0 and 1 each segment is a two-point polyline of its own.
void CGraveRingArray::GetDrawLines(CWnd* wnd, CArray<CDPoint, CDPoint>& points, CWordArray& pens,
                                   double joinGap, double step, int unused, int mode) {
    if (m_heights.empty() || !StepFits(step)) return;
    CArray<CDPoint, CDPoint> crossings;
    CDWordArray lineStarts;
    CollectCrossings(wnd, crossings, lineStarts, step);
    const INT_PTR n = crossings.GetSize();
    const INT_PTR base = points.GetSize();
    points.SetSize(base, std::max<INT_PTR>(n, 4));
    pens.SetSize(pens.GetSize(), n / 2 + 2);

    if (mode == 0) {
        Reporter writing(wnd, 2);
        for (INT_PTR k = 0; k < n - 1; k += 2) {
            const CDPoint a = crossings[k], b = crossings[k + 1];
            if (std::hypot(b.x - a.x, b.y - a.y) < kEps) continue;
            points.Add(a);
            points.Add(b);
            pens.Add(2);
            writing.Report(k, n);
        }
    } else if (mode == 1) {
        const INT_PTR lines = lineStarts.GetSize() - 1;
        bool leftToRight = true;
        for (INT_PTR i = 0; i < lines; ++i) {
            const INT_PTR first = lineStarts[i], end = lineStarts[i + 1];
            if (leftToRight) {
                for (INT_PTR a = first; a + 1 < end; a += 2) {
                    const CDPoint p = crossings[a], q = crossings[a + 1];
                    if (std::hypot(q.x - p.x, q.y - p.y) < kEps) continue;
                    points.Add(p);
                    points.Add(q);
                    pens.Add(2);
                }
            } else {
                // Pairs are taken from the end of the line: the range 4 to 8 gives 7 with 6, then
                // 5 with 4, and stops before the previous line's crossings.
                for (INT_PTR e = end - 1; e - 1 >= first; e -= 2) {
                    const CDPoint q = crossings[e], p = crossings[e - 1];
                    if (std::hypot(q.x - p.x, q.y - p.y) < kEps) continue;
                    points.Add(q);
                    points.Add(p);
                    pens.Add(2);
                }
            }
            leftToRight = !leftToRight;
        }
    } else {
        SortOutputLines(points, pens, crossings, lineStarts, joinGap, unused);
    }

    // Figures were turned by the fill angle when stored, so the result is turned back by the same
    // angle. Only points from base on are turned; earlier ones were there before the call.
    if (std::fabs(GetFillAngle()) > kEps) {
        const INT_PTR size = points.GetSize();
        for (INT_PTR k = base; k < size; ++k)
            points[k] = points[k].GetRotate(-GetFillAngle());
    }
}

void CGraveRingArray::GetHolePoints(CArray<C3DDPoint, C3DDPoint>& holes, CWordArray& pens, double spacing,
                                    double step, double depth, int stagger) {
    if (m_heights.empty() || !StepFits(step) || !UsableStep(spacing)) return;
    CArray<tagFIGUREINDEX, tagFIGUREINDEX> active;
    active.SetSize(0, 8);
    CArray<CDPoint, CDPoint> crossings;
    crossings.SetSize(0, 1024);
    CDWordArray table;
    table.SetSize(0, 32);
    Scan(active, GetHeightAt(0), step, [&](double y, int, bool has) {
        if (!has) return;
        table.Add(DWORD(crossings.GetSize()));
        GetGraveLines(active, crossings, y);
    });
    table.Add(DWORD(crossings.GetSize()));
    SetHolePoints(holes, pens, crossings, table, spacing, depth, stagger);
}

void CGraveRingArray::SetHolePoints(CArray<C3DDPoint, C3DDPoint>& holes, CWordArray& pens,
                                    CArray<CDPoint, CDPoint>& crossings, CDWordArray& lineStarts,
                                    double spacing, double depth, int stagger) {
    const INT_PTR total = crossings.GetSize();
    if (total <= 2 || !UsableStep(spacing)) return;
    const INT_PTR lines = lineStarts.GetSize() - 1;
    for (INT_PTR i = 0; i < lines; ++i) {
        for (INT_PTR k = lineStarts[i]; k < INT_PTR(lineStarts[i + 1]) && k + 1 < total; k += 2) {
            CDPoint p = crossings[k], q = crossings[k + 1];
            if (p.x > q.x) std::swap(p, q);
            double len = q.x - p.x;
            if (len < kEps) len = 0;
            const double ratio = std::floor(len / spacing);
            // The clamp keeps the conversion within int and leaves room for the last ++j.
            const int n = ratio >= double(INT_MAX - 1) ? INT_MAX - 1 : int(ratio);
            // The spacing is stretched so that whole steps fill the segment: length 10 with
            // spacing 3 gives n = 3, d = 3.33 and offset 0, so holes at 0, 3.33 and 6.67 but none
            // on the right end. Length 2 gives n = 0 and offset 1, one hole in the middle.
            const double d = n >= 1 ? len / n : spacing;
            double offset = (len - d * n) / 2;
            // Odd lines are shifted by half the spacing. A short segment can lose its hole: length
            // 2 with spacing 3 puts it at 2.5, past the end.
            if (stagger == 1 && i % 2 == 1) offset += spacing / 2;
            for (int j = 0; j <= n; ++j) {
                const double x = p.x + offset + j * d;
                if (x > q.x - kEps) break;
                holes.Add(C3DDPoint(x, p.y, 0));
                holes.Add(C3DDPoint(x, p.y, depth));
                pens.Add(2);
            }
        }
    }
}

// Builds runs greedily: NearestJoin picks an unused segment on line i, the run crosses it and goes
// on from its other side. When a run ends, the next one starts at the first unused segment.
// Crossing offsets are halved into segment numbers, so lines must start at even offsets.
void CGraveRingArray::SortOutputLines(CArray<CDPoint, CDPoint>& points, CWordArray& pens,
                                      CArray<CDPoint, CDPoint>& crossings, CDWordArray& lineStarts,
                                      double joinGap, int) {
    const INT_PTR total = crossings.GetSize();
    const int lines = int(lineStarts.GetSize()) - 1;
    if (total <= 2 || lines <= 0) return;
    const int segments = int(total / 2);
    std::vector<char> used(size_t(segments), 0);
    auto lineFirst = [&](int i) { return int(lineStarts[i] / 2); };
    auto lineEnd = [&](int i) { return std::min(segments, int(lineStarts[i + 1] / 2)); };

    CDPoint p = crossings[0], q = crossings[1], r = p;
    used[0] = 1;
    INT_PTR runStart = points.GetSize();
    int k = 0;
    // The first run goes q, p, q and so stands at the right end, as right = 1 expects for the next
    // join.
    if (p.x + kEps < q.x) {
        points.Add(q);
        points.Add(p);
        points.Add(q);
        r = q;
        k = 3;
    }
    int right = 1, forward = 1, i = 1;
    int search = 0; // where the search for the next start goes on
    for (;;) {
        int kept = -1;
        if (i >= 0 && i < lines)
            kept =
                runjoin::NearestJoin(crossings, used, lineFirst(i), lineEnd(i), p, q, right, joinGap, kEps,
                                     [&](const CDPoint& a) { return std::fabs(a.y - p.y) > joinGap + kEps; });
        if (kept >= 0) {
            p = crossings[2 * kept];
            q = crossings[2 * kept + 1];
            used[size_t(kept)] = 1;
            // right tells which side the run stands on: there the new segment is entered at q and
            // left at p, so the next join is sought on the left. r keeps the end of entry.
            if (right) {
                points.Add(q);
                points.Add(p);
                r = q;
            } else {
                points.Add(p);
                points.Add(q);
                r = p;
            }
            k += 2;
            right = !right;
        }
        if (!runjoin::NextLine(kept >= 0, forward, i, lines)) continue;

        if (k > 0) {
            // The run finishes by going back over its last segment to r.
            points.Add(r);
            ClosePolyline(points, pens, runStart);
        }
        k = 0;
        // The next run starts at the first unused segment of non-zero length; a run on the
        // last line is that one segment.
        bool started = false;
        while (!started) {
            while (search < segments && used[size_t(search)])
                ++search;
            if (search >= segments) return;
            const int s = search;
            // Marked before the length test; otherwise a zero-length segment would be found again
            // without end.
            used[size_t(s)] = 1;
            p = crossings[2 * s];
            q = crossings[2 * s + 1];
            if (!(p.x + kEps < q.x)) continue;
            runStart = points.GetSize();
            points.Add(p);
            points.Add(q);
            r = p;
            right = 1;
            forward = 1;
            const int line = GetCurrHeightIndex(s, lineStarts);
            i = line + 1;
            if (line >= lines - 1) {
                pens.Add(2);
                continue;
            }
            k = 2;
            started = true;
        }
    }
}
