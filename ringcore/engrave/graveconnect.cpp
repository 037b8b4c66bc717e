// The connected fill of the engraving ring set: the fill segments walked line by line in a
// serpentine; where the outline comes back to the same scan line, or closes over a segment, that
// piece of outline is drawn as part of the path, so that the engraving follows the contour while
// it fills. Outline pieces run along rotCopy and are kept only while they stay within one scan
// step of the line.
#include <algorithm>
#include <cmath>
#include <vector>

#include "ringcore/engrave/graveprogress.h"
#include "ringcore/engrave/graveringarray.h"
#include "ringcore/model/figurecross.h"

namespace {

// Tolerance for comparing heights, positions along a ring and the step limit.
constexpr double kEps = 0.00001;

CDPoint Mid(const CDPoint& a, const CDPoint& b) {
    return CDPoint((a.x + b.x) / 2, (a.y + b.y) / 2);
}

// The segments of line i: [first, end).
struct LineRange {
    // Both bounds start at 0, so a line that does not exist reads as an empty range and the loops
    // over it do nothing.
    int first = 0;
    int end = 0;
};

LineRange SegmentsOf(CDWordArray& lineStarts, int line, int segments) {
    LineRange r;
    if (line < 0 || line + 1 >= lineStarts.GetSize()) return r;
    r.first = std::min(segments, int(lineStarts[line] / 2));
    r.end = std::min(segments, int(lineStarts[line + 1] / 2));
    return r;
}

// The pen lies on segment s of the crossings: moving to any point of s stays inside the fill.
bool PenOnSegment(const CDPoint& pen, CArray<CDPoint, CDPoint>& crossings, int s) {
    const CDPoint l = crossings[2 * s], r = crossings[2 * s + 1];
    // The pen must be at the height of the segment and between its ends, both within the
    // tolerance; the ends may come in either order.
    return std::fabs(pen.y - l.y) < kEps && pen.x > std::min(l.x, r.x) - kEps &&
           pen.x < std::max(l.x, r.x) + kEps;
}

// The pen is near where a piece starting on segment s begins: within a step across, or on s.
bool PenNear(const CDPoint& pen, double x, double step, CArray<CDPoint, CDPoint>& crossings, int s) {
    // The first test looks at x alone, so a pen one line lower or higher still counts as near.
    return std::fabs(pen.x - x) <= step || PenOnSegment(pen, crossings, s);
}

} // namespace

// Draws the outline between two crossings given by index, looking up their ring and figures for
// GetPathCnntLine. Ends on different rings, or on none, give 0 with length 0 and add no points.
int CGraveRingArray::Outline(double& length, CArray<CDPoint, CDPoint>& points, int c1, int c2, int kind,
                             CArray<CDPoint, CDPoint>& crossings, CArray<double, double>& lengths,
                             CArray<double, double>& ringLengths) {
    length = 0;
    const int ring = EndRing(c1);
    if (ring < 0 || ring != EndRing(c2) || c1 >= crossings.GetSize() || c2 >= crossings.GetSize()) return 0;
    return GetPathCnntLine(length, points, ring, int(crossFig[c1]), int(crossFig[c2]), crossings[c1],
                           crossings[c2], lengths, ringLengths, 0, kind, 0.0);
}

