// The material border: its graph element built from the border record, and the curve that a
// text laid along the border follows at a distance inside it.
#include <algorithm>
#include <cmath>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/text/textset.h"
#include "ringcore/model/border.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

tagFIGURE ArcFigure(const CDPoint& start, const CDPoint& end, const CDPoint& centre, const CDPoint& focus,
                    int direction) {
    tagFIGURE f{};
    f.type = FIGURE_ARC;
    f.direction = WORD(direction);
    f.P0 = start;
    f.P1 = centre;
    f.P2 = focus;
    f.P3 = end;
    return f;
}

tagFIGURE LineFig(const CDPoint& start, const CDPoint& end) {
    tagFIGURE f{};
    f.type = FIGURE_LINE;
    f.P0 = start;
    f.P1 = start;
    f.P2 = end;
    f.P3 = end;
    return f;
}

// The line through a and b moved by dist towards inside, cut at the heights y0 and y1 (in that
// order of its ends).
tagFIGURE InsetLine(CDPoint a, CDPoint b, const CDPoint& inside, double dist, double y0, double y1) {
    const double dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
    CDPoint n(-dy / len, dx / len);
    if ((inside.x - a.x) * n.x + (inside.y - a.y) * n.y < 0) n = CDPoint(-n.x, -n.y);
    a = CDPoint(a.x + n.x * dist, a.y + n.y * dist);
    auto at = [&](double y) { return CDPoint(a.x + (y - a.y) * dx / dy, y); };
    return LineFig(at(y0), at(y1));
}

// Arc length of the axis-aligned ellipse (semi-axes ax along x, ay along y) between the
// parameters t0 < t1: composite Gauss-Legendre (64 panels of 8 points); the integrand is
// analytic, so the result is good to rounding.
double EllipseArcLength(double ax, double ay, double t0, double t1) {
    static constexpr double kX[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267,
                                     0.9602898564975363};
    static constexpr double kW[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745,
                                     0.1012285362903763};
    constexpr int panels = 64;
    const double h = (t1 - t0) / panels;
    double sum = 0;
    for (int k = 0; k < panels; ++k) {
        const double mid = t0 + (k + 0.5) * h;
        for (int i = 0; i < 4; ++i)
            for (double sign : {-1.0, 1.0}) {
                const double t = mid + sign * kX[i] * h / 2;
                sum += kW[i] * std::hypot(ax * std::sin(t), ay * std::cos(t));
            }
    }
    return sum * h / 2;
}

// The parameter reached by walking s (0 <= s <= the whole length) from t0 with growing
// parameter (sign 1) or falling parameter (sign -1): Newton's method on the arc length.
double EllipseWalk(double ax, double ay, double t0, double s, double sign) {
    const double mean = (ax + ay) / 2;
    double t = t0 + sign * s / mean;
    for (int it = 0; it < 50; ++it) {
        const double walked = sign > 0 ? EllipseArcLength(ax, ay, t0, t) : EllipseArcLength(ax, ay, t, t0);
        const double speed = std::hypot(ax * std::sin(t), ay * std::cos(t));
        const double step = (walked - s) / speed;
        t -= sign * step;
        if (std::fabs(step) < 1e-15) break;
    }
    return t;
}

double ParameterOf(const CDPoint& c, double ax, double ay, const CDPoint& q) {
    return std::atan2((q.y - c.y) / ay, (q.x - c.x) / ax);
}

// The point of the axis-aligned ellipse (semi-axes ax, ay about c) on the ray from c along (dx, dy).
CDPoint OnRay(const CDPoint& c, double ax, double ay, double dx, double dy) {
    const double t = 1.0 / std::sqrt(dx * dx / (ax * ax) + dy * dy / (ay * ay));
    return CDPoint(c.x + t * dx, c.y + t * dy);
}

} // namespace

