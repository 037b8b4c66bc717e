// The 2005 drawing's cut output and page export: cut data element by element, rectangles of
// the output and of one colour, the cut file of a page with a progress bar, and the page as
// EPS, HP-GL and DXF text with y turned upward.
#include <cstdint>
#include <vector>

#include "drawbook/model/baseset.h"
#include "drawbook/output/cutoutpara.h"
#include "legacy2005/itemcore2005/cutgraphset2005.h"
#include "legacy2005/itemcore2005/drawbook.h"
#include "platform/base/file.h"
#include "platform/ui/commctrl.h"
#include "ringcore/model/ringarray.h"

namespace itemcore2005 {

// --- cut data of the drawing ---

void CDrawBook::PrepareCutData(CWnd* wnd, int id, ::CCutGraphSet* cut, tagCUTOUTPARA& job) {
    // The record check has to come before ElementAt, which looks the record up by id. A null cut,
    // an id without a record and an element of another page all leave cut as it was.
    if (!cut || !IsEleRecord(id) || m_arrCombineEle.ElementAt(id).nPage != job.nPage) return;
    CBaseSet* set = GetRelBaseSet(id);
    if (!set || !GetEleRectOut(id).IsIntersect(job.GetOutputRect())) return;
    set->PrepareCutData(wnd, GetEleTypeID(id), cut, job);
}

namespace {

bool HasExtent(const CDRect& r) {
    return r.Width() > 0.00001 || r.Height() > 0.00001;
}

} // namespace

CDRect CDrawBook::GetOutputEleRectOut(int page, int selectedOnly, int colour) {
    CWordArray ids;
    if (selectedOnly)
        GetRealSelEleArray(ids);
    else
        GetAllEleID(ids, page);
    CDRect all(0, 0, 0, 0);
    bool have = false;
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        const int id = ids[k];
        // GetRealSelEleArray is not given the page, so selected elements of other pages are
        // dropped here.
        if (!IsEleRecord(id) || m_arrCombineEle.ElementAt(id).nPage != page) continue;
        const CDRect r = colour < 0 ? GetEleRectOut(id) : GetEleSingleColorRectOut(id, colour);
        if (!HasExtent(r)) continue;
        // The first rectangle is copied, not united with the zero start, so the point (0, 0)
        // cannot stretch the result.
        if (have)
            all.UnionRect(all, r);
        else
            all = r;
        have = true;
    }
    return all;
}

CDRect CDrawBook::GetEleSingleColorRectOut(int id, int colour) {
    CBaseSet* set = IsEleRecord(id) ? GetRelBaseSet(id) : nullptr;
    if (!set) return CDRect(0, 0, 0, 0);
    tagCUTOUTPARA job{};
    job.nColor = colour;
    job.dScale = 1;
    CDRect range = GetEleRectOut(id);
    // The range is the outer rectangle grown by 5 on every side, 0..10 becoming -5..15, so cut
    // data lying on the edge or slightly past it is still in range.
    range.InflateRect(5, 5);
    job.SetOutputRect(range);
    ::CCutGraphSet cut(this);
    // The set is asked directly because the drawing's own PrepareCutData would compare the
    // element's page with job.nPage, which is left at 0 here.
    set->PrepareCutData(nullptr, GetEleTypeID(id), &cut, job);
    CWordArray groups;
    cut.GetAllEleIDArray(groups, 0);
    CDRect all(0, 0, 0, 0);
    bool have = false;
    for (INT_PTR k = 0; k < groups.GetSize(); ++k) {
        CRingArray rings;
        cut.GetRealPureGraphRing(rings, groups[k]);
        if (rings.GetRingNumbers() == 0) continue;
        const CDRect r = rings.GetOutRect();
        if (have)
            all.UnionRect(all, r);
        else
            all = r;
        have = true;
    }
    return all;
}

// --- page export ---

namespace {

template <class Write>
void ExportPage(CDrawBook& book, CCorrespondingCollect& pages, int page, const CDRect& pageRect,
                Write write) {
    for (int node = pages.GetFirstKeyPos(page); node; node = pages.GetNextKeyPos(node)) {
        CRingArray rings;
        book.GetRealPureGraphRing(rings, pages.GetNextKey(node));
        // The mirror turns y into -y and the shift adds the page height: with a height of 100, y =
        // 30 becomes -30 and then 70. Only the height of pageRect is used, not its position.
        rings.Stretch(CDPoint(0, 0), 1, -1);
        rings.MoveGraph(0, pageRect.Height(), 0);
        write(rings);
    }
}

} // namespace

