#include "ringcore/model/cutstartpoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <tuple>
#include <vector>

#include "platform/base/file.h"

namespace {

tagCUTSTARTPOINT Rec(int x, int y, int bx = 0, int by = 0, int pen = 1) {
    tagCUTSTARTPOINT r{};
    r.pen = int16_t(pen);
    r.offset = 1000 + x;
    r.count = 2;
    r.x = x;
    r.y = y;
    r.batchX = bx;
    r.batchY = by;
    return r;
}

// The table as another reader sees it: 28-byte little-endian records from byte `from`.
std::vector<tagCUTSTARTPOINT> ReadTable(CMemFile& file, ULONGLONG from) {
    std::vector<tagCUTSTARTPOINT> out;
    file.Seek(LONGLONG(from), CFile::begin);
    unsigned char b[28];
    while (file.Read(b, 28) == 28) {
        tagCUTSTARTPOINT r;
        auto i16 = [&](int o) { return int16_t(b[o] | (b[o + 1] << 8)); };
        auto i32 = [&](int o) {
            return int32_t(uint32_t(b[o]) | uint32_t(b[o + 1]) << 8 | uint32_t(b[o + 2]) << 16 |
                           uint32_t(b[o + 3]) << 24);
        };
        r.next = i16(0);
        r.pen = i16(2);
        r.offset = i32(4);
        r.count = i32(8);
        r.x = i32(12);
        r.y = i32(16);
        r.batchX = i32(20);
        r.batchY = i32(24);
        out.push_back(r);
    }
    return out;
}

std::vector<std::pair<int, int>> Written(CCutStartPointCollect& list) {
    CMemFile file;
    file.Write("HEAD", 4);
    file.SeekToBegin(); // the writer goes to the end itself
    list.WriteToTempFile(file);
    std::vector<std::pair<int, int>> xy;
    for (const tagCUTSTARTPOINT& r : ReadTable(file, 4))
        xy.push_back({r.x, r.y});
    return xy;
}

TEST(CutStartPoints, OrderedByBandOfYThenByX) {
    CCutStartPointCollect list;
    tagCUTSTARTPOINT a = Rec(500, 2500), b = Rec(100, 1200), c = Rec(900, 1800);
    EXPECT_EQ(list.Add(a), 0);
    EXPECT_EQ(list.Add(b), 1);
    EXPECT_EQ(list.Add(c), 2);
    EXPECT_EQ(b.next, 0); // written into the caller's record at its insertion
    EXPECT_EQ(c.next, 0);
    EXPECT_EQ(list.GetAt(1).next, 2); // relinked in the pool when c went behind it
    EXPECT_EQ(list.GetHead(), 1);
    const std::vector<std::pair<int, int>> want = {{100, 1200}, {900, 1800}, {500, 2500}};
    EXPECT_EQ(Written(list), want);
}

TEST(CutStartPoints, FileRecordsCarryPoolIndexLinks) {
    CCutStartPointCollect list;
    tagCUTSTARTPOINT a = Rec(500, 2500, 0, 0, 3), b = Rec(100, 1200, 0, 0, 4), c = Rec(900, 1800, 0, 0, 5);
    list.Add(a);
    list.Add(b);
    list.Add(c);
    CMemFile file;
    list.WriteToTempFile(file);
    EXPECT_EQ(file.GetLength(), 3u * 28u);
    const std::vector<tagCUTSTARTPOINT> t = ReadTable(file, 0);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].next, 2); // record 1 -> record 2 -> record 0
    EXPECT_EQ(t[1].next, 0);
    EXPECT_EQ(t[2].next, -1);
    EXPECT_EQ(t[0].pen, 4);
    EXPECT_EQ(t[0].offset, 1100);
    EXPECT_EQ(t[2].count, 2);
}

