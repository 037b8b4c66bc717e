/*
 * Exercises the Global* memory calls through their visible results: contents, sizes, lock counts
 * and which handles are accepted. Two kinds of block run through the tests: moveable ones, whose
 * handle must be locked to get an address, and fixed ones, whose handle is the address. Much of
 * the code deals with freed memory being handed out again, where an old moveable handle must stay
 * dead and the new block must be zeroed. The block count and the allocation failure hook are state
 * shared by the whole process, so tests compare against a count taken at their start and set the
 * hook back to 0. The last tests run the same calls from several threads.
 */
#include "platform/base/globalmem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

TEST(GlobalMemory, BlocksAreZeroFilledAndSizedExactly) {
    // An odd size shows that GlobalSize reports the bytes asked for, not a rounded capacity.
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
    // GlobalUnlock returns the state after the call: nonzero while locks remain, FALSE once the
    // count reaches 0. FALSE therefore does not mean that the call failed.
    EXPECT_NE(GlobalUnlock(h), FALSE); // still locked once
    EXPECT_EQ(GlobalUnlock(h), FALSE); // now unlocked
    EXPECT_EQ(GlobalUnlock(h), FALSE); // not locked at all
    EXPECT_EQ(GlobalLock(h), a);       // blocks never move by themselves
    // A locked block cannot move to grow; an unlocked one can, keeping its contents.
    static_cast<BYTE*>(a)[15] = 0x5A;
    // The GlobalLock just above left the count at 1, which is enough to refuse the growth. The
    // refusal must leave the block as it was, since the same handle is grown two lines later.
    EXPECT_EQ(GlobalReAlloc(h, 4096, GMEM_MOVEABLE), nullptr);
    GlobalUnlock(h);
    ASSERT_EQ(GlobalReAlloc(h, 4096, GMEM_MOVEABLE), h);
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(h));
    EXPECT_EQ(GlobalSize(h), 4096u);
    // Byte 15 was the last one of the old 16, so it proves the whole old content came along; byte
    // 4095 proves the added part is cleared, though this call did not pass GMEM_ZEROINIT.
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
    // GlobalFree returns null for success and the handle itself for failure, so a null handle
    // reads as success.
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
    // The count runs down by one with each allocation: a and b pass, c is the third and fails, and
    // d passes again without the hook being touched.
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
    // The failed allocation must not have been counted, as just the three real blocks were freed.
    EXPECT_EQ(platform::GlobalBlockCount(), before);
}

TEST(GlobalMemory, RefusesSizesAboveTwoGigabytes) {
    // 0x80000000 is exactly two gigabytes, so the limit itself is already refused.
    EXPECT_EQ(GlobalAlloc(GHND, SIZE_T(0x80000000u)), nullptr);
    HGLOBAL h = GlobalAlloc(GHND, 1);
    // Cut to 32 bits this size would be 0 and the call would look like a valid shrink, so it must
    // be judged at full width.
    EXPECT_EQ(GlobalReAlloc(h, SIZE_T(1) << 32, GMEM_MOVEABLE), nullptr);
    EXPECT_EQ(GlobalSize(h), 1u);
    GlobalFree(h);
}

namespace {

// Every call that takes a handle refuses h: nothing changes, nothing crashes.
void ExpectRefused(HGLOBAL h, const char* what) {
    // Callers run this over tables of handles; the label tells which entry a failure belongs to.
    SCOPED_TRACE(what);
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalUnlock(h), FALSE);
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(GlobalFlags(h), UINT(GMEM_INVALID_HANDLE));
    EXPECT_EQ(GlobalReAlloc(h, 64, GMEM_MOVEABLE), nullptr);
    // GMEM_MODIFY changes flags instead of size, so it is checked apart from the resize above.
    EXPECT_EQ(GlobalReAlloc(h, 0, GMEM_MODIFY), nullptr);
    EXPECT_EQ(GlobalFree(h), h);
}

} // namespace

