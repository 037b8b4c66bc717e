// Laser fills of the engraving ring set: the short-travel fill, which writes the hatch blocks
// one after another by nearest corner, and the narrow fills, which write only the segments
// narrower than the sweep width and short runs of wider ones. Every stroke is one fill segment.
#include <algorithm>
#include <cmath>
#include <vector>

#include "ringcore/engrave/graveprogress.h"
#include "ringcore/engrave/graveringarray.h"

namespace {

// Slack for two tests: the gap between neighbouring scan lines, and whether the fill angle counts
// as zero.
constexpr double kEps = 0.00001;

// Each stroke is a polyline of its own, so its pen word is 2 and nothing is drawn between two
// strokes.
void AddStroke(CArray<CDPoint, CDPoint>& points, CWordArray& pens, const CDPoint& a, const CDPoint& b) {
    points.Add(a);
    points.Add(b);
    pens.Add(2);
}

} // namespace

// Covers every segment by growing a column from the lowest-numbered one still unused, until none
// is left. The used and columnStart arrays live across the calls, so later columns see what
// earlier ones handled.
void CGraveRingArray::GetNarrowSwapLaserPath(CWnd* wnd, CArray<CDPoint, CDPoint>& points, CWordArray& pens,
                                             CArray<CDPoint, CDPoint>& crossings, CDWordArray& lineStarts,
                                             double sweep, double step) {
    const int n = int(crossings.GetSize() / 2);
    // lineStarts holds crossing indexes, two per segment, and line k ends where line k + 1 begins,
    // so one line needs two entries.
    if (n == 0 || lineStarts.GetSize() < 2) return;
    std::vector<int> used(size_t(n), 0);
    std::vector<double> columnStart(static_cast<size_t>(n));
    // Each segment first counts as the bottom of its own column; GetNarrowPath lowers this when a
    // column reaches it from below.
    for (int s = 0; s < n; ++s)
        columnStart[size_t(s)] = crossings[2 * s].y;
    graveprogress::Reporter progress(wnd, 1);
    int from = 0;
    for (;;) {
        // Flags only go from 0 to 1, so the search never has to go back.
        while (from < n && used[size_t(from)])
            ++from;
        if (from >= n) break;
        progress.Report(from, n);
        GetNarrowPath(points, pens, from, GetCurrHeightIndex(from, lineStarts), crossings, lineStarts,
                      used.data(), columnStart.data(), sweep, step);
        // Marks the start segment whatever the call did, so the loop always advances.
        used[size_t(from)] = 1;
    }
}

