// The start-point table of a temporary cut file: one 28-byte record per cutting path, kept as a
// linked list ordered on insertion (bands of 1000 device steps in y, x within a band, per batch)
// and appended to the file at its end.
//
// Method: the list order is that of a walk from the head to the first record the new one
// precedes. While every record went in sorted, an ordered index per batch (a sorted vector of
// keys, a tree once insertions far from its end have moved many entries) finds that record in a
// few steps from the key added last (paths cut in order), else in O(log n) amortised; once
// unsorted records were added the walk itself runs, O(n) per record. Writing the table is O(n).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory_resource>
#include <type_traits>
#include <utility>
#include <vector>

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
    // (band of y, x), compared as a pair.
    struct Key {
        int32_t band, x;
        bool operator<(const Key& o) const { return band < o.band || (band == o.band && x < o.x); }
        bool operator==(const Key& o) const { return band == o.band && x == o.x; }
    };
    using Batch = std::pair<int32_t, int32_t>;
    // Per record its successor and predecessor (pool indices, -1 at the ends).
    struct Link {
        int32_t next, prev;
    };

    // Sets the link of record i in memory and its 16-bit next field in the pool.
    void SetLink(int i, int next);
    // The record the new one goes before (-1: the end), found by walking from the head.
    int WalkToSuccessor(const tagCUTSTARTPOINT& record) const;

    int m_nHead;
    int m_nSort;
    int m_nTail;
    std::vector<Link> m_links;
    // While every record went in with the sort flag set, the records of each batch stand in
    // key order in the list, those of one key in the order they were added, so the walk's stop
    // is the first record of the next greater key. The index of a batch holds, per key, the
    // first record added with it: a sorted vector while keys come mostly near its end (paths
    // cut in order append, or land a few steps from the key added last), a tree once the
    // insertions have moved many entries, so that no order of keys costs more than O(log n)
    // amortised per record.
    struct Entry {
        Key key;
        int32_t first;
    };
    using KeyTree = std::pmr::map<Key, int>;
    struct BatchIndex {
        explicit BatchIndex(std::pmr::memory_resource* pool) : tree(pool), lastNode(tree.end()) {}
        std::vector<Entry> sorted; // vector form: ascending keys
        size_t last = 0;           // vector form: the entry of the key added last
        size_t moved = 0;          // vector form: entries moved by insertions so far
        bool isTree = false;
        KeyTree tree;
        KeyTree::iterator lastNode; // tree form: the key added last, end() before the first
    };
    // The index of the batch, made when missing.
    BatchIndex& IndexOf(const Batch& batch);
    // The first record of the smallest key above key in the index (-1 when none), and key
    // entered with record as its first record when it is new.
    static int SuccessorAndEnter(BatchIndex& index, const Key& key, int record);
    static int TreeSuccessorAndEnter(BatchIndex& index, const Key& key, int record);

    bool m_bIndexed;
    // The nodes of the trees, never freed one by one: records are removed only all at once.
    std::pmr::monotonic_buffer_resource m_pool;
    std::map<Batch, BatchIndex> m_batches;
    BatchIndex* m_pLastIndex = nullptr; // the index of the batch added to last
    Batch m_lastBatch{};
};
