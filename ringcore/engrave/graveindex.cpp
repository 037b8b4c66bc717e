// The engraving ring set: settings, input in the scan frame, the height index and the active
// list of a scan.
#include <algorithm>
#include <cmath>

#include "geombase/bezier.h"
#include "geombase/bezierbezier.h"
#include "geombase/polynomial.h"
#include "ringcore/engrave/graveringarray.h"
#include "ringcore/engrave/sortedinsert.h"

namespace {

constexpr double kEps = 0.00001;
constexpr int kReserve = 10240;
constexpr int kMaxRingFigures = 65535;

bool Finite(const CDPoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

} // namespace

CGraveRingArray::CGraveRingArray() : CGraveRingArray(0) {}

CGraveRingArray::CGraveRingArray(int style) {
    SetGraveStyle(style);
    SetInitBufferSize();
    crossRing.SetSize(0, 1024);
    crossFig.SetSize(0, 1024);
}

CGraveRingArray::~CGraveRingArray() = default;

// In radians, style 1 is 90 degrees, 2 is 45, 3 is 135 and any other 0. The angle is applied as
// figures are stored and undone when fills are written, so set it before input and keep it until
// output.
void CGraveRingArray::SetGraveStyle(int style) {
    m_graveStyle = style;
    switch (style) {
    case 1:
        m_fillAngle = 1.570796325;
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

double CGraveRingArray::SetGraveAngle(double degrees) {
    m_fillAngle = degrees * 3.14159265 / 180;
    return m_fillAngle;
}

void CGraveRingArray::SetMinMax(double lower, double upper) {
    m_lower = lower;
    m_upper = upper;
    m_limitsOn = 1;
}

void CGraveRingArray::SetDrawEdgeStyle(int style) {
    m_drawEdgeStyle = style;
}

// Empties the height index but not the stored figures; on a filled set the rings would remain
// while scans find nothing.
void CGraveRingArray::SetInitBufferSize() {
    m_heights.clear();
    m_heightLookup.clear();
    m_order.clear();
    m_orderValid = true;
    m_records.clear();
    m_pieces.clear();
    m_heights.reserve(kReserve);
    m_records.reserve(kReserve);
}

void CGraveRingArray::ExpandHeightIndex(int n) {
    if (n > 0) m_heights.reserve(m_heights.capacity() + size_t(n));
}

void CGraveRingArray::ExpandFigureIndex(int n) {
    if (n > 0) m_records.reserve(m_records.capacity() + size_t(n));
}

CDPoint CGraveRingArray::Turn(const CDPoint& p) const {
    if (std::fabs(m_fillAngle) <= kEps) return p;
    return p.GetRotate(m_fillAngle);
}

// top is the smaller y here. A box that overlaps or touches the band passes: with limits 10 and
// 20, a box from 18 to 25 is in and one from 21 to 25 is out.
bool CGraveRingArray::InBand(double top, double bottom) const {
    if (!m_limitsOn) return true;
    return !(top > m_upper || bottom < m_lower);
}

void CGraveRingArray::RemoveAll() {
    CRingArray::RemoveAll();
    rotCopy.RemoveAll();
    // The index is freed; it grows again from empty.
    std::vector<tagHEIGHTINDEX>().swap(m_heights);
    std::vector<tagFIGUREINDEX>().swap(m_records);
    std::vector<Piece>().swap(m_pieces);
    m_heightLookup.clear();
    m_order.clear();
    m_orderValid = true;
    m_topHeight = 0;
    m_topKnown = 0;
}

int CGraveRingArray::Add(const CRingArray& rings) {
    CFigureArray ring;
    const int n = rings.GetRingNumbers();
    for (int i = 0; i < n; ++i) {
        if (rings.GetNoPointRing(ring, i) == 0) continue;
        if (m_limitsOn) {
            CDRect box = ring.GetOutRect();
            box.NormalizeRect();
            if (!InBand(box.top, box.bottom)) continue;
        }
        const int before = GetRingNumbers();
        AddNewRing(ring);
        // AddNewRing can refuse a ring; without the check its attribute would go to an index that
        // has no ring.
        if (GetRingNumbers() == before + 1) SetRingAttr(before, rings.GetRingAttr(i));
    }
    return GetRingNumbers();
}

// Stores the ring turned into the scan frame and indexes each figure; turning the four control
// points turns the whole curve. Returns the number of the last stored figure, which a refused ring
// leaves unchanged.
int CGraveRingArray::AddNewRing(const CFigureArray& figures) {
    const int n = figures.GetSizes();
    // A ring's figure count is 16 bits: a longer ring is refused whole.
    if (n > kMaxRingFigures || !m_figures.Reserve(n)) return m_figures.GetSizes() - 1;
    const int ring = GetRingNumbers();
    m_ringStart.Add(DWORD(m_figures.GetSizes()));
    m_figureCount.Add(WORD(n));
    m_ringAttr.Add(0);
    CFigureArray local;
    local.Reserve(n);
    for (int i = 0; i < n; ++i) {
        tagFIGURE f = figures.ElementAt(i);
        if (std::fabs(m_fillAngle) > kEps)
            for (int k = 0; k < 4; ++k)
                f.SetPoint(k, Turn(f.GetPoint(k)));
        m_figures.Add(f);
        local.Add(f);
        InsertFig(ring, i, f);
    }
    // The base version is named outright because local is already turned and indexed.
    rotCopy.CRingArray::AddNewRing(local);
    return m_figures.GetSizes() - 1;
}

// The last point is not joined to the first, so a closed square needs 5 points for its 4 lines.
// Input with too few or too many points is dropped without a signal.
void CGraveRingArray::AddNewRing(const CArray<CDPoint, CDPoint>& points) {
    const INT_PTR count = points.GetSize();
    if (count < 2 || count - 1 > kMaxRingFigures) return;
    const int lines = int(count - 1);
    if (!m_figures.Reserve(lines)) return;
    const int ring = GetRingNumbers();
    m_ringStart.Add(DWORD(m_figures.GetSizes()));
    m_figureCount.Add(WORD(lines));
    m_ringAttr.Add(0);
    // Every line is stored, so that figure numbers and stored figures agree; with limits only
    // the lines inside the band are indexed.
    CFigureArray local;
    local.Reserve(lines);
    for (int i = 0; i < lines; ++i) {
        const tagFIGURE line = LineFigure(Turn(points[i]), Turn(points[i + 1]));
        m_figures.Add(line);
        local.Add(line);
        bool index = true;
        if (m_limitsOn) {
            CDRect box = ::GetOutRect(line);
            box.NormalizeRect();
            index = InBand(box.top, box.bottom);
        }
        if (index) InsertFig(ring, i, line);
    }
    rotCopy.CRingArray::AddNewRing(local);
}

void CGraveRingArray::InsertRotateLine(int, int, CDPoint p1, CDPoint p2) {
    const int rings = GetRingNumbers();
    // One more line would wrap the 16-bit count from 65535 to 0.
    if (rings > 0 && m_figureCount[0] >= kMaxRingFigures) return;
    const tagFIGURE line = LineFigure(Turn(p1), Turn(p2));
    m_figures.Add(line);
    if (rings == 0) {
        m_ringStart.Add(0);
        m_figureCount.Add(1);
    } else {
        m_figureCount[0] = WORD(m_figureCount[0] + 1);
    }
    InsertLine(0, m_figureCount[0] - 1, line.P0, line.P3);
}

void CGraveRingArray::InsertFig(int ring, int figure, tagFIGURE fig) {
    if (fig.type == FIGURE_LINE) {
        InsertLine(ring, figure, fig.P0, fig.P3);
    } else if (fig.type == FIGURE_BEZIER) {
        CDPoint p[4] = {fig.P0, fig.P1, fig.P2, fig.P3};
        InsertBezier(ring, figure, p);
    }
}

// m_topKnown lets the first height win even when it is negative, such as -5 against an initial 0.
void CGraveRingArray::RaiseTop(double y) {
    if (!m_topKnown || y > m_topHeight) m_topHeight = y;
    m_topKnown = 1;
}

// Sorts the ends by y and hangs the record under its lower height, where an upward scan meets it.
// Parameter 0 stands for p1 and 1 for p2: from (0, 5) to (3, 1), lower is (3, 1) with 1 and upper
// is (0, 5) with 0. A horizontal line leaves only a height, as it has no single crossing.
void CGraveRingArray::InsertLine(int ring, int figure, CDPoint p1, CDPoint p2) {
    if (!Finite(p1) || !Finite(p2)) return;
    if (std::fabs(p1.y - p2.y) < kEps) {
        InsertNewHeight(p1.y);
        return;
    }
    tagFIGUREINDEX r{};
    r.ring = ring;
    r.figure = figure;
    if (p1.y >= p2.y) {
        r.lower = p2;
        r.lowerPara = 1;
        r.upper = p1;
        r.upperPara = 0;
    } else {
        r.lower = p1;
        r.lowerPara = 0;
        r.upper = p2;
        r.upperPara = 1;
    }
    InsertNewHeight(r.upper.y);
    const int h = InsertNewHeight(r.lower.y);
    InsertNewFig(h, r);
    RaiseTop(r.upper.y);
}

// Finds where to cut the curve so that each part is monotone in y: the roots of y' = 3at² + 2bt +
// c, plus the zero of y'' at -2b / (6a). Control heights 0, 2, -1, 1 give a = 10, b = -15, c = 6
// and cuts near 0.276, 0.724 and 0.5, not in order. Values next to 0 or 1 are dropped, since the
// caller adds the ends itself.
int CGraveRingArray::GetBezierSplitParas(CDPoint* p, double* paras) {
    CDPoint coef[4];
    GetSplinePara(coef, p);
    const double a = coef[0].y, b = coef[1].y, c = coef[2].y;
    double found[3];
    int n = GetRealAnswerOfTwoTimeEquation(3 * a, 2 * b, c, found);
    if (std::fabs(6 * a) > kEps) found[n++] = -2 * b / (6 * a);
    int kept = 0;
    for (int k = 0; k < n; ++k)
        if (found[k] > kEps && found[k] < 0.99999) paras[kept++] = found[k];
    return kept;
}

void CGraveRingArray::InsertBezier(int ring, int figure, CDPoint* p) {
    for (int k = 0; k < 4; ++k)
        if (!Finite(p[k])) return;
    double t[5];
    int n = GetBezierSplitParas(p, t);
    n = SortAndAddEnds(t, n);
    CDPoint ctrl[4];
    GetSplineCtrlPoints(ctrl, p);
    for (int k = 0; k + 1 < n; ++k) {
        const CDPoint a = GetSplinePoint(ctrl, t[k]);
        const CDPoint b = GetSplinePoint(ctrl, t[k + 1]);
        if (std::fabs(a.y - b.y) < kEps) continue;
        tagFIGUREINDEX r{};
        r.ring = ring;
        r.figure = figure;
        if (a.y < b.y) {
            r.lower = a;
            r.lowerPara = t[k];
            r.upper = b;
            r.upperPara = t[k + 1];
        } else {
            r.lower = b;
            r.lowerPara = t[k + 1];
            r.upper = a;
            r.upperPara = t[k];
        }
        InsertNewHeight(r.upper.y);
        const int h = InsertNewHeight(r.lower.y);
        Piece piece;
        GetSplitSpline(piece.p, p, t[k], t[k + 1]);
        piece.bezier = true;
        const size_t before = m_records.size();
        InsertNewFig(h, r);
        // InsertNewFig has just pushed an empty piece for the new record. Had it refused the
        // record, back() would belong to an earlier one and must not be overwritten.
        if (m_records.size() > before) m_pieces.back() = piece;
        RaiseTop(r.upper.y);
    }
}

// Returns the entry's place in m_heights, in order of insertion, which later insertions do not
// change; it is not the sorted position GetHeightAt takes. A height that is not finite gives -1,
// which InsertNewFig turns away.
int CGraveRingArray::InsertNewHeight(double y) {
    if (!std::isfinite(y)) return -1;
    // An entry within the tolerance keeps its place: the first height inserted wins. Entries
    // are at least 1e-5 apart, so at most two lie that close; the lower one is taken.
    auto it = m_heightLookup.lower_bound(y - kEps);
    for (int k = 0; k < 2 && it != m_heightLookup.end(); ++k, ++it)
        if (std::fabs(it->first - y) < kEps) return it->second;
    const int entry = int(m_heights.size());
    m_heights.push_back(tagHEIGHTINDEX{y, y, -1});
    m_heightLookup.emplace(y, entry);
    m_orderValid = false;
    return entry;
}

// Puts the record at the head of its height's chain, so the latest comes first. m_pieces grows
// along with m_records, so self indexes both.
void CGraveRingArray::InsertNewFig(int height, tagFIGUREINDEX& record) {
    if (height < 0 || height >= int(m_heights.size())) return;
    const int index = int(m_records.size());
    record.reserved = 0;
    record.next = m_heights[size_t(height)].firstRecord;
    record.self = index;
    m_heights[size_t(height)].firstRecord = index;
    m_records.push_back(record);
    m_pieces.emplace_back();
}

// m_heightLookup iterates in ascending y, so copying its entries gives the sorted order. It is
// rebuilt only on the first read after a new height.
void CGraveRingArray::SortHeights() {
    if (m_orderValid) return;
    m_order.clear();
    m_order.reserve(m_heightLookup.size());
    for (const auto& e : m_heightLookup)
        m_order.push_back(e.second);
    m_orderValid = true;
}

double CGraveRingArray::GetHeightAt(int pos) {
    SortHeights();
    return m_heights[size_t(m_order[size_t(pos)])].height;
}

std::vector<tagFIGUREINDEX> CGraveRingArray::GetHeightRecords(int pos) {
    SortHeights();
    std::vector<tagFIGUREINDEX> out;
    for (int r = m_heights[size_t(m_order[size_t(pos)])].firstRecord; r >= 0; r = m_records[size_t(r)].next)
        out.push_back(m_records[size_t(r)]);
    return out;
}

// --- the active list ---

int CGraveRingArray::InsertNewFig(CArray<tagFIGUREINDEX, tagFIGUREINDEX>& active, int h, double y) {
    SortHeights();
    // Records that end at or below the line leave, the rest keep their order.
    INT_PTR kept = 0;
    const INT_PTR n = active.GetSize();
    for (INT_PTR k = 0; k < n; ++k)
        if (!(active[k].upper.y < y + kEps)) {
            if (kept != k) active[kept] = active[k];
            ++kept;
        }
    if (kept != n) active.SetSize(kept);
    const int count = int(m_order.size());
    if (h >= count) return h + 1;
    int q = std::max(h, 0);
    for (; q < count; ++q) {
        const tagHEIGHTINDEX& e = m_heights[size_t(m_order[size_t(q)])];
        if (!(e.height < y + kEps)) break;
        // A record that lies wholly between two lines is skipped: with lines at 3 and 4, one from
        // 3.2 to 3.7 has ended before y = 4.
        for (int r = e.firstRecord; r >= 0; r = m_records[size_t(r)].next)
            if (y < m_records[size_t(r)].upper.y) InsertFigIndex(active, m_records[size_t(r)]);
    }
    return q;
}

void CGraveRingArray::InsertFigIndex(CArray<tagFIGUREINDEX, tagFIGUREINDEX>& active, tagFIGUREINDEX record) {
    sortedinsert::InsertOrdered(active, record,
                                [this](tagFIGUREINDEX a, tagFIGUREINDEX b) { return CompareFigIndex(a, b); });
}

// Compares x halfway up the height range both records share, because at a common vertex they would
// tie. From (0, 0) to (0, 10) and from (0, 0) to (10, 10) meet at the bottom, but at y = 5 their x
// is 0 and 5. A tie puts a on the left.
int CGraveRingArray::CompareFigIndex(tagFIGUREINDEX a, tagFIGUREINDEX b) {
    const double lo = std::max(a.lower.y, b.lower.y);
    const double hi = std::min(a.upper.y, b.upper.y);
    const double m = (lo + hi) / 2;
    const double xa = GetFigIntersect(a, m);
    const double xb = GetFigIntersect(b, m);
    if (std::fabs(xa - xb) < kEps || xa < xb) return -1;
    return 1;
}

double CGraveRingArray::PieceCrossing(const tagFIGUREINDEX& r, double y) {
    // The Bezier part between the record's parameters is monotone in y: a safeguarded Newton
    // walk on it finds the one crossing.
    const CDPoint* p = m_pieces[size_t(r.self)].p;
    const bool rising = p[3].y >= p[0].y;
    auto at = [p](double t, double& dy) {
        const double u = 1 - t;
        dy = 3 * (u * u * (p[1].y - p[0].y) + 2 * u * t * (p[2].y - p[1].y) + t * t * (p[3].y - p[2].y));
        return CDPoint(
            u * u * u * p[0].x + 3 * u * u * t * p[1].x + 3 * u * t * t * p[2].x + t * t * t * p[3].x,
            u * u * u * p[0].y + 3 * u * u * t * p[1].y + 3 * u * t * t * p[2].y + t * t * t * p[3].y);
    };
    double lo = 0, hi = 1; // y(lo) below the line, y(hi) above it, in the piece's own direction
    double t = (y - p[0].y) / (p[3].y - p[0].y);
    if (!(t > 0 && t < 1)) t = 0.5;
    CDPoint q;
    for (int it = 0; it < 100; ++it) {
        double dy;
        q = at(t, dy);
        // The sign is set so that a negative f means t is still before the crossing, whether the
        // piece rises or falls.
        const double f = rising ? q.y - y : y - q.y;
        if (f == 0) break;
        if (f < 0)
            lo = t;
        else
            hi = t;
        if (hi - lo < 1e-15) break;
        // A zero slope gives -1, which lies outside the bracket and so forces a halving step, as
        // does a Newton step that leaves it.
        double next = dy != 0 ? t - (q.y - y) / dy : -1;
        if (!(next > lo && next < hi)) next = (lo + hi) / 2;
        if (std::fabs(next - t) < 1e-16) break;
        t = next;
    }
    return q.x;
}

// Bezier records are solved on their piece and clamped to the end points outside their range. Line
// records use the stored figure: from (0, 5) to (3, 1) at y = 3 gives x = 1.5.
double CGraveRingArray::GetFigIntersect(tagFIGUREINDEX record, double y) {
    const bool known = record.self >= 0 && record.self < int(m_records.size());
    if (known && m_pieces[size_t(record.self)].bezier) {
        if (y <= record.lower.y) return record.lower.x;
        if (y >= record.upper.y) return record.upper.x;
        return PieceCrossing(record, y);
    }
    if (known && record.ring >= 0 && record.ring < GetRingNumbers() && record.figure >= 0) {
        const int index = int(m_ringStart[record.ring]) + record.figure;
        if (index < m_figures.GetSizes()) {
            const tagFIGURE& f = m_figures.ElementAt(index);
            const double x0 = f.P0.x, y0 = f.P0.y, x3 = f.P3.x, y3 = f.P3.y;
            if (f.type == FIGURE_LINE && y3 != y0) return x0 + (y - y0) * (x3 - x0) / (y3 - y0);
        }
    }
    // A record that names no stored line: its chord.
    const CDPoint a = record.lower, b = record.upper;
    if (b.y == a.y) return a.x;
    return a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
}

// Each record is tested at y + kEps, so a vertex on the line counts for the record above it and
// not for the one below: at y = 5, a record from 5 to 9 counts and one from 2 to 5 does not. An
// outline passing through gives one crossing, a peak none and a bottom two, which keeps the pairs
// whole.
void CGraveRingArray::GetGraveLines(CArray<tagFIGUREINDEX, tagFIGUREINDEX>& active,
                                    CArray<CDPoint, CDPoint>& points, double y) {
    const INT_PTR n = active.GetSize();
    for (INT_PTR k = 0; k < n; ++k) {
        const tagFIGUREINDEX& r = active[k];
        if (!(r.lower.y <= y + kEps && y + kEps <= r.upper.y)) continue;
        // Close to the lower end the stored vertex is used, so records that start at the same
        // point give the same x.
        const double x = std::fabs(r.lower.y - y) < kEps ? r.lower.x : GetFigIntersect(r, y);
        points.Add(CDPoint(x, y));
        crossRing.Add(DWORD(r.ring));
        crossFig.Add(DWORD(r.figure));
    }
}

// Must keep the same test as GetGraveLines, since its total sizes the arrays that method fills.
// count is added to, not reset.
void CGraveRingArray::GetGraveLineNumbers(CArray<tagFIGUREINDEX, tagFIGUREINDEX>& active, int& count,
                                          double y) {
    const INT_PTR n = active.GetSize();
    for (INT_PTR k = 0; k < n; ++k) {
        const tagFIGUREINDEX& r = active[k];
        if (r.lower.y <= y + kEps && y + kEps <= r.upper.y) ++count;
    }
}
