/*
 * Checks that RGB puts red in the lowest byte.
 */
#include "platform/base/wintypes.h"
#include <gtest/gtest.h>
TEST(WinTypes, RgbPacksRedLow) {
    EXPECT_EQ(RGB(1, 2, 3), 0x030201u);
}
