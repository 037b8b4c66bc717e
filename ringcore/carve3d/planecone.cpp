// Plane-cone intersection curves as straight segments within a height band.
//
// In the cone frame of a plane whose plan normal (a, b) has unit length, u runs along (a, b), v
// along (-b, a) and z' is the height above the apex; the plane is u = -f - c z' and along the
// curve v^2 = D(z') = -f^2 - 2 f c z' - (c^2 - t^2) z'^2. Pieces are produced with the minus sign
// of v first. Square roots take |D| so that heights just outside a branch land on its edge.
#include <cmath>

#include "geombase/constants.h"
#include "geombase/lines.h"
#include "ringcore/carve3d/calc3dpath.h"
#include "ringcore/carve3d/conesection.h"

namespace {

// Apex k and the plane scaled so that a^2 + b^2 = 1; without that scaling World would stretch its
// points. f is the scaled plane value at the apex. With f = -3, c = 0 and t = 1, Pair at height 5
// gives u = 3 and v = -4 or 4.
struct ConeFrame {
    C3DDPoint k;
    double a, b, c, f, t;

    C3DDPoint World(double u, double v, double z) const {
        return C3DDPoint(k.x + u * a - v * b, k.y + u * b + v * a, k.z + z);
    }
    // P-(z) for sign -1, P+(z) for sign +1.
    C3DDPoint Pair(double z, double sign) const {
        double d = -f * f - 2.0 * f * c * z - (c * c - t * t) * z * z;
        return World(-f - c * z, sign * std::sqrt(std::fabs(d)), z);
    }
};

void AddSegment(CArray<C3DDPoint, C3DDPoint>& out, const C3DDPoint& p, const C3DDPoint& q) {
    out.Add(p);
    out.Add(q);
}

} // namespace

// Sorts the curve by |c| against |t| into nType 1 (parabola), 2 (ellipse) or 3 (hyperbola), with 4
// for a plane through the apex. keyPoints is emptied, then gets points where the plan curve turns
// in x or in y, which AddPlateConeCurvePiece uses as bends.
void GetPlateConeCurvePara(CArray<C3DDPoint, C3DDPoint>& keyPoints, tagC2DCurvePara& para, double a, double b,
                           double c, double f, double t, C3DDPoint& apex) {
    double n = std::sqrt(std::fabs(a * a + b * b));
    // A level plane has no plan normal to scale by; its numbers stay as given.
    if (std::fabs(n - 1.0) > GEOM_EPS && n >= GEOM_EPS) {
        a /= n;
        b /= n;
        c /= n;
        f /= n;
    }
    para.dA = a;
    para.dB = b;
    para.dC = c;
    para.dF = f;
    para.dTan = t;
    keyPoints.RemoveAll();
    keyPoints.SetSize(0, 8);
    ConeFrame fr{apex, a, b, c, f, t};
    // A vertical plane shows in plan as a straight line, so it needs no key points. Leaving here
    // also keeps c nonzero for the divisions below.
    if (std::fabs(c) < GEOM_EPS) {
        para.nType = 3;
        para.pt1 = fr.World(-f, 0.0, 0.0);
        para.pt2 = fr.World(-f, 0.0, f / t);
        para.pt3 = fr.World(-f, f, 0.0);
        return;
    }
    if (std::fabs(f) < GEOM_EPS) {
        para.nType = 4;
        return;
    }
    // The height comes from solving u = -f - c z' for z', which puts each key on the plane.
    auto key = [&](double u, double v) { keyPoints.Add(fr.World(u, v, -(f + u) / c)); };
    if (std::fabs(std::fabs(c) - std::fabs(t)) < GEOM_EPS) {
        para.nType = 1;
        // The vertex pt1 and pt4 are two points of the symmetry axis, enough to draw it in plan.
        para.pt1 = fr.World(-f / 2.0, 0.0, -f / (2.0 * c));
        para.pt4 = fr.World(f / 2.0, 0.0, -3.0 * f / (2.0 * c));
        if (std::fabs(a) > GEOM_EPS) key(b * b * f / (2.0 * a * a) - f / 2.0, b * f / a);
        if (std::fabs(b) > GEOM_EPS) key(a * a * f / (2.0 * b * b) - f / 2.0, -a * f / b);
        return;
    }
    // (u0, z0) is the centre, and A and B are the plan half axes along u and v. For c = 2, t = 1,
    // f = 3: q = 3, u0 = 1, z0 = -2, A = 2, B = sqrt(3), and the vertex pt2 lies at u = 3 = u0 +
    // A.
    double q = c * c - t * t;
    double u0 = f * t * t / q, z0 = -c * f / q;
    double A = c * f * t / q, B = t * f / std::sqrt(std::fabs(q));
    para.pt1 = fr.World(u0, 0.0, z0);
    para.pt2 = fr.World(f * t / (c - t), 0.0, -f / (c - t));
    para.pt3 = fr.World(u0, B, z0);
    double A2 = A * A, B2 = B * B;
    if (std::fabs(c) > std::fabs(t)) {
        para.nType = 2;
        double sx = std::sqrt(A2 * a * a + B2 * b * b);
        if (sx >= GEOM_ZERO_EPS) {
            key(u0 + A2 * a / sx, -B2 * b / sx);
            key(u0 - A2 * a / sx, B2 * b / sx);
        }
        double sy = std::sqrt(A2 * b * b + B2 * a * a);
        if (sy >= GEOM_ZERO_EPS) {
            key(u0 + A2 * b / sy, B2 * a / sy);
            key(u0 - A2 * b / sy, -B2 * a / sy);
        }
        return;
    }
    para.nType = 3;
    // A hyperbola turns in x only while the root below is of a positive number. The four sign
    // pairs are mirror images on the curve; the caller of the keys picks those in its own quarter.
    if (std::fabs(B * b) < std::fabs(A * a)) {
        double sx = std::sqrt(A2 * a * a - B2 * b * b);
        for (double su : {1.0, -1.0})
            for (double sv : {1.0, -1.0})
                key(u0 + su * A2 * a / sx, sv * B2 * b / sx);
    }
    if (std::fabs(B * a) < std::fabs(A * b)) {
        double sy = std::sqrt(A2 * b * b - B2 * a * a);
        for (double su : {1.0, -1.0})
            for (double sv : {1.0, -1.0})
                key(u0 + su * A2 * b / sy, sv * B2 * a / sy);
    }
}

