#include "ringcore/model/cutstartpoint.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// a goes before b: same batch, then by band of 1000 steps in y, then by x. Records of another
// batch never precede.
bool Precedes(const tagCUTSTARTPOINT& a, const tagCUTSTARTPOINT& b) {
    if (a.batchX != b.batchX || a.batchY != b.batchY) return false;
    const int32_t bandA = a.y / 1000, bandB = b.y / 1000;
    return bandA < bandB || (bandA == bandB && a.x < b.x);
}

int16_t StoredNext(int next) {
    if (next < 0) return -1;
    return next > 32767 ? int16_t(32767) : int16_t(next);
}

} // namespace

CCutStartPointCollect::CCutStartPointCollect() : m_nHead(-1), m_nSort(1), m_nTail(-1), m_bIndexed(true) {}

CCutStartPointCollect::CCutStartPointCollect(int blockBytes)
    : CRecordCollect(blockBytes), m_nHead(-1), m_nSort(1), m_nTail(-1), m_bIndexed(true) {}

// The private helpers are inline: as exported functions of a shared library they would be
// called through the procedure table and never inlined into Add.
inline void CCutStartPointCollect::SetLink(int i, int next) {
    m_links[size_t(i)].next = next;
    ElementAt(i).next = StoredNext(next);
}

inline int CCutStartPointCollect::WalkToSuccessor(const tagCUTSTARTPOINT& record) const {
    if (!m_nSort) return -1;
    for (int i = m_nHead; i >= 0; i = m_links[size_t(i)].next)
        if (Precedes(record, ElementAt(i))) return i;
    return -1;
}

inline CCutStartPointCollect::BatchIndex& CCutStartPointCollect::IndexOf(const Batch& batch) {
    if (m_pLastIndex && m_lastBatch == batch) return *m_pLastIndex;
    auto found = m_batches.find(batch);
    if (found == m_batches.end()) found = m_batches.try_emplace(batch, &m_pool).first;
    m_pLastIndex = &found->second;
    m_lastBatch = batch;
    return found->second;
}

// Steps tried from the key of the record added last before a search of the whole index.
constexpr size_t kHintSteps = 8;

int CCutStartPointCollect::TreeSuccessorAndEnter(BatchIndex& index, const Key& key, int record) {
    KeyTree& keys = index.tree;
    // The first entry with a greater key than key.
    auto after = keys.end();
    bool found = false;
    auto it = index.lastNode;
    if (it != keys.end()) {
        if (!(key < it->first)) {
            // Every key up to the last one added is <= key: look on from there.
            ++it;
            for (size_t k = 0; k < kHintSteps && !found; ++k) {
                if (it == keys.end() || key < it->first) {
                    after = it;
                    found = true;
                } else {
                    ++it;
                }
            }
        } else {
            // The answer is the last key added or one before it.
            for (size_t k = 0; k < kHintSteps && !found; ++k) {
                if (it == keys.begin() || !(key < std::prev(it)->first)) {
                    after = it;
                    found = true;
                } else {
                    --it;
                }
            }
        }
    }
    if (!found) after = keys.upper_bound(key);
    const int successor = after != keys.end() ? after->second : -1;
    // A key seen before keeps its first record; a new key goes before the upper bound.
    if (after != keys.begin() && !(std::prev(after)->first < key))
        index.lastNode = std::prev(after);
    else
        index.lastNode = keys.emplace_hint(after, key, record);
    return successor;
}

