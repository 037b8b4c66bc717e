// The graph set: records, shared attributes, the shape adders with their outline elements,
// removal and the texts laid along graphs.
#include "drawbook/model/graphset.h"

#include <cmath>

#include "drawbook/model/drawbook.h"
#include "drawbook/text/textset.h"
#include "geombase/outline.h"
#include "ringcore/boolean/bezierstroke.h"
#include "ringcore/boolean/ringband.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/figureconstruct.h"
#include "ringcore/model/ringarray.h"

namespace {

// Keeps the graph elements in a pool of records, each owning a ring array and pointing into the
// rectangle array and the shared attribute table. The shape adders go through AddShape and the
// ring adders through SetRingGraph; both need the outline element first, so that the owner can
// store its id. Further relations link pages to elements, outlines to owners and graphs to texts.
// RemoveEle undoes these in turn with RemoveOnlyGraph, RemoveParentGraph and RemoveRelWord. A slot
// counts as live only while its nID equals its own position.
constexpr double kWidthTolerance = 0.00001;
constexpr double kPi = 3.14159265;

} // namespace

CGraphSet::CGraphSet(CDrawBook* owner) : CBaseSet(owner) {
    m_OutlineOwner.Initialize(128);
    m_IDRelIndex.Initialize(128);
    m_IndexRelID.Initialize(128);
    m_RelText.Initialize(128);
}

CGraphSet::~CGraphSet() {
    // Every live record owns its rings, listed on a page or not (outlines are on no page).
    for (int id = 0; id < m_arrGraph.GetSizes(); ++id)
        if (IsGraphExist(id)) DeleteRings(m_arrGraph.ElementAt(id));
}

int CGraphSet::GetSetType() {
    return kSetGraph;
}

// Setting the pointer to null makes a second call harmless. ClearMyself counts on this, because it
// can reach the same record once through a page and again through the pool.
void CGraphSet::DeleteRings(tagGRAPH& graph) {
    delete graph.pRings;
    graph.pRings = nullptr;
}

int CGraphSet::IsGraphExist(int id) const {
    // The range is checked before the slot is read, so any integer may be passed, -1 included. A
    // freed slot fails because RemoveOnlyGraph sets its nID to -1.
    return id >= 0 && id < m_arrGraph.GetSizes() && m_arrGraph.ElementAt(id).nID == id ? 1 : 0;
}

int CGraphSet::GetGraphNumbers() const {
    int n = 0;
    for (int id = 0; id < m_arrGraph.GetSizes(); ++id)
        n += IsGraphExist(id);
    return n;
}

void CGraphSet::ClearRingArray() {
    // Only the rings go; the records stay live with a null pRings, which is why other methods test
    // that pointer as well as the id.
    const int last = m_PageIndex.GetMaxKeyID();
    for (int page = 0; page <= last; ++page)
        for (int node = m_PageIndex.GetFirstKeyPos(page); node; node = m_PageIndex.GetNextKeyPos(node)) {
            const int id = m_PageIndex.GetNextKey(node);
            if (IsGraphExist(id)) DeleteRings(m_arrGraph.ElementAt(id));
        }
}

void CGraphSet::ClearMyself() {
    ClearRingArray();
    // Outlines are listed on no page; their rings go too.
    for (int id = 0; id < m_arrGraph.GetSizes(); ++id)
        if (IsGraphExist(id)) DeleteRings(m_arrGraph.ElementAt(id));
    // The records hold plain pointers, so the rings must be deleted before this line; afterwards
    // nothing could find them.
    m_arrGraph.RemoveAll();
    m_arrAttr.RemoveAll();
    m_BmpBuff.ClearAllBmp();
    m_NoRoom = CSize(INT_MAX, INT_MAX);
    m_OutlineOwner.Reset(128);
    m_IDRelIndex.Reset(128);
    m_IndexRelID.Reset(128);
    m_RelText.Reset(128);
    CBaseSet::ClearMyself();
}

// --- attributes ---

