// Frames added around shapes: a box at given margins around each selected shape, and a contour
// of the material border scaled about the material's centre.
#include <algorithm>
#include <cmath>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/undoredo.h"
#include "ringcore/model/border.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/ringarray.h"

namespace {

bool Finite(double a, double b, double c, double d) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

// The rectangle around the rings: lines by their ends (the figure boxes widen a flat line by a
// hair), curves by their exact boxes.
CDRect TightBox(const CRingArray& rings) {
    CDRect box;
    bool first = true;
    for (int r = 0; r < rings.GetRingNumbers(); ++r)
        for (int k = 0; k < rings.GetRingFigureNumber(r); ++k) {
            const tagFIGURE f = rings.GetFigure(r, k);
            CDRect one = f.type == FIGURE_LINE ? CDRect(CDPoint(f.P0), CDPoint(f.P3)) : GetOutRect(f);
            one.NormalizeRect();
            if (first)
                box = one;
            else
                box = CDRect(std::min(box.left, one.left), std::min(box.top, one.top),
                             std::max(box.right, one.right), std::max(box.bottom, one.bottom));
            first = false;
        }
    return box;
}

} // namespace

int CDrawBook::AddSelEleBox(double left, double right, double top, double bottom) {
    if (!Finite(left, right, top, bottom)) return 0;
    CWordArray ids;
    GetRealSelEleArray(ids);
    int changed = 0;
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        const int id = ids[k];
        if (!IsEleRecord(id) || (m_arrCombineEle.ElementAt(id).nFlags & kEleBorder)) continue;
        // The material border is rebuilt from its record; a text along a graph follows its rings.
        CGraphSet* graphs = GetRelGraphSet(id);
        if (!graphs || GetRelTextID(id) >= 0) continue;
        const int index = GetEleTypeID(id);
        CRingArray rings;
        graphs->GetGraphRing(rings, index);
        if (rings.GetRingNumbers() == 0) continue;
        const CDRect box = TightBox(rings);
        CDRect frame(box.left - left, box.top - top, box.right + right, box.bottom + bottom);
        frame.NormalizeRect();
        rings.Add(frame, nullptr);
        const int page = m_arrCombineEle.ElementAt(id).nPage;
        // The journal keeps the element whole (engraving data included) and swaps it back.
        if (m_pUndoRedo) m_pUndoRedo->AddTextArrangeChangeUndo(id, page);
        tagELEATTRIBUTE attr{graphs->GetEleAttr(index).colorIndex, 0, 0.0};
        CDRect outer = rings.GetOutRect();
        graphs->ChangeRingArray(page, index, rings, outer, &attr, graphs->GetGraphStatus(index));
        m_GraveManager.RemoveGraveData(id);
        ++changed;
    }
    return changed;
}

int CDrawBook::AddSameBorder(double ratio, double lineWidth) {
    const tagBORDERPARA& border = m_BorderPara;
    if (border.nType < 1 || border.nType > 10 || !std::isfinite(ratio) || !std::isfinite(lineWidth))
        return -1;
    tagBORDERPARA scaled = border;
    scaled.dWidth = border.dWidth * ratio / 100;
    scaled.dHeight = border.dHeight * ratio / 100;
    scaled.dRadius = border.dRadius * ratio / 100;
    scaled.dInnerDist = lineWidth;
    if (!(scaled.dWidth > 0.00001 && scaled.dHeight > 0.00001) || !std::isfinite(scaled.dWidth) ||
        !std::isfinite(scaled.dHeight))
        return -1;
    CRingArray rings;
    GetBorderRing(rings, scaled);
    if (rings.GetRingNumbers() == 0) return -1;
    rings.MoveGraph((border.dMaterialWidth - scaled.dWidth) / 2,
                    (border.dMaterialHeight - scaled.dHeight) / 2, 0);
    CGraphSet* graphs = GetGraphSet();
    if (!graphs) return -1;
    // The contour is drawn as the border is.
    tagELEATTRIBUTE attr{1, 0, 0.0};
    if (m_nBorderID >= 0 && IsEleRecord(m_nBorderID) && GetRelGraphSet(m_nBorderID) == graphs)
        attr = graphs->GetEleAttr(GetEleTypeID(m_nBorderID));
    CDRect box = rings.GetOutRect();
    const int index = graphs->AddRingArray(0, rings, box, &attr, 1);
    if (index < 0) return -1;
    const int id = AddAnEle(GetGraphSetIndex(), index, 0);
    if (id < 0) {
        graphs->RemoveEle(index);
        return -1;
    }
    JournalAdded(id);
    return id;
}
