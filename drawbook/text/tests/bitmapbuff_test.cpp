#include "drawbook/text/bitmapbuff.h"

#include <random>

#include <gtest/gtest.h>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"

namespace {

// A cache whose cells are made by the screen caps given.
class Cache : public ::testing::Test {
protected:
    void SetUp() override { saved_ = gdi::GetScreenCaps(); }
    void TearDown() override { gdi::SetScreenCaps(saved_); }
    void Make(CBitmapBuff& cache, int width, int height) {
        gdi::DeviceCaps caps = saved_;
        caps.horzRes = width;
        caps.vertRes = height;
        gdi::SetScreenCaps(caps);
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        cache.CreateBmp(&dc);
    }
    // Occupies cells [c0, c1) x [r0, r1) for the owner.
    static void Occupy(CBitmapBuff& cache, int owner, int c0, int r0, int c1, int r1) {
        cache.SetSuitableBmp(owner, CRect(c0 * 16, r0 * 16, c1 * 16, r1 * 16));
    }
    static CPoint Find(const CBitmapBuff& cache, int cx, int cy) {
        CRect r(-7, -7, -7, -7);
        if (!cache.GetSuitableBmpRect(r, CSize(cx, cy))) return CPoint(-1, -1);
        EXPECT_EQ(r.right, -7); // right and bottom are not set
        EXPECT_EQ(r.bottom, -7);
        return CPoint(r.left, r.top);
    }
    gdi::DeviceCaps saved_;
};

TEST_F(Cache, CreatesWholeCellsOnce) {
    CBitmapBuff cache;
    Make(cache, 1000, 500);
    ASSERT_NE(cache.GetBitmap(), nullptr);
    EXPECT_EQ(cache.GetCellColumns(), 63);
    EXPECT_EQ(cache.GetCellRows(), 32);
    BITMAP bm{};
    cache.GetBitmap()->GetBitmap(&bm);
    EXPECT_EQ(bm.bmWidth, 1008);
    EXPECT_EQ(bm.bmHeight, 512);
    CBitmap* first = cache.GetBitmap();
    Make(cache, 64, 64); // already made: unchanged
    EXPECT_EQ(cache.GetBitmap(), first);
    EXPECT_EQ(cache.GetCellColumns(), 63);
}

TEST_F(Cache, NoBitmapMeansEverySearchFails) {
    CBitmapBuff cache;
    Make(cache, 0, 480);
    EXPECT_EQ(cache.GetBitmap(), nullptr);
    EXPECT_EQ(Find(cache, 1, 1), CPoint(-1, -1));
    EXPECT_EQ(cache.SetSuitableBmp(3, CRect(0, 0, 16, 16)), 1); // nothing to mark, no crash
    CBitmapBuff never;
    EXPECT_EQ(Find(never, 1, 1), CPoint(-1, -1));
}

TEST_F(Cache, FirstFitCases) {
    CBitmapBuff cache;
    Make(cache, 160, 64); // 10 x 4 cells
    EXPECT_EQ(Find(cache, 1, 1), CPoint(0, 0));
    EXPECT_EQ(Find(cache, 40, 20), CPoint(0, 0));
    EXPECT_EQ(Find(cache, 160, 64), CPoint(0, 0)); // exactly the whole table
    EXPECT_EQ(Find(cache, 161, 16), CPoint(-1, -1));
    EXPECT_EQ(Find(cache, 16, 65), CPoint(-1, -1));

    // 40 x 20 pixels claim 3 x 2 cells.
    cache.SetSuitableBmp(5, CRect(0, 0, 40, 20));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 10; ++c)
            EXPECT_EQ(cache.GetCellOwner(r, c), (r < 2 && c < 3) ? 5 : -1) << r << "," << c;

    // Row 0 free at columns 0-1 and 5 onwards: three cells are not taken at 5, but in row 1.
    cache.ClearAllBmp();
    Occupy(cache, 1, 2, 0, 5, 1);
    EXPECT_EQ(Find(cache, 48, 16), CPoint(0, 1));
    EXPECT_EQ(Find(cache, 32, 16), CPoint(0, 0));

    // A 2 x 2 request: row 0 fits at 0, row 1 is blocked at column 0, so the candidate is dropped
    // and the search restarts in row 1 (not at column 1 of row 0, which would also be free).
    cache.ClearAllBmp();
    Occupy(cache, 1, 0, 1, 1, 2);
    EXPECT_EQ(Find(cache, 32, 32), CPoint(1, 1));

    // Only the last row is free: a one-row request ends exactly at the bottom.
    cache.ClearAllBmp();
    Occupy(cache, 1, 0, 0, 10, 3);
    EXPECT_EQ(Find(cache, 160, 16), CPoint(0, 3));
    EXPECT_EQ(Find(cache, 16, 32), CPoint(-1, -1));
}

TEST_F(Cache, ReleaseFreesOnlyTheOwnersCells) {
    CBitmapBuff cache;
    Make(cache, 160, 64);
    Occupy(cache, 1, 0, 0, 4, 1);
    Occupy(cache, 2, 2, 0, 6, 1); // takes cells 2 and 3 over
    cache.RemoveBmp(1, CRect(0, 0, 96, 16));
    EXPECT_EQ(cache.GetCellOwner(0, 0), -1);
    EXPECT_EQ(cache.GetCellOwner(0, 2), 2);
    EXPECT_EQ(cache.GetCellOwner(0, 5), 2);
    // Pixel rectangles round out to whole cells, and are clipped to the table.
    cache.SetSuitableBmp(9, CRect(17, 17, 33, 33));
    EXPECT_EQ(cache.GetCellOwner(1, 1), 9);
    EXPECT_EQ(cache.GetCellOwner(2, 2), 9);
    EXPECT_EQ(cache.GetCellOwner(1, 3), -1);
    cache.SetSuitableBmp(8, CRect(150, 60, 400, 400));
    EXPECT_EQ(cache.GetCellOwner(3, 9), 8);
    cache.ClearAllBmp();
    EXPECT_EQ(cache.GetCellOwner(1, 1), -1);
}

TEST_F(Cache, FoundRegionsAreFree) {
    CBitmapBuff cache;
    Make(cache, 320, 160);
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        cache.ClearAllBmp();
        const int blocks = int(rng() % 12);
        for (int b = 0; b < blocks; ++b) {
            const int c = int(rng() % 20), r = int(rng() % 10);
            Occupy(cache, b, c, r, c + 1 + int(rng() % 4), r + 1 + int(rng() % 3));
        }
        const int cx = 1 + int(rng() % 100), cy = 1 + int(rng() % 60);
        const CPoint at = Find(cache, cx, cy);
        if (at.x < 0) continue;
        for (int r = at.y; r < at.y + (cy + 15) / 16; ++r)
            for (int c = at.x; c < at.x + (cx + 15) / 16; ++c)
                ASSERT_EQ(cache.GetCellOwner(r, c), -1) << round;
    }
}

} // namespace
