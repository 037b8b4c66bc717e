#include "ringcore/model/cutstartpoint.h"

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
    m_links[i] = next;
    ElementAt(i).next = StoredNext(next);
}

inline int CCutStartPointCollect::WalkToSuccessor(const tagCUTSTARTPOINT& record) const {
    if (!m_nSort) return -1;
    for (int i = m_nHead; i >= 0; i = m_links[i])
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

inline CCutStartPointCollect::KeyIndex::iterator CCutStartPointCollect::UpperBound(BatchIndex& index,
                                                                                   const Key& key) {
    // Steps tried from the key of the record added last before a search from the root.
    constexpr int kSteps = 8;
    KeyIndex& keys = index.keys;
    auto it = index.last;
    if (it != keys.end()) {
        if (!(key < it->first)) {
            // Every key up to the last one added is <= key: look on from there.
            ++it;
            for (int k = 0; k < kSteps; ++k) {
                if (it == keys.end() || key < it->first) return it;
                ++it;
            }
        } else {
            // The answer is the last key added or one before it.
            for (int k = 0; k < kSteps; ++k) {
                if (it == keys.begin()) return it;
                auto before = std::prev(it);
                if (!(key < before->first)) return it;
                it = before;
            }
        }
    }
    return keys.upper_bound(key);
}

int CCutStartPointCollect::Add(tagCUTSTARTPOINT& record) {
    // The new record's index is the pool count; make sure it can be stored before any link
    // points at it.
    if (!Reserve(1) || GetSizes() == 0x7FFFFFFF) return -1;
    const int index = GetSizes();
    const Batch batch{record.batchX, record.batchY};
    const Key key{record.y / 1000, record.x};

    // The walk from the head stops at the first record that the new one precedes; with no such
    // record the new one goes last. Without the sort flag it always goes last.
    if (!m_nSort && m_nHead >= 0) m_bIndexed = false;
    BatchIndex* batchIndex = m_bIndexed ? &IndexOf(batch) : nullptr;
    KeyIndex::iterator after;
    if (batchIndex) after = UpperBound(*batchIndex, key);
    int next = -1;
    if (m_nSort) {
        if (batchIndex) {
            if (after != batchIndex->keys.end()) next = after->second;
        } else {
            next = WalkToSuccessor(record);
        }
    }
    const int prev = next >= 0 ? m_prevs[next] : m_nTail;
    if (prev >= 0)
        SetLink(prev, index);
    else
        m_nHead = index;
    if (next >= 0)
        m_prevs[next] = index;
    else
        m_nTail = index;

    m_links.Add(next);
    m_prevs.Add(prev);
    // A key seen before keeps its first record; a new key goes before the upper bound.
    if (batchIndex) {
        KeyIndex& keys = batchIndex->keys;
        if (after != keys.begin() && !(std::prev(after)->first < key))
            batchIndex->last = std::prev(after);
        else
            batchIndex->last = keys.emplace_hint(after, key, index);
    }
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
    m_links.SetSize(0, 64);
    m_prevs.SetSize(0, 64);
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
    for (int i = m_nHead; i >= 0 && table.size() < size_t(GetSizes()); i = m_links[i])
        table.push_back(GetAt(i));
    file.SeekToEnd();
    file.Write(table.data(), UINT(table.size() * sizeof(tagCUTSTARTPOINT)));
}
