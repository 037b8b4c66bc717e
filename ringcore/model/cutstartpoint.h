// The start-point table of a temporary cut file: one 28-byte record per cutting path, kept as a
// linked list ordered on insertion (bands of 1000 device steps in y, x within a band, per batch)
// and appended to the file at its end.
//
// Method: the list order is that of a walk from the head to the first record the new one
// precedes. While every record went in sorted, an ordered index per batch finds that record in
// O(log n), or in a few steps from the record added last (paths cut in order); once unsorted
// records were added the walk itself runs, O(n) per record. Writing the table is O(n).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory_resource>
#include <type_traits>
#include <utility>

#include "platform/base/collections.h"
#include "platform/base/file.h"
#include "ringcore/model/structcollect.h"

// One start-point record, little-endian; the same bytes are a record of the table in the file.
struct tagCUTSTARTPOINT {
    int16_t next;   // pool index of the following record in the list, -1 in the last
    int16_t pen;    // pen (tool) number of the path
    int32_t offset; // file offset of the path's first point
    int32_t count;  // number of points of the path
    int32_t x;      // first point of the path, device steps
    int32_t y;
    int32_t batchX; // first point of the path's batch
    int32_t batchY;
};
static_assert(sizeof(tagCUTSTARTPOINT) == 28);
static_assert(offsetof(tagCUTSTARTPOINT, next) == 0 && offsetof(tagCUTSTARTPOINT, pen) == 2 &&
              offsetof(tagCUTSTARTPOINT, offset) == 4 && offsetof(tagCUTSTARTPOINT, count) == 8 &&
              offsetof(tagCUTSTARTPOINT, x) == 12 && offsetof(tagCUTSTARTPOINT, y) == 16 &&
              offsetof(tagCUTSTARTPOINT, batchX) == 20 && offsetof(tagCUTSTARTPOINT, batchY) == 24);
static_assert(std::is_trivially_copyable_v<tagCUTSTARTPOINT>);

// Records are never removed one by one; RemoveAll empties the whole list. The links are held in
// 32 bits in memory; the 16-bit next field of a record names a successor above 32767 as 32767
// (the sender reads the table in file order and looks only for the -1 of the last record).
class CCutStartPointCollect : public CRecordCollect<tagCUTSTARTPOINT, 28> {
public:
    CCutStartPointCollect();
    explicit CCutStartPointCollect(int blockBytes);

    // Links the record into the list (writing its next field into the caller's record too) and
    // stores a copy; returns its index, or -1 with nothing changed when the pool cannot grow.
    int Add(tagCUTSTARTPOINT& record);
    // 1: ordered insertion; 0: insertion order. Returns the value given.
    int SetOutputSort(int sort);
    // Head -1 and the pool emptied.
    void RemoveAll() override;
    // Appends the records in list order at the end of the file, 28 bytes each, in one write;
    // an empty list writes nothing. File errors are the file's (CFileException).
    void WriteToTempFile(CFile& file);

    int GetHead() const { return m_nHead; }
    int GetOutputSort() const { return m_nSort; }

private:
    using Key = std::pair<int32_t, int32_t>; // (band of y, x)
    using Batch = std::pair<int32_t, int32_t>;

    // Sets the link of record i in memory and its 16-bit next field in the pool.
    void SetLink(int i, int next);
    // The record the new one goes before (-1: the end), found by walking from the head.
    int WalkToSuccessor(const tagCUTSTARTPOINT& record) const;

    int m_nHead;
    int m_nSort;
    int m_nTail;
    CArray<int, int> m_links; // per record, the pool index of its successor, -1 in the last
    CArray<int, int> m_prevs; // per record, the pool index of its predecessor, -1 in the first
    // While every record went in with the sort flag set, the records of each batch stand in
    // key order in the list, those of one key in the order they were added, so the walk's stop
    // is the first record of the next greater key. The index holds, per key, the first record
    // added with it, and finds that stop in logarithmic time, or in a few steps from the key of
    // the record added last, which is where paths cut in order go.
    using KeyIndex = std::pmr::map<Key, int>;
    struct BatchIndex {
        explicit BatchIndex(std::pmr::memory_resource* pool) : keys(pool), last(keys.end()) {}
        KeyIndex keys;
        KeyIndex::iterator last; // the key of the record added last, end() before the first
    };
    // The index of the batch, made when missing.
    BatchIndex& IndexOf(const Batch& batch);
    // The first entry with a greater key than key (end() when none).
    static KeyIndex::iterator UpperBound(BatchIndex& index, const Key& key);

    bool m_bIndexed;
    // The nodes of the index, never freed one by one: records are removed only all at once.
    std::pmr::monotonic_buffer_resource m_pool;
    std::map<Batch, BatchIndex> m_batches;
    BatchIndex* m_pLastIndex = nullptr; // the index of the batch added to last
    Batch m_lastBatch{};
};