// Appends the outline of one ring between a and b. Kinds 1 and 2 try both ways round and keep what
// lies on one side of the line through a; any other kind settles on a single way. A piece has to
// stay lower than one fill step, as a higher one would leave the band between neighbouring lines.
// The results differ: 0 for kinds 1 and 2 means nothing was drawn, while the other kinds return 1
// even without drawing.
int CGraveRingArray::GetPathCnntLine(double& length, CArray<CDPoint, CDPoint>& points, int ring, int figureA,
                                     int figureB, CDPoint a, CDPoint b, CArray<double, double>& lengths,
                                     CArray<double, double>& ringLengths, int, int kind, double) {
    length = 0;
    if (ring < 0 || ring >= rotCopy.GetRingNumbers() || ring >= ringLengths.GetSize()) return 0;
    const int n = rotCopy.GetRingFigureNumber(ring);
    if (figureA < 0 || figureA >= n || figureB < 0 || figureB >= n) return 0;
    tagFIGURE fa = rotCopy.GetFigure(ring, figureA), fb = rotCopy.GetFigure(ring, figureB);
    const double ta = GetFigurePara(fa, a), tb = GetFigurePara(fb, b);
    const double limit = fillStep + kEps;
    auto lower = [&](const JoinPiece& p) { return !p.tooHigh && p.Height() < limit; };
    if (kind == 1 || kind == 2) {
        int appended = 0;
        // Both ways can pass, and then both pieces are appended and length holds the second one.
        for (int way = 0; way < 2; ++way) {
            const bool forward = way == 0;
            JoinPiece p;
            MeasurePiece(p, ring, figureA, ta, figureB, tb, forward, limit, a.y);
            if (!lower(p)) continue;
            // Kind 1 takes pieces not above a, kind 2 those not below. With a at y 10 and a step
            // of 0.5, a piece from 9.7 to 10 passes for kind 1 and one from 10 to 10.4 for kind 2.
            if (kind == 1 ? !(p.maxY < a.y + kEps) : !(p.minY > a.y - kEps)) continue;
            length = AppendPiece(points, ring, a, figureA, ta, b, figureB, tb, forward);
            appended = 1;
        }
        return appended;
    }
    // A piece that runs both above and below the line through a crosses it on the way, so it does
    // not belong to one gap between lines.
    auto strictlyInside = [&](const JoinPiece& p) { return a.y > p.minY + kEps && a.y < p.maxY - kEps; };
    JoinPiece p;
    bool forward = true;
    MeasurePiece(p, ring, figureA, ta, figureB, tb, true, limit, a.y);
    // Backward is tried only when forward is refused, and the test further down then judges
    // whichever way was measured last.
    if (p.tooHigh || strictlyInside(p)) {
        forward = false;
        MeasurePiece(p, ring, figureA, ta, figureB, tb, false, limit, a.y);
    }
    if (lower(p) && !strictlyInside(p)) {
        length = AppendPiece(points, ring, a, figureA, ta, b, figureB, tb, forward);
    } else {
        // Not drawn: its length from the positions along the ring.
        const double pa = GetDistToStart(lengths, ring, figureA, a);
        const double pb = GetDistToStart(lengths, ring, figureB, b);
        // On a ring of length 100 with a at 90 and b at 5, forward gives 5 - 90 = -85, and adding
        // the ring length makes it 15. Backward gives 85.
        double d = forward ? pb - pa : pa - pb;
        // Positions that agree within the tolerance count as one point; otherwise a tiny negative
        // difference would turn into a whole lap.
        if (std::fabs(pa - pb) < kEps) d = 0;
        if (d < 0) d += ringLengths[ring];
        length = d;
    }
    return 1;
}

// Scans the crossings, prepares the ring tables and then walks from segment to segment. In each
// round the current segment is first joined to the line below, then capped above, and then
// GetCnntNextLine picks the move. Points and pens are appended to what the caller already has.
void CGraveRingArray::GetDrawContinueLines(CArray<CDPoint, CDPoint>& points, CWordArray& pens, double,
                                           double step, int, int, double, double low, double high) {
    if (m_heights.empty() || !StepFits(step) || !std::isfinite(low)) return;
    // Set before anything is drawn, because Outline's height limit and the PenNear checks read it.
    fillStep = step;
    JoinScope scope(*this);
    CArray<CDPoint, CDPoint> crossings;
    CDWordArray lineStarts;
    ScanJoinCrossings(crossings, lineStarts, low, high, true, step, true);
    const int segments = int(crossings.GetSize() / 2);
    if (segments == 0 || lineStarts.GetSize() < 2) return;
    CArray<double, double> lengths, ringLengths;
    SetJoinLengths(lengths, ringLengths);
    // Needs the lengths from the call before, and must come before any link is built, since
    // IsPtNear compares the places it stores.
    SortRingIndex(crossings, lengths);
    // segUse counts how often a segment has been served; from 2 on the walk no longer looks for it
    // on its own line. prevDone marks segments whose join to the line below is dealt with.
    CDWordArray segUse, prevDone;
    segUse.SetSize(segments);
    prevDone.SetSize(segments);
    for (int k = 0; k < segments; ++k)
        segUse[k] = prevDone[k] = 0;

    // start is where this call's points begin, so that earlier points in the array are not turned
    // at the end. pending is the beginning of the run still open and is passed on by reference, as
    // the helpers close runs too.
    const INT_PTR start = points.GetSize();
    INT_PTR pending = start;
    // Direction 1 walks towards higher segment numbers, 0 towards lower ones. line and nextLine
    // move up together.
    int current = 0, line = 0, nextLine = 1, direction = 1;
    sameLineLinks.SetSize(0, 256);
    // No line has the number -1, so the first round builds the links.
    sameLineRow = -1;
    auto mid = [&](int s) { return Mid(crossings[2 * s], crossings[2 * s + 1]); };
    // Every round adds to a segment's use; valid walks end long before this bound.
    const long long rounds = 64LL * segments + 1024;
    for (long long round = 0; round < rounds; ++round) {
        // The links are rebuilt only on a change of line, because their used flags have to last
        // through all rounds on the same line.
        if (sameLineRow != line) {
            sameLineRow = line;
            FillInitSameLineCnntInfo(lineStarts);
        }
        CnntPrevLine(prevDone, segUse, points, pens, pending, crossings, current, line, lineStarts, lengths,
                     ringLengths, direction);
        CnntEndLine(segUse, points, pens, pending, crossings, current, line, lineStarts, lengths, ringLengths,
                    direction);
        int next = current;
        // Both current and next are passed by reference: for move 5 the call also changes current,
        // to the segment where the link begins.
        const int move = GetCnntNextLine(crossings, lineStarts, segUse, direction, current, next, line,
                                         nextLine, CDPoint(), step);
        if (move == 0) break;
        if (next < 0 || next >= segments || current < 0 || current >= segments) break;
        // Move 1 jumps within the line with a new run, 2 follows a link to another segment, 3 and
        // 4 go up a line, and 5 takes up a link left over elsewhere on the line.
        switch (move) {
        case 1:
            CloseConnected(pens, points, pending);
            current = next;
            break;
        case 2:
            MoveTo(segUse, current, next, points, pending, pens, crossings, lengths, ringLengths);
            current = next;
            // MoveTo can return without having reached the new segment, so its centre is added
            // here in any case.
            points.Add(mid(current));
            break;
        case 3:
        case 4:
            // Move 4 leaves the run open, because the new segment hangs on the same outline and
            // CnntPrevLine can carry on from the pen in the next round.
            if (move == 3) CloseConnected(pens, points, pending);
            current = next;
            // Turning round on every new line makes the serpentine.
            direction = direction ? 0 : 1;
            ++line;
            ++nextLine;
            break;
        case 5: {
            // current has just been set to the start of the link, which may be far from the pen,
            // so a new run begins at its centre.
            CloseConnected(pens, points, pending);
            points.Add(mid(current));
            const INT_PTR links = sameLineLinks.GetSize();
            INT_PTR freeBefore = 0, firstFree = -1;
            for (INT_PTR k = 0; k < links; ++k)
                if (!sameLineLinks[k].used) {
                    if (firstFree < 0) firstFree = k;
                    ++freeBefore;
                }
            MoveTo(segUse, current, next, points, pending, pens, crossings, lengths, ringLengths);
            INT_PTR freeAfter = 0;
            for (INT_PTR k = 0; k < links; ++k)
                if (!sameLineLinks[k].used) ++freeAfter;
            // A link that the move could not take would be offered again for ever.
            if (freeAfter == freeBefore && firstFree >= 0) sameLineLinks[firstFree].used = 1;
            current = next;
            points.Add(mid(current));
            break;
        }
        default:
            // A break here leaves only the switch; setting the counter to its bound also ends the
            // loop.
            round = rounds;
            break;
        }
    }
    // The last run is still open at this point and needs its pen word before the points are turned
    // back.
    CloseConnected(pens, points, pending);
    TurnBack(points, start);
}

