/*
 * Keeps the figures of all rings end to end in one store, with parallel arrays giving each ring's
 * start, figure count and attribute word. The shape builders fill a temporary figure array and
 * pass it to the virtual AddNewRing, which reserves room before it appends a start, a count and a
 * zero word together, so a refused ring leaves the arrays in step. The overload for points writes
 * to the store itself in the same order. Readers add a figure number to the ring's start without
 * checking it, while the attribute accessors check their index.
 */
#include "ringcore/model/ringarray.h"
#include "ringcore/model/shapegen.h"

#include "geombase/lines.h"
#include "geombase/outline.h"
#include "platform/base/debug.h"

namespace {

constexpr int kGrow = 32;
constexpr int kMaxRingFigures = 0xFFFF;

} // namespace

CRingArray::CRingArray() : m_parentTable(nullptr), m_parentCount(0) {
    m_ringStart.SetSize(0, kGrow);
    m_figureCount.SetSize(0, kGrow);
    m_ringAttr.SetSize(0, kGrow);
}

CRingArray::~CRingArray() {
    m_figures.RemoveAll();
    m_ringStart.SetSize(0, kGrow);
    m_figureCount.SetSize(0, kGrow);
    m_ringAttr.SetSize(0, kGrow);
    delete[] m_parentTable;
    m_parentTable = nullptr;
}

void CRingArray::RemoveAll() {
    SetSizes(0, kGrow);
}

// The parent table is not touched here; it describes the rings it was built for until it is built
// again.
void CRingArray::SetSizes(int, int grow) {
    m_figures.RemoveAll();
    m_ringStart.SetSize(0, grow);
    m_figureCount.SetSize(0, grow);
    m_ringAttr.SetSize(0, grow);
}

void CRingArray::GetRing(CFigureArray& out, int ring) const {
    // out is emptied before the store is read, so it must not be this set's own m_figures.
    out.RemoveAll();
    const int start = int(m_ringStart[ring]);
    const int n = m_figureCount[ring];
    out.Reserve(n);
    for (int k = 0; k < n; ++k)
        out.Add(m_figures.ElementAt(start + k));
}

int CRingArray::GetNoPointRing(CFigureArray& out, int ring) const {
    out.RemoveAll();
    const int start = int(m_ringStart[ring]);
    const int n = m_figureCount[ring];
    tagFIGURE last{};
    m_figures.VisitRun(start, n, [&](const tagFIGURE& at) {
        tagFIGURE f = at;
        const CDPoint p0 = f.P0, p1 = f.P1, p2 = f.P2, p3 = f.P3;
        bool keep = true;
        switch (f.type) {
        case FIGURE_LINE:
        case FIGURE_ARC:
            // An arc whose ends coincide is dropped as well, whatever its centre.
            keep = !(p0 == p3);
            break;
        case FIGURE_BEZIER: {
            // A Bezier goes only when all four points coincide, so a loop that returns to its
            // start is kept.
            keep = !(p0 == p3 && p1 == p2 && p0 == p1);
            // A Bezier without width or height is a line between its ends.
            const CDRect box = ::GetOutRect(f);
            // A thin box finds only pieces parallel to an axis: a straight Bezier from (0, 0) to
            // (5, 5) has a 5 by 5 box and stays a Bezier. Only the type changes; P1 and P2 keep
            // their values.
            if (box.right - box.left < 0.00001 || box.bottom - box.top < 0.00001) f.type = FIGURE_LINE;
            break;
        }
        default:
            break;
        }
        // Dropped figures are remembered too, with any change of type, for the one-figure case
        // after the walk.
        last = f;
        if (keep) out.Add(f);
    });
    // A one-figure ring never comes back empty.
    if (out.GetSizes() == 0 && n == 1) out.Add(last);
    return out.GetSizes();
}

tagFIGURE CRingArray::GetFigure(int ring, int k) const {
    return m_figures.GetAt(int(m_ringStart[ring]) + k);
}