// Appends the curve between two points as chords that bend at the key points in between. The piece
// must stay on one side of the curve's axes, because keys are chosen by side. Without keys or
// para, or for type 4, it is a single chord.
void AddPlateConeCurvePiece(CArray<C3DDPoint, C3DDPoint>& out, C3DDPoint p1, C3DDPoint p2,
                            CArray<C3DDPoint, C3DDPoint>* keyPoints, tagC2DCurvePara* para) {
    if (p2.z < p1.z) {
        C3DDPoint t = p1;
        p1 = p2;
        p2 = t;
    }
    CArray<C3DDPoint, C3DDPoint> list;
    list.SetSize(0, 8);
    list.Add(p1);
    list.Add(p2);
    int type = para ? para->nType : 4;
    if (keyPoints && type != 4) {
        struct Line {
            double A, B, C, ref;
        } lines[2];
        int nLines = 0;
        // ref records the side of the axis on which the piece lies, read from p2 when p1 is on the
        // axis itself. A parabola has one such axis, the other types two, which narrows the keys
        // to a quarter.
        auto setLine = [&](const C3DDPoint& q0, const C3DDPoint& q1) {
            Line& l = lines[nLines++];
            GetLineEquation(CDPoint(q0.x, q0.y), CDPoint(q1.x, q1.y), l.A, l.B, l.C);
            double s = p1.x * l.A + p1.y * l.B - l.C;
            if (std::fabs(s) < GEOM_EPS) s = p2.x * l.A + p2.y * l.B - l.C;
            l.ref = s;
        };
        if (type == 1) {
            setLine(para->pt1, para->pt4);
        } else {
            setLine(para->pt1, para->pt2);
            setLine(para->pt1, para->pt3);
        }
        for (INT_PTR i = 0; i < keyPoints->GetSize(); ++i) {
            const C3DDPoint& k = (*keyPoints)[i];
            if (!(k.z >= p1.z + GEOM_EPS && k.z <= p2.z - GEOM_EPS)) continue;
            bool same = true;
            for (int j = 0; j < nLines; ++j)
                if (!((k.x * lines[j].A + k.y * lines[j].B - lines[j].C) * lines[j].ref > GEOM_EPS))
                    same = false;
            if (same) list.Add(k);
        }
    }
    // Scanning from the back keeps removals from skipping an entry. If both ends coincide, one
    // point remains and is added twice below, so the output still holds whole pairs.
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        for (INT_PTR j = list.GetSize() - 1; j > i; --j)
            if (list[j] == list[i]) list.RemoveAt(j);
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        for (INT_PTR j = i + 1; j < list.GetSize(); ++j)
            if (list[j].z < list[i].z) {
                C3DDPoint t = list[i];
                list[i] = list[j];
                list[j] = t;
            }
    // Inner points go in twice, ending one segment and starting the next: p, k, q becomes p k k q.
    INT_PTR n = list.GetSize();
    out.Add(list[0]);
    for (INT_PTR i = 1; i + 1 < n; ++i) {
        out.Add(list[i]);
        out.Add(list[i]);
    }
    out.Add(list[n - 1]);
}