// Chooses the next move and returns its code, 0 to end the walk. The rest of the line comes first:
// linked segments ahead, then free ones, then unused links, and only after these the next line.
// next is also written while candidates are tried, so it means nothing when the result is 0.
int CGraveRingArray::GetCnntNextLine(CArray<CDPoint, CDPoint>& crossings, CDWordArray& lineStarts,
                                     CDWordArray& segUse, int direction, int& current, int& next, int line,
                                     int nextLine, CDPoint, double step) {
    const int segments = int(std::min<INT_PTR>(crossings.GetSize() / 2, segUse.GetSize()));
    if (current < 0 || current >= segments) return 0;
    const LineRange here = SegmentsOf(lineStarts, line, segments);
    const int c = current;
    const int L = 2 * c, R = 2 * c + 1;
    int found = -1;
    // 1. A free segment in the walking direction that a free link joins.
    if (direction) {
        for (int s = std::max(c + 1, here.first); s < here.end; ++s) {
            if (segUse[s] >= 2) continue;
            next = s;
            // Walking right, the link has to join this segment's right end to the left end of s;
            // walking left it is the other way round.
            if (IsNoUseSameLine(2 * s, R) >= 0) return 2;
        }
    } else if (c > 0) {
        for (int s = std::min(c - 1, here.end - 1); s >= here.first; --s) {
            if (segUse[s] >= 2) continue;
            next = s;
            if (IsNoUseSameLine(2 * s + 1, L) >= 0) return 2;
        }
    }
    // 2. The nearest free one in the walking direction, 3. else the first free one of the line.
    if (direction) {
        for (int s = std::max(c + 1, here.first); s < here.end && found < 0; ++s)
            if (segUse[s] < 2) found = s;
    } else {
        for (int s = std::min(c - 1, here.end - 1); s >= here.first && found < 0; --s)
            if (segUse[s] < 2) found = s;
    }
    for (int s = here.first; s < here.end && found < 0; ++s)
        if (s != c && segUse[s] < 2) found = s;
    if (found >= 0) {
        next = found;
        const int rl = EndRing(L), rr = EndRing(R);
        const int nl = EndRing(2 * found), nr = EndRing(2 * found + 1);
        auto onCurrent = [&](int r) { return r >= 0 && (r == rl || r == rr); };
        // When neither end of the found segment is on a ring of the current one, no outline can
        // join them and a plain jump is left.
        if (!onCurrent(nl) && !onCurrent(nr)) return 1;
        if (direction && (IsNoUseSameLine(R, 2 * found) >= 0 || IsNoUseSameLine(2 * found + 1, L) >= 0))
            return 2;
        return 1;
    }
    // 4. A free link of the line.
    const INT_PTR links = sameLineLinks.GetSize();
    // The cursor only moves forward, which works because used flags are not cleared until the list
    // is rebuilt. A list whose size no longer matches the built one is searched from its
    // beginning.
    if (m_linksBuilt != links) m_firstFreeLink = 0;
    while (m_firstFreeLink < links && sameLineLinks[m_firstFreeLink].used)
        ++m_firstFreeLink;
    if (m_firstFreeLink < links) {
        const tagSAMELINELINK& k = sameLineLinks[m_firstFreeLink];
        // Turns the link so that MoveTo finds it. For the ends 5 and 8 the move goes from segment
        // 2 to 4, right end to left end. For 4 and 9 it goes from segment 4 to 2, again right to
        // left.
        if (k.first % 2 == 0) {
            current = k.second / 2;
            next = k.first / 2;
        } else {
            current = k.first / 2;
            next = k.second / 2;
        }
        return 5;
    }
    // 5. The next line.
    const int lines = int(lineStarts.GetSize()) - 1;
    if (!(nextLine + 1 < lines + 1) || nextLine < 0) return 0;
    const LineRange up = SegmentsOf(lineStarts, nextLine, segments);
    int taken = -1;
    // direction is still that of the finished line. After a walk to the left the next line is
    // entered at its left end, after a walk to the right at its right end, so the jump stays
    // short.
    if (!direction) {
        for (int s = up.first; s < up.end && taken < 0; ++s)
            if (segUse[s] != 4) taken = s;
    } else {
        for (int s = up.end - 1; s >= up.first && taken < 0; --s)
            if (segUse[s] < 4) taken = s;
    }
    if (taken < 0) return 0;
    next = taken;
    // Lines farther apart than a step have a gap in the fill between them, so the path must not
    // run on.
    if (std::fabs(crossings[2 * taken].y - crossings[L].y) > step + kEps) return 3;
    return IsPtNear(2 * taken, L) || IsPtNear(2 * taken + 1, R) ? 4 : 3;
}

