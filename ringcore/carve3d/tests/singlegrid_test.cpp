// The plan grid of the vertex walk: cell size, filing of edges and apexes, rings of cells and
// the widening rule.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "ringcore/carve3d/tests/single_util.h"

namespace {

using carvetest::Plate;
using carvetest::SingleEngine;

// The cells (row, column) filed for surface id, in the order of the cell lists.
std::set<std::pair<int, int>> CellsOf(SingleEngine& e, int id) {
    std::set<std::pair<int, int>> out;
    for (int c = 0; c < e.m_nGridRows * e.m_nGridCols; ++c)
        for (INT_PTR k = c; k >= 0;) {
            const tagC3DRelTable& t = e.m_arrRelTable[k];
            if (t.m_nID == -1) break;
            if (t.m_nID == id) out.insert({c / e.m_nGridCols, c % e.m_nGridCols});
            k = t.m_nNext;
        }
    return out;
}

// A grid of unit cells from the origin, 8 x 8, without surfaces.
void UnitGrid(SingleEngine& e) {
    e.m_dGridSize = 1.0;
    e.m_ptGridOrigin = CDPoint(0, 0);
    e.m_nGridRows = e.m_nGridCols = 8;
    e.m_arrRelTable.RemoveAll();
    for (int i = 0; i < 64; ++i)
        e.m_arrRelTable.Add(tagC3DRelTable{-1, -1});
}

TEST(SingleGrid, CellSizeRowsAndColumns) {
    SingleEngine e;
    CRingArray rings;
    carvetest::Rings(rings, {carvetest::Rect(0, 0, 20, 10)});
    e.SetGraveParas(nullptr, 45, 10, 0, 0.1);
    e.Build(rings);
    e.SetInitGridPos();
    CDRect box = rings.GetOutRect();
    double cell = std::sqrt(box.Width() * box.Height() / 4);
    EXPECT_DOUBLE_EQ(e.m_dGridSize, cell);
    EXPECT_EQ(e.m_nGridRows, int(box.Height() / cell + 2));
    EXPECT_EQ(e.m_nGridCols, int(box.Width() / cell + 2));
    EXPECT_EQ(e.m_arrRelTable.GetSize() >= e.m_nGridRows * e.m_nGridCols, true);
    // One surface: the cell is the square root of the box area.
    e.m_arrSurface.SetSize(1);
    e.m_arrSurface[0].m_ptBottomEnd = C3DDPoint(20, 10, 0);
    e.SetInitGridPos();
    EXPECT_DOUBLE_EQ(e.m_dGridSize, std::sqrt(box.Width() * box.Height()));
}

TEST(SingleGrid, ColumnWalkOfAnEdge) {
    SingleEngine e;
    UnitGrid(e);
    // Level edge: one row, its start cell filed twice.
    C3DDPoint a(0.5, 2.5, 0), b(3.5, 2.5, 0);
    e.AddRelLineID(7, a, b);
    EXPECT_EQ(CellsOf(e, 7), (std::set<std::pair<int, int>>{{2, 0}, {2, 1}, {2, 2}, {2, 3}}));
    EXPECT_EQ(e.m_arrRelTable[2 * 8 + 0].m_nID, 7);
    EXPECT_EQ(e.m_arrRelTable[e.m_arrRelTable[2 * 8 + 0].m_nNext].m_nID, 7);
    // Rising through the row boundary y = 1 inside column 2 (at x = 2.5): that column's cell
    // above the boundary is filed, not the one below.
    UnitGrid(e);
    C3DDPoint c(0.5, 0.2, 0), d(3.5, 1.4, 0);
    e.AddRelLineID(3, c, d);
    EXPECT_EQ(CellsOf(e, 3), (std::set<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 2}, {1, 3}}));
    // A row change with a cross-axis change below 1e-5 files the entry row's cell as well.
    UnitGrid(e);
    C3DDPoint h0(0.5, 0.999997, 0), h1(3.5, 1.000003, 0);
    e.AddRelLineID(5, h0, h1);
    EXPECT_EQ(CellsOf(e, 5), (std::set<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 1}, {1, 2}, {1, 3}}));
    // Steep edges walk along y; a walk never leaves the grid.
    UnitGrid(e);
    C3DDPoint f(2.5, 0.5, 0), g(2.7, 20.0, 0);
    e.AddRelLineID(4, f, g);
    std::set<std::pair<int, int>> want;
    for (int r = 0; r < 8; ++r)
        want.insert({r, 2});
    EXPECT_EQ(CellsOf(e, 4), want);
    // Newest id first in a cell; cells outside the grid are ignored.
    UnitGrid(e);
    e.AddRelID(1, 3, 3);
    e.AddRelID(2, 3, 3);
    e.AddRelID(9, 8, 0);
    e.AddRelID(9, 0, 8);
    EXPECT_EQ(e.m_arrRelTable[27].m_nID, 2);
    EXPECT_EQ(e.m_arrRelTable[e.m_arrRelTable[27].m_nNext].m_nID, 1);
    EXPECT_EQ(e.m_arrRelTable.GetSize(), 65);
}