void CDrawBook::WriteEps(CFile& file, int page, CDRect& pageRect) {
    ExportPage(*this, m_PageIndex, page, pageRect, [&](CRingArray& rings) { rings.WriteEps(file); });
}

void CDrawBook::WritePlt(CFile& file, int page, CDRect& pageRect) {
    ExportPage(*this, m_PageIndex, page, pageRect, [&](CRingArray& rings) { rings.WritePlt(file); });
}

void CDrawBook::WriteDXF(CFile& file, int page, CDRect& pageRect) {
    // One counter, held by reference in the lambda, serves the whole page, so the numbering does
    // not start again at 63 for each element.
    int handle = 63;
    ExportPage(*this, m_PageIndex, page, pageRect, [&](CRingArray& rings) { rings.WriteDXF(file, handle); });
}

// --- the cut job ---

CCutGraphSet::CCutGraphSet(CDrawBook* drawing) : ::CCutGraphSet(drawing) {}
CCutGraphSet::~CCutGraphSet() = default;

void CCutGraphSet::DrawCut(CDC* dc, formatreader::CCutDrawOutput* output, CDRect& view, int unused,
                           int tileWidth, int tileHeight, tagCUTOUTPARA& job) {
    ::CCutGraphSet::DrawCut(dc, output, view, unused, tileWidth, tileHeight, job);
}

namespace {

// A quarter turn within the tile: (x, y) to (x0 + H - (y - y0), y0 + (x - x0)).
CDPoint Turn(const CDPoint& p, const CDRect& tile) {
    // For a tile at (0, 0), 100 wide and 50 high, (10, 20) goes to (30, 10) and the corner (0, 0)
    // to (50, 0). The turned content fills an area 50 wide and 100 high from the same top left
    // corner.
    return CDPoint(tile.left + tile.Height() - (p.y - tile.top), tile.top + (p.x - tile.left));
}

void TurnRings(CRingArray& rings, const CDRect& tile) {
    for (int k = 0; k < rings.m_figures.GetSizes(); ++k) {
        tagFIGURE& f = rings.m_figures.ElementAt(k);
        f.P0 = Turn(f.P0, tile);
        f.P3 = Turn(f.P3, tile);
        // A line is turned by its ends P0 and P3 alone; its P1 and P2 keep their old values.
        if (f.type != FIGURE_LINE) {
            f.P1 = Turn(f.P1, tile);
            f.P2 = Turn(f.P2, tile);
        }
    }
}

} // namespace

void CCutGraphSet::CutPage(CProgressCtrl* progress, CFile& file, formatreader::CCutDrawOutput* output,
                           CDRect& tile, int page, int keepOrientation, int sortRegions) {
    if (!output) return;
    CWordArray ids;
    GetAllEleIDArray(ids, page);
    const INT_PTR n = ids.GetSize();
    if (n == 0) return;
    std::vector<CDRect> rects(static_cast<size_t>(n));
    // This first pass only collects one rectangle per element, at the same position as its id and
    // turned like the output, for SortRegion to order by. The second pass fetches the rings again
    // by id, so it follows whatever order ids then has.
    for (INT_PTR k = 0; k < n; ++k) {
        CRingArray rings;
        GetRealPureGraphRing(rings, ids[k]);
        CDRect r = rings.GetOutRect();
        if (keepOrientation == 0) {
            r = CDRect(Turn(r.TopLeft(), tile), Turn(r.BottomRight(), tile));
        }
        rects[size_t(k)] = r;
    }
    if (sortRegions) formatreader::SortRegion(ids, rects.data());
    for (INT_PTR k = 0; k < n; ++k) {
        CRingArray rings;
        GetRealPureGraphRing(rings, ids[k]);
        // The product is formed in 64 bits before the division. Three elements give 33, 66 and
        // 100, each set before its rings are written.
        if (progress) progress->SetPos(int(int64_t(k + 1) * 100 / n));
        if (keepOrientation == 0) TurnRings(rings, tile);
        output->CutRing(file, rings);
    }
}

} // namespace itemcore2005