TEST(CutStartPoints, EqualKeysKeepInsertionOrderAndOtherBatchesGoLast) {
    CCutStartPointCollect list;
    tagCUTSTARTPOINT r[] = {Rec(300, 1500), Rec(300, 1700), Rec(50, 100, 7, 7), Rec(10, 1100)};
    r[1].offset = 42;
    for (tagCUTSTARTPOINT& x : r)
        list.Add(x);
    // (300,1500) and (300,1700) share band 1 and x: insertion order. The other batch's record
    // stays last although its y is smallest; (10,1100) goes before both band-1 records.
    const std::vector<std::pair<int, int>> want = {{10, 1100}, {300, 1500}, {300, 1700}, {50, 100}};
    EXPECT_EQ(Written(list), want);
}

TEST(CutStartPoints, NegativeCoordinatesBandTowardZero) {
    CCutStartPointCollect list;
    tagCUTSTARTPOINT r[] = {Rec(5, -500), Rec(1, 500), Rec(3, -1500)};
    for (tagCUTSTARTPOINT& x : r)
        list.Add(x);
    // -500 / 1000 and 500 / 1000 are both band 0; -1500 is band -1.
    const std::vector<std::pair<int, int>> want = {{3, -1500}, {1, 500}, {5, -500}};
    EXPECT_EQ(Written(list), want);
}

TEST(CutStartPoints, WithoutSortTheFileKeepsInsertionOrder) {
    CCutStartPointCollect list;
    EXPECT_EQ(list.SetOutputSort(0), 0);
    tagCUTSTARTPOINT r[] = {Rec(500, 2500), Rec(100, 1200), Rec(900, 1800)};
    for (tagCUTSTARTPOINT& x : r)
        list.Add(x);
    const std::vector<std::pair<int, int>> want = {{500, 2500}, {100, 1200}, {900, 1800}};
    EXPECT_EQ(Written(list), want);
}

TEST(CutStartPoints, RemoveAllStartsANewListAndAnEmptyListWritesNothing) {
    CCutStartPointCollect list;
    CMemFile file;
    file.Write("abc", 3);
    list.WriteToTempFile(file);
    EXPECT_EQ(file.GetLength(), 3u);
    tagCUTSTARTPOINT a = Rec(1, 1), b = Rec(2, 2);
    list.Add(a);
    list.Add(b);
    list.RemoveAll();
    EXPECT_EQ(list.GetHead(), -1);
    EXPECT_EQ(list.GetSizes(), 0);
    list.WriteToTempFile(file);
    EXPECT_EQ(file.GetLength(), 3u);
    tagCUTSTARTPOINT c = Rec(9, 9);
    EXPECT_EQ(list.Add(c), 0);
    EXPECT_EQ(c.next, -1);
    const std::vector<std::pair<int, int>> want = {{9, 9}};
    EXPECT_EQ(Written(list), want);
}

TEST(CutStartPoints, LinksPast32767AreWrittenAs32767AndOnlyTheLastIsMinusOne) {
    CCutStartPointCollect list;
    const int n = 40000;
    // Falling y: each record precedes the head, so the file runs from the last record added
    // back to the first, and record i links to record i - 1.
    for (int i = 0; i < n; ++i) {
        tagCUTSTARTPOINT r = Rec(i, (n - i) * 1000);
        ASSERT_EQ(list.Add(r), i);
    }
    CMemFile file;
    list.WriteToTempFile(file);
    const std::vector<tagCUTSTARTPOINT> t = ReadTable(file, 0);
    ASSERT_EQ(t.size(), size_t(n));
    int minusOnes = 0;
    for (int k = 0; k < n; ++k) {
        const int index = n - 1 - k;
        EXPECT_EQ(t[size_t(k)].x, index);
        const int succ = index - 1;
        const int16_t want = succ < 0 ? -1 : (succ > 32767 ? 32767 : int16_t(succ));
        if (t[size_t(k)].next != want) {
            ADD_FAILURE() << "record " << k << " next " << t[size_t(k)].next;
            break;
        }
        minusOnes += t[size_t(k)].next == -1;
    }
    EXPECT_EQ(minusOnes, 1);
    EXPECT_EQ(t.back().next, -1);
}

