// CStructCollect: a pool of fixed-size records in fixed blocks of global memory, and the typed
// record collections built on it.
//
// Slot i lives in block i / perBlock at byte (i mod perBlock) * recordSize. Blocks never move, so
// a reference into the pool stays valid until the pool is destroyed. Freed slots go onto a free
// list of 16-bit indices and are reused first-freed, first-reused; only slots 0 to 65535 can be
// freed and reused.
#pragma once

#include <cstdint>
#include <cstring>

#include <type_traits>
#include <vector>

#include "geombase/dpoint.h"
#include "geombase/drect.h"
#include "geombase/matric.h"
#include "platform/base/collections.h"
#include "platform/base/debug.h"
#include "platform/base/wintypes.h"

class CStructCollect {
public:
    // perBlock = 4096 / recordSize. The first block is allocated at once; when that fails a
    // message box says "MemAlloc Fail" and the first Add tries again.
    explicit CStructCollect(int recordSize);
    // perBlock = blockBytes / recordSize (at least 1).
    CStructCollect(int recordSize, int blockBytes);
    virtual ~CStructCollect();
    CStructCollect(const CStructCollect&) = delete;
    CStructCollect& operator=(const CStructCollect&) = delete;

    // Count 0, free list emptied; the blocks stay allocated and are reused.
    virtual void RemoveAll();

    // Copies one record in: into the first free slot when there is one, else after the last
    // slot (allocating a block when all are full). Returns the slot, or -1 with nothing changed
    // when a needed block cannot be allocated.
    int Add(const void* record);
    // Address of slot i (not checked).
    void* GetAt(int i) const {
        ASSERT(i >= 0 && i / m_nPerBlock < m_blocks.GetSize());
        return SlotAddress(i);
    }
    // i == count: Add. Otherwise i leaves the free list and slot i is overwritten; returns i.
    int SetAt(const void* record, int i);
    // Puts slot i on the free list and returns i; the record and the count stay. A slot already
    // free returns i unchanged. Negative i, i >= count and i > 65535 (which the 16-bit free list
    // cannot hold) return 0 and change nothing.
    int RemoveAt(int i);
    // The count: the high-water number of slots, freed slots included.
    int GetSizes() const { return m_nCount; }
    // The slot the next Add uses.
    int GetNewPos() const;

    // Makes sure that the next n appended slots have blocks; 1, or 0 when a block cannot be
    // allocated (blocks allocated so far stay for later use). Lets a caller add a run of records
    // all or nothing.
    int Reserve(int n) { return n <= 0 || m_nCount <= m_nCapacity - n ? 1 : ReserveBlocks(n); }

    // Calls visit with the address of each of the n slots from first on, in order (not checked):
    // one division for the run instead of one per slot.
    template <class Visit> void VisitRun(int first, int n, Visit visit) const {
        if (n <= 0) return;
        int block = first / m_nPerBlock, offset = first % m_nPerBlock;
        const char* at = static_cast<const char*>(m_blocks[block]) + offset * m_nRecordSize;
        for (int k = 0; k < n; ++k) {
            visit(at);
            if (++offset < m_nPerBlock) {
                at += m_nRecordSize;
            } else if (k + 1 < n) {
                offset = 0;
                at = static_cast<const char*>(m_blocks[++block]);
            }
        }
    }

    int GetRecordSize() const { return m_nRecordSize; }
    int GetRecordsPerBlock() const { return m_nPerBlock; }
    int GetBlockCount() const { return int(m_blocks.GetSize()); }

protected:
    // Appends one zero-filled locked block; 0 when it cannot be allocated.
    int AddBlock();
    // Reserve's allocating part.
    int ReserveBlocks(int n);
    // The slot after the last one when no slot is free and its block exists, else null; the
    // caller copies a record there and counts it with Appended (Add's common case, inlined).
    void* AppendSlot() const {
        if (m_freeList.GetSize() > 0 || m_nCount >= m_nCapacity) return nullptr;
        return SlotAddress(m_nCount);
    }
    int Appended() { return m_nCount++; }
    char* SlotAddress(int i) const {
        const uint32_t block = BlockOf(i);
        const uint32_t offset = uint32_t(i) - block * uint32_t(m_nPerBlock);
        return static_cast<char*>(m_blocks[block]) + size_t(offset) * size_t(m_nRecordSize);
    }
    // i / perBlock for 0 <= i < 2^32 by one multiplication: floor(i x m / 2^s) with
    // m = ceil(2^s / perBlock) and s = 32 + ceil(log2 perBlock), exact for every such i
    // (Granlund and Montgomery, division by invariant integers).
    uint32_t BlockOf(int i) const {
        return uint32_t((static_cast<unsigned __int128>(uint32_t(i)) * m_nBlockMultiplier) >> m_nBlockShift);
    }

