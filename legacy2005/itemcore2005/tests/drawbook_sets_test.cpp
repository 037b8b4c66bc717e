// The 2005 drawing's set list, element records and locked selection.
#include <gtest/gtest.h>

#include "legacy2005/itemcore2005/drawbook.h"
#include "legacy2005/itemcore2005/graphset.h"
#include "legacy2005/itemcore2005/textset.h"

namespace itemcore2005 {
namespace {

TEST(DrawBook2005Sets, TextSetIsMadeOnceAndFoundAgain) {
    CDrawBook book;
    EXPECT_EQ(book.GetBaseSetCount(), 0);
    CTextSet* first = VecGetTextSet(&book);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(VecGetTextSet(&book), first);
    EXPECT_EQ(book.GetBaseSetCount(), 1);
}

} // namespace
} // namespace itemcore2005
