// The row bitmap cache of the character collection: the cell searches, claims and releases of
// the embedded cache.
#include <gtest/gtest.h>

#include "drawbook/text/wordcollect.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"

namespace {

TEST(RowTextCache, CellSearchesClaimsAndReleasesOnTheEmbeddedCache) {
    CWordInfoCollect words;
    CRect at(-1, -1, -1, -1);
    // Before the bitmap exists there are no cells: every search fails.
    EXPECT_EQ(words.GetRowTextBmp(), nullptr);
    EXPECT_EQ(words.GetSuitableTextBmp(at, CSize(1, 1)), 0);

    const gdi::DeviceCaps saved = gdi::GetScreenCaps();
    gdi::DeviceCaps caps = saved;
    caps.horzRes = 160; // 10 x 4 cells
    caps.vertRes = 64;
    gdi::SetScreenCaps(caps);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    words.GetRowTextBmpBuff().CreateBmp(&dc);
    gdi::SetScreenCaps(saved);
    ASSERT_NE(words.GetRowTextBmp(), nullptr);

    // 40 x 20 pixels need 3 x 2 cells; on an empty cache the first fit is cell (0, 0).
    ASSERT_EQ(words.GetSuitableTextBmp(at, CSize(40, 20)), 1);
    EXPECT_EQ(at.left, 0);
    EXPECT_EQ(at.top, 0);
    EXPECT_EQ(words.SetSuitableBmp(7, CRect(0, 0, 40, 20)), 1);
    // Row 0 is free from column 3, rows 0 and 1 alike: the next 2 x 2 region starts there.
    ASSERT_EQ(words.GetSuitableTextBmp(at, CSize(32, 32)), 1);
    EXPECT_EQ(at.left, 3);
    EXPECT_EQ(at.top, 0);
    words.SetSuitableBmp(8, CRect(48, 0, 80, 32));
    // Releasing frees only the owner's cells.
    words.RemoveTextRowBmp(8, CRect(0, 0, 80, 32));
    EXPECT_EQ(words.GetRowTextBmpBuff().GetCellOwner(0, 0), 7);
    EXPECT_EQ(words.GetRowTextBmpBuff().GetCellOwner(0, 3), -1);
    // A region of the whole width fits only below the claimed rows.
    ASSERT_EQ(words.GetSuitableTextBmp(at, CSize(160, 16)), 1);
    EXPECT_EQ(at.top, 2);
    words.ClearAllRowTextBmp();
    EXPECT_EQ(words.GetRowTextBmpBuff().GetCellOwner(0, 0), -1);
    ASSERT_EQ(words.GetSuitableTextBmp(at, CSize(160, 64)), 1);
    EXPECT_EQ(words.GetSuitableTextBmp(at, CSize(161, 1)), 0);
}

} // namespace