// Sorts the crossings of each ring by their distance along it and stores the result in both
// directions: m_ringOrder lists the crossings in ring order, crossOrder gives a crossing its place
// there. Crossings 0, 1, 6, 7 at the distances 30, 10, 20, 40 make the list 1, 6, 0, 7, so
// crossing 6 has place 1.
int CGraveRingArray::SortRingIndex(CArray<CDPoint, CDPoint>& crossings, CArray<double, double>& lengths) {
    const INT_PTR total = crossings.GetSize();
    crossOrder.SetSize(total);
    // A crossing without a ring keeps place 0. That is harmless, as IsPtNear asks for the ring
    // first.
    for (INT_PTR c = 0; c < total; ++c)
        crossOrder[c] = 0;
    ringCrossCount.SetSize(0, 32);
    const int rings = rotCopy.GetRingNumbers();
    m_ringOrder.assign(size_t(rings), {});
    for (INT_PTR c = 0; c < total; ++c) {
        const int r = EndRing(int(c));
        if (r >= 0) m_ringOrder[size_t(r)].push_back(int(c));
    }
    std::vector<std::pair<double, int>> keyed;
    for (int r = 0; r < rings; ++r) {
        std::vector<int>& list = m_ringOrder[size_t(r)];
        keyed.clear();
        for (int c : list)
            keyed.emplace_back(GetDistToStart(lengths, r, int(crossFig[c]), crossings[c]), c);
        // By position along the ring; equal positions keep their crossing order.
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // Added for rings without crossings too, since the array is indexed by ring number.
        ringCrossCount.Add(DWORD(list.size()));
        for (size_t k = 0; k < keyed.size(); ++k) {
            crossOrder[keyed[k].second] = DWORD(k);
            list[k] = keyed[k].second;
        }
    }
    return 1;
}

// Tells whether two crossings follow each other on the same ring, so that the outline between them
// meets no other scan crossing. It reads the tables made by SortRingIndex.
int CGraveRingArray::IsPtNear(int a, int b) {
    const int ra = EndRing(a);
    if (ra < 0 || ra != EndRing(b)) return 0;
    if (a == b) return 1;
    if (a >= crossOrder.GetSize() || b >= crossOrder.GetSize() || ra >= ringCrossCount.GetSize()) return 0;
    // Widened to a signed type, because the difference of two unsigned places would wrap when b
    // comes later.
    const long long oa = crossOrder[a], ob = crossOrder[b];
    if (std::llabs(oa - ob) <= 1) return 1;
    const long long last = (long long)ringCrossCount[ra] - 1;
    // The ring is closed, so its first and last places are neighbours: with six crossings 0 and 5
    // are, 2 and 4 are not.
    return (oa == 0 && ob == last) || (ob == 0 && oa == last) ? 1 : 0;
}