TEST(GlobalMemory, FreedHandlesStayRefusedWhenTheirMemoryIsReused) {
    // Sizes on both sides of the page-sized blocks kept for reuse, fixed and moveable.
    const struct {
        UINT flags;
        SIZE_T bytes;
    } cases[] = {{GHND, 0},    {GHND, 1},    {GHND, 2048}, {GHND, 2049}, {GHND, 4095},
                 {GHND, 4096}, {GHND, 4097}, {GPTR, 16},   {GPTR, 4096}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " bytes " << c.bytes);
        const size_t before = platform::GlobalBlockCount();
        HGLOBAL old = GlobalAlloc(c.flags, c.bytes);
        ASSERT_NE(old, nullptr);
        EXPECT_EQ(platform::GlobalBlockCount(), before + 1);
        void* oldData = GlobalLock(old);
        // A block of zero bytes must lock to a real address too.
        ASSERT_NE(oldData, nullptr);
        // Dirties the memory so that a reused block that was not cleared fails the zero check
        // further down.
        std::memset(oldData, 0xA5, c.bytes);
        ASSERT_EQ(GlobalFree(old), nullptr);
        EXPECT_EQ(platform::GlobalBlockCount(), before);
        ExpectRefused(old, "freed");
        // The next block of the size is likely to get the freed memory back, zero-filled.
        HGLOBAL again = GlobalAlloc(c.flags, c.bytes);
        ASSERT_NE(again, nullptr);
        const BYTE* p = static_cast<const BYTE*>(GlobalLock(again));
        ASSERT_NE(p, nullptr);
        if (c.flags & GMEM_MOVEABLE) {
            // A moveable handle must be new even if the memory is the same, or the stale handle
            // would reach the new block. A fixed handle is just the address and may legitimately
            // come back equal, which is why the second refusal check below covers moveable blocks
            // alone.
            EXPECT_NE(again, old);
        } else {
            EXPECT_EQ(again, static_cast<const void*>(p)); // a fixed block's handle is its address
        }
        EXPECT_EQ(GlobalSize(again), c.bytes);
        EXPECT_EQ(GlobalHandle(p), again);
        for (SIZE_T k = 0; k < c.bytes; ++k)
            ASSERT_EQ(p[k], 0) << "at " << k;
        if (c.flags & GMEM_MOVEABLE) ExpectRefused(old, "freed, memory reused");
        GlobalUnlock(again);
        EXPECT_EQ(GlobalFree(again), nullptr);
        EXPECT_EQ(platform::GlobalBlockCount(), before);
    }
}

TEST(GlobalMemory, ForeignHandlesAreRefused) {
    HGLOBAL live = GlobalAlloc(GHND, 4096);
    ASSERT_NE(live, nullptr);
    const uintptr_t h = reinterpret_cast<uintptr_t>(live);
    alignas(16) static BYTE notABlock[64];
    // Each value is a near miss of a live handle or a plain address. As the labels say, the bits
    // from 32 up carry a generation and those below an index, so flipping bit 32 keeps the slot
    // but names another generation of it. The last entry locks the live block while the table is
    // built, and that one lock is undone after the loop.
    const struct {
        uintptr_t value;
        const char* what;
    } cases[] = {
        {h + 1, "handle + 1"},
        {h ^ (uintptr_t(1) << 32), "another generation"},
        {h + (uintptr_t(2) << 32), "a later generation"},
        {h | (uintptr_t(1) << 31), "index bits beyond the table"},
        {0x4, "slot 0 of generation 0"},
        {uintptr_t(1) << 32 | 0x0FFFFFF4, "the last slot"},
        {0x8, "a small value"},
        {~uintptr_t(0) << 4 | 0x4, "all bits"},
        {reinterpret_cast<uintptr_t>(notABlock), "an address no allocation gave"},
        {reinterpret_cast<uintptr_t>(GlobalLock(live)), "a moveable block's address"},
    };
    for (const auto& c : cases)
        ExpectRefused(reinterpret_cast<HGLOBAL>(c.value), c.what);
    GlobalUnlock(live);
    // The live block is untouched by all that.
    EXPECT_EQ(GlobalSize(live), 4096u);
    // A count of 0 after the single unlock shows that none of the refused GlobalLock calls was
    // counted on the live block.
    EXPECT_EQ(GlobalFlags(live), 0u);
    EXPECT_EQ(GlobalFree(live), nullptr);
}

