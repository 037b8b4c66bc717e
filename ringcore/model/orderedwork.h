// Work items made by worker threads and taken in order by the calling thread.
//
// Items 0 to count - 1 are made by threads of the shared pool, each into one of a fixed ring of
// slots, and handed to the caller strictly in index order; a worker waits while the item it
// would make has no free slot, so at most `slots` items are in memory at once. The caller makes
// the item it needs itself when no worker has begun it, so a late or missing worker never holds
// it up, and with no workers it makes them all. An exception ends the work after the item that
// threw and reaches the caller when it comes to that item; an exception of the caller (or its
// leaving early) ends the work too: the destructor stops the workers and waits for them.
//
// A change wakes only the side that waits for it, and workers waiting for free slots are woken
// once half the slots are free (and whenever the caller itself is about to sleep): waking a
// sleeping thread can cost as much as a whole item.
#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "ringcore/model/workerpool.h"

template <class Item> class COrderedWork {
public:
    // make(index, item) fills item for that index; the item is reused, so make starts by
    // emptying what it keeps.
    COrderedWork(size_t count, int workers, size_t slots, std::function<void(size_t, Item&)> make)
        : m_make(std::move(make)), m_end(count), m_slots(slots < 1 ? 1 : slots), m_items(m_slots),
          m_ready(new std::atomic<size_t>[m_slots]), m_errors(m_slots), m_group([this] { Run(); }) {
        // m_ready[slot] holds one more than the index of the item made there last (0: none).
        for (size_t i = 0; i < m_slots; ++i)
            m_ready[i].store(0);
        if (workers > 0) CWorkerPool::Shared().Start(m_group, workers);
    }
    ~COrderedWork() {
        m_stop.store(true);
        m_workersWait.Wake();
        // m_group's destructor, run next, waits for the workers still in Run.
    }
    COrderedWork(const COrderedWork&) = delete;
    COrderedWork& operator=(const COrderedWork&) = delete;

    // Waits for item `index` (called for 0, 1, ... in turn) and hands it to use; its slot is
    // free for the next item once use returns. Rethrows the item's exception.
    template <class Use> void Take(size_t index, Use use) {
        const size_t slot = index % m_slots;
        size_t unclaimed = index;
        if (m_next.compare_exchange_strong(unclaimed, index + 1)) {
            m_make(index, m_items[slot]);
        } else {
            m_callerWait.WaitFor([&] { return m_ready[slot].load() == index + 1; },
                                 [&] { m_workersWait.Wake(); });
            if (m_errors[slot]) std::rethrow_exception(m_errors[slot]);
        }
        use(static_cast<const Item&>(m_items[slot]));
        m_taken.store(index + 1);
        if ((index + 1) % m_wakeEvery == 0) m_workersWait.Wake();
    }

private:
    void Run() {
        for (;;) {
            if (m_stop.load()) return;
            const size_t index = m_next.fetch_add(1);
            if (index >= m_end.load()) return;
            const size_t slot = index % m_slots;
            // The slot is free once the item m_slots before this one has been taken.
            m_workersWait.WaitFor([&] { return m_stop.load() || index < m_taken.load() + m_slots; }, [] {});
            if (m_stop.load()) return;
            m_errors[slot] = nullptr;
            try {
                m_make(index, m_items[slot]);
            } catch (...) {
                m_errors[slot] = std::current_exception();
                // Nothing after the failed item is needed; the items before it are still made.
                size_t end = m_end.load();
                while (index + 1 < end && !m_end.compare_exchange_weak(end, index + 1)) {
                }
            }
            m_ready[slot].store(index + 1);
            m_callerWait.Wake();
        }
    }

    const std::function<void(size_t, Item&)> m_make;
    std::atomic<size_t> m_end; // items from here on are not made
    const size_t m_slots;
    std::vector<Item> m_items;
    std::unique_ptr<std::atomic<size_t>[]> m_ready;
    std::vector<std::exception_ptr> m_errors; // written before the slot's ready mark
    std::atomic<size_t> m_next{0};            // the next index to be made
    std::atomic<size_t> m_taken{0};           // items taken by the caller
    std::atomic<bool> m_stop{false};
    const size_t m_wakeEvery = m_slots / 2 > 0 ? m_slots / 2 : 1;
    CWaitPoint m_callerWait;  // for the item taken next
    CWaitPoint m_workersWait; // for free slots
    // Last: destroyed first, so the workers have left Run before anything they use goes.
    CWorkerPool::Group m_group;
};
