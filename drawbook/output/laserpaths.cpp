// Laser sweep and cut-path records, and the drawing's laser part colour fill.
//
// A sweep record holds the scan lines of its rings; a cut record holds its rings offset to the
// cut side, corners rounded, ordered for cutting and turned by the path direction. A sweep
// line spacing that is not finite or not above 1e-6 gives the sweep record no path.
#include <cmath>
#include <vector>

#include "drawbook/model/drawbook.h"
#include "drawbook/output/gravemanager.h"
#include "ringcore/boolean/regionborder.h"
#include "ringcore/boolean/ringnesting.h"
#include "ringcore/model/ringdepth.h"
#include "ringcore/model/roundangle.h"

namespace {

constexpr double kOffsetEps = 0.00001;

void Store(CGraveManager& manager, int eleID, tagGRAVEDATA* data) {
    if (manager.AddAnGraveData(eleID, data) >= 0) return;
    manager.RemoveKnife(data->nKnifeIndex);
    delete data;
}

} // namespace

void CGraveManager::PrepareLaserPathData(CWnd* wnd, int eleID, CRingArray& rings, tagGRAVEKNIFESTYLE& style) {
    const int kind = style.GetGraveType();
    if (kind != 0 && kind != 4) return;
    auto* data = new tagGRAVEDATA;
    InitSetGraveData(data, style, 0);
    data->nGraveType = SHORT(kind);
    tagGRAVEKNIFEPARA knife{};
    data->nKnifeIndex = AddKnife(knife);
    data->dFeedSpeed = style.GetFeedSpeed();

    if (kind == 0) {
        data->dDepth = style.GetGraveDepth();
        const double step = style.GetLineSpace();
        if (std::isfinite(step) && step > 1e-6)
            GetLaser2DResult(nullptr, data->arrPoint, data->arrPointCount, rings, data->arrPassKey,
                             data->nGraveType, style.GetPathOption(), 0.0, step);
        Store(*this, eleID, data);
        return;
    }

    // 1. Offset to the cut side: outside by the border of the rings, inside by the border of
    // the rings within a surrounding frame.
    const int side = style.GetSideMode();
    CRingArray work;
    double w = 0;
    if (side < 2 && style.GetLaserOption() != 0) {
        w = 2 * std::fabs(style.GetLineSpace());
        if (side != 1) w = -w;
    }
    if (w > kOffsetEps) {
        GetBorderData(wnd, work, rings, w, 0, 0);
    } else if (w < -kOffsetEps) {
        CDRect box = rings.GetOutRect();
        const double out = 8 * std::fabs(w);
        box.InflateRect(out, out);
        rings.Add(box, nullptr);
        GetBorderData(wnd, work, rings, std::fabs(w), 1, 0);
    } else {
        work.Add(rings);
    }

    // 2. Corner rounding.
    const bool closed = work.IsClose() != 0;
    const double radius = style.GetRoundRadius();
    if (style.GetRoundCorner() != 0 && std::fabs(radius) > kOffsetEps) {
        const int n = work.GetRingNumbers();
        CWordArray props;
        std::vector<int> parents(size_t(n) + 1, -1);
        if (closed) GetPropInOut(work, props, parents.data());
        CRingArray rounded;
        CFigureArray ring, result;
        for (int i = 0; i < n; ++i) {
            work.GetRing(ring, i);
            result.RemoveAll();
            int mode = 7, direction = 1;
            if (closed) {
                mode = 3;
                direction = (i < props.GetSize() ? props[i] & 1 : 0) ^ (ring.GetAdvDirection() == 0 ? 1 : 0) ^
                            (side == 1 ? 1 : 0) ^ 1;
            }
            RoundAngle(result, ring, mode, radius, direction);
            rounded.AddNewPureRing(result);
        }
        work.RemoveAll();
        work.Add(rounded);
    }

    // 3. Cutting order.
    if (closed) {
        const int n = work.GetRingNumbers();
        CWordArray props;
        std::vector<int> parents(size_t(n) + 1, -1);
        GetPropInOut(work, props, parents.data());
        SortRingIntoOut(data->ringPath, work, data->arrPassKey, 1, props, parents.data());
        data->arrRingProp.Append(props);
    } else {
        SortbyNearDist(work);
        data->ringPath.Add(work);
        for (int i = 0; i < data->ringPath.GetRingNumbers(); ++i)
            data->arrPassKey.Add(1);
    }

    // 4, 5. Kind by the cut side, direction, starts and leads.
    data->nGraveType = side != 0 ? 4 : 8;
    data->style.SetOption(1);
    if (side < 2) ReverseGraveData(data, style.GetPathDirection());
    Store(*this, eleID, data);
}

void CDrawBook::LaserPartColorFill(CArray<tagGRAVEKNIFESTYLE, tagGRAVEKNIFESTYLE>& styles, int merge) {
    if (GetSelEleNumbers() == 0) {
        CWordArray all;
        GetAllEleID(all, 0);
        for (INT_PTR k = 0; k < all.GetSize(); ++k)
            AppendNewSelEleID(int(all[k]));
    }
    CWordArray selected;
    selected.Copy(m_arrSelEle);
    for (INT_PTR k = 0; k < selected.GetSize(); ++k)
        m_GraveManager.RemoveGraveData(int(selected[k]));

    // The rings of the style's colour in the element.
    auto colourPart = [&](CRingArray& part, int id, tagGRAVEKNIFESTYLE& style) {
        CRingArray rings;
        GetRealPureGraphRing(rings, id);
        if (style.GetGraveType() == 4)
            rings.GetAttrSmplRing(part, style.GetColorIndex());
        else
            rings.GetAttrAllRing(part, style.GetColorIndex(), 0, 3);
    };

    for (INT_PTR s = 0; s < styles.GetSize(); ++s) {
        tagGRAVEKNIFESTYLE style = styles[s];
        const int kind = style.GetGraveType();
        if (kind != 0 && kind != 4) continue;
        if (merge) {
            CRingArray gathered;
            int owner = -1;
            for (INT_PTR k = 0; k < selected.GetSize(); ++k) {
                CRingArray part;
                colourPart(part, int(selected[k]), style);
                if (part.GetRingNumbers() == 0) continue;
                if (owner < 0) owner = int(selected[k]);
                gathered.Add(part);
            }
            if (owner >= 0) m_GraveManager.PrepareLaserPathData(nullptr, owner, gathered, style);
        } else {
            for (INT_PTR k = 0; k < selected.GetSize(); ++k) {
                CRingArray part;
                colourPart(part, int(selected[k]), style);
                if (part.GetRingNumbers() > 0)
                    m_GraveManager.PrepareLaserPathData(nullptr, int(selected[k]), part, style);
            }
        }
    }
}
