#include "platform/base/globalmem.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(GlobalMemory, BlocksAreZeroFilledAndSizedExactly) {
    HGLOBAL h = GlobalAlloc(GHND, 1001);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalSize(h), 1001u);
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 1001; ++i)
        ASSERT_EQ(p[i], 0);
    GlobalUnlock(h);
    EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemory, LockCountsAndStablePointers) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
    void* a = GlobalLock(h);
    void* b = GlobalLock(h);
    EXPECT_EQ(a, b);
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
    EXPECT_NE(GlobalUnlock(h), FALSE); // still locked once
    EXPECT_EQ(GlobalUnlock(h), FALSE); // now unlocked
    EXPECT_EQ(GlobalUnlock(h), FALSE); // not locked at all
    EXPECT_EQ(GlobalLock(h), a);       // blocks never move by themselves
    // A locked block cannot move to grow; an unlocked one can, keeping its contents.
    static_cast<BYTE*>(a)[15] = 0x5A;
    EXPECT_EQ(GlobalReAlloc(h, 4096, GMEM_MOVEABLE), nullptr);
    GlobalUnlock(h);
    ASSERT_EQ(GlobalReAlloc(h, 4096, GMEM_MOVEABLE), h);
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(h));
    EXPECT_EQ(GlobalSize(h), 4096u);
    EXPECT_EQ(p[15], 0x5A);
    EXPECT_EQ(p[4095], 0);
    EXPECT_EQ(GlobalHandle(p), h);
    GlobalUnlock(h);
    GlobalFree(h);
}

TEST(GlobalMemory, NullAndFreedHandlesLockToNull) {
    EXPECT_EQ(GlobalLock(nullptr), nullptr);
    EXPECT_EQ(GlobalSize(nullptr), 0u);
    EXPECT_EQ(GlobalFree(nullptr), nullptr);
    HGLOBAL h = GlobalAlloc(GHND, 8);
    GlobalFree(h);
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(GlobalFlags(h), UINT(GMEM_INVALID_HANDLE));
    EXPECT_EQ(GlobalFree(h), h); // a bad handle comes back
}

TEST(GlobalMemory, FixedBlockHandleIsItsAddress) {
    HGLOBAL h = GlobalAlloc(GPTR, 32);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalLock(h), h);
    std::memset(h, 1, 32);
    EXPECT_EQ(GlobalSize(h), 32u);
    GlobalFree(h);
}

TEST(GlobalMemory, FailureHookFailsTheNthAllocationOnly) {
    const size_t before = platform::GlobalBlockCount();
    platform::GlobalFailAllocation(3);
    HGLOBAL a = GlobalAlloc(GHND, 4);
    HGLOBAL b = GlobalAlloc(GHND, 4);
    HGLOBAL c = GlobalAlloc(GHND, 4);
    HGLOBAL d = GlobalAlloc(GHND, 4);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(c, nullptr);
    EXPECT_NE(d, nullptr);
    GlobalFree(a);
    GlobalFree(b);
    GlobalFree(d);
    platform::GlobalFailAllocation(0);
    EXPECT_EQ(platform::GlobalBlockCount(), before);
}

TEST(GlobalMemory, RefusesSizesAboveTwoGigabytes) {
    EXPECT_EQ(GlobalAlloc(GHND, SIZE_T(0x80000000u)), nullptr);
    HGLOBAL h = GlobalAlloc(GHND, 1);
    EXPECT_EQ(GlobalReAlloc(h, SIZE_T(1) << 32, GMEM_MOVEABLE), nullptr);
    EXPECT_EQ(GlobalSize(h), 1u);
    GlobalFree(h);
}