inline int CCutStartPointCollect::SuccessorAndEnter(BatchIndex& index, const Key& key, int record) {
    if (index.isTree) return TreeSuccessorAndEnter(index, key, record);
    std::vector<Entry>& v = index.sorted;
    const size_t n = v.size();
    const auto above = [&](const Entry& e) { return key < e.key; };
    const auto upper = [&](size_t from, size_t to) {
        return size_t(std::upper_bound(v.begin() + ptrdiff_t(from), v.begin() + ptrdiff_t(to), key,
                                       [](const Key& k, const Entry& e) { return k < e.key; }) -
                      v.begin());
    };
    // pos: the first entry with a greater key than key.
    size_t pos = 0;
    if (n > 0) {
        const size_t last = index.last;
        if (!above(v[last])) {
            // Every key up to the last one added is <= key: look on from there.
            const size_t stop = std::min(n, last + 1 + kHintSteps);
            pos = last + 1;
            while (pos < stop && !above(v[pos]))
                ++pos;
            if (pos == stop && stop < n) pos = upper(stop, n);
        } else {
            // The answer is the last key added or one before it.
            const size_t stop = last > kHintSteps ? last - kHintSteps : 0;
            pos = last;
            while (pos > stop && above(v[pos - 1]))
                --pos;
            if (pos == stop && stop > 0) pos = upper(0, stop);
        }
    }
    const int successor = pos < n ? v[pos].first : -1;
    if (pos > 0 && v[pos - 1].key == key) {
        index.last = pos - 1; // a key seen before keeps its first record
        return successor;
    }
    index.moved += n - pos;
    if (index.moved > 16 * n + 4096) {
        // Keys keep landing far from the end: from here on the batch is indexed by a tree.
        for (const Entry& e : v)
            index.tree.emplace_hint(index.tree.end(), e.key, e.first);
        index.isTree = true;
        index.lastNode = index.tree.end();
        std::vector<Entry>().swap(v);
        return TreeSuccessorAndEnter(index, key, record);
    }
    v.insert(v.begin() + ptrdiff_t(pos), Entry{key, record});
    index.last = pos;
    return successor;
}

int CCutStartPointCollect::Add(tagCUTSTARTPOINT& record) {
    // The new record's index is the pool count; make sure it can be stored before any link
    // points at it.
    if (!Reserve(1) || GetSizes() == 0x7FFFFFFF) return -1;
    if (m_links.size() == m_links.capacity()) m_links.reserve(std::max<size_t>(1024, 2 * m_links.size()));
    const int index = GetSizes();

    // The walk from the head stops at the first record that the new one precedes; with no such
    // record the new one goes last. Without the sort flag it always goes last.
    if (!m_nSort && m_nHead >= 0) m_bIndexed = false;
    int next = -1;
    if (m_bIndexed) {
        BatchIndex& batch = IndexOf(Batch{record.batchX, record.batchY});
        const int successor = SuccessorAndEnter(batch, Key{record.y / 1000, record.x}, index);
        if (m_nSort) next = successor;
    } else if (m_nSort) {
        next = WalkToSuccessor(record);
    }
    const int prev = next >= 0 ? m_links[size_t(next)].prev : m_nTail;
    if (prev >= 0)
        SetLink(prev, index);
    else
        m_nHead = index;
    if (next >= 0)
        m_links[size_t(next)].prev = index;
    else
        m_nTail = index;
    m_links.push_back(Link{next, prev});
    // The copy goes into the pool before the 16-bit next field is set: a wide copy of a record
    // just written in part would wait for that write.
    const int slot = CRecordCollect::Add(record);
    record.next = StoredNext(next);
    if (slot >= 0) ElementAt(slot).next = record.next;
    return slot;
}

int CCutStartPointCollect::SetOutputSort(int sort) {
    m_nSort = sort;
    return sort;
}

void CCutStartPointCollect::RemoveAll() {
    m_nHead = -1;
    m_nTail = -1;
    m_links.clear();
    m_bIndexed = true;
    m_batches.clear();
    m_pLastIndex = nullptr;
    m_pool.release();
    CStructCollect::RemoveAll();
}

void CCutStartPointCollect::WriteToTempFile(CFile& file) {
    if (m_nHead < 0) return;
    std::vector<tagCUTSTARTPOINT> table;
    table.reserve(size_t(GetSizes()));
    // Every record is on the list once, so the walk ends after count steps.
    for (int i = m_nHead; i >= 0 && table.size() < size_t(GetSizes()); i = m_links[size_t(i)].next)
        table.push_back(GetAt(i));
    file.SeekToEnd();
    file.Write(table.data(), UINT(table.size() * sizeof(tagCUTSTARTPOINT)));
}
