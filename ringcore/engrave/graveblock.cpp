// Hatch blocks: runs of fill segments on consecutive scan lines that can be worked as one
// zig-zag, cut out of a crossing array, and the nearest free block to a position.
#include <algorithm>
#include <cmath>
#include <vector>

#include "ringcore/engrave/graveprogress.h"
#include "ringcore/engrave/graveringarray.h"

namespace {

// Slack for the x overlap tests and for the line distance, so that rounding neither parts grooves
// that touch nor ends a block whose lines lie exactly one step apart.
constexpr double kEps = 0.00001;

} // namespace

// Takes the lowest segment not yet in a block as a start and lets the other overload grow it
// upwards. Both share the used flags, so a segment lands in one block, and the blocks come out
// ordered by their first segment, which GetNearBlock relies on. The lists are only read, and
// blocks is emptied even when there is nothing to cut.
void CGraveRingArray::GetContinueBlock(CWnd* wnd, CArray<tagCONTHATCHLINE, tagCONTHATCHLINE>& blocks,
                                       CArray<CDPoint, CDPoint>& crossings, CDWordArray& lineStarts,
                                       double step) {
    blocks.SetSize(0, 10240);
    const int n = int(crossings.GetSize() / 2);
    // Line k runs from entry k to entry k + 1 of lineStarts, so a single entry describes no line.
    if (n == 0 || lineStarts.GetSize() < 2) return;
    std::vector<int> used(size_t(n), 0);
    graveprogress::Reporter progress(wnd, 1);
    int s = 0;
    for (;;) {
        // Flags are never cleared, so s need not go back and the search stays linear over all
        // rounds.
        while (s < n && used[size_t(s)])
            ++s;
        if (s >= n) break;
        progress.Report(s, n);
        used[size_t(s)] = 1;
        tagCONTHATCHLINE b{};
        b.firstSegment = s;
        b.firstLine = GetCurrHeightIndex(s, lineStarts);
        b.lastSegment =
            GetContinueBlock(b.narrowSegment, s, b.firstLine, used.data(), crossings, lineStarts, step);
        b.lastLine = GetCurrHeightIndex(b.lastSegment, lineStarts);
        b.nearChainBlock = -1;
        blocks.Add(b);
    }
}

// Grows a block from start, one line at a time, and returns its last segment, which is start
// itself when the next line does not fit. A line fits when one segment there overlaps the current
// one, that segment overlaps no second one below, and both its ends lie on the same rings as the
// ends of start. A split, a merge or a change of outline therefore ends the block.
int CGraveRingArray::GetContinueBlock(int& narrowSegment, int start, int line, int* used,
                                      CArray<CDPoint, CDPoint>& crossings, CDWordArray& lineStarts,
                                      double step) {
    const int lines = int(lineStarts.GetSize()) - 1;
    const int segments = int(crossings.GetSize() / 2);
    auto first = [&](int k) { return int(lineStarts[k] / 2); };
    auto end = [&](int k) { return std::min(segments, int(lineStarts[k + 1] / 2)); };
    auto left = [&](int s) { return crossings[2 * s]; };
    auto rightEnd = [&](int s) { return crossings[2 * s + 1]; };
    // The ring of a segment end (crossRing runs parallel to the crossings when it was filled
    // with them).
    auto ringOf = [&](int c) {
        // Without ring data every end gets -1, so the ring test below passes and overlap alone
        // decides.
        return c < crossRing.GetSize() ? static_cast<long long>(crossRing[c]) : -1LL;
    };

    int q = start;
    const long long leftRing = ringOf(2 * start), rightRing = ringOf(2 * start + 1);
    double narrowest = std::fabs(rightEnd(start).x - left(start).x);
    narrowSegment = start;
    for (int k = line + 1; k < lines; ++k) {
        const int f = first(k);
        // For an empty line f is the first segment of a later line. If that still lies within a
        // step, the loop below finds nothing and the block ends there.
        if (f >= segments || crossings[2 * f].y - left(q).y > step + kEps) break;
        int m = -1, overlaps = 0;
        // Counting stops at two, since a second overlap already means that the fill splits.
        for (int t = f; t < end(k) && overlaps < 2; ++t)
            if (IsHorzLineComm(left(t), rightEnd(t), left(q), rightEnd(q))) {
                if (overlaps == 0) m = t;
                ++overlaps;
            }
        if (overlaps != 1) break;
        // The same test looking down: q itself counts as one, so a second hit means that two
        // branches merge in m.
        int below = 0;
        for (int t = first(k - 1); t < end(k - 1) && below < 2; ++t)
            if (IsHorzLineComm(left(t), rightEnd(t), left(m), rightEnd(m))) ++below;
        if (below > 1) break;
        if (ringOf(2 * m) != leftRing || ringOf(2 * m + 1) != rightRing) break;
        if (used[m]) break;
        used[m] = 1;
        const double width = std::fabs(rightEnd(m).x - left(m).x);
        // The strict comparison keeps the lowest of several equally narrow segments.
        if (width < narrowest) {
            narrowest = width;
            narrowSegment = m;
        }
        q = m;
    }
    return q;
}