void CGraveRingArray::GetNarrowPath(CArray<CDPoint, CDPoint>& points, CWordArray& pens, int start, int line,
                                    CArray<CDPoint, CDPoint>& crossings, CDWordArray& lineStarts, int* used,
                                    double* columnStart, double sweep, double step) {
    const int lines = int(lineStarts.GetSize()) - 1;
    const int segments = int(crossings.GetSize() / 2);
    if (start < 0 || start >= segments) return;

    // The column climbs through the segment of each next line that overlaps the current one by
    // more than the sweep width, the least overlapping one first.
    CDWordArray column;
    column.SetSize(0, 128);
    column.Add(DWORD(start));
    CDPoint a = crossings[2 * start], b = crossings[2 * start + 1];
    const double y0 = columnStart[start];
    for (int k = line + 1; k < lines; ++k) {
        const int f = int(lineStarts[k] / 2);
        const int end = std::min(segments, int(lineStarts[k + 1] / 2));
        // An empty line has f pointing at a segment of a higher line. With step 0.5 and a.y 1.0, a
        // first crossing at 2.0 is 1.0 away, more than 0.50001, so the column ends at the gap.
        if (f >= segments || crossings[2 * f].y - a.y > step + kEps) break;
        int kept = -1;
        double least = 0;
        for (int t = f; t < end; ++t) {
            const double ov = GetHorzLineComm(crossings[2 * t], crossings[2 * t + 1], a, b);
            // An overlap cannot exceed either width, so a segment narrower than the sweep never
            // joins another and forms a column alone.
            if (!(ov > sweep)) continue;
            // Every overlapping segment inherits the column's base height, not just the kept one,
            // so a branch taken up by a later call still knows where its column began.
            columnStart[t] = y0;
            // On equal overlap the first segment of the line stays. The ones passed over remain
            // unused and start columns of their own later.
            if (kept < 0 || ov < least) {
                kept = t;
                least = ov;
            }
        }
        if (kept < 0) break;
        column.Add(DWORD(kept));
        a = crossings[2 * kept];
        b = crossings[2 * kept + 1];
    }

    // Narrow segments are written; a run of wide ones only when it rises less than the sweep
    // width above the start of its run.
    std::vector<int> pending;
    double pendingHeight = 0, pendingStart = 0;
    auto flush = [&] {
        if (pending.empty()) return;
        if (pendingHeight < sweep)
            for (int c : pending)
                if (!used[c]) AddStroke(points, pens, crossings[2 * c], crossings[2 * c + 1]);
        // Rejected runs are marked too, otherwise their segments would start new columns and be
        // judged again in shorter runs.
        for (int c : pending)
            used[c] = 1;
        pending.clear();
    };
    for (INT_PTR j = 0; j < column.GetSize(); ++j) {
        const int c = int(column[j]);
        const CDPoint l = crossings[2 * c], r = crossings[2 * c + 1];
        if (std::fabs(l.x - r.x) < sweep) {
            flush();
            if (!used[c]) {
                AddStroke(points, pens, l, r);
                used[c] = 1;
            }
        } else {
            // A run of one has height 0. From the second segment on, the height is taken from the
            // inherited base to the latest segment.
            if (pending.empty()) {
                pendingHeight = 0;
                pendingStart = columnStart[c];
            } else {
                pendingHeight = std::fabs(l.y - pendingStart);
            }
            pending.push_back(c);
        }
    }
    flush();
}

// Works the block from its entry corner towards the opposite line, reversing direction on each
// line, and returns the end of the last stroke, from which the caller seeks the next block. The
// entry flags must be set beforehand.
CDPoint CGraveRingArray::GetShortLaserPath(CArray<CDPoint, CDPoint>& points, CWordArray& pens,
                                           CArray<CDPoint, CDPoint>& crossings, CDWordArray& lineStarts,
                                           tagCONTHATCHLINE& block) {
    int line, last, s, direction;
    if (block.enterAtFirst != 0) {
        line = block.firstLine;
        last = block.lastLine;
        s = block.firstSegment;
        direction = 1;
    } else {
        line = block.lastLine;
        last = block.firstLine;
        s = block.lastSegment;
        direction = -1;
    }
    // A segment outside the crossings writes nothing and returns a default point.
    if (s < 0 || 2 * s + 1 >= crossings.GetSize()) return CDPoint();
    const CDPoint p = crossings[2 * s], q = crossings[2 * s + 1];
    CDPoint r;
    int leftFirst;
    // Entering at the left writes left to right, so the pen stands at the right and the next line
    // must run right to left; leftFirst holds that choice for the coming line.
    if (block.enterAtLeft != 0) {
        AddStroke(points, pens, p, q);
        r = q;
        leftFirst = 0;
    } else {
        AddStroke(points, pens, q, p);
        r = p;
        leftFirst = 1;
    }
    while (line != last) {
        line += direction;
        CDPoint left, right;
        // The search starts from the segment just written, so s has to follow next on every pass.
        const int next = GetNextLine(s, line, left, right, crossings, lineStarts);
        // A line without an overlapping segment ends the zig-zag (never inside a block).
        if (next < 0) break;
        if (leftFirst) {
            AddStroke(points, pens, left, right);
            r = right;
        } else {
            AddStroke(points, pens, right, left);
            r = left;
        }
        leftFirst = !leftFirst;
        s = next;
    }
    return r;
}

