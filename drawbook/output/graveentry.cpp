// The drawing's engraving preparation: which elements' rings go into one result, handed with
// the style and knives to the engraving manager. The selection keeps the manager's other
// records; the page, board, laser-line and sweep preparations start from an empty manager.
#include <algorithm>
#include <cmath>
#include <vector>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/elerecords.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/imageset.h"
#include "ringcore/boolean/linesplit.h"
#include "ringcore/model/border.h"
#include "ringcore/model/flatten.h"

namespace {

bool Near(double a, double b) {
    return std::fabs(a - b) < 0.00001;
}

// All four edges are compared within the tolerance, so an intersection can be tested for being the
// whole of one of its rectangles.
bool SameRect(const CDRect& a, const CDRect& b) {
    return Near(a.left, b.left) && Near(a.right, b.right) && Near(a.top, b.top) && Near(a.bottom, b.bottom);
}

// The material is larger than the shape of the border.
bool MaterialApart(const tagBORDERPARA& border) {
    return !Near(border.dMaterialWidth, border.dWidth) || !Near(border.dMaterialHeight, border.dHeight);
}

// Ring ends where it starts within 0.0001 in x and y.
bool RingClosed(const CRingArray& rings, int i) {
    const int n = rings.GetRingFigureNumber(i);
    // A ring without figures counts as open, and figure 0 and figure n - 1 are not asked for when
    // they do not exist.
    if (n == 0) return false;
    const CDPoint a = rings.GetFigure(i, 0).P0, b = rings.GetFigure(i, n - 1).P3;
    return std::fabs(a.x - b.x) < 0.0001 && std::fabs(a.y - b.y) < 0.0001;
}

double Dist2(const CDPoint& a, const CDPoint& b) {
    const double dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Splices the open path into the chain after the chain point nearest to one of its ends: the
// path from that end to the other and back, then the chain point again.
void SpliceDetour(std::vector<CDPoint>& chain, const std::vector<CDPoint>& path) {
    // An empty path has no ends to measure and an empty chain has no point to attach to. The
    // caller seeds an empty chain itself.
    if (path.empty() || chain.empty()) return;
    size_t at = 0;
    double best = Dist2(chain[0], path.front());
    // The strict comparison keeps the earliest chain point when several are equally near.
    for (size_t j = 1; j < chain.size(); ++j)
        if (const double d = Dist2(chain[j], path.front()); d < best) {
            best = d;
            at = j;
        }
    bool lastNearer = false;
    // The second pass starts again at index 0 but keeps the best distance of the first, so the far
    // end wins only when it is strictly nearer than the front end was anywhere.
    for (size_t j = 0; j < chain.size(); ++j)
        if (const double d = Dist2(chain[j], path.back()); d < best) {
            best = d;
            at = j;
            lastNearer = true;
        }
    std::vector<CDPoint> detour;
    detour.reserve(2 * path.size() + 1);
    std::vector<CDPoint> out(path);
    // After this the end nearest to the chain stands first, whichever way the path was drawn.
    if (lastNearer) std::reverse(out.begin(), out.end());
    // With chain A B C and path P Q whose end P is nearest to B, the chain becomes A B P Q Q P B
    // C. The turning point Q appears twice, and the repeated B lets the old step from B to C go on
    // unchanged.
    detour.insert(detour.end(), out.begin(), out.end());
    detour.insert(detour.end(), out.rbegin(), out.rend());
    detour.push_back(chain[at]);
    chain.insert(chain.begin() + std::ptrdiff_t(at) + 1, detour.begin(), detour.end());
}

} // namespace

void CDrawBook::PageOrder(CWordArray& out, int page) const {
    out.RemoveAll();
    // Node 0 ends the walk, so a page without elements leaves the list empty. The ids keep the
    // order of the page index.
    for (int node = m_PageIndex.GetFirstKeyPos(page); node; node = m_PageIndex.GetNextKeyPos(node))
        out.Add(WORD(m_PageIndex.GetNextKey(node)));
}

void CDrawBook::PrepareOneGraveData(CWnd* wnd, int id, tagGRAVEKNIFESTYLE& style, tagGRAVEKNIFEPARA& knife1,
                                    tagGRAVEKNIFEPARA& knife2, int option) {
    if (GetRelImageSet(id)) {
        // Output kind 2 works from a black-and-white picture. When none can be made, the element
        // gets no record and the caller is not told.
        if (style.GetOutputKind() == 2) {
            CImageSet* images = GetImageSet();
            HDIB picture = images
                               ? images->PrepareBWImage(GetEleTypeID(id), style.GetBWMode(),
                                                        style.GetBWResolution(), style.GetBWLevel(),
                                                        style.GetBWDivisor(), style.GetOption() == 0 ? 1 : 0)
                               : nullptr;
            // The shown picture stays the image set's; the record takes its own copy.
            if (picture) m_GraveManager.PrepareImageGraveData(wnd, picture, id, style, knife1);
        } else {
            m_GraveManager.PrepareImageMachineData(wnd, id, style, knife1, knife2);
        }
        return;
    }
    CRingArray rings;
    GetRealPureGraphRing(rings, id);
    m_GraveManager.PrepareGraveData(wnd, rings, id, style, knife1, knife2, option, 0.0, 1);
}

int CDrawBook::PrepareSelGraveData(CWnd* wnd, tagGRAVEKNIFESTYLE& style, tagGRAVEKNIFEPARA& knife1,
                                   tagGRAVEKNIFEPARA& knife2, int option, int mode) {
    const int selected = GetSelEleNumbers();
    // Mode 0, or mode 1 with style option 1, prepares the selected elements one by one. Any other
    // combination goes on to the inlay below.
    if (mode == 0 || (mode == 1 && style.GetOption() == 1)) {
        // The loop runs over a copy, so its ids and count do not depend on the selection staying
        // unchanged during the preparation.
        CWordArray ids;
        ids.Copy(m_arrSelEle);
        for (INT_PTR k = 0; k < ids.GetSize(); ++k)
            PrepareOneGraveData(wnd, ids[k], style, knife1, knife2, option);
        return int(ids.GetSize());
    }
    // Inlay: the base with every element of page 0 that lies inside it, as one result.
    if (selected == 0) return 0;
    // Only the first selected element matters here: it is the base, and the others join by lying
    // inside it, not by being selected.
    const int base = GetSelEleID(0);
    if (GetRelImageSet(base)) return 0;
    CRingArray all, baseRings;
    GetRealPureGraphRing(baseRings, base);
    all.Add(baseRings);
    const CDRect baseRect = GetEleRectOut(base);
    CWordArray ids;
    PageOrder(ids, 0);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        const int id = ids[k];
        if (id == base || GetRelImageSet(id)) continue;
        const CDRect rect = GetEleRectOut(id);
        CDRect meet;
        // The element lies within the base when the intersection equals its own rectangle. With a
        // base from x 0 to 100 and an element from 90 to 110, the intersection ends at 100, so the
        // element is left out.
        if (!meet.IntersectRect(baseRect, rect) || !SameRect(meet, rect)) continue;
        CRingArray rings;
        GetRealPureGraphRing(rings, id);
        // The next test reads figure 0 of ring 0, which must exist.
        if (rings.GetRingNumbers() == 0 || rings.GetRingFigureNumber(0) == 0) continue;
        // Lying in the bounding rectangle is not enough, for instance in the corner of a round
        // base, so the first figure is also tested against the base's rings.
        if (baseRings.IsfigInIt(rings.GetFigure(0, 0)) != 1) continue;
        all.Add(rings);
    }
    // The style is the caller's own object, so option 1 remains set in it after the return.
    style.SetOption(1);
    m_GraveManager.PrepareGraveData(wnd, all, base, style, knife1, knife2, option, 0.0, 1);
    // This counts the elements of page 0 that were looked at, not those taken into the result.
    return int(ids.GetSize());
}

