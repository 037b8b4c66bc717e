// Splitting and cutting of the selected elements by a ring set, a line, a rectangle or an ellipse.
// Every element used is replaced by ring-array elements made from its outline with the ring
// booleans; the replaced element is journalled as a copy before it goes, each new one as added.
#include <cmath>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/undoredo.h"
#include "geombase/outline.h"
#include "ringcore/boolean/polyrelation.h"
#include "ringcore/model/figureconstruct.h"
#include "ringcore/model/ringarray.h"

namespace {

// Cutters smaller than this in length, size or area change nothing.
constexpr double kNoExtent = 1e-6;

// The rings as lines and Beziers only.
void AsPureRings(CRingArray& out, const CRingArray& in) {
    for (int k = 0; k < in.GetRingNumbers(); ++k) {
        CFigureArray figures;
        in.GetRing(figures, k);
        out.AddNewPureRing(figures);
    }
}

bool HasRings(const CRingArray& rings) {
    for (int k = 0; k < rings.GetRingNumbers(); ++k)
        if (rings.GetRingFigureNumber(k) > 0) return true;
    return false;
}

// A closed ring set that bounds some area.
bool IsRegion(const CRingArray& rings) {
    return HasRings(rings) && rings.IsClose() && rings.CalcArea() > kNoExtent * kNoExtent;
}

// A turn of the rings about the origin; quarter turns exactly.
void Turn(CRingArray& rings, double angle) {
    static constexpr double kQuarter[] = {0.0, 1.570796325, 3.14159265, 4.712388975, -1.570796325};
    static constexpr double kExact[] = {0.0, 1.5707963267948966, 3.141592653589793, 4.71238898038469,
                                        -1.5707963267948966};
    for (int q = 0; q < 5; ++q)
        if (std::fabs(angle - kQuarter[q]) < 0.00001 || std::fabs(angle + kQuarter[q]) < 0.00001) {
            if (q == 0) return;
            angle = std::fabs(angle - kQuarter[q]) < 0.00001 ? kExact[q] : -kExact[q];
            break;
        }
    rings.Rotate(angle);
}

CDPoint TurnPoint(const CDPoint& p, double angle) {
    CRingArray one;
    one.AddLine(p, p + CDPoint(1, 0));
    Turn(one, angle);
    return CDPoint(one.GetFigure(0, 0).P0);
}

} // namespace

int CDrawBook::AddRingEle(int page, CRingArray& rings, int colour) {
    if (!HasRings(rings)) return -1;
    CGraphSet* graphs = GetGraphSet();
    if (!graphs) return -1;
    tagELEATTRIBUTE attr{colour, 0, 0.0};
    CDRect box = rings.GetOutRect();
    const int index = graphs->AddRingArray(page, rings, box, &attr, 1);
    if (index < 0) return -1;
    const int id = AddAnEle(GetGraphSetIndex(), index, page);
    if (id < 0) graphs->RemoveEle(index);
    return id;
}

// Entries carry the element's own page: a copy journalled under another page would come back
// on that page.
void CDrawBook::JournalAndRemove(int id) {
    if (m_pUndoRedo) m_pUndoRedo->AddUndo(2, 0, id, m_arrCombineEle.ElementAt(id).nPage);
    RemoveSingleEle(id);
}

void CDrawBook::JournalAdded(int id) {
    if (id >= 0 && m_pUndoRedo) m_pUndoRedo->AddUndo(1, 0, id, m_arrCombineEle.ElementAt(id).nPage);
}

void CDrawBook::SplitSlctEle(int page, CRingArray& cutter) {
    CRingArray a;
    AsPureRings(a, cutter);
    if (!IsRegion(a)) return;
    CWordArray ids;
    GetRealSelEleArray(ids);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        const int id = ids[k];
        if (!IsEleRecord(id)) continue;
        CRingArray b, piece;
        GetRealPureGraphRing(b, id);
        if (!HasRings(b)) continue;
        const int elePage = m_arrCombineEle.ElementAt(id).nPage;
        CCalcPolyRelation calc;
        calc.SetInitPolygon(a, b);
        calc.PrepareData();
        calc.GetIntersectRing(piece);
        JournalAndRemove(id);
        JournalAdded(AddRingEle(elePage, piece, 0));
    }
    ClearSelElements();
}

