// Scan-line fills of 3D outlines: a height index of the lines, an active list per scan line,
// crossings with interpolated depth, and runs joining the segments of neighbouring lines where
// their grooves touch.
//
// Heights are found by a linear walk (the index of a key-point fill is small); the active list
// stays sorted by binary insertion. A scan visits each line once when it enters the active list.
#include "ringcore/engrave/fill3d.h"

#include <algorithm>
#include <cmath>

#include "geombase/constants.h"
#include "geombase/dpoint.h"
#include "ringcore/engrave/runjoin.h"
#include "ringcore/engrave/sortedinsert.h"

namespace {

constexpr double kEps = 0.00001;
// The largest count a 16-bit pen word can hold.
constexpr INT_PTR kMaxRun = 65535;
constexpr INT_PTR kRunPiece = 32000;
// More scan lines than any output could hold: such a spacing is refused like one of 0.
constexpr double kMaxScanLines = 1e9;

// Divides by the line's height, which is at least kEps because InsertLine drops flatter lines.
double GetLine3DX(tagLINE3DINDEX& line, double y) {
    return line.lower.x + (y - line.lower.y) * (line.upper.x - line.lower.x) / (line.upper.y - line.lower.y);
}

bool Finite(const C3DDPoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

C3DDPoint Turned(const C3DDPoint& p, double angle) {
    const CDPoint q = CDPoint(p.x, p.y).GetRotate(angle);
    return C3DDPoint(q.x, q.y, p.z);
}

// Closes the run that began at start: one pen word, or past 65535 points runs of 32000, each
// later one beginning with a copy of the last point of the one before.
void CloseRun(CArray<C3DDPoint, C3DDPoint>& points, CWordArray& pens, INT_PTR start) {
    // With 70000 points the pen words are 32000, 32000 and 6002: the two joints are stored twice,
    // so 70002 points are written.
    const INT_PTR n = points.GetSize() - start;
    if (n <= 0) return;
    if (n <= kMaxRun) {
        pens.Add(WORD(n));
        return;
    }
    // The run is copied out before points is cut back to start, because the pieces with their
    // repeated joints take more room than the run did.
    std::vector<C3DDPoint> run(static_cast<size_t>(n));
    for (INT_PTR k = 0; k < n; ++k)
        run[size_t(k)] = points[start + k];
    points.SetSize(start);
    size_t from = 0;
    for (;;) {
        const size_t left = run.size() - from;
        const size_t take = std::min<size_t>(left, size_t(kRunPiece));
        for (size_t k = 0; k < take; ++k)
            points.Add(run[from + k]);
        pens.Add(WORD(take));
        if (take == left) break;
        // The next run starts again at the joint.
        from += take - 1;
    }
}

} // namespace

C3DFillArray::C3DFillArray() {
    SetFillStyle(0, 0.5);
    SetInitBufferSize();
}

C3DFillArray::C3DFillArray(int style, double ratio) {
    SetFillStyle(style, ratio);
    SetInitBufferSize();
}

C3DFillArray::~C3DFillArray() = default;

// Must be called before lines are added: they are turned by the angle on entry, and GetFillPath
// turns its output back by the angle set at that time. The scan itself always runs along x; styles
// other than 1 to 3 need no turning.
void C3DFillArray::SetFillStyle(int style, double ratio) {
    m_fillStyle = style;
    m_ratio = ratio;
    switch (style) {
    case 1:
        m_fillAngle = GEOM_HALF_PI;
        break;
    case 2:
        m_fillAngle = 0.7853981625;
        break;
    case 3:
        m_fillAngle = 2.3561944875;
        break;
    default:
        m_fillAngle = 0;
        break;
    }
}

void C3DFillArray::SetMinKnifeWidth(double width) {
    m_knifeWidth = width;
}

void C3DFillArray::SetInitBufferSize() {
    m_heights.clear();
    m_lines.clear();
    m_heightCapacity = 128;
    m_lineCapacity = 64;
    m_heights.reserve(size_t(m_heightCapacity));
    m_lines.reserve(size_t(m_lineCapacity));
    m_work1 = m_work2 = 0;
}

// Swapping with empty vectors gives the memory back, which clear alone would not do. Adding lines
// afterwards still works, since the insert methods raise the capacity from 0.
void C3DFillArray::RemoveAll() {
    std::vector<tagHEIGHTINDEX>().swap(m_heights);
    std::vector<tagLINE3DINDEX>().swap(m_lines);
    m_heightCapacity = m_lineCapacity = 0;
    m_work1 = m_work2 = 0;
}

void C3DFillArray::ExpandHeightIndex(int n) {
    m_heightCapacity += n;
    m_heights.reserve(size_t(std::max(m_heightCapacity, 0)));
}

void C3DFillArray::ExpandLineIndex(int n) {
    m_lineCapacity += n;
    m_lines.reserve(size_t(std::max(m_lineCapacity, 0)));
}

void C3DFillArray::Add3DLine(C3DDPoint& a, C3DDPoint& b) {
    InsertLine(a, b);
}

void C3DFillArray::InsertLine(C3DDPoint a, C3DDPoint b) {
    // A NaN or infinite coordinate would break the ordering of the heights and the scan that steps
    // through them, so such a line is dropped.
    if (!Finite(a) || !Finite(b)) return;
    if (std::fabs(m_fillAngle) > kEps) {
        a = Turned(a, m_fillAngle);
        b = Turned(b, m_fillAngle);
    }
    // Tested after the turn, since what counts is being parallel to the scan lines. Such a line
    // has no single crossing with a scan line and would bring a division by almost zero into the
    // interpolation.
    if (std::fabs(a.y - b.y) < kEps) return;
    tagLINE3DINDEX record{};
    record.lower = a.y >= b.y ? b : a;
    record.upper = a.y >= b.y ? a : b;
    record.startPara = 0;
    record.endPara = 1;
    record.next = -1;
    // The upper end gets a height entry as well, although this line is listed only under its lower
    // one. GetFillPath takes the last entry as the top of the outline when it checks the number of
    // scan lines.
    InsertNewHeight(record.upper.y);
    const int h = InsertNewHeight(record.lower.y);
    InsertNewLine(h, record);
}

// Returns the entry within kEps of y or inserts one in ascending order. Inserting 0.5 into 0, 1
// gives position 1 and moves the entry for 1 to position 2, so positions returned earlier may no
// longer hold.
int C3DFillArray::InsertNewHeight(double y) {
    size_t pos = 0;
    for (; pos < m_heights.size(); ++pos) {
        if (std::fabs(m_heights[pos].height - y) < kEps) return int(pos);
        if (m_heights[pos].height > y) break;
    }
    if (int(m_heights.size()) >= m_heightCapacity - 4) ExpandHeightIndex(32);
    m_heights.insert(m_heights.begin() + std::ptrdiff_t(pos), tagHEIGHTINDEX{y, y, -1});
    return int(pos);
}

// The line becomes the head of its height's chain. Chains are linked by index and not by pointer,
// so they survive a reallocation of m_lines.
void C3DFillArray::InsertNewLine(int height, tagLINE3DINDEX& record) {
    if (int(m_lines.size()) > m_lineCapacity - 4) ExpandLineIndex(32);
    record.next = m_heights[size_t(height)].firstRecord;
    m_heights[size_t(height)].firstRecord = int(m_lines.size());
    m_lines.push_back(record);
}

// Compares x in the middle of the shared y range, because lines that meet in a vertex have equal x
// there. For (0,0)-(0,2) and (0,0)-(4,4) that is y = 1, with x 0 against 1, so the first goes
// left. Lines closer than kEps count as already in order.
int C3DFillArray::CompareLine3DIndex(tagLINE3DINDEX a, tagLINE3DINDEX b) {
    const double lo = std::max(a.lower.y, b.lower.y);
    const double hi = std::min(a.upper.y, b.upper.y);
    const double m = (lo + hi) / 2;
    const double xa = GetLine3DX(a, m), xb = GetLine3DX(b, m);
    if (std::fabs(xa - xb) < kEps || xa < xb) return -1;
    return 1;
}

void C3DFillArray::InsertLine3DIndex(CArray<tagLINE3DINDEX, tagLINE3DINDEX>& active, tagLINE3DINDEX record) {
    sortedinsert::InsertOrdered(
        active, record, [this](tagLINE3DINDEX a, tagLINE3DINDEX b) { return CompareLine3DIndex(a, b); });
}

// Brings the active list to scan line y and returns the first height not yet entered, to be passed
// in again for the next line. Finished lines go out first, and closing the gaps in place keeps the
// others sorted.
int C3DFillArray::InsertNewLine3D(CArray<tagLINE3DINDEX, tagLINE3DINDEX>& active, int h, double y) {
    INT_PTR kept = 0;
    const INT_PTR n = active.GetSize();
    for (INT_PTR k = 0; k < n; ++k)
        if (!(active[k].upper.y < y + kEps)) {
            if (kept != k) active[kept] = active[k];
            ++kept;
        }
    if (kept != n) active.SetSize(kept);
    const int count = GetHeightCount();
    if (h >= count) return h + 1;
    int q = std::max(h, 0);
    // One step may pass several heights, so all up to y are entered. A line lying wholly between
    // two scan lines, such as 0.1 to 0.4 when y goes from 0 to 0.5, fails the test on its upper
    // end and is never active.
    for (; q < count && m_heights[size_t(q)].height < y + kEps; ++q)
        for (int r = m_heights[size_t(q)].firstRecord; r >= 0; r = m_lines[size_t(r)].next)
            if (y < m_lines[size_t(r)].upper.y) InsertLine3DIndex(active, m_lines[size_t(r)]);
    return q;
}

// From (0, 0, 0) to (4, 2, 1) at y = 1, t is 0.5 and the crossing is (2, 1, 0.5).
C3DDPoint C3DFillArray::GetLine3DIntersect(tagLINE3DINDEX& line, double y) {
    const double t = (y - line.lower.y) / (line.upper.y - line.lower.y);
    return C3DDPoint(line.lower.x + t * (line.upper.x - line.lower.x), y,
                     line.lower.z + t * (line.upper.z - line.lower.z));
}

int C3DFillArray::Get3DFillLines(CArray<tagLINE3DINDEX, tagLINE3DINDEX>& active,
                                 CArray<C3DDPoint, C3DDPoint>& points, double y, double width,
                                 double& depth) {
    CArray<C3DDPoint, C3DDPoint> cross;
    cross.SetSize(0, 32);
    for (INT_PTR k = 0; k < active.GetSize(); ++k) {
        tagLINE3DINDEX& r = active[k];
        // A line counts at its lower end but not at its upper one. Where one line ends and the
        // next begins the scan thus gets one crossing and not two, which keeps the pairing below
        // right.
        if (!(r.lower.y <= y + kEps && y + kEps <= r.upper.y)) continue;
        cross.Add(std::fabs(r.lower.y - y) < kEps ? r.lower : GetLine3DIntersect(r, y));
    }
    const INT_PTR n = cross.GetSize();
    if (n == 0) return 0;
    double zMin = cross[0].z, zMax = cross[0].z;
    for (INT_PTR k = 1; k < n; ++k) {
        zMin = std::min(zMin, cross[k].z);
        zMax = std::max(zMax, cross[k].z);
    }
    // The crossings run from left to right, so 0-1, 2-3 and so on span the inside of the outline.
    // Only spans wider than twice the width are kept: at width 0.5, those longer than 1.
    for (INT_PTR k = 0; k + 1 < n; k += 2)
        if (std::fabs(cross[k].x - cross[k + 1].x) > 2 * width) {
            points.Add(cross[k]);
            points.Add(cross[k + 1]);
        }
    depth = zMin;
    if (zMin < kEps) depth = (zMin + zMax) / 2;
    if (depth > width) depth = width;
    return depth >= kEps ? 1 : 0;
}

void C3DFillArray::GetFillPath(CArray<C3DDPoint, C3DDPoint>& points, CWordArray& pens) {
    if (m_heights.empty()) return;
    const double step = m_knifeWidth * m_ratio;
    // Written as negated comparisons so that a NaN width or ratio is turned away too; a step of 0
    // would keep the loop below from ever ending.
    if (!(step > 1e-6) || !(m_knifeWidth > 0)) return;
    if ((m_heights.back().height - m_heights.front().height) / step > kMaxScanLines) return;

    CArray<tagLINE3DINDEX, tagLINE3DINDEX> active;
    active.SetSize(0, 8);
    CArray<C3DDPoint, C3DDPoint> crossings;
    crossings.SetSize(0, 1024);
    CDWordArray lineStarts;
    lineStarts.SetSize(0, 32);
    double y = m_heights.front().height;
    int h = 0;
    const int count = GetHeightCount();
    do {
        h = InsertNewLine3D(active, h, y);
        if (active.GetSize() > 0) {
            const DWORD before = DWORD(crossings.GetSize());
            double depth = 0;
            Get3DFillLines(active, crossings, y, m_knifeWidth, depth);
            // A scan line without active lines gets no entry, so neighbouring entries can lie more
            // than one step apart in y. An active line whose spans were all too narrow gets an
            // empty range.
            lineStarts.Add(before);
        }
        y += step;
    } while (active.GetSize() > 0 || h < count);
    // The closing entry gives the last line an end, as line i reaches from entry i to entry i + 1.
    lineStarts.Add(DWORD(crossings.GetSize()));

    // Only the points added from here on are turned back; those the caller already had are not in
    // the turned frame.
    const INT_PTR base = points.GetSize();
    SortOutputLines(points, pens, crossings, lineStarts, step, 0);
    if (std::fabs(m_fillAngle) > kEps)
        for (INT_PTR k = base; k < points.GetSize(); ++k)
            points[k] = Turned(points[k], -m_fillAngle);
}

// Chains segments into runs: from a starting segment it walks the neighbouring lines, adding the
// segment NearestJoin picks on each, and when the walk ends it starts again from the first unused
// segment. The used flags make sure that each segment is taken once.
void C3DFillArray::SortOutputLines(CArray<C3DDPoint, C3DDPoint>& points, CWordArray& pens,
                                   CArray<C3DDPoint, C3DDPoint>& crossings, CDWordArray& lineStarts,
                                   double joinGap, int) {
    const INT_PTR total = crossings.GetSize();
    const int lines = int(lineStarts.GetSize()) - 1;
    if (total <= 2 || lines <= 0) return;
    const int segments = int(total / 2);
    std::vector<char> used(size_t(segments), 0);
    auto lineFirst = [&](int i) { return std::min(segments, int(lineStarts[i] / 2)); };
    auto lineEnd = [&](int i) { return std::min(segments, int(lineStarts[i + 1] / 2)); };
    // The line holding segment s: the last line whose first segment is not after it.
    auto lineOf = [&](int s) {
        int lo = 0, hi = lines - 1;
        while (lo < hi) {
            const int mid = (lo + hi + 1) / 2;
            if (int(lineStarts[mid] / 2) <= s)
                lo = mid;
            else
                hi = mid - 1;
        }
        return lo;
    };

    C3DDPoint p = crossings[0], q = crossings[1];
    used[0] = 1;
    INT_PTR runStart = points.GetSize();
    int k = 0;
    if (p.x + kEps < q.x) {
        points.Add(p);
        points.Add(q);
        k = 2;
    }
    // right tells that the run now stands at the right end of its last segment, so the next one is
    // added from q to p. It flips with each join, which gives the back-and-forth path.
    int right = 1, forward = 1, i = 1;
    int search = 0;
    for (;;) {
        int kept = -1;
        // Lines join only while their grooves touch.
        if (i >= 0 && i < lines)
            kept =
                runjoin::NearestJoin(crossings, used, lineFirst(i), lineEnd(i), p, q, right, joinGap, kEps,
                                     [&](const C3DDPoint& a) {
                                         return std::fabs(a.y - p.y) > std::fabs(p.z) + std::fabs(a.z) + kEps;
                                     });
        if (kept >= 0) {
            p = crossings[2 * kept];
            q = crossings[2 * kept + 1];
            used[size_t(kept)] = 1;
            if (right) {
                points.Add(q);
                points.Add(p);
            } else {
                points.Add(p);
                points.Add(q);
            }
            k += 2;
            right = !right;
        }
        if (!runjoin::NextLine(kept >= 0, forward, i, lines)) continue;

        if (k > 0) CloseRun(points, pens, runStart);
        k = 0;
        bool started = false;
        while (!started) {
            // search never moves back, because a used flag is never cleared; finding all the
            // starts takes one pass over the segments.
            while (search < segments && used[size_t(search)])
                ++search;
            if (search >= segments) return;
            const int s = search;
            // Marked before the length test below, so that a segment too short to draw is passed
            // over for good.
            used[size_t(s)] = 1;
            p = crossings[2 * s];
            q = crossings[2 * s + 1];
            if (!(p.x + kEps < q.x)) continue;
            runStart = points.GetSize();
            points.Add(p);
            points.Add(q);
            right = 1;
            forward = 1;
            const int line = lineOf(s);
            i = line + 1;
            // After the last line there is nothing to join, so the segment is closed at once as a
            // run of two points and the search goes on.
            if (line >= lines - 1) {
                pens.Add(2);
                continue;
            }
            k = 2;
            started = true;
        }
    }
}

void GetKeyPoint3DFillPath(CArray<C3DDPoint, C3DDPoint>& points, CWordArray& pens,
                           CArray<tagKEYGRAVEPOINT, tagKEYGRAVEPOINT>& keyPoints, CWordArray& ringCounts,
                           int style, double ratio, double width) {
    C3DFillArray fill;
    // The style has to be set before the first Add3DLine, which already turns the line by its
    // angle.
    fill.SetFillStyle(style, ratio);
    fill.SetMinKnifeWidth(width);
    const INT_PTR total = keyPoints.GetSize();
    INT_PTR at = 0;
    for (INT_PTR r = 0; r < ringCounts.GetSize() && at < total; ++r) {
        // A ring count beyond the remaining keys is cut to what is there. Rings of fewer than two
        // keys add no lines, but at still moves past them, so later rings stay aligned.
        const INT_PTR n = std::min<INT_PTR>(ringCounts[r], total - at);
        if (n >= 2) {
            for (INT_PTR k = 1; k < n; ++k)
                fill.Add3DLine(keyPoints[at + k - 1].keyPoint, keyPoints[at + k].keyPoint);
            // Closes the ring from its last key to its first: three keys give three lines. The
            // pairing of crossings relies on closed rings.
            fill.Add3DLine(keyPoints[at + n - 1].keyPoint, keyPoints[at].keyPoint);
        }
        at += n;
    }
    fill.GetFillPath(points, pens);
}