int CGraphSet::GetSameEleAttribute(tagELEATTRIBUTE& attr) {
    // Widths closer than the tolerance count as equal, so 0.500001 and 0.5 share one record. The
    // new element then takes the stored width, not its own.
    for (int k = 0; k < m_arrAttr.GetSizes(); ++k) {
        const tagELEATTRIBUTE& a = m_arrAttr.ElementAt(k);
        if (a.colorIndex == attr.colorIndex && a.reserved == attr.reserved &&
            std::fabs(a.lineWidth - attr.lineWidth) < kWidthTolerance)
            return k;
    }
    return -1;
}

int CGraphSet::AddEleAttribute(tagELEATTRIBUTE* attr) {
    // A null attribute gives index 0, the first record in the table. If the table is still empty,
    // GetEleAttr answers with a zeroed attribute.
    if (!attr) return 0;
    const int same = GetSameEleAttribute(*attr);
    return same >= 0 ? same : m_arrAttr.Add(*attr);
}

// The attribute is returned by value, so a caller can edit its copy without touching other
// elements that share the record.
tagELEATTRIBUTE CGraphSet::GetEleAttr(int id) {
    if (id < 0 || !IsGraphExist(id)) return tagELEATTRIBUTE{};
    const int a = m_arrGraph.ElementAt(id).nAttrIndex;
    if (a < 0 || a >= m_arrAttr.GetSizes()) return tagELEATTRIBUTE{};
    return m_arrAttr.GetAt(a);
}

double CGraphSet::GetEleAttrLineWidth(tagELEATTRIBUTE* attr) {
    return attr ? attr->lineWidth : 0.0;
}

// --- adders ---

template <class Fill>
int CGraphSet::AddShape(int page, int kind, const CDRect& rect, tagELEATTRIBUTE* attr, int outline,
                        int status, Fill fill) {
    tagGRAPH g{};
    // Any outline must already be in the pool when the position is asked for. If an element were
    // added in between, nID would no longer match the slot and the record would count as missing.
    g.nID = m_arrGraph.GetNewPos();
    g.nOutline = outline;
    g.nType = kind;
    g.nRectIndex = m_arrRect.Add(rect);
    g.nPage = page;
    g.nRingNumber = 1;
    g.nAttrIndex = AddEleAttribute(attr);
    g.nStatus = status;
    g.pRings = new CRingArray;
    // The callback writes the figures straight into the array that the record owns from here on
    // and that DeleteRings later frees.
    fill(*g.pRings);
    const int id = m_arrGraph.Add(g);
    m_PageIndex.AddAnKey(page, id);
    if (outline >= 0) m_OutlineOwner.AddAnKey(outline, id);
    return id;
}

// Returns -1 for a line without width and does not run the boundary callback then. The outline
// keeps the caller's attribute, width included; its status kGraphOutline is what stops
// AddRingArray from building an outline around the outline.
template <class Boundary> int CGraphSet::MakeOutline(int page, tagELEATTRIBUTE* attr, Boundary boundary) {
    if (GetEleAttrLineWidth(attr) <= kWidthTolerance) return -1;
    CRingArray rings;
    boundary(rings);
    CDRect box = rings.GetOutRect();
    return AddRingArray(page, rings, box, attr, kGraphOutline);
}

int CGraphSet::MakeOffsetOutline(int page, CRingArray& rings, const tagELEATTRIBUTE& attr, int status) {
    // AddRingArray and this method call each other, and the status test ends that after one step.
    if (attr.lineWidth <= kWidthTolerance || status == kGraphOutline) return -1;
    CRingArray offset;
    // The rings are offset by half the line width, so a width of 2 gives an offset of 1. The
    // outline is stored with width 0, as its shape already contains the thickness.
    if (!GetRingArrayOffset(offset, rings, attr.lineWidth / 2)) return -1;
    tagELEATTRIBUTE thin{attr.colorIndex, attr.reserved, 0.0};
    CDRect box = offset.GetOutRect();
    return AddRingArray(page, offset, box, &thin, kGraphOutline);
}

static int StatusFor(int outline) {
    // An owner's own rings are drawn as a dash-dotted centre line, while the outline shows the
    // real thickness.
    return outline >= 0 ? kGraphOwner : kGraphPlain;
}