    int m_nBlockBytes;
    int m_nCount;
    int m_nRecordSize;
    int m_nPerBlock;
    uint64_t m_nBlockMultiplier; // of BlockOf
    int m_nBlockShift;
    int m_nCapacity = 0; // slots in the allocated blocks (blocks x perBlock, capped at INT_MAX)
    CPtrArray m_blocks;
    CWordArray m_freeList;
    std::vector<bool> m_freed; // per slot, whether the free list holds it; grown by RemoveAt
};

// A pool of records of type R, which must be Bytes long. R may be incomplete where the class is
// named: the members are instantiated where they are used.
template <class R, int Bytes> class CRecordCollect : public CStructCollect {
public:
    CRecordCollect() : CStructCollect(Bytes) { CheckRecord(); }
    explicit CRecordCollect(int blockBytes) : CStructCollect(Bytes, blockBytes) { CheckRecord(); }

    int Add(const R& record) {
        if (void* slot = AppendSlot()) {
            std::memcpy(slot, &record, sizeof(R)); // the bytes, padding included, as Add copies
            return Appended();
        }
        return CStructCollect::Add(&record);
    }
    R GetAt(int i) const { return *static_cast<const R*>(CStructCollect::GetAt(i)); }
    R& ElementAt(int i) { return *static_cast<R*>(CStructCollect::GetAt(i)); }
    const R& ElementAt(int i) const { return *static_cast<const R*>(CStructCollect::GetAt(i)); }
    int SetAt(const R& record, int i) { return CStructCollect::SetAt(&record, i); }
    R operator[](int i) const { return GetAt(i); }
    R& operator[](int i) { return ElementAt(i); }
    // visit(const R&) for the n records from first on, in order.
    template <class Visit> void VisitRun(int first, int n, Visit visit) const {
        CStructCollect::VisitRun(first, n, [&](const void* at) { visit(*static_cast<const R*>(at)); });
    }

private:
    static void CheckRecord() {
        static_assert(sizeof(R) == Bytes, "record size differs from the collection's");
        static_assert(std::is_trivially_copyable_v<R>, "records are copied as bytes");
    }
};

// Records that the element model and the text layout define and fill; the collections rely on
// their sizes only.
struct tagGRAPH;           // 64 bytes (thirteen int32, padding, the ring-array pointer)
struct tagBASEELEMENT;     // 74 bytes
struct tagELEATTRIBUTE;    // 16 bytes
struct tagCURVELAYOUTPARA; // 120 bytes
struct tagCombineEle;      // 68 bytes

class CGraphCollect : public CRecordCollect<tagGRAPH, 64> {
public:
    using CRecordCollect::CRecordCollect;
};
class CBaseEleCollect : public CRecordCollect<tagBASEELEMENT, 74> {
public:
    using CRecordCollect::CRecordCollect;
};
class CDPointCollect : public CRecordCollect<CDPoint, 16> {
public:
    using CRecordCollect::CRecordCollect;
};
class CDRectCollect : public CRecordCollect<CDRect, 32> {
public:
    using CRecordCollect::CRecordCollect;
};
class CAttributeCollect : public CRecordCollect<tagELEATTRIBUTE, 16> {
public:
    using CRecordCollect::CRecordCollect;
};
class CMatricCollect : public CRecordCollect<CMatric, 76> {
public:
    using CRecordCollect::CRecordCollect;
};
class CCurveLayoutParaCollect : public CRecordCollect<tagCURVELAYOUTPARA, 120> {
public:
    using CRecordCollect::CRecordCollect;
};
class CCombineEleCollect : public CRecordCollect<tagCombineEle, 68> {
public:
    using CRecordCollect::CRecordCollect;
};
