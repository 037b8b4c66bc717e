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

CCutStartPointCollect::CCutStartPointCollect() : m_nHead(-1), m_nSort(1) {}

CCutStartPointCollect::CCutStartPointCollect(int blockBytes)
    : CRecordCollect(blockBytes), m_nHead(-1), m_nSort(1) {}

void CCutStartPointCollect::SetLink(int i, int next) {
    m_links[i] = next;
    ElementAt(i).next = StoredNext(next);
}

int CCutStartPointCollect::Add(tagCUTSTARTPOINT& record) {
    // The new record's index is the pool count; make sure it can be stored before any link
    // points at it.
    if (!Reserve(1) || GetSizes() == 0x7FFFFFFF) return -1;
    const int index = GetSizes();
    int next = -1;
    if (m_nHead < 0) {
        m_nHead = index;
    } else if (m_nSort && Precedes(record, ElementAt(m_nHead))) {
        next = m_nHead;
        m_nHead = index;
    } else {
        int prev = m_nHead;
        for (;;) {
            const int nxt = m_links[prev];
            if (nxt < 0) {
                SetLink(prev, index);
                break;
            }
            if (m_nSort && Precedes(record, ElementAt(nxt))) {
                SetLink(prev, index);
                next = nxt;
                break;
            }
            prev = nxt;
        }
    }
    record.next = StoredNext(next);
    m_links.Add(next);
    return CRecordCollect::Add(record);
}

int CCutStartPointCollect::SetOutputSort(int sort) {
    m_nSort = sort;
    return sort;
}

void CCutStartPointCollect::RemoveAll() {
    m_nHead = -1;
    m_links.SetSize(0, 64);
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