int CGraveRingArray::GetCurrHeightIndex(int segment, CDWordArray& lineStarts) {
    const int entries = int(lineStarts.GetSize());
    if (entries == 0) return 0;
    if (INT_PTR(segment) >= INT_PTR(lineStarts[entries - 1] / 2)) return entries - 1;
    int lo = 0, hi = entries - 1;
    do {
        const int mid = (lo + hi) / 2;
        if (INT_PTR(segment) >= INT_PTR(lineStarts[mid] / 2))
            lo = mid;
        else
            hi = mid;
    } while (hi - lo > 1);
    return lo;
}

// Tells whether two spans share some x. The ends may come in either order and y is not looked at.
// Spans 0 to 1 and 1.000005 to 2 count as sharing, as the gap is below the slack.
int CGraveRingArray::IsHorzLineComm(CDPoint a1, CDPoint a2, CDPoint b1, CDPoint b2) {
    const double al = std::min(a1.x, a2.x), ar = std::max(a1.x, a2.x);
    const double bl = std::min(b1.x, b2.x), br = std::max(b1.x, b2.x);
    return bl - kEps <= ar && al <= br + kEps ? 1 : 0;
}

// Length of the shared x span, 0 when there is none: 0 to 4 and 3 to 6 give min(4, 6) - max(0, 3)
// = 1.
double CGraveRingArray::GetHorzLineComm(CDPoint a1, CDPoint a2, CDPoint b1, CDPoint b2) {
    if (!IsHorzLineComm(a1, a2, b1, b2)) return 0;
    const double al = std::min(a1.x, a2.x), ar = std::max(a1.x, a2.x);
    const double bl = std::min(b1.x, b2.x), br = std::max(b1.x, b2.x);
    return std::fabs(std::min(ar, br) - std::max(al, bl));
}

// Finds the first segment of the given line that overlaps the given segment and returns its index
// with its two ends. On -1 left and right keep their old values.
int CGraveRingArray::GetNextLine(int segment, int line, CDPoint& left, CDPoint& right,
                                 CArray<CDPoint, CDPoint>& crossings, CDWordArray& lineStarts) {
    const int lines = int(lineStarts.GetSize()) - 1;
    const int segments = int(crossings.GetSize() / 2);
    if (line < 0 || line >= lines || segment < 0 || segment >= segments) return -1;
    const CDPoint a = crossings[2 * segment], b = crossings[2 * segment + 1];
    const int last = std::min(segments, int(lineStarts[line + 1] / 2));
    for (int t = int(lineStarts[line] / 2); t < last; ++t)
        if (IsHorzLineComm(crossings[2 * t], crossings[2 * t + 1], a, b)) {
            left = crossings[2 * t];
            right = crossings[2 * t + 1];
            return t;
        }
    return -1;
}

// Measures the distance from position to the four corners of each block not done and returns the
// nearest block, or -1 when none is left. The choice is noted in the block as the corner to enter
// by; done is not set here, so that is up to the caller.
int CGraveRingArray::GetNearBlock(CDPoint position, CArray<tagCONTHATCHLINE, tagCONTHATCHLINE>& blocks,
                                  CArray<CDPoint, CDPoint>& crossings, CDWordArray&) {
    const INT_PTR n = blocks.GetSize();
    const INT_PTR total = crossings.GetSize();
    int result = -1, corner = 0;
    double best = 0;
    bool first = true;
    for (INT_PTR b = 0; b < n; ++b) {
        const tagCONTHATCHLINE& block = blocks[b];
        if (block.done) continue;
        // The order matters: corners 0 and 1 belong to the first segment, 2 and 3 to the last, and
        // even ones are left ends.
        const int ends[4] = {2 * block.firstSegment, 2 * block.firstSegment + 1, 2 * block.lastSegment,
                             2 * block.lastSegment + 1};
        bool stop = false;
        for (int c = 0; c < 4; ++c) {
            if (ends[c] < 0 || ends[c] >= total) continue;
            const CDPoint p = crossings[ends[c]];
            const double d = std::hypot(p.x - position.x, p.y - position.y);
            if (first || d < best) {
                best = d;
                result = int(b);
                corner = c;
            }
            const bool firstVisited = first;
            first = false;
            // Blocks come from the bottom up: one whose first corner lies farther away
            // vertically than the best distance ends the search.
            if (c == 0 && !firstVisited && std::fabs(p.y - position.y) > best) {
                stop = true;
                break;
            }
        }
        if (stop) break;
    }
    if (result >= 0) {
        tagCONTHATCHLINE& chosen = blocks[result];
        // Decodes the corner: 3, the right end of the last segment, gives enterAtFirst 0 and
        // enterAtLeft 0.
        chosen.enterAtFirst = corner < 2 ? 1 : 0;
        chosen.enterAtLeft = corner % 2 == 0 ? 1 : 0;
    }
    return result;
}