// Lists the pairs of segment ends on the line sameLineRow that are neighbours on a ring. Each link
// stands for one piece of outline that can be drawn once. A link is filed under its smaller
// crossing in m_linksFrom, so IsNoUseSameLine need not search the whole list.
void CGraveRingArray::FillInitSameLineCnntInfo(CDWordArray& lineStarts) {
    sameLineLinks.SetSize(0, 256);
    m_linksFrom.clear();
    m_firstFreeLink = 0;
    // Stays -1 until the list is complete, so a half-filled index is never taken for a valid one.
    m_linksBuilt = -1;
    const int segments = int(std::min(crossRing.GetSize(), crossFig.GetSize()) / 2);
    const LineRange here = SegmentsOf(lineStarts, sameLineRow, segments);
    m_linksBase = 2 * here.first;
    m_linksFrom.resize(size_t(std::max(0, 2 * (here.end - here.first))));
    auto add = [&](int i, int j) {
        sameLineLinks.Add(tagSAMELINELINK{i, j, 0});
        m_linksFrom[size_t(i - m_linksBase)].push_back(int(sameLineLinks.GetSize() - 1));
    };
    // Without tables that fit these crossings, only links between the two ends of one segment are
    // looked for.
    const bool ordered =
        int(m_ringOrder.size()) == rotCopy.GetRingNumbers() && crossOrder.GetSize() >= 2 * here.end;
    // The ring neighbours of crossing c that are ends of later segments of the line.
    std::vector<std::pair<int, int>> later; // (segment, which pair)
    // Looks at the two ring neighbours of c instead of testing it against all ends of the line.
    // Only segments after s are kept, so a pair is found once, from its earlier segment.
    auto partners = [&](int c, int s, int base) {
        const int r = EndRing(c);
        if (r < 0 || !ordered) return;
        const std::vector<int>& list = m_ringOrder[size_t(r)];
        const int cnt = int(list.size());
        if (cnt == 0) return;
        const int o = int(crossOrder[c]);
        // Adding cnt before the subtraction keeps the index from going negative: place 0 of 4 has
        // the neighbours 3 and 1.
        const int cand[2] = {list[size_t((o + cnt - 1) % cnt)], list[size_t((o + 1) % cnt)]};
        for (int q : cand) {
            const int t = q / 2;
            if (t <= s || t >= here.end) continue;
            // base + 0 pairs with the left end, base + 1 with the right end.
            later.emplace_back(t, base + (q % 2));
        }
    };
    for (int s = here.first; s < here.end; ++s) {
        const int i = 2 * s;
        if (IsPtNear(i, i + 1)) {
            add(i, i + 1);
            const int r = EndRing(i);
            // A ring with just two crossings joins them both ways round, below and above the line,
            // so the link is entered twice. CnntPrevLine can use up one and CnntEndLine the other.
            if (r >= 0 && r < ringCrossCount.GetSize() && ringCrossCount[r] <= 2) add(i, i + 1);
        }
        later.clear();
        partners(i, s, 0);
        partners(i + 1, s, 2);
        // Sorting gives the links a fixed order and brings equal entries together. They arise on a
        // ring of two crossings, where both neighbours are the same one.
        std::sort(later.begin(), later.end());
        later.erase(std::unique(later.begin(), later.end()), later.end());
        for (const auto& [t, which] : later) {
            // Decodes the pair number: 0 is left to left, 1 left to right, 2 right to left and 3
            // right to right.
            const int a = which < 2 ? i : i + 1;
            const int b = which % 2 == 0 ? 2 * t : 2 * t + 1;
            if (IsPtNear(a, b)) add(a, b);
        }
    }
    m_linksBuilt = sameLineLinks.GetSize();
}

// Returns the index of an unused link between two crossings, in either order, or -1. Of a doubled
// link the second is found once the first is marked used.
int CGraveRingArray::IsNoUseSameLine(int a, int b) {
    const int lo = std::min(a, b), hi = std::max(a, b);
    const INT_PTR links = sameLineLinks.GetSize();
    if (m_linksBuilt == links) {
        if (lo < m_linksBase || lo - m_linksBase >= int(m_linksFrom.size())) return -1;
        for (int k : m_linksFrom[size_t(lo - m_linksBase)])
            if (sameLineLinks[k].second == hi && !sameLineLinks[k].used) return k;
        return -1;
    }
    // Plain search for a list that no longer has the size it was built with, where the index
    // cannot be relied on.
    for (INT_PTR k = 0; k < links; ++k) {
        const tagSAMELINELINK& l = sameLineLinks[k];
        if (!l.used && ((l.first == a && l.second == b) || (l.first == b && l.second == a))) return int(k);
    }
    return -1;
}