int CGraphSet::AddLine(int page, CDPoint& from, CDPoint& to, tagELEATTRIBUTE* attr) {
    // The end points may come in any order, hence the normalising. The rectangle leaves out the
    // line width; GetEleRectOut adds the outline's rectangle when the full extent is needed.
    CDRect rect(from.x, from.y, to.x, to.y);
    rect.NormalizeRect();
    const int outline = MakeOutline(page, attr, [&](CRingArray& r) { GetBoundaryLine(r, from, to, attr); });
    return AddShape(page, 1, rect, attr, outline, StatusFor(outline),
                    [&](CRingArray& r) { r.AddLine(from, to); });
}

int CGraphSet::AddCutLine(int page, CDPoint& from, CDPoint& to, tagELEATTRIBUTE* attr) {
    CDRect rect(from.x, from.y, to.x, to.y);
    rect.NormalizeRect();
    // A cut line has the same kind as an ordinary line, and only its status tells them apart. It
    // gets no outline, whatever its line width.
    return AddShape(page, 1, rect, attr, -1, kGraphCutLine, [&](CRingArray& r) { r.AddLine(from, to); });
}

int CGraphSet::AddRectangle(int page, CDPoint& c1, CDPoint& c2, double angle, tagELEATTRIBUTE* attr) {
    const CDRect rect = GetRectExtent(c1, c2, angle);
    const int outline =
        MakeOutline(page, attr, [&](CRingArray& r) { GetBoundaryRectangle(r, c1, c2, angle, attr); });
    return AddShape(page, 3, rect, attr, outline, StatusFor(outline),
                    [&](CRingArray& r) { r.AddRectangle(c1, c2, angle); });
}

int CGraphSet::AddEllipse(int page, CDPoint& centre, double a, double b, double angle,
                          tagELEATTRIBUTE* attr) {
    const CDRect rect = GetEllipseExtent(centre, a, b, angle);
    const int outline =
        MakeOutline(page, attr, [&](CRingArray& r) { GetBoundaryEllipse(r, centre, a, b, angle, attr); });
    return AddShape(page, 6, rect, attr, outline, StatusFor(outline),
                    [&](CRingArray& r) { r.AddEllipse(centre, a, b, angle); });
}

int CGraphSet::AddRdRect(int page, CDPoint& c1, CDPoint& c2, double radius, double angle,
                         tagELEATTRIBUTE* attr, int round) {
    // The extent is taken without the radius, so for a turned rectangle it can be somewhat larger
    // than the shape with its corners cut or rounded.
    const CDRect rect = GetRectExtent(c1, c2, angle);
    const int outline = MakeOutline(
        page, attr, [&](CRingArray& r) { GetBoundaryRdRect(r, c1, c2, radius, angle, attr, round); });
    return AddShape(page, round ? 4 : 5, rect, attr, outline, StatusFor(outline),
                    [&](CRingArray& r) { r.AddRdRect(c1, c2, radius, angle, round); });
}

int CGraphSet::AddPolyline(int page, CArray<CDPoint, CDPoint>& points, tagELEATTRIBUTE* attr) {
    const CDRect rect = GetPolylineExtent(points);
    const int outline = MakeOutline(page, attr, [&](CRingArray& r) { GetBoundaryPolyline(r, points, attr); });
    return AddShape(page, 2, rect, attr, outline, StatusFor(outline),
                    [&](CRingArray& r) { r.AddPolyline(points); });
}

int CGraphSet::AddPolygon(int page, CArray<CDPoint, CDPoint>& points, tagELEATTRIBUTE* attr) {
    const CDRect rect = GetPolylineExtent(points);
    const int outline = MakeOutline(page, attr, [&](CRingArray& r) { GetBoundaryPolygon(r, points, attr); });
    return AddShape(page, 10, rect, attr, outline, StatusFor(outline),
                    [&](CRingArray& r) { r.AddPolygon(points); });
}

