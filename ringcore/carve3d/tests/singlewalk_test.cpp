// The vertex walk and its face results on shapes whose ridges are known.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ringcore/carve3d/tests/single_util.h"

namespace {

using carvetest::Rect;
using carvetest::Rings;
using carvetest::SingleEngine;

TEST(SingleWalk, SquareFacesRunOverTheCentre) {
    SingleEngine e;
    CRingArray rings;
    Rings(rings, {Rect(0, 0, 10, 10)});
    e.RunSingle(rings, 0.0);
    ASSERT_EQ(e.m_arrSurface.GetSize(), 4);
    ASSERT_EQ(e.records.GetSize(), 4);
    INT_PTR at = 0;
    for (INT_PTR i = 0; i < 4; ++i) {
        ASSERT_EQ(e.records[i].m_nPointCount, 4) << i;
        C3DSurface& s = e.m_arrSurface[i];
        EXPECT_PT3(e.points[at], s.m_ptBottomStart.x, s.m_ptBottomStart.y, 0, 1e-6);
        EXPECT_PT3(e.points[at + 1], 5, 5, 5, 1e-6);
        EXPECT_PT3(e.points[at + 2], 5, 5, 5, 1e-6);
        EXPECT_PT3(e.points[at + 3], s.m_ptBottomEnd.x, s.m_ptBottomEnd.y, 0, 1e-6);
        at += 4;
    }
    EXPECT_EQ(e.m_arrPassLine.GetSize(), 0);
    EXPECT_EQ(e.GetFailure(), 0);
}

// The long side appends S, V1, V1, V2, V2, E with the words previous, opposite twice, next; a
// short side S, V, V, E; the middle ridge is one centre-line segment from the lower id.
TEST(SingleWalk, RectangleFacesAndTheMiddleRidge) {
    SingleEngine e;
    CRingArray rings;
    Rings(rings, {Rect(0, 0, 20, 10)});
    e.RunSingle(rings, 0.2);
    ASSERT_EQ(e.m_arrSurface.GetSize(), 4);
    ASSERT_EQ(e.records.GetSize(), 4);
    const C3DDPoint v1(5, 5, 5), v2(15, 5, 5);
    INT_PTR at = 0, word = 0;
    for (INT_PTR i = 0; i < 4; ++i) {
        C3DSurface& s = e.m_arrSurface[i];
        bool longSide = i % 2 == 0;
        std::vector<C3DDPoint> inner = longSide ? std::vector<C3DDPoint>{v1, v2} : std::vector<C3DDPoint>{};
        if (longSide && i == 2) inner = {v2, v1};
        if (!longSide) inner = {i == 1 ? v2 : v1};
        std::vector<C3DDPoint> want{s.m_ptBottomStart};
        for (size_t k = 0; k < inner.size(); ++k) {
            want.push_back(inner[k]);
            want.push_back(inner[k]);
        }
        want.push_back(s.m_ptBottomEnd);
        ASSERT_EQ(e.records[i].m_nPointCount, int(want.size())) << i;
        for (size_t k = 0; k < want.size(); ++k)
            EXPECT_LT(carvetest::Dist3(e.points[at + INT_PTR(k)], want[k]), 1e-6) << i << " " << k;
        at += INT_PTR(want.size());
        std::vector<int> words{s.m_nPrevID};
        if (longSide) words.insert(words.end(), 2, int(i) ^ 2);
        words.push_back(s.m_nNextID);
        for (int w : words)
            EXPECT_EQ(e.m_arrPointWord[word++], w) << i;
    }
    EXPECT_EQ(word, e.m_arrPointWord.GetSize());
    ASSERT_EQ(e.m_arrPassLine.GetSize(), 1);
    C3DDPoint a = e.m_arrPassLine[0].m_ptStart, b = e.m_arrPassLine[0].m_ptEnd;
    EXPECT_PT3(a, 5, 5, 5, 1e-6);
    EXPECT_PT3(b, 15, 5, 5, 1e-6);
    EXPECT_EQ(e.GetFailure(), 0);
}

} // namespace

namespace {

// A quadrilateral whose ridge between the bottom side and the slanted top side rises along the
// bottom side's walk, and one where it falls. A depth limit between the ridge's end
// heights cuts the ridge where it crosses.
TEST(SingleWalk, RidgeCrossingTheDepthIsCutThere) {
    for (int mirror = 0; mirror < 2; ++mirror) {
        std::vector<CDPoint> quad{CDPoint(0, 0), CDPoint(40, 0), CDPoint(40, 12), CDPoint(0, 5)};
        if (mirror) quad = {CDPoint(0, 0), CDPoint(40, 0), CDPoint(40, 5), CDPoint(0, 12)};
        SingleEngine all, cut;
        CRingArray rings;
        Rings(rings, {quad});
        all.RunSingle(rings, 0.0);
        ASSERT_GE(all.m_arrPassLine.GetSize(), 1);
        // The ridge piece of the bottom side and the slanted side.
        double lo = 1e9, hi = -1e9;
        C3DDPoint a, b;
        for (INT_PTR i = 0; i < all.m_arrPassLine.GetSize(); ++i) {
            C3DDPoint p = all.m_arrPassLine[i].m_ptStart, q = all.m_arrPassLine[i].m_ptEnd;
            if (std::fabs(p.y - q.y) > std::fabs(p.x - q.x)) continue;
            a = p, b = q;
            lo = std::min(p.z, q.z), hi = std::max(p.z, q.z);
        }
        ASSERT_LT(lo + 1, hi);
        double d = (lo + hi) / 2;
        cut.RunSingle(rings, d);
        int found = 0;
        for (INT_PTR i = 0; i < cut.m_arrPassLine.GetSize(); ++i) {
            C3DDPoint p = cut.m_arrPassLine[i].m_ptStart, q = cut.m_arrPassLine[i].m_ptEnd;
            EXPECT_GE(std::min(p.z, q.z), d - 1e-9);
            if (std::fabs(p.y - q.y) > std::fabs(p.x - q.x)) continue;
            ++found;
            // The kept part runs from the crossing to the high end, on the ridge.
            C3DDPoint high = a.z > b.z ? a : b, low = a.z > b.z ? b : a;
            C3DDPoint x = low + (high - low) * ((d - low.z) / (high.z - low.z));
            C3DDPoint p0 = p.z < q.z ? p : q, p1 = p.z < q.z ? q : p;
            EXPECT_LT(carvetest::Dist3(p0, x), 1e-9) << mirror;
            EXPECT_LT(carvetest::Dist3(p1, high), 1e-9) << mirror;
        }
        EXPECT_EQ(found, 1) << mirror;
    }
}

} // namespace
