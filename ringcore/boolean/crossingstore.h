// The crossing store of the boolean relation: every point where a ring of set A meets a ring of
// set B, threaded per ring into circular lists ordered along the ring.
//
// Record 0 is reserved, so an index of 0 means "none". For every set s and ring r with a first
// crossing h: following nextCross[s] from h visits each record of that ring once, in order of
// (figureIndex[s], param[s]), and comes back to h; prevCross[s] runs the circle backwards.
// Records are never deleted (RemoveSingleIP only unlinks), so an index stays valid until the
// store is emptied. Indexes and first-crossing entries are 32-bit: the store holds any number of
// records. Index arguments are checked against the store's count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "geombase/dpoint.h"
#include "ringcore/model/structcollect.h"

struct tagFIGURE;

// One crossing of a ring of set A with a ring of set B; pairs hold the value for A first.
struct tagRINGINSECT {
    int32_t selfIndex; // the record's own index, written by SetAt and by the first link of a list
    CDPoint point;
    int32_t ringIndex[2];   // ring within its set
    int32_t figureIndex[2]; // figure within that ring
    int32_t figureCount[2]; // figures of that ring
    double param[2];        // parameter of the point on that figure, 0 at its start, 1 at its end
    int32_t atStart[2];     // 1 when the point is that figure's start point
    int32_t atEnd[2];       // 1 when the point is that figure's end point
    int32_t nextCross[2];   // next crossing along that ring
    int32_t prevCross[2];   // previous crossing along that ring
};
static_assert(sizeof(tagRINGINSECT) == 96);
static_assert(offsetof(tagRINGINSECT, point) == 8 && offsetof(tagRINGINSECT, ringIndex) == 24 &&
              offsetof(tagRINGINSECT, param) == 48 && offsetof(tagRINGINSECT, nextCross) == 80);
static_assert(std::is_trivially_copyable_v<tagRINGINSECT>);

class CRingInsectCollect : public CRecordCollect<tagRINGINSECT, 96> {
public:
    // An empty store (4096-byte blocks, or blockBytes) holding the reserved record 0.
    CRingInsectCollect();
    explicit CRingInsectCollect(int blockBytes);
    ~CRingInsectCollect() override;

    // Empties the records (the per-ring tables stay as they are).
    void RemoveAll() override;

    // Empties the store, adds the zero record 0 and gives set A ringsA and set B ringsB empty
    // first-crossing entries.
    void SetRingNumbers(int ringsA, int ringsB);
    // The ring's first crossing, 0 for none (also for a set or ring outside the tables).
    int GetRingIPFstIndex(int set, int ring) const;
    // Writes the entry (ignored outside the tables); returns index.
    int SetRingIPFstIndex(int set, int ring, int index);
    // nextCross[set] of record index (0 for an index outside the store); ring is not used.
    int GetRingIPNextIndex(int set, int ring, int index) const;

    // Stores the record unless it repeats a stored crossing of the same two rings (the same
    // point, 1e-4 in x and y); links it into both ring lists.
    // Returns 1, or 0 for a repeat (nothing changed). The links are written into record too.
    int Add(tagRINGINSECT& record);
    // Links record, about to be stored at position, into the list of its ring of set s; 1.
    int ResetNewRingPos(int set, tagRINGINSECT& record, int position);
    // For an open ring of set s with crossings: records for its start and end point (see the
    // source); nothing for a ring without crossings.
    void AddStartEndPoint(CDPoint& start, CDPoint& end, int set, int ring, int figureCount);
    // Drops the list of the ring in set s (whose only crossing is index) and unlinks the record
    // from its list in the other set.
    void RemoveSingleIP(int set, int ring, int index);
    // Stores every meeting point of figure a (set A) with figure b (set B); the template carries
    // ring, figure index and figure count of both. Returns how many records were stored. The
    // sameness test may rewrite a and b (a straight Bezier becomes a line; b may be reversed).
    int AddInsectPoints(tagFIGURE& a, tagFIGURE& b, tagRINGINSECT& record);

    // Copy of record index; a zero record for an index outside the store.
    tagRINGINSECT GetAt(int index) const;
    // The stored record; outside the store, a zeroed scratch record that belongs to no list.
    tagRINGINSECT& ElementAt(int index);
    tagRINGINSECT operator[](int index) const { return GetAt(index); }
    tagRINGINSECT& operator[](int index) { return ElementAt(index); }
    // Writes index into record.selfIndex, then stores it at index (index == count appends).
    // Returns index, or -1 with nothing changed for an index outside 0 .. count.
    int SetAt(tagRINGINSECT& record, int index);

    bool IsValidIndex(int index) const { return index >= 0 && index < GetSizes(); }
    // With false, the repeat test and the linking walk the whole store instead of using their
    // indexes (the results are the same; tests compare the two).
    void UseIndexes(bool use);

    // Records are never freed.
    int RemoveAt(int) = delete;

private:
    // A place on a ring list: figure, parameter, and a sequence number that puts a newer record
    // before older ones at the same place.
    struct ListKey {
        int figure;
        double param;
        int64_t sequence;
        bool operator<(const ListKey& o) const {
            if (figure != o.figure) return figure < o.figure;
            if (param < o.param) return true;
            if (o.param < param) return false;
            return sequence < o.sequence;
        }
    };
    // Keys of the repeat test: a ring pair and a point cell.
    struct RepeatKey {
        int32_t ringA, ringB;
        int64_t u, v;
        bool operator==(const RepeatKey& o) const = default;
    };
    struct RepeatHash {
        size_t operator()(const RepeatKey& k) const noexcept;
    };

    void Reset();
    bool RingInTable(int set, int ring) const;
    const tagRINGINSECT& ElementAtChecked(int index) const;
    bool Indexed() const;
    // Stores a record whose links are set and indexes it for the repeat test; returns its slot.
    int Store(const tagRINGINSECT& record);
    bool IsRepeat(const tagRINGINSECT& n) const;
    void IndexForRepeats(const tagRINGINSECT& r, int index);
    void IndexUnder(const RepeatKey& key, int index);
    // True when a record filed under key repeats n.
    bool AnyRepeat(const RepeatKey& key, const tagRINGINSECT& n) const;
    void ClearRepeatIndex();

    std::vector<int> m_firstCross[2];
    std::vector<std::map<ListKey, int>> m_lists[2];
    // Records by key: the head of each key's list in m_repeatNodes (record, next node).
    std::unordered_map<RepeatKey, int, RepeatHash> m_repeatHeads;
    std::vector<std::pair<int, int>> m_repeatNodes;
    int64_t m_nextSequence = -1;
    bool m_useIndexes = true;
    bool m_indexStale = false;
    tagRINGINSECT m_scratch{};
};
