// Key points of a V-bit path and the per-joint operations they are built with.
//
// A key point is a position of the tip of a V-shaped knife with a 45-degree half angle: its
// depth z equals the half width of the groove there, so depths and plan distances compare
// directly. Figures are read through their chords P0-P3; f1 is the figure before a joint, f2
// the one after it, and the joint lies at f1's P3.
#pragma once

#include <cstddef>

#include "geombase/dpoint.h"
#include "geombase/point3d.h"
#include "ringcore/model/figure.h"

class CRingArray;

// One key point of a V-bit path.
struct tagKEYGRAVEPOINT {
    C3DDPoint keyPoint; // knife position in plan and its depth
    CDPoint edgePoint;  // the outline point the key point belongs to
    int connect;        // 1: the knife runs from the key point up to the edge point and back
    int middle;         // 1: the middle point of a three-point joint
    int removed;        // 0 when made; 1 once RemoveCrossedKeyPoints drops the key
    int ring;           // ring of the set
    int figure;         // figure within the ring that follows the joint
    int kind;           // 1 joint key or chain end, 2 inserted line point, 3 chain or excursion point
};
static_assert(offsetof(tagKEYGRAVEPOINT, edgePoint) == 24 && offsetof(tagKEYGRAVEPOINT, connect) == 40 &&
              offsetof(tagKEYGRAVEPOINT, kind) == 60 && sizeof(tagKEYGRAVEPOINT) == 64);

// The key points of the joint f1 -> f2 at depth: 1 point where the two chords moved inward by
// depth meet, or 3 for a joint whose moved chords meet beyond it (the two moved chord ends and a
// point between them). Returns the number written to pts (room for 3).
int GetCurrKeyPoint(C3DDPoint* pts, tagFIGURE& f1, tagFIGURE& f2, double depth);
// The first key point of the joint alone.
C3DDPoint GetCurrKeyPoint(tagFIGURE& f1, tagFIGURE& f2, double depth);
// Pulls the key point back towards its edge point where another outline lies between them or
// comes nearer than its depth; never deeper than before. The int is not read. Returns 1.
int AdjustStartPoint(C3DDPoint& key, CDPoint edge, CRingArray& rings, double depthLimit, int threePoint);
// 1 when the knife must run from the key point up to the joint and back (a joint sharper than
// 120 degrees), 0 for joints that turn by less than 60 degrees.
int IsConnectStartPoint(C3DDPoint& key, tagFIGURE& f1, tagFIGURE& f2);

namespace keypoint {

inline constexpr double kEps = 0.00001;
inline constexpr double kRightAngle = 1.570786325; // just below a quarter turn
inline constexpr double kSharpAngle = 1.04719755;  // 60 degrees

// The side value A x + B y - D of p against the normalised line a -> b: negative on its left.
double SideValue(const CDPoint& p, const CDPoint& a, const CDPoint& b);
// The chord a-b moved by d to its left; a chord shorter than 1e-5 stays where it is.
void OffsetChord(CDPoint& outA, CDPoint& outB, CDPoint a, CDPoint b, double d);
// The first point the crossing of the two infinite lines gives; false for parallel lines.
bool FirstCrossing(CDPoint& x, CDPoint a1, CDPoint a2, CDPoint b1, CDPoint b2);
// |angle| between two directions.
double TurnAngle(const CDPoint& u, const CDPoint& v);
inline double PlanDist(const C3DDPoint& a, const C3DDPoint& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}
inline double PlanDist(const C3DDPoint& a, const CDPoint& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}
inline CDPoint Plan(const C3DDPoint& p) {
    return CDPoint(p.x, p.y);
}

} // namespace keypoint