TEST(SingleGrid, RingsOfCellsSortedAndUnique) {
    SingleEngine e;
    UnitGrid(e);
    e.AddRelID(5, 3, 3);
    e.AddRelID(2, 3, 3);
    e.AddRelID(5, 3, 4);
    e.AddRelID(9, 2, 2);
    e.AddRelID(1, 5, 3);
    e.AddRelID(8, 1, 1);
    e.m_arrCurrCell.RemoveAll();
    e.m_arrCurrCell.Add(3 + 3 * 8);
    e.m_arrCurrCell.Add(3 + 3 * 8);
    auto ring = [&](int r) {
        CDWordArray ids;
        e.GetRelIDArray(ids, r);
        std::vector<DWORD> v;
        for (INT_PTR i = 0; i < ids.GetSize(); ++i)
            v.push_back(ids[i]);
        return v;
    };
    EXPECT_EQ(ring(0), (std::vector<DWORD>{2, 5}));
    EXPECT_EQ(ring(1), (std::vector<DWORD>{5, 9}));
    EXPECT_EQ(ring(2), (std::vector<DWORD>{1, 8}));
    EXPECT_TRUE(ring(6).empty());
}

TEST(SingleGrid, WideningStopsWhereTheKnifeCannotReach) {
    SingleEngine e;
    e.SetGraveParas(nullptr, 45, 10, 0, 0.1);
    e.m_dGridSize = 2.0;
    double t = std::tan(e.m_dAngle);
    C3DDPoint flat(0, 0, 0), deep(0, 0, 3);
    // h = 0: rings up to distance 1 are still searched.
    EXPECT_EQ(e.IsNeedMoreResearch(flat, flat, 1), 1);
    EXPECT_EQ(e.IsNeedMoreResearch(flat, flat, 2), 0);
    // 2 t h + 1e-5 >= (r - 1) cell: with h = 3 up to r = 4 (6 t = 6 - tiny); the larger |z| counts.
    EXPECT_EQ(e.IsNeedMoreResearch(flat, deep, 4), 2 * t * 3 + 1e-5 >= 6.0 ? 1 : 0);
    EXPECT_EQ(e.IsNeedMoreResearch(deep, flat, 3), 1);
    EXPECT_EQ(e.IsNeedMoreResearch(deep, flat, 5), 0);
}

TEST(SingleGrid, NoGridForARegionWithoutArea) {
    SingleEngine e;
    CRingArray rings;
    carvetest::Rings(rings, {carvetest::Rect(0, 0, 20, 5e-6)});
    e.RunSingle(rings, 0.0);
    EXPECT_EQ(e.m_nGridRows * e.m_nGridCols, 0);
    EXPECT_EQ(e.m_arrVertex.GetSize(), 0);
    EXPECT_EQ(e.records.GetSize(), 0);
    EXPECT_EQ(e.GetFailure(), 0);
}

} // namespace