void CDrawBook::SetNewBorder(tagBORDERPARA& para) {
    if (m_nBorderID >= 0 && IsEleRecord(m_nBorderID)) RemoveEle(m_nBorderID);
    m_nBorderID = -1;
    if (para.nType == 1 || para.nType == 7) para.dHeight = para.dWidth;
    if (para.dWidth > para.dMaterialWidth) para.dMaterialWidth = para.dWidth;
    if (para.dHeight > para.dMaterialHeight) para.dMaterialHeight = para.dHeight;
    m_BorderPara = para;
    if (para.nType < 1) return;
    // A shape that has no size or no kind gives no border element.
    const bool sized = std::isfinite(para.dWidth) && std::isfinite(para.dHeight) && para.dWidth > 0.00001 &&
                       para.dHeight > 0.00001 && std::isfinite(para.dMaterialWidth) &&
                       std::isfinite(para.dMaterialHeight);
    if (para.nType > 10 || !sized) return;
    CRingArray rings;
    GetBorderRing(rings, para);
    rings.MoveGraph((para.dMaterialWidth - para.dWidth) / 2, (para.dMaterialHeight - para.dHeight) / 2, 0);
    CGraphSet* graphs = GetGraphSet();
    if (!graphs || rings.GetRingNumbers() == 0) return;
    tagELEATTRIBUTE attr{1, 0, 0.0};
    CDRect box = rings.GetOutRect();
    const int index = graphs->AddRingArray(0, rings, box, &attr, 1);
    const int id = index < 0 ? -1 : AddAnEle(GetGraphSetIndex(), index, 0);
    if (id < 0) {
        if (index >= 0) graphs->RemoveEle(index);
        return;
    }
    m_nBorderID = id;
    AddEleAttr(id, 1);
}