// The two pieces of one element cut by a closed cutter; the element goes after its pieces.
void CDrawBook::CutEleByRing(int id, CRingArray& cutter) {
    CRingArray rings;
    GetRealPureGraphRing(rings, id);
    if (!HasRings(rings)) return;
    const int page = m_arrCombineEle.ElementAt(id).nPage;
    CRingArray first, second;
    CCalcPolyRelation calc;
    if (rings.IsClose()) {
        calc.SetInitPolygon(cutter, rings);
        calc.PrepareData();
        calc.GetDiffRingBA(first);
        calc.GetIntersectRing(second);
    } else {
        calc.SetCloseStatus(0);
        calc.SetInitPolygon(rings, cutter);
        calc.PrepareData();
        calc.GetUncloseClipRing(first, 1);
        calc.GetUncloseClipRing(second, 0);
    }
    JournalAdded(AddRingEle(page, first, 0));
    JournalAdded(AddRingEle(page, second, 0));
    JournalAndRemove(id);
}

int CDrawBook::CutSelByRing(int /*page*/, CRingArray& cutter) {
    CRingArray a;
    AsPureRings(a, cutter);
    if (!IsRegion(a)) return 1;
    CWordArray ids;
    GetRealSelEleArray(ids);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k)
        if (IsEleRecord(ids[k])) CutEleByRing(ids[k], a);
    ClearSelElements();
    return 1;
}

int CDrawBook::CutSelByRect(int page, CDPoint& corner1, CDPoint& corner2, double angle) {
    CFigureArray figures;
    GetSlantRect(figures, corner1, corner2, angle);
    CRingArray cutter;
    cutter.AddNewRing(figures);
    CutSelByRing(page, cutter);
    ClearSelElements();
    return 1;
}

int CDrawBook::CutSelByEllipse(int page, CDPoint& centre, double a, double b, double angle) {
    if (!(a > kNoExtent && b > kNoExtent) || !std::isfinite(angle)) return 1;
    const CDPoint axis(a * std::cos(angle), a * std::sin(angle));
    const CDPoint focus = GetFocusPoint(centre, a, b, angle);
    CFigureArray figures;
    tagFIGURE f{};
    f.type = FIGURE_ARC;
    f.direction = 1;
    f.P1 = centre;
    f.P2 = focus;
    f.P0 = centre + axis;
    f.P3 = centre - axis;
    figures.Add(f);
    f.P0 = centre - axis;
    f.P3 = centre + axis;
    figures.Add(f);
    CRingArray cutter;
    cutter.AddNewRing(figures);
    CutSelByRing(page, cutter);
    ClearSelElements();
    return 1;
}

int CDrawBook::CutSelByLine(int /*page*/, CDPoint& p1, CDPoint& p2) {
    if (!(CDPoint(p2 - p1).GetLength() > kNoExtent)) return 1;
    CWordArray ids;
    GetRealSelEleArray(ids);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        const int id = ids[k];
        if (!IsEleRecord(id)) continue;
        CRingArray rings;
        GetRealPureGraphRing(rings, id);
        if (!HasRings(rings)) continue;
        const int page = m_arrCombineEle.ElementAt(id).nPage;
        CRingArray first, second;
        if (rings.IsClose()) {
            CRingArray polygon;
            GetSuitableBorder(polygon, rings.GetOutRect(), p1, p2);
            CCalcPolyRelation calc;
            calc.SetInitPolygon(rings, polygon);
            calc.PrepareData();
            calc.GetDiffRingAB(first);
            calc.GetIntersectRing(second);
        } else {
            const double angle = CDPoint(p2 - p1).GetAngle();
            Turn(rings, -angle);
            const double y = TurnPoint(p1, -angle).y;
            const CDRect box = rings.GetOutRect();
            // A line beside the paths leaves them whole on one side.
            if (y <= box.top)
                second.Add(rings);
            else if (y >= box.bottom)
                first.Add(rings);
            else {
                rings.CutUnCloseRing(first, CDRect(box.left, box.top, box.right, y));
                rings.CutUnCloseRing(second, CDRect(box.left, y, box.right, box.bottom));
            }
            Turn(first, angle);
            Turn(second, angle);
        }
        JournalAdded(AddRingEle(page, first, 0));
        JournalAdded(AddRingEle(page, second, 0));
        JournalAndRemove(id);
    }
    ClearSelElements();
    return 1;
}
