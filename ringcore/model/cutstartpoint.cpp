#include "ringcore/model/cutstartpoint.h"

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

void CCutStartPointCollect::SetLink(int i, int next) {
    m_links[i] = next;
    ElementAt(i).next = StoredNext(next);
}

int CCutStartPointCollect::WalkToSuccessor(const tagCUTSTARTPOINT& record) const {
    if (!m_nSort) return -1;
    for (int i = m_nHead; i >= 0; i = m_links[i])
        if (Precedes(record, ElementAt(i))) return i;
    return -1;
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
    int next = -1;
    if (m_nSort) {
        if (m_bIndexed) {
            auto found = m_batches.find(batch);
            if (found != m_batches.end()) {
                auto after = found->second.upper_bound(key);
                if (after != found->second.end()) next = after->second;
            }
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

    record.next = StoredNext(next);
    m_links.Add(next);
    m_prevs.Add(prev);
    if (m_bIndexed) m_batches[batch].emplace(key, index);
    return CRecordCollect::Add(record);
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