int CGraphSet::AddArc(int page, CDPoint& centre, double a, double b, double angle, CDPoint& start,
                      CDPoint& end, int kind, int direction, tagELEATTRIBUTE* attr) {
    // The extent is always asked for in one sense of rotation, so direction 0 swaps start and end.
    // Without the swap the rectangle would enclose the other part of the ellipse.
    const CDRect rect = direction ? GetArcExtent(centre, a, b, angle, start, end, 0)
                                  : GetArcExtent(centre, a, b, angle, end, start, 0);
    int outline = -1;
    // Kinds 8 and 9 get their outline by offsetting the finished shape, while other arcs use the
    // boundary function. Reading attr directly is possible here because a null attr gives width 0
    // and does not pass the width test.
    if (kind == 8 || kind == 9) {
        if (GetEleAttrLineWidth(attr) > kWidthTolerance) {
            CRingArray shape, offset;
            shape.AddArc(kind, centre, a, b, angle, start, end, direction);
            GetRingArrayOffset(offset, shape, attr->lineWidth / 2);
            CDRect box = offset.GetOutRect();
            outline = AddRingArray(page, offset, box, attr, kGraphOutline);
        }
    } else {
        outline = MakeOutline(page, attr, [&](CRingArray& r) {
            GetBoundaryArc(r, centre, a, b, angle, start, end, kind, direction, attr);
        });
    }
    return AddShape(page, kind, rect, attr, outline, StatusFor(outline),
                    [&](CRingArray& r) { r.AddArc(kind, centre, a, b, angle, start, end, direction); });
}

int CGraphSet::AddQuickArc(CDRect& box, int style, int page) {
    CDPoint centre, start, end;
    double r = 0;
    const int direction = GetQuickArcPara(box, style, centre, r, start, end);
    tagELEATTRIBUTE attr{0, 0, 0.0};
    // Equal half axes make it a circular arc of kind 7, and the zero line width means that no
    // outline is made.
    return AddArc(page, centre, r, r, 0, start, end, 7, direction, &attr);
}

// Star and regular polygon: the polyline extent widened by the line width of a thick line.
static CDRect WidenedExtent(const CArray<CDPoint, CDPoint>& points, double width) {
    CDRect rect = GetPolylineExtent(points);
    if (width > kWidthTolerance) rect.InflateRect(width, width);
    return rect;
}

int CGraphSet::AddStar(int page, CDPoint& centre, CDPoint& vertex, int n, tagELEATTRIBUTE* attr,
                       double inner) {
    CArray<CDPoint, CDPoint> points;
    points.Add(vertex);
    CDPoint v(vertex.x - centre.x, vertex.y - centre.y);
    const double R = std::sqrt(v.x * v.x + v.y * v.y);
    // Each turn adds an inner and an outer point, half a step apart. For n = 5 every rotation is
    // 36 degrees, and ten of them lead back to the first vertex, giving 11 points with the last on
    // the first, apart from rounding.
    for (int k = 0; k < n; ++k) {
        v = v.GetRotate(kPi / n);
        // Dividing by R puts the inner point at distance inner from the centre. When the vertex
        // lies on the centre R is close to zero, so the division is left out.
        if (R < kWidthTolerance)
            points.Add(CDPoint(centre.x + inner * v.x, centre.y + inner * v.y));
        else
            points.Add(CDPoint(centre.x + inner * v.x / R, centre.y + inner * v.y / R));
        v = v.GetRotate(kPi / n);
        points.Add(CDPoint(centre.x + v.x, centre.y + v.y));
    }
    const CDRect rect = WidenedExtent(points, GetEleAttrLineWidth(attr));
    const int outline =
        MakeOutline(page, attr, [&](CRingArray& r) { GetBoundaryStar(r, centre, vertex, n, attr, inner); });
    return AddShape(page, 12, rect, attr, outline, StatusFor(outline),
                    [&](CRingArray& r) { r.AddPolygon(points); });
}

