// The element set base: shared tables and the defaults of the set interface.
#include "drawbook/model/baseset.h"

#include <cmath>

#include "platform/gdi/dc.h"
#include "ringcore/model/drawoutput.h"

// Tells which part of a rectangle a point touches, with bands t wide centred on the edges. 0 is
// outside, 1 the interior and 14 the centre; 2 to 5 belong to the left edge, 6 to 9 to the right,
// 10 and 11 to the top, 12 and 13 to the bottom. For a square from 0 to 100 and t = 10, the point
// (2, 50) lies within 5 of the left edge and of the middle height, which gives 3.
int GetRectStatus(const CDRect& rect, const CDPoint& point, double t) {
    const double h = t / 2;
    const double cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
    CDRect inner = rect, outer = rect, centre(cx, cy, cx, cy);
    inner.InflateRect(-h, -h);
    outer.InflateRect(h, h);
    centre.InflateRect(h, h);
    const double x = point.x, y = point.y;
    // In a rectangle narrower or lower than t the bands would overlap, so all of it counts as
    // interior.
    if ((rect.Width() < t || rect.Height() < t) && outer.PtInRect(point)) return 1;
    if (centre.PtInRect(point)) return 14;
    if (inner.PtInRect(point)) return 1;
    if (!outer.PtInRect(point)) return 0;
    // Adds the height along a vertical edge to base: 0 for the top corner, 1 the middle, 2 the
    // bottom corner, 3 anywhere else. The vertical edges are tested first, so the corners belong
    // to them and not to the top or bottom.
    auto side = [&](int base) {
        if (std::fabs(rect.top - y) < h) return base;
        if (std::fabs(cy - y) < h) return base + 1;
        if (std::fabs(rect.bottom - y) < h) return base + 2;
        return base + 3;
    };
    if (std::fabs(rect.left - x) < h) return side(2);
    if (std::fabs(rect.right - x) < h) return side(6);
    if (std::fabs(rect.top - y) < h) return std::fabs(cx - x) < h ? 10 : 11;
    if (std::fabs(rect.bottom - y) < h) return std::fabs(cx - x) < h ? 12 : 13;
    return 0;
}

CBaseSet::CBaseSet(CDrawBook* owner) : m_pDrawBook(owner) {
    m_PageIndex.Initialize(128);
}

CBaseSet::~CBaseSet() = default;

int CBaseSet::GetSetType() {
    return kSetBase;
}

// Position 0 ends the walk, so a page without elements draws nothing.
void CBaseSet::DrawPage(CDC* dc, CDrawOutput* output, CDRect& clip, int page) {
    for (int node = m_PageIndex.GetFirstKeyPos(page); node; node = m_PageIndex.GetNextKeyPos(node))
        DrawSingleEle(dc, output, clip, m_PageIndex.GetNextKey(node));
}

void CBaseSet::DrawSingleEle(CDC*, CDrawOutput*, CDRect&, int) {}

void CBaseSet::DrawSlct(CDC* dc, CDrawOutput* output, CDRect& clip, int, int index) {
    output->DrawSlctRect(dc, clip, GetEleRectOut(index), 1);
}

void CBaseSet::DrawSlct(CDC* dc, CDrawOutput* output, CDRect& clip, int, CWordArray& indexes) {
    CPen pen(PS_DASHDOTDOT, 1, RGB(255, 0, 0));
    CPen* old = dc->SelectObject(&pen);
    // The first index is drawn with 1 as its last argument, as in the single-element version, and
    // the others with 0.
    for (INT_PTR k = 0; k < indexes.GetSize(); ++k)
        output->DrawSlctRect(dc, clip, GetEleRectOut(indexes[k]), k == 0 ? 1 : 0);
    // The old pen goes back in before the deletion, because a GDI pen must not be deleted while it
    // is selected into a device context.
    dc->SelectObject(old);
    pen.DeleteObject();
}

void CBaseSet::DrawKnot(CDC*, CDrawOutput*, CDRect&, int, int) {}
void CBaseSet::OnLButtonDown(CView*, CDrawOutput*, UINT, CDPoint&, int) {}
void CBaseSet::OnLButtonUp(CView*, CDrawOutput*, UINT, CDPoint&, int) {}
void CBaseSet::OnMouseMove(CView*, CDrawOutput*, UINT, CDPoint&, int) {}
void CBaseSet::OnKeyDown(CView*, CDrawOutput*, UINT, UINT, UINT, int) {}
void CBaseSet::OnChar(CView*, CDrawOutput*, UINT, UINT, UINT, int) {}
void CBaseSet::OnChar(CView*, CDrawOutput*, char*, int, int) {}

CDRect CBaseSet::GetEleRectOut(int) {
    return CDRect();
}

int CBaseSet::GetCursorStatus(CDPoint& point, double tolerance, int, int index) {
    return GetRectStatus(GetEleRectOut(index), point, tolerance);
}

// Takes the bounding rectangle alone and ignores the tolerance, unlike GetCursorStatus.
int CBaseSet::IsPointOnIt(CDPoint point, double, int index) {
    return GetEleRectOut(index).PtInRect(point) ? 1 : 0;
}

void CBaseSet::ChangeSelColorIndex(int, int) {}
// Reports 1 although nothing is transformed, whereas GetTransMatric below reports 0 and leaves the
// matrix untouched.
int CBaseSet::Trans2DimSelected(int, CMatric*) {
    return 1;
}
int CBaseSet::GetTransMatric(CMatric&, int) {
    return 0;
}
int CBaseSet::CopyEleToDest(CDrawBook*, int, int, int) {
    return 1;
}
int CBaseSet::AddSelTextIDArray(int, CWordArray&) {
    return 0;
}
void CBaseSet::DelTextIntersect(int) {}
void CBaseSet::PrepareCutData(CWnd*, int, CCutGraphSet*, tagCUTOUTPARA&) {}
DWORD CBaseSet::ReadEle(CArchive&, int&) {
    return 0;
}
DWORD CBaseSet::WriteEle(CArchive&, int) {
    return 0;
}
void CBaseSet::MoveEle(int, CDPoint) {}
void CBaseSet::StretchEle(int, CDPoint, double, double) {}
void CBaseSet::StretchEle(int, CDRect&, CDRect&, int) {}
int CBaseSet::RemoveEle(int) {
    return 1;
}
void CBaseSet::GetRealPureGraphRing(CRingArray&, int) {}

// Replaces whatever out held with the page's elements and returns their number. Indexes are stored
// as WORD, so only values up to 65535 come through unchanged.
int CBaseSet::GetAllEleIDArray(CWordArray& out, int page) {
    out.RemoveAll();
    out.SetSize(0, 8);
    for (int node = m_PageIndex.GetFirstKeyPos(page); node; node = m_PageIndex.GetNextKeyPos(node))
        out.Add(WORD(m_PageIndex.GetNextKey(node)));
    return int(out.GetSize());
}

// Empties the page index alone, with the same 128 the constructor gives it. Matrices in
// m_arrMatric stay.
void CBaseSet::ClearMyself() {
    m_PageIndex.Reset(128);
}

// Appends without looking for an equal matrix, so adding the same one twice stores it twice.
int CBaseSet::AddNewTransMatric(CMatric& matrix) {
    return m_arrMatric.Add(matrix);
}