void CGraveRingArray::CnntPrevLine(CDWordArray& prevDone, CDWordArray& segUse,
                                   CArray<CDPoint, CDPoint>& points, CWordArray& pens, INT_PTR& pendingStart,
                                   CArray<CDPoint, CDPoint>& crossings, int k, int line,
                                   CDWordArray& lineStarts, CArray<double, double>& lengths,
                                   CArray<double, double>& ringLengths, int) {
    const int segments = int(std::min<INT_PTR>(crossings.GetSize() / 2, segUse.GetSize()));
    if (k < 0 || k >= segments || k >= prevDone.GetSize()) return;
    // On a later visit only the use count goes up, so the join is not drawn twice and the walk
    // still makes progress.
    if (prevDone[k] == 1) {
        segUse[k] += 1;
        return;
    }
    const CDPoint Lk = crossings[2 * k], Rk = crossings[2 * k + 1], Mk = Mid(Lk, Rk);
    auto pen = [&] { return points.GetSize() > 0 ? points[points.GetSize() - 1] : Mk; };
    auto close = [&] { CloseConnected(pens, points, pendingStart); };
    double len = 0;
    int H = -1, I = -1;
    if (line > 0) {
        const LineRange below = SegmentsOf(lineStarts, line - 1, segments);
        for (int s = below.first; s < below.end && H < 0; ++s)
            if (IsPtNear(2 * s, 2 * k)) H = s;
        for (int s = below.first; s < below.end && I < 0; ++s)
            if (IsPtNear(2 * s + 1, 2 * k + 1)) I = s;
    }
    if (H < 0 && I < 0) {
        // A segment that starts a piece of the fill: drawn with its cap when it has one.
        const int link = IsNoUseSameLine(2 * k, 2 * k + 1);
        if (link < 0) {
            segUse[k] += 1;
            return;
        }
        sameLineLinks[link].used = 1;
        prevDone[k] = 1;
        const int ring = EndRing(2 * k);
        // On a ring with fewer than three crossings kind 1 takes only the part below the line,
        // which leaves the upper part for CnntEndLine.
        const int kind = ring >= 0 && ring < ringCrossCount.GetSize() && ringCrossCount[ring] < 3 ? 1 : 3;
        CArray<CDPoint, CDPoint> cap;
        cap.SetSize(0, 1024);
        // A trial into a separate array, to learn the length. A cap longer than ten steps, say
        // more than 2 at a step of 0.2, also gets a run of its own before it is drawn as part of
        // the path.
        if (Outline(len, cap, 2 * k, 2 * k + 1, kind, crossings, lengths, ringLengths) &&
            len > 10 * fillStep) {
            close();
            points.Append(cap);
            close();
        }
        points.Add(Mk);
        if (!Outline(len, points, 2 * k, 2 * k + 1, kind, crossings, lengths, ringLengths)) {
            // Nothing was drawn, so the centre added just before is taken off again.
            points.SetSize(points.GetSize() - 1);
        } else {
            segUse[k] += 1;
            points.Add(Mk);
        }
        // Together with the count above, k ends up with 2 uses when its cap was drawn and with 1
        // when it was not.
        segUse[k] += 1;
        return;
    }
    prevDone[k] = 1;
    if (H == I) {
        const int p = H;
        const CDPoint Lp = crossings[2 * p], Rp = crossings[2 * p + 1], Mp = Mid(Lp, Rp);
        // The change of line is made in the middle of the x span that both segments share: 0 to 10
        // below and 4 to 12 above give 4 to 10, so x is 7. Without a shared span the path goes
        // from centre to centre.
        const double lo = std::max(Lp.x, Lk.x), hi = std::min(Rp.x, Rk.x);
        double xk = (lo + hi) / 2, xp = xk;
        if (lo + kEps >= hi) {
            xk = Mk.x;
            xp = Mp.x;
        }
        // A pen too far away gets no line to p; the run is closed and the next one starts directly
        // on k.
        if (PenNear(pen(), xp, fillStep, crossings, p))
            points.Add(CDPoint(xp, Lp.y));
        else
            close();
        points.Add(CDPoint(xk, Lk.y));
        points.Add(Lk);
        // The left side is taken downwards and the right side upwards, so the path goes round the
        // strip and comes back to where it entered k.
        Outline(len, points, 2 * k, 2 * p, 3, crossings, lengths, ringLengths);
        Outline(len, points, 2 * p + 1, 2 * k + 1, 3, crossings, lengths, ringLengths);
        points.Add(CDPoint(xk, Lk.y));
        // Both segments count as fully served, so the search on their line passes them over.
        segUse[p] += 2;
        segUse[k] += 2;
        return;
    }
    // The sides belong to different segments, or one of them has no partner below, so there is no
    // closed strip to go round.
    close();
    if (H >= 0) {
        const CDPoint MH = Mid(crossings[2 * H], crossings[2 * H + 1]);
        if (!PenNear(pen(), MH.x, fillStep, crossings, H)) close();
        points.Add(MH);
        Outline(len, points, 2 * H, 2 * k, 3, crossings, lengths, ringLengths);
        points.Add(Mk);
        segUse[k] += 1;
        segUse[H] += 1;
    }
    if (I >= 0) {
        const CDPoint MI = Mid(crossings[2 * I], crossings[2 * I + 1]);
        if (H < 0) {
            if (!PenNear(pen(), MI.x, fillStep, crossings, I)) close();
            points.Add(MI);
            Outline(len, points, 2 * I + 1, 2 * k + 1, 3, crossings, lengths, ringLengths);
            points.Add(Mk);
        } else {
            Outline(len, points, 2 * k + 1, 2 * I + 1, 3, crossings, lengths, ringLengths);
            points.Add(MI);
            close();
        }
        segUse[k] += 1;
        segUse[I] += 1;
    }
}