// The list as the walk from the head builds it, written out literally: per record its successor,
// found by stepping from the head to the first record the new one precedes.
struct WalkedList {
    std::vector<tagCUTSTARTPOINT> records;
    std::vector<int> next;
    int head = -1;

    static bool Precedes(const tagCUTSTARTPOINT& a, const tagCUTSTARTPOINT& b) {
        if (a.batchX != b.batchX || a.batchY != b.batchY) return false;
        return a.y / 1000 < b.y / 1000 || (a.y / 1000 == b.y / 1000 && a.x < b.x);
    }
    void Add(const tagCUTSTARTPOINT& r, bool sort) {
        const int index = int(records.size());
        int succ = -1;
        if (head < 0) {
            head = index;
        } else if (sort && Precedes(r, records[size_t(head)])) {
            succ = head;
            head = index;
        } else {
            int prev = head;
            while (next[size_t(prev)] >= 0 && !(sort && Precedes(r, records[size_t(next[size_t(prev)])])))
                prev = next[size_t(prev)];
            succ = next[size_t(prev)];
            next[size_t(prev)] = index;
        }
        records.push_back(r);
        next.push_back(succ);
    }
    // (x, y, stored next) in list order.
    std::vector<std::tuple<int, int, int>> Table() const {
        std::vector<std::tuple<int, int, int>> t;
        for (int i = head; i >= 0; i = next[size_t(i)]) {
            const int n = next[size_t(i)];
            t.emplace_back(records[size_t(i)].x, records[size_t(i)].y, n < 0 ? -1 : std::min(n, 32767));
        }
        return t;
    }
};

TEST(CutStartPoints, SameListAsTheWalkFromTheHeadForAnyOrderOfBatchesKeysAndSortFlags) {
    std::mt19937 rng(20261219);
    for (int round = 0; round < 60; ++round) {
        CCutStartPointCollect list;
        WalkedList walked;
        // Some rounds have many keys in random order, which the index of a batch meets far from
        // the key added last.
        const bool wide = round % 5 == 4;
        const int n = wide ? 2500 : 1 + int(rng() % 400);
        const bool toggles = round % 3 == 2; // some rounds switch the sort flag on the way
        bool sort = true;
        for (int i = 0; i < n; ++i) {
            if (toggles && rng() % 40 == 0) sort = !sort;
            list.SetOutputSort(sort ? 1 : 0);
            // Few batches and few distinct keys, so equal keys and interleaved batches are common.
            const int batch = int(rng() % 3);
            const int xs = wide ? 3000 : 7, ys = wide ? 200000 : 5000;
            tagCUTSTARTPOINT r = Rec(int(rng() % xs) * 100, int(rng() % ys) - ys / 2, batch * 10, -batch);
            tagCUTSTARTPOINT copy = r;
            ASSERT_EQ(list.Add(copy), i);
            walked.Add(r, sort);
            ASSERT_EQ(copy.next, std::min(walked.next.back(), 32767)) << "round " << round << " record " << i;
        }
        ASSERT_EQ(list.GetHead(), walked.head);
        // Every pool record holds its final successor, as the file does.
        for (int i = 0; i < n; ++i) {
            const tagCUTSTARTPOINT got = list.GetAt(i);
            const tagCUTSTARTPOINT& want = walked.records[size_t(i)];
            ASSERT_EQ(got.next, std::min(walked.next[size_t(i)], 32767))
                << "round " << round << " record " << i;
            ASSERT_EQ(std::tie(got.pen, got.offset, got.count, got.x, got.y, got.batchX, got.batchY),
                      std::tie(want.pen, want.offset, want.count, want.x, want.y, want.batchX, want.batchY));
        }
        CMemFile file;
        list.WriteToTempFile(file);
        std::vector<std::tuple<int, int, int>> got;
        for (const tagCUTSTARTPOINT& r : ReadTable(file, 0))
            got.emplace_back(r.x, r.y, r.next);
        ASSERT_EQ(got, walked.Table()) << "round " << round;
    }
}

} // namespace
