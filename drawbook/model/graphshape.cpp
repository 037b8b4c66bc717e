// Graph element shapes: figures of the drawing primitives, the pure figures (lines and cubic
// Beziers only) that output paths want, and the shape parameters read back from the figures.
#include <cmath>

#include "drawbook/model/graphset.h"
#include "geombase/arcbezier.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/figurebuild.h"
#include "ringcore/model/figureconstruct.h"
#include "ringcore/model/ringarray.h"

namespace {

// Serves two tests: a focus nearer to the centre than this makes an ellipse a circle, and a line
// or Bezier no longer than this is left out of the pure figures.
constexpr double kLengthTolerance = 0.00001;
constexpr double kPi = 3.14159265;

double Degrees(double radians) {
    return radians * 180 / kPi;
}

double Distance(const CDPoint& a, const CDPoint& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Appends the Bezier pieces of a control-point list in groups of four; reversed puts the groups
// last first, each with its points reversed.
void AppendPieces(CFigureArray& out, const CArray<CDPoint, CDPoint>& pieces, bool reversed) {
    // Integer division ignores a trailing group of fewer than four points.
    const INT_PTR groups = pieces.GetSize() / 4;
    for (INT_PTR g = 0; g < groups; ++g) {
        CDPoint p[4];
        // Reversing both the groups and the points inside them keeps the path continuous: eight
        // points come out as 7 6 5 4, then 3 2 1 0.
        const INT_PTR at = (reversed ? groups - 1 - g : g) * 4;
        for (int k = 0; k < 4; ++k)
            p[k] = pieces[at + (reversed ? 3 - k : k)];
        out.Add(BezierFigure(p));
    }
}

// The element keeps both end points first, so figure points P0, P3, P1, P2 go to slots 0, 1, 2, 3.
// The readers below undo this order by taking slots 0, 2, 3, 1; the two must change together.
tagBASEELEMENT ElementOf(const tagFIGURE& f) {
    tagBASEELEMENT e{};
    e.nType = f.type;
    SetBaseElePoint(e, 0, f.P0);
    SetBaseElePoint(e, 1, f.P3);
    SetBaseElePoint(e, 2, f.P1);
    SetBaseElePoint(e, 3, f.P2);
    e.nDirection = f.direction;
    return e;
}

} // namespace

// Figures are appended, so whatever the caller already has in out stays. The id is tested before
// ElementAt, since record access itself does not check it.
void CGraphSet::GetGraphFigure(CFigureArray& out, int id, double) {
    if (!IsGraphExist(id) || !m_arrGraph.ElementAt(id).pRings) return;
    const CRingArray& rings = *m_arrGraph.ElementAt(id).pRings;
    if (rings.GetRingNumbers() == 0) return;
    for (int k = 0; k < rings.GetRingFigureNumber(0); ++k)
        out.Add(rings.GetFigure(0, k));
}

// Slot 2 holds the centre, slot 3 one focus and slot 0 a point on the curve. The distances from
// that point to the two foci add up to 2a. With centre (0,0), focus (3,0) and start (5,0) they are
// 8 and 2, so a = 5 and b = sqrt(25 - 9) = 4.
void CGraphSet::GetEllipseParas(tagBASEELEMENT& e, CDPoint& centre, double& a, double& b, double& angle) {
    centre = BaseElePoint(e, 2);
    const CDPoint start = BaseElePoint(e, 0), focus = BaseElePoint(e, 3);
    const double d = Distance(focus, centre);
    // With the focus on the centre there is no axis direction to measure, so the shape is taken as
    // a circle with angle 0.
    if (d < kLengthTolerance) {
        a = b = Distance(start, centre);
        angle = 0;
        return;
    }
    angle = CDPoint(focus.x - centre.x, focus.y - centre.y).GetAngle();
    const CDPoint other(2 * centre.x - focus.x, 2 * centre.y - focus.y);
    a = (Distance(start, other) + Distance(start, focus)) / 2;
    // For a very flat ellipse rounding can leave a * a just below d * d; fabs keeps the square
    // root from returning NaN.
    b = std::sqrt(std::fabs(a * a - d * d));
}

void CGraphSet::GetBezierParas(tagBASEELEMENT& e, CArray<CDPoint, CDPoint>& out) {
    out.Add(CDPoint(BaseElePoint(e, 0)));
    out.Add(CDPoint(BaseElePoint(e, 2)));
    out.Add(CDPoint(BaseElePoint(e, 3)));
    out.Add(CDPoint(BaseElePoint(e, 1)));
}

// Writes four points in curve order, start, two control points, end; out must have room for all of
// them.
void CGraphSet::GetBezierParas(tagBASEELEMENT& e, CDPoint* out) {
    out[0] = BaseElePoint(e, 0);
    out[1] = BaseElePoint(e, 2);
    out[2] = BaseElePoint(e, 3);
    out[3] = BaseElePoint(e, 1);
}

// Fills only the fields its kind uses: a line leaves P1 and P2 alone, only an arc writes
// direction, and an unknown kind sets nothing but the type. The caller must initialise the rest.
void CGraphSet::GetEle(tagFIGURE& out, tagBASEELEMENT e) {
    out.type = WORD(e.nType);
    switch (e.nType) {
    case FIGURE_LINE:
        out.P0 = CDPoint(BaseElePoint(e, 0));
        out.P3 = CDPoint(BaseElePoint(e, 1));
        break;
    case FIGURE_ARC:
        out.direction = WORD(e.nDirection);
        [[fallthrough]];
    case FIGURE_ELLIPSE:
    case FIGURE_BEZIER:
        out.P0 = CDPoint(BaseElePoint(e, 0));
        out.P1 = CDPoint(BaseElePoint(e, 2));
        out.P2 = CDPoint(BaseElePoint(e, 3));
        out.P3 = CDPoint(BaseElePoint(e, 1));
        break;
    default:
        break;
    }
}

// An ellipse is rebuilt from its centre, half axes and angle instead of having its points copied;
// the other known kinds become one figure straight from the slots. An unknown kind adds nothing.
void CGraphSet::GetEle(CFigureArray& out, tagBASEELEMENT e) {
    switch (e.nType) {
    case FIGURE_LINE:
        out.Add(LineFigure(BaseElePoint(e, 0), BaseElePoint(e, 1)));
        break;
    case FIGURE_ELLIPSE: {
        CDPoint centre;
        double a, b, angle;
        GetEllipseParas(e, centre, a, b, angle);
        GetEllipseFigure(out, centre, a, b, angle);
        break;
    }
    case FIGURE_ARC:
        out.Add(ArcFigure(BaseElePoint(e, 0), BaseElePoint(e, 2), BaseElePoint(e, 3), BaseElePoint(e, 1),
                          WORD(e.nDirection)));
        break;
    case FIGURE_BEZIER: {
        CDPoint p[4];
        GetBezierParas(e, p);
        out.Add(BezierFigure(p));
        break;
    }
    default:
        break;
    }
}

// Ellipses and arcs are turned into Bezier pieces through their control points. An element may
// therefore add several figures, or none when a line or Bezier is too short, so callers must
// compare the size before and after.
void CGraphSet::GetPureEle(CFigureArray& out, tagBASEELEMENT e) {
    switch (e.nType) {
    case FIGURE_LINE: {
        const tagFIGURE f = LineFigure(BaseElePoint(e, 0), BaseElePoint(e, 1));
        if (GetLineLength(f) > kLengthTolerance) out.Add(f);
        break;
    }
    case FIGURE_ELLIPSE: {
        CDPoint centre;
        double a, b, angle;
        GetEllipseParas(e, centre, a, b, angle);
        CArray<CDPoint, CDPoint> pieces;
        GetEllipseCtrl(pieces, centre, a, b, angle);
        AppendPieces(out, pieces, false);
        break;
    }
    case FIGURE_ARC: {
        CDPoint centre;
        double a, b, angle;
        GetEllipseParas(e, centre, a, b, angle);
        CArray<CDPoint, CDPoint> pieces;
        // Arcs of the kernel run with growing angle; a direction of 0 runs the other way, so it
        // is asked from the end to the start and turned round.
        if (e.nDirection != 0) {
            GetEArcCtrl(pieces, centre, a, b, angle, BaseElePoint(e, 0), BaseElePoint(e, 1));
            AppendPieces(out, pieces, false);
        } else {
            // For an arc from A to B with direction 0 the pieces arrive as B to M, M to A; the
            // reversed append makes them A to M, M to B, so the ring still joins its neighbours.
            GetEArcCtrl(pieces, centre, a, b, angle, BaseElePoint(e, 1), BaseElePoint(e, 0));
            AppendPieces(out, pieces, true);
        }
        break;
    }
    case FIGURE_BEZIER: {
        CDPoint p[4];
        GetBezierParas(e, p);
        const tagFIGURE f = BezierFigure(p);
        if (GetLineLength(f) > kLengthTolerance) out.Add(f);
        break;
    }
    default:
        break;
    }
}

void CGraphSet::GetPureRingFigure(CFigureArray& out, int id, int ring) {
    if (!IsGraphExist(id) || !m_arrGraph.ElementAt(id).pRings) return;
    const CRingArray& rings = *m_arrGraph.ElementAt(id).pRings;
    if (ring < 0 || ring >= rings.GetRingNumbers()) return;
    for (int k = 0; k < rings.GetRingFigureNumber(ring); ++k) {
        const tagFIGURE f = rings.GetFigure(ring, k);
        // Remembered because a line that is too short adds nothing, and there is then no figure at
        // this index to patch.
        const int before = out.GetSizes();
        GetPureEle(out, ElementOf(f));
        // A line stays the figure it was, with the unused points a move carried along: a
        // transform and its inverse then give back the stored bytes.
        if (f.type == FIGURE_LINE && out.GetSizes() == before + 1) {
            tagFIGURE& line = out.ElementAt(before);
            line.P1 = f.P1;
            line.P2 = f.P2;
        }
    }
}

// Converts each ring through GetPureRingFigure and appends it to out with a resolved ring word.
// Rings that yield no pure figures are skipped, so ring numbers in out need not match those of the
// element.
void CGraphSet::GetPureGraphRing(CRingArray& out, int id) {
    if (!IsGraphExist(id) || !m_arrGraph.ElementAt(id).pRings) return;
    const CRingArray& rings = *m_arrGraph.ElementAt(id).pRings;
    const tagELEATTRIBUTE attr = GetEleAttr(id);
    // The distinct ring words: more than one means part fills.
    int distinct = 0;
    // Ends at 0 for no words, 1 when all words equal the first, and 2 as soon as one differs.
    for (INT_PTR k = 0; k < rings.m_ringAttr.GetSize() && distinct < 2; ++k)
        distinct = rings.m_ringAttr[k] == rings.m_ringAttr[0] ? 1 : 2;
    for (int r = 0; r < rings.GetRingNumbers(); ++r) {
        CFigureArray pure;
        GetPureRingFigure(pure, id, r);
        if (pure.GetSizes() == 0) continue;
        const int before = out.GetRingNumbers();
        out.AddNewRing(pure);
        // If no ring was added, the last ring of out is an earlier one, and setting the word below
        // would overwrite it.
        if (out.GetRingNumbers() == before) continue;
        const int word = rings.GetRingAttr(r);
        // A word of 0 takes the element's colour only when the rings do not differ: words 0, 0
        // both become colorIndex, while 0, 5 stay as they are, so an unfilled part beside a filled
        // one keeps its 0.
        out.SetRingAttr(out.GetRingNumbers() - 1, word == 0 && distinct <= 1 ? attr.colorIndex : word);
    }
}

// Recovers the parameters from the figures of ring 0, so each case relies on the figure order its
// shape was built with. An unknown id leaves para untouched; an element without figures returns 0
// with type, width and rectangle already set but dValue unchanged.
int CGraphSet::GetGraphPara(int id, tagGRAPHPARA& para) {
    if (!IsGraphExist(id)) return 0;
    const tagGRAPH& g = m_arrGraph.ElementAt(id);
    para.nType = g.nType - 1;
    para.dLineWidth = GetEleAttr(id).lineWidth;
    para.rect = GetGraphRect(id);
    if (!g.pRings || g.pRings->GetRingNumbers() == 0 || g.pRings->GetRingFigureNumber(0) == 0) return 0;
    const CRingArray& rings = *g.pRings;
    // Each case fills only some of the values, so the rest must not keep numbers from an earlier
    // call. The flag and count are not reset here.
    for (double& v : para.dValue)
        v = 0;
    const int n = rings.GetRingFigureNumber(0);
    // An index past the end gives the last figure, so a ring shorter than its kind expects is not
    // read out of bounds; n is at least 1 after the test above.
    auto fig = [&](int k) { return rings.GetFigure(0, k < n ? k : n - 1); };
    const tagFIGURE f0 = fig(0);
    double* v = para.dValue;
    switch (g.nType) {
    case 1:
        v[0] = f0.P0.x;
        v[1] = f0.P0.y;
        v[2] = f0.P3.x;
        v[3] = f0.P3.y;
        break;
    case 2:
    case 10:
    case 14:
        v[0] = para.rect.Width();
        v[1] = para.rect.Height();
        break;
    // The start of the first side and the end of the second are opposite corners, so their
    // midpoint is the centre. The rotation compares the direction of the real corner with that of
    // the unturned one. A 4 by 2 rectangle with sides (3,-1) to (3,3) to (1,3) has centre (2,1)
    // and unturned corner (0,0), and gives -63.4 + 153.4 = 90 degrees.
    case 3: {
        const tagFIGURE f1 = fig(1);
        const CDPoint centre((f0.P0.x + f1.P3.x) / 2, (f0.P0.y + f1.P3.y) / 2);
        const double w = Distance(f0.P3, f0.P0), h = Distance(f1.P3, f1.P0);
        const CDPoint corner(centre.x - w / 2, centre.y - h / 2);
        const double rotation = std::atan2(f0.P0.y - centre.y, f0.P0.x - centre.x) -
                                std::atan2(corner.y - centre.y, corner.x - centre.x);
        v[0] = corner.x;
        v[1] = corner.y;
        v[2] = w;
        v[3] = h;
        v[4] = Degrees(rotation);
        break;
    }
    case 4:
    case 5: {
        const tagFIGURE f1 = fig(1), f2 = fig(2), f3 = fig(3);
        // Figures 0 and 2 are straight sides, 1 and 3 corner arcs with their centre in P1. For a
        // 10 by 6 shape of radius 1 the first side runs from (9,0) to (1,0) and the second corner
        // ends at (1,6), so the centre is (5,3) and the width 8 + 2 = 10.
        const CDPoint centre((f0.P0.x + f3.P3.x) / 2, (f0.P0.y + f3.P3.y) / 2);
        const double r = Distance(f1.P1, f1.P0);
        const double w = Distance(f0.P3, f0.P0) + 2 * r, h = Distance(f2.P3, f2.P0) + 2 * r;
        v[0] = centre.x - w / 2;
        v[1] = centre.y - h / 2;
        v[2] = w;
        v[3] = h;
        // The builder's first line runs against the rectangle's own x direction (from +x to
        // -x of the unturned shape), so the rotation is the direction from its end to its start.
        v[4] = Degrees(std::atan2(f0.P0.y - f0.P3.y, f0.P0.x - f0.P3.x));
        v[5] = r;
        para.nFlag = g.nType == 4 ? 1 : 0;
        break;
    }
    case 6:
    case 7:
    case 8:
    case 9: {
        CDPoint centre;
        double a, b, angle;
        ::GetEllipseParas(f0, centre, a, b, angle);
        v[0] = centre.x;
        v[1] = centre.y;
        v[2] = a;
        v[3] = b;
        v[4] = Degrees(angle);
        para.nFlag = f0.direction;
        if (g.nType != 6) {
            // Gives the ellipse parameter of a point, not its plain direction: the point is turned
            // back to the axes and its coordinates scaled by the opposite half axis. With a = 4
            // and b = 2, the point (2.83, 1.41) gives 45 degrees, although it is seen from the
            // centre at about 26.6.
            auto param = [&](const CDPoint& p) {
                const CDPoint q = CDPoint(p.x - centre.x, p.y - centre.y).GetRotate(-angle);
                return Degrees(std::atan2(a * q.y, b * q.x));
            };
            v[5] = param(f0.P0);
            v[6] = param(f0.P3);
        }
        break;
    }
    case 11: {
        // Three successive vertices fix the circle through the corners; the first gives the
        // starting direction, and there is one figure per side.
        const CDPoint through[3] = {f0.P0, f0.P3, fig(1).P3};
        CDPoint centre;
        double radius = 0;
        GetCircleCenterbyPassPoints(through, centre, radius);
        v[0] = centre.x;
        v[1] = centre.y;
        v[2] = radius;
        v[3] = Degrees(std::atan2(f0.P0.y - centre.y, f0.P0.x - centre.x));
        para.nCount = n;
        break;
    }
    case 12: {
        // Outer and inner vertices alternate, so the starts of figures 0, 2 and 4 are outer points
        // and the end of figure 0 is an inner one. Ten figures make a star of five points.
        const CDPoint through[3] = {f0.P0, fig(2).P0, fig(4).P0};
        CDPoint centre;
        double radius = 0;
        GetCircleCenterbyPassPoints(through, centre, radius);
        v[0] = centre.x;
        v[1] = centre.y;
        v[2] = radius;
        v[3] = Degrees(std::atan2(f0.P0.y - centre.y, f0.P0.x - centre.x));
        v[4] = Distance(f0.P3, centre);
        para.nCount = n / 2;
        break;
    }
    default:
        break; // Beziers, the older kind 15 and others carry no further values
    }
    return 1;
}