int CGraphSet::AddRegularPolygon(int page, CDPoint& centre, CDPoint& vertex, int n, tagELEATTRIBUTE* attr) {
    CArray<CDPoint, CDPoint> points;
    points.Add(vertex);
    CDPoint v(vertex.x - centre.x, vertex.y - centre.y);
    // For n = 4 each rotation is 90 degrees, giving 5 points with the last back on the first
    // vertex, apart from rounding.
    for (int k = 0; k < n; ++k) {
        v = v.GetRotate(2 * kPi / n);
        points.Add(CDPoint(centre.x + v.x, centre.y + v.y));
    }
    const CDRect rect = WidenedExtent(points, GetEleAttrLineWidth(attr));
    const int outline = MakeOutline(
        page, attr, [&](CRingArray& r) { GetBoundaryRegularPolygon(r, centre, vertex, n, attr); });
    return AddShape(page, 11, rect, attr, outline, StatusFor(outline),
                    [&](CRingArray& r) { r.AddPolygon(points); });
}

int CGraphSet::AddBezier(int page, CArray<CDPoint, CDPoint>& points, tagELEATTRIBUTE* attr) {
    if (points.GetSize() == 0) return -1;
    // A Bezier shape gets no outline, so its width is set to 0. This changes the caller's own
    // attribute, not a copy.
    if (attr && attr->lineWidth > kWidthTolerance) attr->lineWidth = 0;
    const CDRect rect = GetPolylineExtent(points);
    return AddShape(page, 13, rect, attr, -1, kGraphPlain, [&](CRingArray& r) { r.AddBezier(points); });
}

void CGraphSet::SetRingGraph(tagGRAPH& g, int page, const CRingArray& rings, const CDRect& rect,
                             tagELEATTRIBUTE& attr, int outline, int status) {
    // Neither nID nor the old rings and rectangle are handled here; the caller sets or frees them
    // first, or the old ones would be lost. An outline overrides the status passed in and makes
    // the element an owner.
    g.nOutline = outline;
    g.nType = 14;
    g.nRectIndex = m_arrRect.Add(rect);
    g.nPage = page;
    g.nRingNumber = rings.GetRingNumbers();
    g.nAttrIndex = AddEleAttribute(&attr);
    g.nStatus = outline >= 0 ? kGraphOwner : status;
    g.pRings = new CRingArray;
    g.pRings->Add(rings);
}

int CGraphSet::AddRingArray(int page, CRingArray& rings, CDRect& rect, tagELEATTRIBUTE* attr, int status) {
    tagELEATTRIBUTE copy = attr ? *attr : tagELEATTRIBUTE{0, 0, 0.0};
    // The outline is added before GetNewPos is called, so the position still matches when the
    // record itself is added.
    const int outline = MakeOffsetOutline(page, rings, copy, status);
    tagGRAPH g{};
    g.nID = m_arrGraph.GetNewPos();
    SetRingGraph(g, page, rings, rect, copy, outline, status);
    const int id = m_arrGraph.Add(g);
    m_PageIndex.AddAnKey(page, id);
    if (outline >= 0) m_OutlineOwner.AddAnKey(outline, id);
    return id;
}

int CGraphSet::AddSepareteRing(int page, CWordArray& ids, CRingArray& rings, tagELEATTRIBUTE* attr,
                               int status) {
    ids.RemoveAll();
    // The size stays 0; the second argument only sets how far the array grows at a time.
    ids.SetSize(0, rings.GetRingNumbers());
    for (int k = 0; k < rings.GetRingNumbers(); ++k) {
        CFigureArray figures;
        rings.GetRing(figures, k);
        CRingArray one;
        one.AddNewRing(figures);
        CDRect box = one.GetOutRect();
        // Every ring becomes an element with its own extent and, for a thick line, its own
        // outline. The ids are stored as 16-bit words, so they must not exceed 65535.
        ids.Add(WORD(AddRingArray(page, one, box, attr, status)));
    }
    return int(ids.GetSize());
}