// Draws the outline that closes over segment k, when the link between its own two ends is still
// free. It has to run after CnntPrevLine, which has the first claim on that link for the cap
// below.
void CGraveRingArray::CnntEndLine(CDWordArray& segUse, CArray<CDPoint, CDPoint>& points, CWordArray& pens,
                                  INT_PTR& pendingStart, CArray<CDPoint, CDPoint>& crossings, int k, int,
                                  CDWordArray&, CArray<double, double>& lengths,
                                  CArray<double, double>& ringLengths, int) {
    const int segments = int(std::min<INT_PTR>(crossings.GetSize() / 2, segUse.GetSize()));
    if (k < 0 || k >= segments) return;
    const int link = IsNoUseSameLine(2 * k, 2 * k + 1);
    if (link < 0) return;
    // Marked before drawing, so a cap that turns out not to fit is not tried again.
    sameLineLinks[link].used = 1;
    const CDPoint Mk = Mid(crossings[2 * k], crossings[2 * k + 1]);
    const CDPoint pen = points.GetSize() > 0 ? points[points.GetSize() - 1] : Mk;
    if (!PenNear(pen, Mk.x, fillStep, crossings, k)) CloseConnected(pens, points, pendingStart);
    points.Add(Mk);
    double len = 0;
    if (!Outline(len, points, 2 * k, 2 * k + 1, 2, crossings, lengths, ringLengths)) {
        // Without a piece above the line the centre just added would be a stray point, so it is
        // removed and the use count stays as it was.
        points.SetSize(points.GetSize() - 1);
        return;
    }
    segUse[k] += 2;
    points.Add(Mk);
    // length was set by the drawing above. A long cap is drawn a second time as a run of its own,
    // between two closed runs.
    if (len > 10 * fillStep) {
        CloseConnected(pens, points, pendingStart);
        Outline(len, points, 2 * k, 2 * k + 1, 2, crossings, lengths, ringLengths);
        CloseConnected(pens, points, pendingStart);
    }
}

// Takes the path from segment s to segment t of the same line along a free link and raises the use
// count of both. The result is 1 in every case, so it does not tell whether something was drawn.
int CGraveRingArray::MoveTo(CDWordArray& segUse, int s, int t, CArray<CDPoint, CDPoint>& points,
                            INT_PTR& pendingStart, CWordArray& pens, CArray<CDPoint, CDPoint>& crossings,
                            CArray<double, double>& lengths, CArray<double, double>& ringLengths) {
    const int segments = int(std::min<INT_PTR>(crossings.GetSize() / 2, segUse.GetSize()));
    if (s < 0 || t < 0 || s >= segments || t >= segments) return 1;
    const int Ls = 2 * s, Rs = 2 * s + 1, Lt = 2 * t, Rt = 2 * t + 1;
    const CDPoint Ms = Mid(crossings[Ls], crossings[Rs]), Mt = Mid(crossings[Lt], crossings[Rt]);
    auto close = [&] { CloseConnected(pens, points, pendingStart); };
    double len = 0;
    // Picks the end of s that faces t, so the ring is the outline standing between the two
    // segments.
    const int ring = EndRing(s < t ? Rs : Ls);
    const bool island = ring >= 0 && ring < ringCrossCount.GetSize() && ringCrossCount[ring] <= 2;
    if (island) {
        // A small island met by this line only: drawn whole, out and back along half segments.
        auto draw = [&](int link, int from, int to) {
            // The path runs from the island to the centre of s and back, round its lower and then
            // its upper side, and after a new run does the same half segment on the side of t.
            sameLineLinks[link].used = 1;
            close();
            points.Add(crossings[from]);
            points.Add(Ms);
            points.Add(crossings[from]);
            Outline(len, points, from, to, 1, crossings, lengths, ringLengths);
            Outline(len, points, to, from, 2, crossings, lengths, ringLengths);
            close();
            points.Add(Mt);
            points.Add(crossings[to]);
            points.Add(Mt);
        };
        int link = IsNoUseSameLine(Rs, Lt);
        segUse[s] += 2;
        segUse[t] += 2;
        if (link >= 0) {
            draw(link, Rs, Lt);
            return 1;
        }
        link = IsNoUseSameLine(Ls, Rt);
        // Reached when the first pairing has no link. The counts then rise by 4 in all, whether or
        // not the second pairing has one.
        segUse[s] += 2;
        segUse[t] += 2;
        if (link >= 0) draw(link, Ls, Rt);
        return 1;
    }
    segUse[s] += 1;
    segUse[t] += 1;
    const CDPoint pen = points.GetSize() > 0 ? points[points.GetSize() - 1] : CDPoint(0, 0);
    // Tries the ends that face each other when t lies to the right of s, then those for t on the
    // left. The first free link is followed and ends the move.
    for (const auto& [from, to] : {std::pair{Rs, Lt}, std::pair{Ls, Rt}}) {
        const int link = IsNoUseSameLine(from, to);
        if (link < 0) continue;
        sameLineLinks[link].used = 1;
        if (!PenNear(pen, Ms.x, fillStep, crossings, s)) close();
        points.Add(Ms);
        Outline(len, points, from, to, 3, crossings, lengths, ringLengths);
        points.Add(Mt);
        return 1;
    }
    // Links between two left or two right ends are used up without drawing, so that they are not
    // offered again; the caller adds the centre of t itself.
    for (const auto& [from, to] : {std::pair{Ls, Lt}, std::pair{Rs, Rt}}) {
        const int link = IsNoUseSameLine(from, to);
        if (link < 0) continue;
        sameLineLinks[link].used = 1;
        return 1;
    }
    return 1;
}