// Replaces the figure in place; its neighbours are not adjusted, so the caller keeps the ends of
// the chain joined.
void CRingArray::SetFigure(int ring, int k, const tagFIGURE& fig) {
    m_figures.SetAt(fig, int(m_ringStart[ring]) + k);
}

int CRingArray::AddNewRing(const CFigureArray& figures) {
    const int n = figures.GetSizes();
    const int before = m_figures.GetSizes();
    // The ring's count is 16 bits; a longer ring, or one the store cannot hold, is refused
    // whole.
    if (n > kMaxRingFigures || !m_figures.Reserve(n)) return before - 1;
    for (int k = 0; k < n; ++k)
        m_figures.Add(figures.ElementAt(k));
    m_ringStart.Add(DWORD(before));
    m_figureCount.Add(WORD(n));
    m_ringAttr.Add(0);
    // With 10 figures stored, a ring of 4 starts at 10 and returns 13. A refused ring returns 9,
    // but so does an empty ring that was added, so only the ring count tells them apart.
    return m_figures.GetSizes() - 1;
}

void CRingArray::AddNewRing(const CArray<CDPoint, CDPoint>& points) {
    const INT_PTR n = points.GetSize();
    if (n < 2) return;
    int lines = 0;
    // The lines are counted first so that the limit and the reservation are settled before
    // anything is stored. This test and the one in the storing loop must stay the same, or the
    // recorded count would not match the figures.
    for (INT_PTR i = 1; i < n; ++i)
        if (GetDistPtToPt(points[i - 1], points[i]) >= 0.00001) ++lines;
    const int before = m_figures.GetSizes();
    if (lines > kMaxRingFigures || !m_figures.Reserve(lines)) return;
    for (INT_PTR i = 1; i < n; ++i)
        if (GetDistPtToPt(points[i - 1], points[i]) >= 0.00001)
            m_figures.Add(LineFigure(points[i - 1], points[i]));
    m_ringStart.Add(DWORD(before));
    m_figureCount.Add(WORD(lines));
    m_ringAttr.Add(0);
}

int CRingArray::Add(const CRingArray& other) {
    CFigureArray ring;
    // The count is taken once, so that adding a set to itself copies each ring once.
    const int n = other.GetRingNumbers();
    for (int i = 0; i < n; ++i) {
        if (other.GetRingFigureNumber(i) == 0) continue;
        other.GetRing(ring, i);
        const int rings = GetRingNumbers();
        AddNewRing(ring);
        // AddNewRing may refuse the ring, so the word is set only when the count grew by one; the
        // new ring's index is the old count.
        if (GetRingNumbers() == rings + 1) SetRingAttr(rings, other.GetRingAttr(i));
    }
    return GetRingNumbers();
}

void CRingArray::Add(const CDRect& rect, const CMatric* m) {
    CDPoint c[4] = {CDPoint(rect.left, rect.top), CDPoint(rect.right, rect.top),
                    CDPoint(rect.right, rect.bottom), CDPoint(rect.left, rect.bottom)};
    if (m)
        for (CDPoint& p : c)
            p *= *m;
    CFigureArray ring;
    // The modulo closes the ring: k 3 joins c[3] to c[0].
    for (int k = 0; k < 4; ++k)
        ring.Add(LineFigure(c[k], c[(k + 1) % 4]));
    AddNewRing(ring);
}

int CRingArray::NoPointAdd(const CRingArray& other) {
    CFigureArray ring;
    const int n = other.GetRingNumbers();
    for (int i = 0; i < n; ++i) {
        const int kept = other.GetNoPointRing(ring, i);
        // A ring left with a single figure is passed over, even when that figure is a whole
        // ellipse.
        if (kept < 2) continue;
        ring.ElementAt(0).P0 = ring.ElementAt(kept - 1).P3;
        AddNewRing(ring);
    }
    return GetRingNumbers();
}

