// Items made by pool threads and taken in order: the order, the bound on items in memory, a
// failing item, a caller leaving early, and no workers at all.

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ringcore/model/orderedwork.h"

namespace {

struct Item {
    size_t index = 0;
    std::vector<int> values;
};

TEST(OrderedWork, ItemsComeInOrderAndNoMoreThanTheSlotsAreMadeAhead) {
    for (const int workers : {0, 1, 3, 7}) {
        for (const size_t slots : {size_t(1), size_t(2), size_t(5)}) {
            SCOPED_TRACE(testing::Message() << workers << " workers, " << slots << " slots");
            std::atomic<int> ahead{0}, mostAhead{0};
            const size_t count = 200;
            COrderedWork<Item> work(count, workers, slots, [&](size_t index, Item& item) {
                item.index = index;
                item.values.assign(index % 7 + 1, int(index));
                const int now = ++ahead;
                int seen = mostAhead.load();
                while (now > seen && !mostAhead.compare_exchange_weak(seen, now)) {
                }
            });
            for (size_t i = 0; i < count; ++i) {
                work.Take(i, [&](const Item& item) {
                    EXPECT_EQ(item.index, i);
                    EXPECT_EQ(item.values, std::vector<int>(i % 7 + 1, int(i)));
                    if (i % 16 == 0) std::this_thread::yield(); // let the workers get ahead
                    --ahead;
                });
            }
            EXPECT_LE(mostAhead.load(), int(slots));
        }
    }
}

TEST(OrderedWork, AFailingItemReachesTheCallerAfterTheItemsBeforeIt) {
    for (const int workers : {0, 4}) {
        SCOPED_TRACE(workers);
        std::atomic<int> madeAfter{0};
        COrderedWork<Item> work(100, workers, 8, [&](size_t index, Item& item) {
            if (index == 37) throw std::runtime_error("item 37");
            if (index > 37) ++madeAfter;
            item.index = index;
        });
        size_t taken = 0;
        try {
            for (size_t i = 0; i < 100; ++i)
                work.Take(i, [&](const Item& item) {
                    EXPECT_EQ(item.index, i);
                    ++taken;
                });
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "item 37");
        }
        EXPECT_EQ(taken, 37u);
        // Only items within the slots of the failed one can have been made.
        EXPECT_LE(madeAfter.load(), 8);
    }
}

TEST(OrderedWork, ACallerLeavingEarlyStopsTheWorkers) {
    std::atomic<int> made{0};
    {
        COrderedWork<Item> work(100000, 4, 4, [&](size_t index, Item& item) {
            item.index = index;
            ++made;
        });
        work.Take(0, [](const Item&) {});
    }
    // Without free slots the workers could make only the items the slots hold.
    EXPECT_LE(made.load(), 1 + 4);
    // The pool takes the next work at once.
    std::atomic<int> again{0};
    COrderedWork<Item> next(10, 4, 4, [&](size_t, Item&) { ++again; });
    for (size_t i = 0; i < 10; ++i)
        next.Take(i, [](const Item&) {});
    EXPECT_EQ(again.load(), 10);
}

} // namespace
