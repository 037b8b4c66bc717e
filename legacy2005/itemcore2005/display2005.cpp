// The 2005 drawing on screen: selection frames, locked elements and element borders, layers, the
// handle status over the selection, picking, and element outlines.
#include <cmath>
#include <limits>

#include "drawbook/model/baseset.h"
#include "legacy2005/formatreader/prevshim.h"
#include "legacy2005/itemcore2005/drawbook.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/ringarray.h"

namespace itemcore2005 {

namespace {

// XOR drawing in a dotted hairline of one colour on a transparent background, for the lifetime
// of the object; the DC's pen, raster operation and background mode come back afterwards.
class XorFrames {
public:
    // The constructor uses dc at once, so callers must have ruled out null. Under R2_XORPEN a
    // second identical drawing restores the pixels, which is how a frame can be taken away again
    // without repainting.
    XorFrames(CDC* dc, COLORREF colour) : m_dc(dc), m_pen(PS_DOT, 1, colour) {
        m_oldPen = dc->SelectObject(&m_pen);
        m_oldRop = dc->SetROP2(R2_XORPEN);
        m_oldBk = dc->SetBkMode(TRANSPARENT);
    }
    ~XorFrames() {
        m_dc->SetBkMode(m_oldBk);
        m_dc->SetROP2(m_oldRop);
        // The old pen must be back in the DC before m_pen is deleted, since GDI does not properly
        // delete a pen that is still selected.
        m_dc->SelectObject(m_oldPen);
        m_pen.DeleteObject();
    }
    // A copy would restore the DC and delete the pen a second time.
    XorFrames(const XorFrames&) = delete;
    XorFrames& operator=(const XorFrames&) = delete;

private:
    CDC* m_dc;
    CPen m_pen;
    CPen* m_oldPen = nullptr;
    int m_oldRop = 0;
    int m_oldBk = 0;
};

} // namespace

void CDrawBook::DrawSlct(CDC* dc, CDrawOutput* output, CDRect& view, int page, int id) {
    if (!dc || !output || !IsEleRecord(id) || m_arrCombineEle.ElementAt(id).nPage != page) return;
    // With 7 and 3 selected, 7 gets the flag 1 and 3 gets 0. The size test comes first so that
    // m_arrSelEle[0] is not read from an empty list.
    const int first = m_arrSelEle.GetSize() == 0 || int(m_arrSelEle[0]) == id ? 1 : 0;
    const COLORREF colour = m_ColorManage.GetSlctColor();
    XorFrames frames(dc, colour);
    formatreader::DrawSlctRect(output, dc, view, GetEleRectOut(id), colour, first, 0);
}

void CDrawBook::DrawLock(CDC* dc, CDrawOutput* output, CDRect& view, int page, int id) {
    if (!dc || !output || !IsEleRecord(id) || m_arrCombineEle.ElementAt(id).nPage != page) return;
    const COLORREF colour = m_ColorManage.GetSlctColor();
    XorFrames frames(dc, colour);
    formatreader::DrawSlctRect(output, dc, view, GetEleRectOut(id), colour, 0, 0);
}

void CDrawBook::DrawLock(CDC* dc, CDrawOutput* output, CDRect& view, int page, CWordArray& ids) {
    if (!dc || !output) return;
    const COLORREF colour = m_ColorManage.GetSlctColor();
    XorFrames frames(dc, colour);
    // One XorFrames covers the whole loop, so the DC is set up and restored once. An id listed
    // twice would be framed twice and, under XOR, vanish; AddNewSelLockObj keeps the locked list
    // free of repeats.
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        const int id = ids[k];
        if (IsEleRecord(id) && m_arrCombineEle.ElementAt(id).nPage == page)
            formatreader::DrawSlctRect(output, dc, view, GetEleRectOut(id), colour, 0, 1);
    }
}

void CDrawBook::DrawLock(CDC* dc, CDrawOutput* output, CDRect& view, int page) {
    DrawLock(dc, output, view, page, m_arrLockObj);
}

void CDrawBook::DrawEleBorder(CDC* dc, CDrawOutput* output, CDRect& view, int id) {
    if (!dc || !output || !IsEleRecord(id)) return;
    tagELEBORDERPARA border{};
    GetEleBorderPara(border, id);
    // A pen of width 0 is one pixel wide whatever the DC's scaling. bBorder is not looked at here,
    // so the caller decides whether the border is to be shown.
    CPen pen(PS_SOLID, 0, m_ColorManage.GetRGBColor(dc, border.nColorIndex));
    CPen* old = dc->SelectObject(&pen);
    output->DrawRectangle(dc, view, GetEleRectOut(id));
    dc->SelectObject(old);
    pen.DeleteObject();
}

