// The record pool. Method: fixed blocks that never move, slot i at block i / per-block and
// offset (i mod per-block) x size; a free list reused first in, first out, with a flag per slot
// for whether the list holds it. GetAt and RemoveAt are O(1); Add of a freed slot shifts the
// list, and SetAt of a freed slot searches it, O(freed).
#include "ringcore/model/structcollect.h"

#include <climits>
#include <cstring>

#include "platform/base/debug.h"
#include "platform/base/globalmem.h"
#include "platform/ui/msgbox.h"

namespace {

constexpr int kDefaultBlockBytes = 4096;
// The free list holds 16-bit slot indices.
constexpr int kMaxFreeSlot = 0xFFFF;

} // namespace

CStructCollect::CStructCollect(int recordSize) : CStructCollect(recordSize, kDefaultBlockBytes) {
    m_freeList.SetSize(0, 64);
}

CStructCollect::CStructCollect(int recordSize, int blockBytes) {
    ASSERT(recordSize > 0);
    m_nRecordSize = recordSize > 0 ? recordSize : 1;
    m_nPerBlock = blockBytes / m_nRecordSize;
    if (m_nPerBlock < 1) m_nPerBlock = 1; // a block always holds one record
    m_nBlockBytes = m_nPerBlock * m_nRecordSize;
    int log2 = 0; // ceil(log2 perBlock)
    while ((uint64_t(1) << log2) < uint64_t(m_nPerBlock))
        ++log2;
    m_nBlockShift = 32 + log2;
    const uint64_t d = uint64_t(m_nPerBlock);
    m_nBlockMultiplier = ((uint64_t(1) << m_nBlockShift) + d - 1) / d;
    m_nCount = 0;
    m_blocks.SetSize(0, 8);
    m_freeList.SetSize(0, 8);
    if (!AddBlock()) AfxMessageBox("MemAlloc Fail");
}

CStructCollect::~CStructCollect() {
    for (INT_PTR k = 0; k < m_blocks.GetSize(); ++k) {
        HGLOBAL h = GlobalHandle(m_blocks[k]);
        GlobalUnlock(h);
        GlobalFree(h);
    }
    m_blocks.RemoveAll();
    m_nCapacity = 0;
    m_freeList.RemoveAll();
}

int CStructCollect::AddBlock() {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, SIZE_T(m_nBlockBytes));
    if (!h) return 0;
    void* p = GlobalLock(h);
    if (!p) {
        GlobalFree(h);
        return 0;
    }
    m_blocks.Add(p);
    const long long capacity = (long long)m_blocks.GetSize() * m_nPerBlock;
    m_nCapacity = capacity > INT_MAX ? INT_MAX : int(capacity);
    return 1;
}

void CStructCollect::RemoveAll() {
    m_nCount = 0;
    m_freeList.SetSize(0, 8);
    m_freed.clear();
}

int CStructCollect::ReserveBlocks(int n) {
    const long long needed = (long long)m_nCount + (n > 0 ? n : 0);
    while ((long long)m_blocks.GetSize() * m_nPerBlock < needed) {
        if (!AddBlock()) return 0;
    }
    return 1;
}

int CStructCollect::Add(const void* record) {
    if (m_freeList.GetSize() > 0) {
        const int slot = m_freeList[0];
        m_freeList.RemoveAt(0);
        m_freed[size_t(slot)] = false;
        std::memcpy(SlotAddress(slot), record, size_t(m_nRecordSize));
        return slot;
    }
    if (m_nCount == 0x7FFFFFFF) return -1;
    if ((long long)m_blocks.GetSize() * m_nPerBlock <= m_nCount && !AddBlock()) return -1;
    std::memcpy(SlotAddress(m_nCount), record, size_t(m_nRecordSize));
    return m_nCount++;
}

int CStructCollect::SetAt(const void* record, int i) {
    if (i == m_nCount) return Add(record);
    ASSERT(i >= 0 && i < m_nCount);
    const bool freed = size_t(i) < m_freed.size() && m_freed[size_t(i)];
    for (INT_PTR k = 0; freed && k < m_freeList.GetSize(); ++k) {
        if (m_freeList[k] == i) {
            m_freed[size_t(i)] = false;
            m_freeList.RemoveAt(k);
            break;
        }
    }
    std::memcpy(SlotAddress(i), record, size_t(m_nRecordSize));
    return i;
}

int CStructCollect::RemoveAt(int i) {
    // A slot that is not in use, or one the 16-bit list would wrap, never enters the list:
    // a later Add would write there.
    if (i < 0 || i >= m_nCount || i > kMaxFreeSlot) return 0;
    if (size_t(i) >= m_freed.size()) m_freed.resize(size_t(i) + 1);
    if (m_freed[size_t(i)]) return i;
    m_freed[size_t(i)] = true;
    m_freeList.Add(WORD(i));
    return i;
}

int CStructCollect::GetNewPos() const {
    if (m_freeList.GetSize() > 0) return m_freeList[0];
    return m_nCount;
}
