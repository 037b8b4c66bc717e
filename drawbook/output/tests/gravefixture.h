// Shapes, knives and styles of the engraving preparation tests, and the checks every record
// must pass: point counts summing to the points and one pass key per path.
#pragma once

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/output/gravemanager.h"
#include "ringcore/model/glyphoutline.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/testutil/dejavu.h"

namespace gravetest {

inline void Square(CRingArray& rings, double x, double y, double side, int attr = 0) {
    rings.Add(CDRect(x, y, x + side, y + side), nullptr);
    rings.SetRingAttr(rings.GetRingNumbers() - 1, attr);
}

// The outlines of a text in DejaVu Sans at em pixels, moved by (dx, dy).
inline void Glyphs(CRingArray& rings, const char* text, int em, double dx = 0, double dy = 0) {
    CRingArray g;
    ringtest::DejaVuDC dc(em, "DejaVu Sans");
    GetTTFTextBorder(g, &dc, tagPOINT{0, 0}, reinterpret_cast<const unsigned char*>(text),
                     int(std::strlen(text)));
    g.MoveGraph(dx, dy, 0);
    rings.Add(g);
}

inline tagGRAVEKNIFEPARA StraightKnife(double width, int id = 0) {
    tagGRAVEKNIFEPARA k{};
    k.nKnifeID = id;
    k.nKnifeShape = kKnifeStraight;
    k.dKnifeAngle = 10; // cutting length
    k.dKnifeWidth = width;
    return k;
}

// A V knife with a flat tip of width tip and half angle degrees.
inline tagGRAVEKNIFEPARA VKnife(double angle, double tip, double width = 6) {
    tagGRAVEKNIFEPARA k{};
    k.nKnifeShape = kKnifeFlatCone;
    k.dKnifeAngle = angle;
    k.dKnifeWidth = width;
    k.dKnifeBottom = tip;
    return k;
}

// An engraver style of the kind: depth, overlap fraction, no frame, no second kind.
inline tagGRAVEKNIFESTYLE EngraverStyle(int kind, double depth = 0.5, double overlap = 0.2) {
    tagGRAVEKNIFESTYLE s{};
    s.SetOutputKind(1);
    s.SetGraveType(kind);
    s.SetSecondType(-1);
    s.SetGraveDepth(depth);
    s.SetLineSpace(overlap);
    s.SetOption(1);
    return s;
}

inline std::vector<tagGRAVEDATA*> Records(const CGraveManager& m, int ele) {
    CArray<tagGRAVEDATA*, tagGRAVEDATA*> out;
    m.GetGraveData(ele, out);
    return std::vector<tagGRAVEDATA*>(out.GetData(), out.GetData() + out.GetSize());
}

// Paths of a record: point paths plus ring paths.
inline INT_PTR Paths(const tagGRAVEDATA& d) {
    return d.arrPointCount.GetSize() + d.ringPath.GetRingNumbers();
}

inline void ExpectSound(const tagGRAVEDATA& d) {
    unsigned long long sum = 0;
    for (INT_PTR k = 0; k < d.arrPointCount.GetSize(); ++k)
        sum += d.arrPointCount[k];
    EXPECT_EQ(sum, (unsigned long long)d.arrPoint.GetSize());
    EXPECT_EQ(d.arrPassKey.GetSize(), Paths(d));
    EXPECT_TRUE(d.arrRingProp.GetSize() == 0 || d.arrRingProp.GetSize() == d.ringPath.GetRingNumbers());
}

// The points of path p of the record.
inline std::vector<C3DDPoint> PathPoints(const tagGRAVEDATA& d, INT_PTR p) {
    INT_PTR at = 0;
    for (INT_PTR k = 0; k < p; ++k)
        at += d.arrPointCount[k];
    std::vector<C3DDPoint> out;
    for (INT_PTR k = 0; k < INT_PTR(d.arrPointCount[p]); ++k)
        out.push_back(d.arrPoint[at + k]);
    return out;
}

} // namespace gravetest
