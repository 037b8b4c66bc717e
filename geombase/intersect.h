// Intersections of figure pairs: segments, circles, ellipses, circular and elliptic arcs.
//
// Every member fills a CArray of tagINTERSECTPOINT and returns a count. The record says per
// point whether it lies on the first figure (flag 1), on the second (flag 2) and whether the
// figures touch there (flag 16); crossings of a supporting line or conic outside the other
// figure's extent are reported too. Every member empties the result array first.
//
// Ellipses are (centre, a, b, theta), arcs run counter-clockwise from start to end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "geombase/dpoint.h"
#include "platform/base/collections.h"

struct tagINTERSECTPOINT {
    CDPoint point;
    int32_t flags;    // 1 on the first figure, 2 on the second, 16 touching
    int32_t index;    // piece number within a Bezier chain, else 0
    double parameter; // Bezier parameter of the point, else 0
};
static_assert(sizeof(tagINTERSECTPOINT) == 32);
static_assert(offsetof(tagINTERSECTPOINT, flags) == 16);
static_assert(offsetof(tagINTERSECTPOINT, index) == 20);
static_assert(offsetof(tagINTERSECTPOINT, parameter) == 24);

// Flag bits of tagINTERSECTPOINT.
enum : int32_t {
    INTERSECT_ON_FIRST = 1,
    INTERSECT_ON_SECOND = 2,
    INTERSECT_TOUCH = 16,
};

typedef CArray<tagINTERSECTPOINT, tagINTERSECTPOINT> CIntersectArray;

// Empties a result array the way the members do: a fresh array gets the member's allocation
// step (-1 keeps the current one); an array that holds a buffer keeps it, so that a caller
// reusing one array across many calls does not allocate on every call.
template <class ARRAY> void ResetResultArray(ARRAY& arr, INT_PTR step) {
    if (arr.GetData() == nullptr)
        arr.SetSize(0, step);
    else if (arr.GetSize() > 0)
        arr.RemoveAt(0, arr.GetSize());
}

// Base solvers.
// The crossing of the two infinite lines (flags tell the segments), or the shared ends of
// collinear segments. Returns 0, 1 or the number of overlap ends.
int GetPointsofLineLineIntersect(CIntersectArray& arr, CDPoint& p1, CDPoint& p2, CDPoint& p3, CDPoint& p4);
// Crossings of the infinite line p1-p2 with the circle: 0, 1 or 2.
int GetPointsofLineCircleIntersect(CIntersectArray& arr, CDPoint& p1, CDPoint& p2, CDPoint& centre, double r);
// Crossings of the infinite line p1-p2 with the ellipse.
int GetPointsofLineEllipseIntersect(CIntersectArray& arr, CDPoint& p1, CDPoint& p2, CDPoint& centre, double a,
                                    double b, double theta);
// 0, 1, 2, or 4 when the circles coincide (nothing is reported then).
int GetPointsofCircleCircleIntersect(CIntersectArray& arr, CDPoint c1, double r1, CDPoint c2, double r2);
int GetPointsofCircleEllipseIntersect(CIntersectArray& arr, CDPoint c1, double r, CDPoint c2, double a,
                                      double b, double theta);
int GetPointsofEllipseEllipseIntersect(CIntersectArray& arr, CDPoint c1, double a1, double b1, double theta1,
                                       CDPoint c2, double a2, double b2, double theta2);

// Arc members: the base member of the full curves, then the flags from the on-arc tests.
int GetPointsofLineArcIntersect(CIntersectArray& arr, CDPoint p1, CDPoint p2, CDPoint centre, double r,
                                CDPoint start, CDPoint end);
int GetPointsofLineEArcIntersect(CIntersectArray& arr, CDPoint& p1, CDPoint& p2, CDPoint& centre, double a,
                                 double b, double theta, CDPoint& start, CDPoint& end);
int GetPointsofCircleArcIntersect(CIntersectArray& arr, CDPoint c1, double r1, CDPoint c2, double r2,
                                  CDPoint start, CDPoint end);
int GetPointsofCircleEArcIntersect(CIntersectArray& arr, CDPoint c1, double r, CDPoint c2, double a, double b,
                                   double theta, CDPoint start, CDPoint end);
int GetPointsofEllipseArcIntersect(CIntersectArray& arr, CDPoint c1, double a, double b, double theta,
                                   CDPoint c2, double r, CDPoint start, CDPoint end);
int GetPointsofEllipseEArcIntersect(CIntersectArray& arr, CDPoint c1, double a1, double b1, double theta1,
                                    CDPoint c2, double a2, double b2, double theta2, CDPoint start,
                                    CDPoint end);
int GetPointsofArcArcIntersect(CIntersectArray& arr, CDPoint c1, double r1, CDPoint s1, CDPoint e1,
                               CDPoint c2, double r2, CDPoint s2, CDPoint e2);
int GetPointsofArcEArcIntersect(CIntersectArray& arr, CDPoint c1, double r, CDPoint s1, CDPoint e1,
                                CDPoint c2, double a, double b, double theta, CDPoint s2, CDPoint e2);
int GetPointsofEArcEArcIntersect(CIntersectArray& arr, CDPoint c1, double a1, double b1, double theta1,
                                 CDPoint s1, CDPoint e1, CDPoint c2, double a2, double b2, double theta2,
                                 CDPoint s2, CDPoint e2);

// Overlap tests: the two end points of the stretch that two collinear segments, or two
// elliptic arcs of one ellipse, have in common. Return 2, or 0 when there is no such stretch.
int IsLineCoInside(CIntersectArray& arr, CDPoint p1, CDPoint p2, CDPoint p3, CDPoint p4);
int IsEArcCoInside(CIntersectArray& arr, CDPoint c1, double a1, double b1, double theta1, CDPoint s1,
                   CDPoint e1, CDPoint c2, double a2, double b2, double theta2, CDPoint s2, CDPoint e2);
