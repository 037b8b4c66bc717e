/*
 * Holds the waiting commands in a vector behind one mutex: Put works at the back and Take at the
 * front. Items returns a copy, so its caller can walk the list without the lock.
 */
#include "cutterusb/plotlink/commandqueue.h"

#include <algorithm>

namespace plotlink {

// Only the back item is compared: codes 5, 6, 5 stay three items, while 6, 6 leaves one, with the
// second parameter.
void CommandQueue::Put(const CommandItem& item) {
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_items.empty() && m_items.back().Code() == item.Code()) {
        m_items.back() = item;
        return;
    }
    if (m_items.size() == m_items.capacity()) {
        // Grows by an eighth, at least 4 and at most 1024 items at a time.
        const size_t step = std::min<size_t>(1024, std::max<size_t>(4, m_items.size() / 8));
        m_items.reserve(m_items.size() + step);
    }
    m_items.push_back(item);
}

std::optional<CommandItem> CommandQueue::Take() {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_items.empty()) return std::nullopt;
    CommandItem first = m_items.front();
    m_items.erase(m_items.begin());
    return first;
}

size_t CommandQueue::Count() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_items.size();
}

void CommandQueue::Clear() {
    std::lock_guard<std::mutex> g(m_lock);
    m_items.clear();
}

std::vector<CommandItem> CommandQueue::Items() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_items;
}

} // namespace plotlink
