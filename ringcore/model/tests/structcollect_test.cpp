/*
 * Tests the pooled record store under CDPointCollect, CFigureArray and the other collections: slot
 * numbering, reuse, block sizes and failed allocations. Records sit in separately allocated
 * blocks, so growing adds blocks and moves nothing. A freed slot stays in the count and its index
 * joins a first-in, first-out free list, from which Add takes its next slot before it appends at
 * the count. The allocation failure switch is global, so the tests that set it reset it before
 * they expect an Add to succeed.
 */
#include "ringcore/model/structcollect.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/base/globalmem.h"
#include "platform/ui/msgbox.h"
#include "ringcore/model/cutstartpoint.h"
#include "ringcore/model/figurearray.h"

namespace {

CDPoint P(int i) {
    return CDPoint(i, -i);
}

// The point's x equals its slot only while no slot is free, since Add fills freed slots before it
// appends. The callers here start with an empty free list.
void AddPoints(CDPointCollect& c, int n) {
    for (int i = 0; i < n; ++i)
        c.Add(P(c.GetSizes()));
}

TEST(StructCollect, FreedSlotsAreReusedFirstFreedFirst) {
    CDPointCollect c;
    AddPoints(c, 10);
    EXPECT_EQ(c.RemoveAt(5), 5);
    EXPECT_EQ(c.RemoveAt(2), 2);
    EXPECT_EQ(c.GetSizes(), 10); // freed slots stay counted
    // GetNewPos names the slot the next Add will use without taking it. Slot 5 was freed before
    // slot 2, so it comes first despite its higher index.
    EXPECT_EQ(c.GetNewPos(), 5);
    EXPECT_EQ(c.Add(CDPoint(50, 50)), 5);
    EXPECT_EQ(c.GetNewPos(), 2);
    EXPECT_EQ(c.Add(CDPoint(20, 20)), 2);
    EXPECT_EQ(c.GetNewPos(), 10);
    EXPECT_EQ(c.Add(CDPoint(100, 100)), 10);
    EXPECT_EQ(c.GetSizes(), 11);
    EXPECT_EQ(c.GetAt(5).x, 50);
    EXPECT_EQ(c.GetAt(2).x, 20);
    EXPECT_EQ(c.GetAt(9).x, 9);
}

TEST(StructCollect, ASlotTakenBackFromTheFreeListCanBeFreedAgain) {
    CDPointCollect c;
    AddPoints(c, 6);
    c.RemoveAt(4);
    EXPECT_EQ(c.Add(P(40)), 4); // taken by Add
    c.RemoveAt(3);
    EXPECT_EQ(c.SetAt(P(30), 3), 3); // taken by SetAt
    // Both slots were freed once before. If Add or SetAt had left them marked as free, these calls
    // would be ignored as repeats and the next Add would append at 6.
    c.RemoveAt(4);
    c.RemoveAt(3);
    EXPECT_EQ(c.Add(P(41)), 4);
    EXPECT_EQ(c.Add(P(31)), 3);
    EXPECT_EQ(c.GetNewPos(), 6);
}

TEST(StructCollect, RemoveAtRefusesWhatTheFreeListCannotTake) {
    CDPointCollect c;
    AddPoints(c, 4);
    EXPECT_EQ(c.RemoveAt(1), 1);
    EXPECT_EQ(c.RemoveAt(1), 1); // already free: no second entry
    EXPECT_EQ(c.Add(P(0)), 1);
    // A duplicate entry would still offer slot 1 here, and the next Add would overwrite the record
    // just stored.
    EXPECT_EQ(c.GetNewPos(), 4);
    EXPECT_EQ(c.RemoveAt(-1), 0);
    EXPECT_EQ(c.RemoveAt(4), 0); // not in use: a later Add must not write there
    EXPECT_EQ(c.RemoveAt(1000), 0);
    EXPECT_EQ(c.GetNewPos(), 4);
    EXPECT_EQ(c.Add(P(4)), 4);
}

TEST(StructCollect, SlotsAbove65535NeverEnterTheFreeList) {
    CDPointCollect c;
    AddPoints(c, 65540);
    ASSERT_EQ(c.GetSizes(), 65540);
    // Cut to 16 bits, 65536 becomes 0 and 65539 becomes 3, so a later Add would overwrite live
    // records. Slots this high are refused and stay in use.
    EXPECT_EQ(c.RemoveAt(65536), 0);
    EXPECT_EQ(c.RemoveAt(65539), 0);
    EXPECT_EQ(c.GetNewPos(), 65540); // no wrapped index (0 or 3) is handed out
    // The highest index that fits in 16 bits is still accepted and reused.
    EXPECT_EQ(c.RemoveAt(65535), 65535);
    EXPECT_EQ(c.GetNewPos(), 65535);
    EXPECT_EQ(c.Add(CDPoint(7, 7)), 65535);
    EXPECT_EQ(c.GetAt(0).x, 0);
    EXPECT_EQ(c.GetAt(3).x, 3);
    EXPECT_EQ(c.Add(CDPoint(8, 8)), 65540);
}

TEST(StructCollect, SetAtAppendsAtTheCountOrFillsTheFirstFreeSlot) {
    CDPointCollect c;
    AddPoints(c, 3);
    // An index equal to the count appends, so filling a pool in order through SetAt works.
    EXPECT_EQ(c.SetAt(CDPoint(9, 9), 3), 3);
    EXPECT_EQ(c.GetSizes(), 4);
    c.RemoveAt(1);
    // The record lands in slot 1, not at the requested 4, so a caller has to go by the returned
    // index.
    EXPECT_EQ(c.SetAt(CDPoint(8, 8), 4), 1); // the count position with a free slot: Add
    EXPECT_EQ(c.GetAt(1).x, 8);
    EXPECT_EQ(c.GetSizes(), 4);
    // Overwriting a freed slot takes it off the free list.
    c.RemoveAt(2);
    EXPECT_EQ(c.SetAt(CDPoint(6, 6), 2), 2);
    EXPECT_EQ(c.GetNewPos(), 4);
}

TEST(StructCollect, RemoveAllKeepsTheBlocksForReuse) {
    CDPointCollect c;
    AddPoints(c, 600); // three blocks of 256
    c.RemoveAt(7);
    EXPECT_EQ(c.GetBlockCount(), 3);
    void* first = &c.ElementAt(0);
    // The count and the free list are both reset: GetNewPos gives 0, not the freed 7. The
    // unchanged address of slot 0 shows that its block was kept.
    c.RemoveAll();
    EXPECT_EQ(c.GetSizes(), 0);
    EXPECT_EQ(c.GetNewPos(), 0);
    EXPECT_EQ(c.Add(CDPoint(1, 2)), 0);
    EXPECT_EQ(&c.ElementAt(0), first);
    AddPoints(c, 599);
    EXPECT_EQ(c.GetBlockCount(), 3);
}

TEST(StructCollect, RecordsPerBlockFollowTheBlockBytes) {
    struct Case {
        int recordSize;
        int perBlock;
    } cases[] = {{56, 73}, {70, 58},  {74, 55},  {16, 256}, {32, 128},
                 {76, 53}, {28, 146}, {120, 34}, {68, 60}};
    // Each expected count is 4096 divided by the record size, rounded down, as no record is split
    // between blocks: 4096 / 70 = 58.5 gives 58.
    for (const Case& k : cases) {
        CStructCollect c(k.recordSize);
        EXPECT_EQ(c.GetRecordsPerBlock(), k.perBlock) << k.recordSize;
    }
    // This also pins the packing of the figure record. Only a size of 70 bytes gives 58; padded to
    // 72 it would give 56.
    EXPECT_EQ(CFigureArray().GetRecordsPerBlock(), 58);
    EXPECT_EQ(CCutStartPointCollect().GetRecordsPerBlock(), 146);
    EXPECT_EQ(CMatricCollect().GetRecordsPerBlock(), 53);
    // Block bytes below a record still hold one record per block.
    EXPECT_EQ(CStructCollect(70, 10).GetRecordsPerBlock(), 1);
}

TEST(StructCollect, FigureArrayWith100ByteBlocksHoldsOneFigurePerBlock) {
    // A 70-byte figure fits once into 100 bytes and the remaining 30 stay unused, so every Add
    // after the first needs a new block.
    CFigureArray a(100);
    EXPECT_EQ(a.GetRecordsPerBlock(), 1);
    tagFIGURE f{};
    for (int i = 0; i < 5; ++i) {
        f.type = WORD(i + 1);
        EXPECT_EQ(a.Add(f), i);
    }
    EXPECT_EQ(a.GetBlockCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(a[i].type, i + 1);
}

TEST(StructCollect, ReferencesStayValidWhileThePoolGrows) {
    CDPointCollect c;
    c.Add(CDPoint(3, 4));
    CDPoint& r = c.ElementAt(0);
    // The pool grows to 5001 records, or 20 blocks of 256. Storage that moved its records would
    // leave r dangling.
    AddPoints(c, 5000);
    r.x = 30;
    EXPECT_EQ(c.GetAt(0).x, 30);
    EXPECT_EQ(&c[0], &r);
    EXPECT_EQ(c[4999].x, 4999);
}

TEST(StructCollect, FailedFirstBlockShowsTheBoxAndTheFirstAddRetries) {
    platform::ui::MessageBoxRecorder boxes;
    // The constructor allocates the first block, so the failure has to be switched on before the
    // pool is declared.
    platform::GlobalFailAllocation(1);
    CDPointCollect c;
    platform::GlobalFailAllocation(0);
    ASSERT_EQ(boxes.Count(), 1u);
    const CString text = boxes.Records()[0].text;
    EXPECT_STREQ(text.GetString(), "MemAlloc Fail");
    EXPECT_EQ(c.GetBlockCount(), 0);
    EXPECT_EQ(c.Add(CDPoint(1, 1)), 0);
    EXPECT_EQ(c.GetBlockCount(), 1);
    EXPECT_EQ(c.GetAt(0).y, 1);
}

TEST(StructCollect, AddFailsWholeWhenANewBlockCannotBeAllocated) {
    platform::ui::MessageBoxRecorder boxes;
    CDPointCollect c;
    AddPoints(c, 256); // the first block is full
    platform::GlobalFailAllocation(1);
    // The failed Add must leave the count alone, or slot 256 would count as used with no block
    // behind it. It reports by -1 alone, without the box the constructor shows.
    EXPECT_EQ(c.Add(CDPoint(1, 1)), -1);
    platform::GlobalFailAllocation(0);
    EXPECT_EQ(c.GetSizes(), 256);
    EXPECT_EQ(c.GetNewPos(), 256);
    EXPECT_EQ(c.Add(CDPoint(2, 2)), 256);
    EXPECT_EQ(c.GetAt(256).x, 2);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST(StructCollect, DestructorFreesEveryBlock) {
    // Other live objects may hold global blocks, so the test compares with a starting count, not
    // with zero.
    const size_t before = platform::GlobalBlockCount();
    {
        CFigureArray a;
        tagFIGURE f{};
        for (int i = 0; i < 1000; ++i)
            a.Add(f);
        // Each pool block is one global block: 1000 figures at 58 per block take 18.
        EXPECT_EQ(platform::GlobalBlockCount(), before + size_t(a.GetBlockCount()));
    }
    EXPECT_EQ(platform::GlobalBlockCount(), before);
}

TEST(StructCollect, NewBlocksAreZeroFilled) {
    CStructCollect c(16);
    const unsigned char zero[16] = {};
    // The 300 records fill the 256 slots of the first block and 44 of the second, so the 16 bytes
    // after slot 299 are slot 300 of the same block.
    for (int i = 0; i < 300; ++i) {
        unsigned char rec[16];
        std::memset(rec, i & 0xFF, 16);
        c.Add(rec);
    }
    // Slots of the second block past the count were never written.
    EXPECT_EQ(std::memcmp(static_cast<char*>(c.GetAt(299)) + 16, zero, 16), 0);
}

} // namespace

// A run visits the slots GetAt gives, in order, across block ends; a run that ends exactly at the
// last slot of the last block reads no block beyond it.
TEST(StructCollect, VisitRunGivesTheSlotsOfGetAtAcrossBlocks) {
    CStructCollect pool(8, 24); // three records per block
    for (int i = 0; i < 9; ++i) {
        const long long v = 100 + i;
        ASSERT_EQ(pool.Add(&v), i);
    }
    ASSERT_EQ(pool.GetBlockCount(), 3);
    // Nine records fill three blocks exactly, so runs ending at 9 end on the last slot. Empty runs
    // must visit nothing, even the one starting at 9, past the last record.
    for (int first = 0; first <= 9; ++first)
        for (int n = 0; first + n <= 9; ++n) {
            std::vector<const void*> seen;
            pool.VisitRun(first, n, [&](const void* at) { seen.push_back(at); });
            ASSERT_EQ(int(seen.size()), n) << first;
            for (int k = 0; k < n; ++k)
                EXPECT_EQ(seen[size_t(k)], pool.GetAt(first + k)) << first << " " << k;
        }
}

// The block of a slot by multiplication equals the quotient by the records per block, for every
// slot index a pool can have: boundaries around every multiple tried, up to 2^31 - 1.
TEST(StructCollect, BlockOfASlotIsTheQuotientByTheRecordsPerBlock) {
    // With one-byte records the block bytes equal the records per block, so any divisor can be
    // set. The using declaration makes BlockOf callable from the test.
    struct Probe : CStructCollect {
        Probe(int perBlock) : CStructCollect(1, perBlock) {}
        using CStructCollect::BlockOf;
    };
    std::vector<int> divisors;
    for (int d = 1; d <= 300; ++d)
        divisors.push_back(d);
    for (int d : {511, 512, 513, 1023, 1024, 4095, 4096, 4097, 65535, 65536, 1000003, 4194304})
        divisors.push_back(d);
    // The fixed seed repeats the same slots on every run.
    std::mt19937 rng(7);
    for (int d : divisors) {
        const Probe pool(d);
        ASSERT_EQ(pool.GetRecordsPerBlock(), d);
        std::vector<int64_t> slots = {0, 1, d - 1, d, d + 1, INT32_MAX, INT32_MAX - 1};
        // A rounded multiplier errs most at large slots beside a multiple. For d = 58, top is
        // 37025580 and its multiple 2147483640; the slot before it must still give 37025579.
        const int64_t top = INT32_MAX / d;
        for (int64_t k : {int64_t(1), int64_t(2), top - 1, top})
            for (int64_t delta : {-1, 0, 1})
                slots.push_back(k * d + delta);
        for (int k = 0; k < 50; ++k)
            slots.push_back(int64_t(rng() % uint32_t(INT32_MAX)));
        for (int64_t i : slots) {
            // With d = 1 the slot after the top multiple is 2^31, which no int holds. The
            // candidates are therefore 64 bits wide and filtered here before the cast.
            if (i < 0 || i > INT32_MAX) continue;
            ASSERT_EQ(int64_t(pool.BlockOf(int(i))), i / d) << "slot " << i << " per block " << d;
        }
    }
}