double CDrawBook::GetCurveBorder(CFigureArray& curve, tagCURVELAYOUTPARA& layout, CFigureArray& /*spare*/,
                                 double a, double b, double length) {
    const tagBORDERPARA& p = m_BorderPara;
    const int kind = layout.kind;
    if (p.nType < 1 || p.nType > 10 || kind < 2 || kind > 5) return length;
    const double W = p.dWidth, H = p.dHeight;
    double dist = p.dInnerDist + layout.borderDistance + (kind == 3 ? b : a);
    double result = length;
    CFigureArray built;
    switch (p.nType) {
    case 1:
    case 2: {
        if (dist > W / 2 || dist > H / 2 || W / 2 - dist < 0.00001 || H / 2 - dist < 0.00001) dist = 0;
        const CDPoint c(W / 2, H / 2);
        const double ax = W / 2 - dist, ay = H / 2 - dist;
        const bool upright = W < H - 0.00001;
        const double theta = upright ? kPi / 2 : 0.0;
        const double major = upright ? ay : ax, minor = upright ? ax : ay;
        const double f = std::sqrt(std::fabs(major * major - minor * minor));
        const CDPoint focus = f < 0.00001 ? c : CDPoint(c.x + f * std::cos(theta), c.y + f * std::sin(theta));
        const double phi = layout.spareDouble[0], chord = layout.spareDouble[1];
        CDPoint start, end;
        int direction;
        if ((kind == 2 || kind == 3) && phi > 0.00001) {
            const double h = std::min(phi, 360.0) * kPi / 360.0, sy = kind == 2 ? -1.0 : 1.0;
            start = OnRay(c, ax, ay, -std::sin(h), sy * std::cos(h));
            end = OnRay(c, ax, ay, std::sin(h), sy * std::cos(h));
            direction = kind == 2 ? 1 : 0;
        } else if ((kind == 2 || kind == 3) && chord > 0.00001 && chord <= 2 * ay) {
            const double y = kind == 2 ? c.y - ay + chord : c.y + ay - chord;
            const double u = (y - c.y) / ay, half = ax * std::sqrt(std::max(0.0, 1 - u * u));
            start = CDPoint(c.x - half, y);
            end = CDPoint(c.x + half, y);
            direction = kind == 2 ? 1 : 0;
        } else {
            // Both ends found from the arc's middle point M by walking length / 2 each way.
            const double tm = kind == 2 ? -kPi / 2 : kind == 3 ? kPi / 2 : kind == 4 ? kPi : 0.0;
            const double whole = EllipseArcLength(ax, ay, 0, 2 * kPi);
            const double len = std::clamp(std::isfinite(length) ? length : 0.0, 0.0, whole);
            const double t1 = EllipseWalk(ax, ay, tm, len / 2, 1), t2 = EllipseWalk(ax, ay, tm, len / 2, -1);
            const CDPoint e1(c.x + ax * std::cos(t1), c.y + ay * std::sin(t1));
            const CDPoint e2(c.x + ax * std::cos(t2), c.y + ay * std::sin(t2));
            // e1 -> M -> e2 runs clockwise.
            const bool swap = (kind == 2 || kind == 3) ? e2.x < e1.x : e2.y < e1.y;
            start = swap ? e2 : e1;
            end = swap ? e1 : e2;
            direction = swap ? 1 : 0;
        }
        built.Add(ArcFigure(start, end, c, focus, direction));
        // The length along the figure's direction: counter-clockwise from the first end (1),
        // else from the second.
        double from = ParameterOf(c, ax, ay, direction ? start : end);
        double to = ParameterOf(c, ax, ay, direction ? end : start);
        if (to <= from) to += 2 * kPi;
        result = EllipseArcLength(ax, ay, from, to);
        break;
    }
    case 5:
    case 6: {
        const double R = p.dRadius, L = p.nType == 5 ? H : W;
        if (!(R > 0.00001)) break;
        const double r = R / 2 + L * L / (8 * R);
        const double rr = dist < r ? r - dist : r;
        const bool first = kind == 2 || kind == 4;
        CDPoint c;
        double mid; // direction of the arch's middle from its centre
        if (p.nType == 5) {
            c = first ? CDPoint(r, H / 2) : CDPoint(W - r, H / 2);
            mid = first ? kPi : 0.0;
        } else {
            c = first ? CDPoint(W / 2, r) : CDPoint(W / 2, H - r);
            mid = first ? -kPi / 2 : kPi / 2;
        }
        const double half =
            std::min(std::isfinite(length) ? std::max(length, 0.0) : 0.0, 2 * kPi * rr) / (2 * rr);
        auto at = [&](double t) { return CDPoint(c.x + rr * std::cos(t), c.y + rr * std::sin(t)); };
        const int direction = first ? 1 : 0;
        const double s = first ? mid - half : mid + half, e = first ? mid + half : mid - half;
        built.Add(ArcFigure(at(s), at(e), c, c, direction));
        break;
    }
    case 8: {
        const CDPoint inside(W / 2, H / 2);
        switch (kind) {
        case 2:
            built.Add(InsetLine(CDPoint(W / 2, 0), CDPoint(W, H / 2), inside, dist, dist, H / 2));
            break;
        case 3:
            built.Add(InsetLine(CDPoint(W / 2, H), CDPoint(W, H / 2), inside, dist, H - dist, H / 2));
            break;
        case 4:
            built.Add(InsetLine(CDPoint(0, H / 2), CDPoint(W / 2, 0), inside, dist, H / 2, dist));
            break;
        default:
            built.Add(InsetLine(CDPoint(0, H / 2), CDPoint(W / 2, H), inside, dist, H / 2, H - dist));
            break;
        }
        break;
    }
    case 9:
    case 10: {
        if (kind != 4 && kind != 5) break;
        const CDPoint inside(W / 2, H / 2);
        const double apex = p.nType == 9 ? 0.0 : H, base = p.nType == 9 ? H : 0.0;
        const CDPoint top(W / 2, apex), corner(kind == 4 ? 0.0 : W, base);
        built.Add(InsetLine(corner, top, inside, dist, dist, H));
        break;
    }
    default: // rectangles and squares: the caller's curve
        return length;
    }
    curve.RemoveAll();
    built.MoveGraph((p.dMaterialWidth - W) / 2, (p.dMaterialHeight - H) / 2);
    for (int k = 0; k < built.GetSizes(); ++k)
        curve.Add(built.GetAt(k));
    return result;
}