// Tells whether the first crossing of the ring on this line, from the left, is the left end of a
// segment, that is, whether the fill begins there. A right end first, or no crossing at all, gives
// 0.
int CGraveRingArray::IsRingOut(int ring, int line, CDWordArray& lineStarts) {
    const int segments = int(crossRing.GetSize() / 2);
    const LineRange here = SegmentsOf(lineStarts, line, segments);
    for (int s = here.first; s < here.end; ++s) {
        if (EndRing(2 * s) == ring) return 1;
        if (EndRing(2 * s + 1) == ring) return 0;
    }
    return 0;
}

// Looks on the line for a segment whose opposite end lies on the same ring. With a direction it
// takes the nearest later one whose right end shares the ring of this left end, and found stays
// untouched on failure. Without one it looks from the start of the line up to the segment itself,
// and found becomes -1 on failure.
int CGraveRingArray::GetNearEndLine(int segment, int line, int& found, CDWordArray& lineStarts,
                                    int direction) {
    const int segments = int(crossRing.GetSize() / 2);
    const LineRange here = SegmentsOf(lineStarts, line, segments);
    if (segment < 0 || segment >= segments) return 0;
    if (direction) {
        const int ring = EndRing(2 * segment);
        for (int s = std::max(segment + 1, here.first); s < here.end; ++s)
            if (ring >= 0 && EndRing(2 * s + 1) == ring) {
                found = s;
                return 1;
            }
        return 0;
    }
    found = -1;
    const int ring = EndRing(2 * segment + 1);
    // Runs on after a hit, so the match closest to the segment wins.
    for (int s = here.first; s <= std::min(segment, here.end - 1); ++s)
        if (ring >= 0 && EndRing(2 * s) == ring) found = s;
    return found >= 0 ? 1 : 0;
}

int CGraveRingArray::GetSameRingNearEndLine(CArray<CDPoint, CDPoint>& crossings, int segment, int line,
                                            int& found, CDWordArray& lineStarts, int, CArray<double, double>&,
                                            double*, int direction) {
    const int segments = int(crossings.GetSize() / 2);
    const LineRange here = SegmentsOf(lineStarts, line, segments);
    // The segment itself is the answer until a neighbour turns up, so found holds it even when the
    // result is 0.
    found = segment;
    if (segment < 0 || segment >= segments) return 0;
    if (direction) {
        for (int s = std::max(segment, here.first); s < here.end; ++s)
            if (IsPtNear(2 * s + 1, 2 * segment)) {
                found = s;
                return 1;
            }
        return 0;
    }
    for (int s = std::max(segment, here.first); s < here.end - 1; ++s)
        if (IsPtNear(2 * s, 2 * segment + 1)) {
            found = s;
            return 1;
        }
    return 0;
}

// Gives the shorter way along the ring between two points and returns 1 when it runs forward from
// p1 to p2. On a ring of length 100 with p1 at 90 and p2 at 5 the direct difference is 85, the way
// over the ring's start 15, so dist is 15 and the result 1.
int CGraveRingArray::GetNearPtDist(double& dist, int ring, int figure1, int figure2, CDPoint& p1, CDPoint& p2,
                                   CArray<double, double>& lengths, CArray<double, double>& ringLengths) {
    dist = 0;
    if (ring < 0 || ring >= ringLengths.GetSize()) return 0;
    const double pa = GetDistToStart(lengths, ring, figure1, p1);
    const double pb = GetDistToStart(lengths, ring, figure2, p2);
    const double len = ringLengths[ring];
    const double d = std::fabs(pa - pb);
    // Equal ways fall through to the direct one below.
    if (std::fabs(len - d) < d) {
        dist = std::fabs(len - d);
        return pa > pb ? 1 : 0;
    }
    dist = d;
    return pa < pb ? 1 : 0;
}

// Joins two crossings by the outline and counts a use for the segment of each; when both are ends
// of one segment, that segment gets 2.
int CGraveRingArray::CnntPt(CDWordArray& segUse, int a, int b, CArray<CDPoint, CDPoint>& points,
                            CArray<CDPoint, CDPoint>& crossings, CArray<double, double>& lengths,
                            CArray<double, double>& ringLengths) {
    if (a >= 0 && a / 2 < segUse.GetSize()) segUse[a / 2] += 1;
    if (b >= 0 && b / 2 < segUse.GetSize()) segUse[b / 2] += 1;
    double len = 0;
    Outline(len, points, a, b, 3, crossings, lengths, ringLengths);
    return 1;
}