// Builds the full zig-zag in scratch arrays, then copies the narrow strokes and the short runs of
// wide ones in their original order. The returned point is the end of the full zig-zag, even when
// its last strokes were left out.
CDPoint CGraveRingArray::GetNarrowLaserPath(CArray<CDPoint, CDPoint>& points, CWordArray& pens,
                                            CArray<CDPoint, CDPoint>& crossings, CDWordArray& lineStarts,
                                            tagCONTHATCHLINE& block, double sweep) {
    CArray<CDPoint, CDPoint> zig;
    zig.SetSize(0, 10240);
    CWordArray zigPens;
    const CDPoint r = GetShortLaserPath(zig, zigPens, crossings, lineStarts, block);
    const INT_PTR pairs = zig.GetSize() / 2;
    bool pending = false;
    INT_PTR runFirst = 0;
    double runY = 0;
    for (INT_PTR j = 0; j < pairs; ++j) {
        const CDPoint a = zig[2 * j], b = zig[2 * j + 1];
        if (std::fabs(a.x - b.x) >= sweep) {
            if (!pending) {
                pending = true;
                runFirst = j;
                runY = a.y;
            }
            continue;
        }
        // A run closed by a narrow stroke is measured up to that stroke, and written before it to
        // keep the order. The absolute value is needed because a block may be worked downward.
        if (pending && std::fabs(runY - a.y) < sweep)
            for (INT_PTR w = runFirst; w < j; ++w)
                AddStroke(points, pens, zig[2 * w], zig[2 * w + 1]);
        pending = false;
        AddStroke(points, pens, a, b);
    }
    // A run reaching the end has no narrow stroke after it, so its height is taken to its own last
    // stroke.
    if (pending && pairs > 0 && std::fabs(runY - zig[2 * (pairs - 1)].y) < sweep)
        for (INT_PTR w = runFirst; w < pairs; ++w)
            AddStroke(points, pens, zig[2 * w], zig[2 * w + 1]);
    return r;
}

void CGraveRingArray::GetShortPathDrawLines(CWnd* wnd, CArray<CDPoint, CDPoint>& points, CWordArray& pens,
                                            double sweep, double step, int, int mode) {
    if (m_heights.empty() || !StepFits(step)) return;
    // Remembers where this call's points begin, so that points already in the array are not turned
    // at the end.
    const INT_PTR base = points.GetSize();
    CArray<CDPoint, CDPoint> crossings;
    CDWordArray lineStarts;
    CollectCrossings(wnd, crossings, lineStarts, step);
    const INT_PTR total = crossings.GetSize();
    if (total > 0) {
        if (mode == 2) {
            CArray<tagCONTHATCHLINE, tagCONTHATCHLINE> blocks;
            GetContinueBlock(wnd, blocks, crossings, lineStarts, step);
            const INT_PTR count = blocks.GetSize();
            for (INT_PTR b = 0; b < count; ++b)
                blocks[b].done = 0;
            if (count > 0) {
                // Nothing precedes the first block, so its entry is set here to the left end of
                // its first segment; GetNearBlock sets the entry of each later one.
                blocks[0].enterAtFirst = 1;
                blocks[0].enterAtLeft = 1;
                // The size stays the same; only the growth increment changes, to keep
                // reallocations few.
                points.SetSize(points.GetSize(), total + 4);
                pens.SetSize(pens.GetSize(), lineStarts.GetSize() + 4);
                graveprogress::Reporter progress(wnd, 1);
                int chosen = 0;
                for (int cur = 0; cur >= 0;) {
                    const CDPoint end = GetShortLaserPath(points, pens, crossings, lineStarts, blocks[cur]);
                    // Must come before the search, which only considers free blocks; otherwise the
                    // block just worked could be chosen again and the loop might not end.
                    blocks[cur].done = 1;
                    cur = GetNearBlock(end, blocks, crossings, lineStarts);
                    if (cur >= 0) progress.Report(++chosen, count);
                }
            }
        } else if (mode == 3) {
            GetNarrowSwapLaserPath(wnd, points, pens, crossings, lineStarts, sweep, step);
        }
    }
    // The strokes were built in the scan frame, so both modes need the opposite rotation to return
    // to the drawing frame.
    if (std::fabs(GetFillAngle()) > kEps) {
        const INT_PTR size = points.GetSize();
        for (INT_PTR k = base; k < size; ++k)
            points[k] = points[k].GetRotate(-GetFillAngle());
    }
}