TEST(GlobalMemory, HandleFromAddress) {
    alignas(16) static BYTE plain[64];
    EXPECT_EQ(GlobalHandle(nullptr), nullptr);
    HGLOBAL m = GlobalAlloc(GHND, 4096);
    HGLOBAL f = GlobalAlloc(GPTR, 100);
    BYTE* p = static_cast<BYTE*>(GlobalLock(m));
    EXPECT_EQ(GlobalHandle(p), m);
    EXPECT_EQ(GlobalHandle(m), m); // a moveable handle stands for itself
    EXPECT_EQ(GlobalHandle(f), f);
    EXPECT_EQ(GlobalHandle(p + 1), nullptr);
    EXPECT_EQ(GlobalHandle(p + 16), nullptr); // inside the block, not its start
    EXPECT_EQ(GlobalHandle(plain + 16), nullptr);
    // The bytes in front of a block, copied inside it, do not make that place a block.
    std::memcpy(p + 32, p - 16, 16);
    EXPECT_EQ(GlobalHandle(p + 48), nullptr);
    GlobalUnlock(m);
    // Moving keeps the handle; the new address gives it.
    ASSERT_EQ(GlobalReAlloc(m, 10000, GMEM_MOVEABLE), m);
    BYTE* q = static_cast<BYTE*>(GlobalLock(m));
    EXPECT_EQ(GlobalHandle(q), m);
    GlobalUnlock(m);
    GlobalFree(m);
    // Unlike the live handle above, a freed one no longer stands for itself.
    EXPECT_EQ(GlobalHandle(m), nullptr);
    GlobalFree(f);
}

TEST(GlobalMemory, LockCountStopsAtItsByte) {
    HGLOBAL h = GlobalAlloc(GHND, 64);
    const struct {
        int locks;
        // The count stops at 255 instead of wrapping to 0. After 300 locks it reads 255, so 254
        // unlocks still report a lock and the 255th releases the block; the 45 locks beyond the
        // limit are forgotten.
        UINT flags;
    } cases[] = {{1, 1}, {254, 254}, {255, 255}, {256, 255}, {300, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locks);
        for (int k = 0; k < c.locks; ++k)
            GlobalLock(h);
        EXPECT_EQ(GlobalFlags(h), c.flags);
        for (UINT k = 1; k < c.flags; ++k)
            ASSERT_NE(GlobalUnlock(h), FALSE);
        EXPECT_EQ(GlobalUnlock(h), FALSE);
        EXPECT_EQ(GlobalFlags(h), 0u);
    }
    GlobalFree(h);
    // A fixed block counts no locks.
    HGLOBAL f = GlobalAlloc(GPTR, 8);
    EXPECT_EQ(GlobalLock(f), f);
    EXPECT_EQ(GlobalFlags(f), 0u);
    EXPECT_EQ(GlobalUnlock(f), FALSE);
    GlobalFree(f);
}

TEST(GlobalMemory, ShrinkingThenFreeingAPageBlock) {
    // A block shrunk below the page-sized class still comes back whole and cleared.
    const SIZE_T sizes[] = {0, 1, 2048, 2049, 4095};
    for (SIZE_T to : sizes) {
        SCOPED_TRACE(to);
        HGLOBAL h = GlobalAlloc(GHND, 4096);
        BYTE* p = static_cast<BYTE*>(GlobalLock(h));
        // Fills all 4096 bytes, so those beyond the new size stay dirty after the shrink. Clearing
        // just the shrunken size at reuse would leave 0x77 in the tail, which the loop below would
        // find.
        std::memset(p, 0x77, 4096);
        ASSERT_EQ(GlobalReAlloc(h, to, GMEM_MOVEABLE), h); // in place, even while locked
        EXPECT_EQ(GlobalSize(h), to);
        GlobalUnlock(h);
        GlobalFree(h);
        HGLOBAL a = GlobalAlloc(GHND, 4096);
        const BYTE* q = static_cast<const BYTE*>(GlobalLock(a));
        for (int k = 0; k < 4096; ++k)
            ASSERT_EQ(q[k], 0) << "at " << k;
        GlobalUnlock(a);
        GlobalFree(a);
    }
}