// Replaces the shape in place, so the id stays valid for the drawing and for the texts related to
// it. The cell, rings, rectangle, page key and outline of the old shape are released first, while
// the record still holds their values.
int CGraphSet::ChangeRingArray(int page, int id, CRingArray& rings, CDRect& rect, tagELEATTRIBUTE* attr,
                               int status) {
    if (!IsGraphExist(id)) return id;
    DropCache(id);
    tagGRAPH& g = m_arrGraph.ElementAt(id);
    DeleteRings(g);
    m_arrRect.RemoveAt(g.nRectIndex);
    m_PageIndex.RemoveAnKey(g.nPage, id);
    const int oldOutline = g.nOutline;
    RemoveParentGraph(oldOutline);
    tagELEATTRIBUTE copy = attr ? *attr : tagELEATTRIBUTE{0, 0, 0.0};
    const int outline = MakeOffsetOutline(page, rings, copy, status);
    // The pool never moves records, but the outline was added since: look the record up again.
    SetRingGraph(m_arrGraph.ElementAt(id), page, rings, rect, copy, outline, status);
    m_PageIndex.AddAnKey(page, id);
    if (outline >= 0) m_OutlineOwner.AddAnKey(outline, id);
    return id;
}

// --- removal ---

int CGraphSet::RemoveOnlyGraph(int id) {
    // A missing id returns -1, the same answer as an element without an outline, and
    // RemoveParentGraph accepts it as nothing to do. The texts along the graph are not touched.
    if (id < 0 || !IsGraphExist(id)) return -1;
    DropCache(id);
    tagGRAPH& g = m_arrGraph.ElementAt(id);
    DeleteRings(g);
    // These values are read before the slot is given back, since the record must not be relied on
    // after RemoveAt.
    const int outline = g.nOutline;
    const int page = g.nPage, rect = g.nRectIndex;
    g.nID = -1; // marks the slot free
    m_arrGraph.RemoveAt(id);
    m_arrRect.RemoveAt(rect);
    m_PageIndex.RemoveAnKey(page, id);
    return outline;
}

int CGraphSet::RemoveParentGraph(int outline) {
    if (outline == -1) return -1;
    CDWordArray owners;
    m_OutlineOwner.GetRelativeKeys(outline, owners);
    // The owners let go of the outline before it is removed; otherwise they would keep an id that
    // a later element could take over.
    for (INT_PTR k = 0; k < owners.GetSize(); ++k)
        if (IsGraphExist(int(owners[k]))) m_arrGraph.ElementAt(int(owners[k])).nOutline = -1;
    RemoveEle(outline);
    m_OutlineOwner.RemoveAnKey(outline);
    return outline;
}

int CGraphSet::RemoveRelWord(int id) {
    // The text set's removal comes with the text set; without one there is nothing to remove.
    ForEachText(id, [](CBaseSet& set, int text) { set.RemoveEle(text); });
    m_RelText.RemoveAnKey(id);
    return id;
}

int CGraphSet::RemoveEle(int id) {
    // RemoveOnlyGraph runs first and hands the outline's id to RemoveParentGraph. That method
    // calls back here for the outline, and since an outline has none of its own the recursion ends
    // there.
    RemoveParentGraph(RemoveOnlyGraph(id));
    RemoveRelWord(id);
    return id;
}

// --- texts along graphs ---

void CGraphSet::AddAnGraphWordRel(int id, int text) {
    // The owner status makes the graph appear as the dash-dotted path under its texts.
    SetGraphStatus(id, kGraphOwner);
    m_RelText.AddAnKey(id, text);
}

void CGraphSet::RemoveAnGraphWordRel(int id, int text) {
    // Only the relation is removed; the graph keeps its status.
    m_RelText.RemoveAnKey(id, text);
}

int CGraphSet::GetRelTextArray(int id, CDWordArray& out) const {
    return m_RelText.GetRelativeKeys(id, out);
}

int CGraphSet::ChangeRelWord(int from, int to) {
    CDWordArray texts;
    m_RelText.GetRelativeKeys(from, texts);
    if (auto* textSet = static_cast<CTextSet*>(texts.GetSize() > 0 ? TextSet() : nullptr))
        for (INT_PTR k = 0; k < texts.GetSize(); ++k)
            textSet->ChangeRelTextGraph(int(texts[k]), to);
    // The ids were read beforehand, so this also works when from and to are the same: the key is
    // removed and then filled again. Trans2DimSelected calls it that way.
    m_RelText.RemoveAnKey(from);
    for (INT_PTR k = 0; k < texts.GetSize(); ++k)
        m_RelText.AddAnKey(to, int(texts[k]));
    return from;
}