int CDrawBook::GetMaxLayer(CCorrespondingCollect& layers, int page) {
    // Starting from 0 means that a page holding only negative layers also answers 0. Layers 2, 5
    // and 0 give 5. The ids are added to whatever layers already holds, as it is not cleared
    // first.
    int top = 0;
    for (int node = m_PageIndex.GetFirstKeyPos(page); node; node = m_PageIndex.GetNextKeyPos(node)) {
        const int id = m_PageIndex.GetNextKey(node);
        const int layer = m_arrCombineEle.ElementAt(id).nLayer;
        layers.AddAnKey(layer, id);
        if (layer > top) top = layer;
    }
    return top;
}

int CDrawBook::GetCursorStatus(CDPoint& point, double tolerance, int page, int& id) {
    CWordArray selected;
    GetRealSelEleArray(selected);
    CDRect common;
    int onPage = 0;
    for (INT_PTR k = 0; k < selected.GetSize(); ++k) {
        const int e = selected[k];
        if (!IsEleRecord(e) || m_arrCombineEle.ElementAt(e).nPage != page) continue;
        const CDRect r = GetEleRectOut(e);
        // The count doubles as the first-time flag: the first element on the page sets the common
        // rectangle and later ones widen it.
        if (onPage++ == 0)
            common = r;
        else
            common.UnionRect(common, r);
    }
    if (onPage > 1) {
        const int status = GetRectStatus(common, point, tolerance);
        // A common rectangle is tried only for two or more elements on the page. Its answers 0, 1
        // and 14 are not final: they pass the question on to the single elements below, while any
        // other status is returned at once with id -1.
        if (status != 0 && status != 1 && status != 14) {
            id = -1;
            return status;
        }
    }
    // The elements are asked in selection order and the first non-zero status wins, so where two
    // selected elements overlap the one selected earlier answers.
    for (INT_PTR k = 0; k < selected.GetSize(); ++k) {
        const int e = selected[k];
        if (!IsEleRecord(e) || m_arrCombineEle.ElementAt(e).nPage != page) continue;
        CBaseSet* set = GetRelBaseSet(e);
        if (!set) continue;
        int status = set->GetCursorStatus(point, tolerance, page, GetEleTypeID(e));
        if (status == 14 && k > 0) status = 1; // only the first selection has the centre
        if (status) {
            id = e;
            return status;
        }
    }
    id = -1;
    return 0;
}

int CDrawBook::GetIncludeEleGraph(CDPoint point, int page) {
    int best = -1;
    double nearest = std::numeric_limits<double>::infinity();
    for (int node = m_PageIndex.GetFirstKeyPos(page); node; node = m_PageIndex.GetNextKeyPos(node)) {
        const int id = m_PageIndex.GetNextKey(node);
        // The rectangle test comes first because it spares building the rings of elements that
        // cannot be picked.
        if (!GetEleRectOut(id).PtInRect(point)) continue;
        CRingArray rings;
        GetRealPureGraphRing(rings, id);
        int ring = -1;
        // The comparison is strict, so of two outlines at distance 2 the one met first in the page
        // map stays. The infinite start lets the first real distance through.
        const double d = rings.GetMinGraphPtDist(point, ring);
        // A set without figures answers -1: it has no outline to be near.
        if (d >= 0 && d < nearest) {
            nearest = d;
            best = id;
        }
    }
    return best;
}

void CDrawBook::GetRealPureGraphRing(CRingArray& rings, int id) {
    // Rings are appended, never cleared, so a caller wanting one element's outline must pass an
    // empty array, as GetIncludeEleGraph and ExportPage do.
    if (id < 0 || !IsEleRecord(id)) return;
    CBaseSet* set = GetRelBaseSet(id);
    if (!set) return;
    if (set->GetSetType() == kSetImage)
        rings.Add(set->GetEleRectOut(GetEleTypeID(id)), nullptr);
    else
        set->GetRealPureGraphRing(rings, GetEleTypeID(id));
    tagELEBORDERPARA border{};
    GetEleBorderPara(border, id);
    // Since the border joins the outline here, it takes part in picking, in the page export and in
    // the path that ReplaceCopy recalculates.
    if (border.bBorder) rings.Add(GetEleRectOut(id), nullptr);
}

} // namespace itemcore2005