TEST(GlobalMemory, FailureHookAlsoFailsReusedBlocks) {
    HGLOBAL h = GlobalAlloc(GHND, 4096);
    GlobalFree(h); // now kept for reuse
    // Taken after the free: a block kept for reuse must not count as live.
    const size_t before = platform::GlobalBlockCount();
    // Armed for the very next allocation, which could be served from the kept block and must fail
    // all the same.
    platform::GlobalFailAllocation(1);
    EXPECT_EQ(GlobalAlloc(GHND, 4096), nullptr);
    HGLOBAL next = GlobalAlloc(GHND, 4096);
    EXPECT_NE(next, nullptr);
    GlobalFree(next);
    platform::GlobalFailAllocation(0);
    EXPECT_EQ(platform::GlobalBlockCount(), before);
}

TEST(GlobalMemory, BlocksMadeOnOneThreadAreFreedOnAnother) {
    const size_t before = platform::GlobalBlockCount();
    constexpr int kThreads = 4;
    constexpr int kEach = 300;
    // Sized before the threads start, so each thread appends to its own inner vector and needs no
    // lock.
    std::vector<std::vector<HGLOBAL>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&made, t] {
            for (int k = 0; k < kEach; ++k) {
                // Page blocks and others; some freed here, to fill this thread's reuse.
                HGLOBAL h = GlobalAlloc(GHND, k % 3 ? 4096 : SIZE_T(100 + k));
                BYTE* p = static_cast<BYTE*>(GlobalLock(h));
                // Marks the block with its maker, so the second round notices a block that was
                // handed to two threads.
                p[0] = BYTE(t);
                GlobalUnlock(h);
                if (k % 4 == 0)
                    GlobalFree(h);
                else
                    made[size_t(t)].push_back(h);
            }
        });
    for (auto& th : threads)
        th.join();
    size_t kept = 0;
    for (const auto& v : made)
        kept += v.size();
    // Each thread frees 75 of its 300 blocks (k = 0, 4, 8 and so on) and keeps 225, so 900 remain.
    // The count is read after the joins, when no thread can still change it.
    EXPECT_EQ(platform::GlobalBlockCount(), before + kept);
    threads.clear();
    // Each thread frees the blocks of the next one.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&made, t] {
            // The modulo closes the ring: thread 3 frees the blocks of thread 0. No two threads
            // share a list.
            for (HGLOBAL h : made[size_t((t + 1) % kThreads)]) {
                const BYTE* p = static_cast<const BYTE*>(GlobalLock(h));
                ASSERT_NE(p, nullptr);
                ASSERT_EQ(p[0], BYTE((t + 1) % kThreads));
                GlobalUnlock(h);
                ASSERT_EQ(GlobalFree(h), nullptr);
            }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(platform::GlobalBlockCount(), before);
}

TEST(GlobalMemory, ConcurrentLocksAllCount) {
    HGLOBAL h = GlobalAlloc(GHND, 4096);
    constexpr int kThreads = 4;
    constexpr int kEach = 60; // 240 locks, under the byte's limit
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            ++ready;
            // Spins until all threads have arrived, so that their locks really overlap.
            while (ready.load() < kThreads) {
            }
            for (int k = 0; k < kEach; ++k)
                GlobalLock(h);
        });
    for (auto& th : threads)
        th.join();
    // An increment lost between threads would leave the count below 240. Raising the thread or
    // lock numbers past 255 in total would make the count stop there and break this check.
    EXPECT_EQ(GlobalFlags(h), UINT(kThreads * kEach));
    GlobalFree(h);
}

TEST(GlobalMemory, OfTwoFreesAtOnceOneSucceeds) {
    for (int round = 0; round < 200; ++round) {
        // Alternates between a small and a page-sized block, so both ways of freeing meet the
        // race.
        HGLOBAL h = GlobalAlloc(GHND, round % 2 ? 4096 : 64);
        std::atomic<int> ready{0};
        HGLOBAL results[2];
        std::vector<std::thread> threads;
        for (int t = 0; t < 2; ++t)
            threads.emplace_back([&, t] {
                ++ready;
                while (ready.load() < 2) {
                }
                results[t] = GlobalFree(h);
            });
        for (auto& th : threads)
            th.join();
        // Two nulls would mean the block was freed twice, and none that it leaked. The loser must
        // get the handle back, as with any handle already freed.
        ASSERT_EQ((results[0] == nullptr) + (results[1] == nullptr), 1) << "round " << round;
        ASSERT_EQ(results[0] == h || results[1] == h, true);
    }
}