int CDrawBook::PrepareAllGraveData(CWnd* wnd, tagGRAVEKNIFESTYLE& style, tagGRAVEKNIFEPARA& knife1,
                                   tagGRAVEKNIFEPARA& knife2, int option, int page) {
    m_GraveManager.ClearAll();
    CWordArray ids;
    PageOrder(ids, page);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k)
        PrepareOneGraveData(wnd, ids[k], style, knife1, knife2, option);
    return int(ids.GetSize());
}

int CDrawBook::PrepareChapterGraveData(CWnd* wnd, int boardID, tagGRAVEKNIFESTYLE& style,
                                       tagGRAVEKNIFEPARA& knife1, tagGRAVEKNIFEPARA& knife2, int option,
                                       int page, double extraDepth) {
    m_GraveManager.ClearAll();
    const tagBORDERPARA border = m_BorderPara;
    const bool apart = MaterialApart(border);
    // Read now, because the style's option is overwritten before the manager is called while the
    // choices below depend on the caller's value.
    const int shapeOption = style.GetOption();
    CRingArray content, board;
    CWordArray ids;
    PageOrder(ids, page);
    CFigureArray figures;
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        const int id = ids[k];
        CRingArray rings;
        GetRealPureGraphRing(rings, id);
        if (id == boardID) {
            // With material larger than the shape, the board element is ordinary content, and the
            // outline comes from the material ring added after the loop.
            if (apart) {
                content.Add(rings);
            } else if (rings.GetRingNumbers() == 1) {
                if (rings.GetNoPointRing(figures, 0) > 0) {
                    board.AddNewRing(figures);
                    if (shapeOption == 0) content.AddNewRing(figures);
                }
            } else if (rings.GetRingNumbers() > 1) {
                // Ring 0 is treated as the outline and the rest as content. With three rings, 1
                // and 2 go into the content and 0 into the board, and with option 1 ring 0 follows
                // them into the content.
                for (int r = 1; r < rings.GetRingNumbers(); ++r) {
                    rings.GetRing(figures, r);
                    content.AddNewRing(figures);
                }
                rings.GetRing(figures, 0);
                board.AddNewRing(figures);
                if (shapeOption == 1) content.AddNewRing(figures);
            }
            continue;
        }
        if (shapeOption == 1) {
            CGraphSet* graphs = GetRelGraphSet(id);
            if (graphs && graphs->GetGraphStatus(GetEleTypeID(id)) == 16) continue;
        }
        content.Add(rings);
    }
    // This must follow the loop: in the apart case the loop puts nothing into the board, so here
    // it holds the material ring alone.
    if (shapeOption == 0 && apart) {
        GetMaterialRing(board, border);
        content.Add(board);
    }
    style.SetOption(1);
    CRingArray* chosen = &content;
    int useOption = option;
    double useDepth = extraDepth;
    switch (style.GetGraveType()) {
    case 11:
    case 12:
        // The old type is read before the new one is stored, so 11 becomes 0 and 12 becomes 1.
        // Both work on the board outline, without option or extra depth.
        style.SetGraveType(style.GetGraveType() == 11 ? 0 : 1);
        style.SetLaserOption(0);
        chosen = &board;
        useOption = 0;
        useDepth = 0;
        break;
    case 13:
        // Type 13 also uses the board outline but keeps the caller's option and extra depth. It
        // resets the style option to 0, so it has to come after the general setting to 1.
        style.SetGraveType(8);
        style.SetMargin(CDRect(20.0, 20.0, 20.0, 20.0));
        style.SetLaserOption(1);
        style.SetSecondType(-1);
        style.SetOption(0);
        chosen = &board;
        break;
    default:
        break;
    }
    m_GraveManager.PrepareGraveData(wnd, *chosen, boardID, style, knife1, knife2, useOption, useDepth, 1);
    return int(ids.GetSize());
}