void CRingArray::AddLine(const CDPoint& a, const CDPoint& b) {
    CFigureArray ring;
    ring.Add(LineFigure(a, b));
    AddNewRing(ring);
}

void CRingArray::AddRectangle(const CDPoint& a, const CDPoint& b, double rotation) {
    CDPoint c[4];
    GetSlantRectVertex(c, a, b, rotation);
    CFigureArray ring;
    for (int k = 0; k < 4; ++k)
        ring.Add(LineFigure(c[k], c[(k + 1) % 4]));
    AddNewRing(ring);
}

void CRingArray::AddEllipse(const CDPoint& centre, double a, double b, double rotation) {
    CFigureArray ring;
    GetEllipse(ring, centre, a, b, rotation);
    AddNewRing(ring);
}

void CRingArray::AddRdRect(const CDPoint& a, const CDPoint& b, double radius, double rotation, int style) {
    CFigureArray ring;
    GetSlantRdRect(ring, a, b, radius, rotation, style);
    AddNewRing(ring);
}

void CRingArray::AddPolyline(const CArray<CDPoint, CDPoint>& p) {
    CFigureArray ring;
    for (INT_PTR i = 0; i + 1 < p.GetSize(); ++i)
        ring.Add(LineFigure(p[i], p[i + 1]));
    AddNewRing(ring);
}

void CRingArray::AddPolygon(const CArray<CDPoint, CDPoint>& p) {
    const INT_PTR n = p.GetSize();
    ASSERT(n >= 1);
    CFigureArray ring;
    for (INT_PTR i = 0; i + 1 < n; ++i)
        ring.Add(LineFigure(p[i], p[i + 1]));
    // A single point equals itself, so it gets no closing line and the ring has no figures.
    if (n >= 1 && !(p[n - 1] == p[0])) ring.Add(LineFigure(p[n - 1], p[0]));
    AddNewRing(ring);
}

void CRingArray::AddBezier(const CArray<CDPoint, CDPoint>& p) {
    const INT_PTR n = p.GetSize();
    // Neighbouring pieces share an end point: 7 points give pieces starting at indexes 0 and 3.
    ASSERT(n % 3 == 1);
    CFigureArray ring;
    // Points past the last whole segment are not read.
    for (INT_PTR i = 0; i < n - 1 && i + 3 < n; i += 3)
        ring.Add(BezierFigure(p.GetData() + i));
    AddNewRing(ring);
}

void CRingArray::AddArc(int kind, CDPoint centre, double a, double b, double rotation, const CDPoint& start,
                        const CDPoint& end, int direction) {
    CFigureArray ring;
    // The half axes and the rotation reach the figure only through the focus point computed from
    // them.
    ring.Add(ArcFigure(start, centre, GetFocusPoint(centre, a, b, rotation), end, WORD(direction & 0xFFFF)));
    // Kinds other than 8 and 9 leave the arc as an open ring of one figure.
    if (kind == 8) {
        ring.Add(LineFigure(end, centre));
        ring.Add(LineFigure(centre, start));
    } else if (kind == 9) {
        ring.Add(LineFigure(end, start));
    }
    AddNewRing(ring);
}

int CRingArray::GetRingAttr(int ring) const {
    if (ring < 0 || ring >= m_ringAttr.GetSize()) return 0;
    return m_ringAttr[ring];
}

void CRingArray::SetRingAttr(int ring, int value) {
    if (ring < 0 || ring >= m_ringAttr.GetSize()) return;
    // The word is unsigned, so storing -1 reads back as 65535.
    m_ringAttr[ring] = WORD(value & 0xFFFF);
}

void CRingArray::SetInitRingAttr(int value) {
    // The count comes from the ring starts, not from the old words, so a set with fewer words than
    // rings ends with one for each ring.
    const INT_PTR n = GetRingNumbers();
    m_ringAttr.SetSize(0, 8);
    for (INT_PTR i = 0; i < n; ++i)
        m_ringAttr.Add(WORD(value & 0xFFFF));
}