// Uses the numbering of para.nType. Plane coefficients 3, 4, 10 give h = 5 and c = 2, so k = 1
// yields 2 if the apex is off the plane. The apex test comes before the vertical one, so a
// vertical plane through the apex is 4 here but 3 in GetPlateConeCurvePara.
int GetCurveInterType(C3DSurface& plate, C3DSurface& cone, double k) {
    const double* p = plate.m_dPlane;
    const C3DDPoint& apex = cone.m_ptApex;
    double s = p[0] * apex.x + p[1] * apex.y + p[2] * apex.z + p[3];
    double h = std::sqrt(std::fabs(p[0] * p[0] + p[1] * p[1]));
    if (h < GEOM_EPS) return 2;
    double c = p[2] / h;
    s /= h;
    if (std::fabs(s) < GEOM_EPS) return 4;
    if (std::fabs(c) < GEOM_EPS) return 3;
    if (std::fabs(std::fabs(c) - std::fabs(k)) < GEOM_EPS) return 1;
    return std::fabs(c) < std::fabs(k) ? 3 : 2;
}

// Appends, as point pairs, the curve over the depths that both surfaces share. The order of cases
// matters: level, vertical and apex planes return first, so the curved cases can count on nonzero
// h, c and f.
void CCalc3DPath::GetPlateConeAllIntersect(CArray<C3DDPoint, C3DDPoint>& out, C3DSurface& plate,
                                           C3DSurface& cone) {
    const double eps = GEOM_EPS;
    const C3DDPoint& k = cone.m_ptApex;
    double zLow =
        plate.m_ptBottomStart.z > cone.m_ptBottomStart.z ? plate.m_ptBottomStart.z : cone.m_ptBottomStart.z;
    double zHigh = plate.m_ptTopStart.z < cone.m_ptTopStart.z ? plate.m_ptTopStart.z : cone.m_ptTopStart.z;
    double zl = zLow - k.z, zh = zHigh - k.z;
    // An empty band meets no curve.
    if (!(zh >= zl - eps)) return;
    double a = plate.m_dPlane[0], b = plate.m_dPlane[1], c = plate.m_dPlane[2], d = plate.m_dPlane[3];
    double s = a * k.x + b * k.y + c * k.z + d;
    double h = std::sqrt(std::fabs(a * a + b * b));
    double t = std::tan(m_dAngle);
    if (!std::isfinite(s) || !std::isfinite(h)) return;

    if (h < eps) {
        if (std::fabs(c) < eps) return;
        // The circle at height z0 has radius |t z0| and is drawn as four chords, provided the
        // height falls in the band.
        double z0 = -s / c, r = std::fabs(t * z0);
        if (zl - eps < z0 && z0 < zh + eps) {
            C3DDPoint q[5] = {k + C3DDPoint(-r, 0, z0), k + C3DDPoint(0, r, z0), k + C3DDPoint(r, 0, z0),
                              k + C3DDPoint(0, -r, z0), k + C3DDPoint(-r, 0, z0)};
            for (int i = 0; i < 4; ++i)
                AddSegment(out, q[i], q[i + 1]);
        }
        return;
    }
    a /= h;
    b /= h;
    c /= h;
    double f = s / h;
    ConeFrame fr{k, a, b, c, f, t};
    auto pairs = [&](double z1, double z2) {
        AddSegment(out, fr.Pair(z1, -1.0), fr.Pair(z2, -1.0));
        AddSegment(out, fr.Pair(z1, 1.0), fr.Pair(z2, 1.0));
    };

    if (std::fabs(c) < eps) {
        // At height g the cone is as wide as the plane is far from the axis: |f| = 2 and t = 0.5
        // give 4. Between -g and g there is no curve, so the branches start at vm and vp.
        double g = std::fabs(f) / t;
        C3DDPoint vm = fr.World(-f, 0.0, -g), vp = fr.World(-f, 0.0, g);
        if (-g - eps < zl && zl < g + eps) {
            if (zh > g + eps) {
                AddSegment(out, vp, fr.Pair(zh, -1.0));
                AddSegment(out, vp, fr.Pair(zh, 1.0));
            }
        } else if (zl > g + eps) {
            if (zh > g + eps) pairs(zl, zh);
        } else if (zl < -g - eps) {
            if (zh < -g - eps) {
                pairs(zl, zh);
            } else if (zh < g + eps) {
                AddSegment(out, fr.Pair(zl, -1.0), vm);
                AddSegment(out, fr.Pair(zl, 1.0), vm);
            } else {
                AddSegment(out, fr.Pair(zl, -1.0), vm);
                AddSegment(out, fr.Pair(zl, 1.0), vm);
                AddSegment(out, vp, fr.Pair(zh, -1.0));
                AddSegment(out, vp, fr.Pair(zh, 1.0));
            }
        }
        return;
    }

    if (std::fabs(f) < eps) {
        if (std::fabs(c) >= t) return;
        double m = std::sqrt(std::fabs(t * t - c * c));
        // m * z changes sign at the apex, so one value of sign follows the same straight line on
        // both sides of it.
        auto line = [&](double z, double sign) { return fr.World(-c * z, sign * m * z, z); };
        if (zl >= -eps) {
            if (zl > -eps && zh > eps) {
                AddSegment(out, k, line(zh, -1.0));
                AddSegment(out, k, line(zh, 1.0));
            }
        } else if (zh < -eps) {
            AddSegment(out, line(zl, -1.0), line(zh, -1.0));
            AddSegment(out, line(zl, 1.0), line(zh, 1.0));
        } else if (std::fabs(zh) < eps) {
            AddSegment(out, line(zl, -1.0), k);
            AddSegment(out, line(zl, 1.0), k);
        } else {
            AddSegment(out, line(zl, -1.0), k);
            AddSegment(out, line(zl, 1.0), k);
            AddSegment(out, k, line(zh, -1.0));
            AddSegment(out, k, line(zh, 1.0));
        }
        return;
    }

    CArray<C3DDPoint, C3DDPoint> keys;
    tagC2DCurvePara para{};
    C3DDPoint apex = k;
    GetPlateConeCurvePara(keys, para, a, b, c, f, t, apex);
    auto pieces = [&](double z1, double z2) {
        AddPlateConeCurvePiece(out, fr.Pair(z1, -1.0), fr.Pair(z2, -1.0), &keys, &para);
        AddPlateConeCurvePiece(out, fr.Pair(z1, 1.0), fr.Pair(z2, 1.0), &keys, &para);
    };
    double cf = c * f;
    if (std::fabs(std::fabs(c) - t) < eps) {
        // The square term is dropped: v^2 = -f^2 - 2 f c z'.
        fr.t = std::fabs(c);
        // D is 0 at zv, the vertex, and the sign of cf tells which way the curve opens: f = -2 and
        // c = 1 give zv = 1 and D = 4z' - 4, so only heights from 1 up count.
        double zv = -f / (2.0 * c);
        if (cf < 0.0 && zl < zv) zl = zv;
        if (cf > 0.0 && zv < zh) zh = zv;
        if ((cf < 0.0 && zv < zh) || (cf > 0.0 && zl < zv)) pieces(zl, zh);
    } else if (std::fabs(c) > t) {
        double q = c * c - t * t;
        // Q is the centre height and R half the height range: c = 2, t = 1, f = 3 give Q = -2 and
        // R = 1, an ellipse from -3 to -1.
        double Q = -cf / q, R = t * std::fabs(f) / q;
        // A band that starts at or below the lowest level takes the ellipse from there.
        if (zl <= Q - R) zl = Q - R;
        if (zl < Q - eps) {
            if (!(zh > zl + eps)) return;
            // The split at Q is needed because the curve crosses an axis there, and each piece may
            // only take keys from one quarter.
            if (zh >= Q + eps) {
                pieces(zl, Q);
                if (zh > Q + R) zh = Q + R;
                pieces(Q, zh);
            } else {
                pieces(zl, zh);
            }
        } else if (zl < Q + R) {
            if (zh > Q + R) zh = Q + R;
            pieces(zl, zh);
        }
    } else {
        double q = t * t - c * c;
        // The branches end at Q - R and Q + R with nothing between: c = 1, t = 2, f = 3 give -1
        // and 3. D is 0 at both heights, so either sign would give the same vertex.
        double Q = cf / q, R = t * std::fabs(f) / q;
        C3DDPoint wm = fr.Pair(Q - R, -1.0), wp = fr.Pair(Q + R, -1.0);
        if (zl >= Q - R - eps) {
            // A band that starts in the gap takes the upper branch from its vertex.
            if (zl < Q + R + eps) zl = Q + R;
            if (zh > Q + R + eps) pieces(zl, zh);
        } else if (zh < Q - R - eps) {
            pieces(zl, zh);
        } else if (zh <= Q + R + eps) {
            AddPlateConeCurvePiece(out, fr.Pair(zl, -1.0), wm, &keys, &para);
            AddPlateConeCurvePiece(out, fr.Pair(zl, 1.0), wm, &keys, &para);
        } else {
            AddPlateConeCurvePiece(out, fr.Pair(zl, -1.0), wm, &keys, &para);
            AddPlateConeCurvePiece(out, fr.Pair(zl, 1.0), wm, &keys, &para);
            AddPlateConeCurvePiece(out, wp, fr.Pair(zh, -1.0), &keys, &para);
            AddPlateConeCurvePiece(out, wp, fr.Pair(zh, 1.0), &keys, &para);
        }
    }
}