int CDrawBook::PrepareLineSplitData(CWnd* wnd, int page, CDPoint start) {
    m_GraveManager.ClearAll();
    CWordArray ids;
    PageOrder(ids, page);
    // Beyond this point at least one id exists, which the record needs as its element.
    if (ids.GetSize() == 0) return 0;
    CRingArray closed, open;
    CFigureArray figures;
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        CRingArray rings;
        GetRealPureGraphRing(rings, ids[k]);
        for (int r = 0; r < rings.GetRingNumbers(); ++r) {
            if (rings.GetRingFigureNumber(r) == 0) continue;
            rings.GetRing(figures, r);
            (RingClosed(rings, r) ? closed : open).AddNewRing(figures);
        }
    }
    CArray<CDPoint, CDPoint> path;
    path.SetSize(0, 1024);
    // The closed rings come first and form the base path. The open ones are attached to it
    // afterwards.
    GetLineSplitRingArray(wnd, path, closed, start, 0.0254);
    std::vector<CDPoint> chain(path.GetData(), path.GetData() + path.GetSize());
    CArray<CDPoint, CDPoint> points;
    // The chain grows with each open path, so a later path may attach to a point of an earlier
    // detour.
    for (int r = 0; r < open.GetRingNumbers(); ++r) {
        open.GetRing(figures, r);
        points.RemoveAll();
        GetLinePointArray(points, figures, 0.0254, 0);
        const std::vector<CDPoint> line(points.GetData(), points.GetData() + points.GetSize());
        // Without closed rings the chain starts as the first open path.
        if (chain.empty())
            chain = line;
        else
            SpliceDetour(chain, line);
    }
    if (chain.empty()) return int(ids.GetSize());

    tagGRAVEKNIFESTYLE style{};
    style.SetOutputKind(2);
    style.SetLayer(1);
    auto* data = new tagGRAVEDATA;
    // This fills the record from the style, so the fields set by hand below must come after it or
    // they would be overwritten.
    m_GraveManager.InitSetGraveData(data, style, 0.0);
    data->nGraveType = 10;
    data->nOutputKind = 2;
    data->bLayered = 0;
    data->dDepth = 0;
    data->nPartFill = 0;
    tagGRAVEKNIFEPARA knife{};
    data->nKnifeIndex = m_GraveManager.AddKnife(knife);
    data->arrPoint.SetSize(0, INT_PTR(chain.size()) + 2);
    for (const CDPoint& p : chain)
        data->arrPoint.Add(C3DDPoint(p.x, p.y, 0));
    // The whole chain is one path, so a single count covers all its points.
    data->arrPointCount.Add(DWORD(chain.size()));
    data->arrPassKey.Add(1);
    // On success the manager owns the record. On failure it is still ours, and the knife reference
    // is given back first because its index is read from the record.
    if (m_GraveManager.AddAnGraveData(ids[0], data) < 0) {
        m_GraveManager.RemoveKnife(data->nKnifeIndex);
        delete data;
    }
    return int(ids.GetSize());
}

int CDrawBook::PrepareSwapAllGraveData(CWnd* wnd, tagGRAVEKNIFESTYLE& style, CDRect& area, int page) {
    m_GraveManager.ClearAll();
    CWordArray ids;
    PageOrder(ids, page);
    CRingArray all;
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        CRingArray rings;
        GetRealPureGraphRing(rings, ids[k]);
        all.Add(rings);
    }
    // The joint result is filed under the first element of the page, or under -1 when the page is
    // empty.
    m_GraveManager.PrepareLaserSwapData(wnd, all, ids.GetSize() > 0 ? int(ids[0]) : -1, style, area);
    return int(ids.GetSize());
}