int CGraphSet::ChangeAnGraphToNewGraph(int oldID, int newID) {
    int status;
    // A new graph with an outline becomes an owner. Otherwise it takes the old status, so a cut
    // line stays a cut line, except that a former owner becomes plain.
    if (GetGraphOutline(newID) >= 0)
        status = kGraphOwner;
    else if (GetGraphStatus(oldID) == kGraphOwner)
        status = kGraphPlain;
    else
        status = GetGraphStatus(oldID);
    SetGraphStatus(newID, status);
    // RemoveEle would delete the texts as well, so the removal is done in its two other steps and
    // the texts are left for ChangeRelWord to hand to the new graph.
    RemoveParentGraph(RemoveOnlyGraph(oldID));
    ChangeRelWord(oldID, newID);
    return newID;
}

int CGraphSet::AddSelTextIDArray(int id, CWordArray& out) {
    CDWordArray texts;
    m_RelText.GetRelativeKeys(id, texts);
    // The ids are appended without clearing out, so several graphs can be collected in one array.
    // The return value counts only the texts of this graph.
    for (INT_PTR k = 0; k < texts.GetSize(); ++k)
        out.Add(WORD(texts[k]));
    return int(texts.GetSize());
}

// --- status and kind ---

void CGraphSet::SetGraphStatus(int id, int status) {
    if (id < 0 || !IsGraphExist(id)) return;
    m_arrGraph.ElementAt(id).nStatus = status;
}

int CGraphSet::GetGraphStatus(int id) {
    if (id < 0 || !IsGraphExist(id)) return 0;
    return m_arrGraph.ElementAt(id).nStatus;
}

void CGraphSet::SetGraphType(int id, int k) {
    if (!IsGraphExist(id)) return;
    // Translates another numbering into the stored kinds: 7 becomes 8, everything from 10 to 14
    // becomes 11, 15 becomes 14, and values outside the listed ranges pass unchanged. Rings and
    // rectangle are not rebuilt.
    int kind = k;
    if (k >= 5 && k <= 9)
        kind = k + 1;
    else if (k >= 10 && k <= 14)
        kind = 11;
    else if (k == 15)
        kind = 14;
    else if (k == 16)
        kind = 15;
    m_arrGraph.ElementAt(id).nType = kind;
}

int CGraphSet::GetGraphOutline(int id) const {
    return IsGraphExist(id) ? m_arrGraph.ElementAt(id).nOutline : -1;
}
int CGraphSet::GetGraphType(int id) const {
    // The adders use kinds from 1 upwards, so 0 marks a missing element.
    return IsGraphExist(id) ? m_arrGraph.ElementAt(id).nType : 0;
}

CDRect CGraphSet::GetGraphRect(int id) const {
    if (!IsGraphExist(id)) return CDRect();
    return m_arrRect.GetAt(m_arrGraph.ElementAt(id).nRectIndex);
}

void CGraphSet::GetGraphRing(CRingArray& out, int id) const {
    // The rings are added to what out already holds, so the caller clears it when only this
    // element is wanted.
    if (IsGraphExist(id) && m_arrGraph.ElementAt(id).pRings) out.Add(*m_arrGraph.ElementAt(id).pRings);
}

// --- index maps ---

int CGraphSet::SetIndexRelID(int index, int id) {
    return m_IndexRelID.AddAnKey(index, id);
}

int CGraphSet::GetIndexRelID(int index) {
    // Node 0 means no entry, and only the first entry is returned. An unknown index gives 0, which
    // can also be a real id; FindIndexRelID answers -1 where the difference matters.
    const int node = m_IndexRelID.GetFirstKeyPos(index);
    return node ? m_IndexRelID.GetNextKey(node) : 0;
}

int CGraphSet::FindIndexRelID(int index) const {
    const int node = m_IndexRelID.GetFirstKeyPos(index);
    return node ? m_IndexRelID.GetNextKey(node) : -1;
}

int CGraphSet::GetIDRelIndex(int id) {
    // An unknown id gives 0 here as well, so the result alone does not tell it from an id related
    // to index 0.
    const int node = m_IDRelIndex.GetFirstKeyPos(id);
    return node ? m_IDRelIndex.GetNextKey(node) : 0;
}
