/*
 * Pins down the observable contract of a table that maps integer keys to ordered lists of integer
 * values held in numbered nodes. Nodes and sorted key positions both count from 1, so 0 can mean
 * "none". The fixed scenarios depend on their call order, because the node numbers and free keys
 * they expect follow from earlier additions and removals. The last test drops exact node numbers
 * and compares the table with a plain map over many random steps.
 */
#include "ringcore/model/corresponding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

namespace {

// Copies the key's values in chain order, so comparing the result checks order and repeats as well
// as content. An absent key gives an empty vector.
std::vector<int> Values(const CCorrespondingCollect& t, int key) {
    CDWordArray out;
    t.GetRelativeKeys(key, out);
    std::vector<int> v;
    for (INT_PTR i = 0; i < out.GetSize(); ++i)
        v.push_back(int(out[i]));
    return v;
}

TEST(Corresponding, AFreshTableIsEmpty) {
    CCorrespondingCollect t;
    EXPECT_EQ(t.GetFirstKeyPos(5), 0);
    EXPECT_EQ(t.GetMaxKeyID(), 0);
    EXPECT_EQ(t.GetFreeKeyID(), 1);
    EXPECT_EQ(t.GetRelativeKeyNumbers(5), 0);
    // Starts at -1 to show that a failed lookup still writes the insertion position, which is 1 in
    // an empty table.
    int pos = -1;
    EXPECT_EQ(t.GetKeyIDPos(5, pos), 0);
    EXPECT_EQ(pos, 1);
}

TEST(Corresponding, AddAnKeyDoesNotRepeatAValue) {
    CCorrespondingCollect t;
    EXPECT_EQ(t.AddAnKey(5, 10), 1);
    EXPECT_EQ(t.AddAnKey(5, 11), 2);
    EXPECT_EQ(t.AddAnKey(5, 10), 1);
    EXPECT_EQ(t.AddAnKey(5, 11), 2);
    EXPECT_EQ(Values(t, 5), (std::vector<int>{10, 11}));
    EXPECT_EQ(t.GetNextKey(t.GetFirstKeyPos(5)), 10);
    EXPECT_EQ(t.GetNextKey(t.GetNextKeyPos(t.GetFirstKeyPos(5))), 11);
    // Node 2 ends the chain and node 99 was never handed out; both give 0.
    EXPECT_EQ(t.GetNextKeyPos(2), 0);
    EXPECT_EQ(t.GetNextKeyPos(99), 0);
}

TEST(Corresponding, KeysAreKeptSortedAndFoundByBisection) {
    CCorrespondingCollect t;
    t.AddAnKey(7, 1);
    t.AddAnKey(3, 1);
    t.AddAnKey(5, 1);
    int pos;
    // With 3, 5, 7 at positions 1, 2, 3, the absent 4 reports position 2, where it would be
    // inserted.
    EXPECT_EQ(t.GetKeyIDPos(4, pos), 0);
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(t.GetKeyIDPos(3, pos), 1);
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(t.GetKeyIDPos(5, pos), 1);
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(t.GetKeyIDPos(7, pos), 1);
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(t.GetKeyIDPos(9, pos), 0);
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(t.GetKeyIDPos(-2, pos), 0); // signed comparison
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(t.GetMaxKeyID(), 7);
}

TEST(Corresponding, RemovingValuesMovesTheFirstNodeAndFreesTheKey) {
    CCorrespondingCollect t;
    t.AddAnKey(5, 10);
    t.AddAnKey(5, 11);
    // -2 means the key exists without that value, -1 that the key itself is absent.
    EXPECT_EQ(t.RemoveAnKey(5, 99), -2);
    EXPECT_EQ(t.RemoveAnKey(6, 10), -1);
    EXPECT_EQ(t.RemoveAnKey(6), -1);
    EXPECT_EQ(t.RemoveAnKey(5, 10), 2);
    EXPECT_EQ(t.GetFirstKeyPos(5), 2);
    EXPECT_EQ(t.RemoveAnKey(5, 11), 0);
    EXPECT_EQ(t.GetFirstKeyPos(5), 0);
    // The freed key 5 is offered again, although the emptied table alone would suggest 1.
    EXPECT_EQ(t.GetFreeKeyID(), 5);
}

TEST(Corresponding, RemovingInsideAChainReturnsTheFollowingNode) {
    CCorrespondingCollect t;
    t.AddAnKey(1, 10);
    t.AddAnKey(1, 20);
    t.AddAnKey(1, 30);
    // Returns the node after the removed one: 3 follows 2, and removing the tail then gives 0
    // although the key stays.
    EXPECT_EQ(t.RemoveAnKey(1, 20), 3);
    EXPECT_EQ(t.RemoveAnKey(1, 30), 0);
    EXPECT_EQ(Values(t, 1), (std::vector<int>{10}));
}

TEST(Corresponding, RemovedNodesAreReusedLastPushedFirst) {
    CCorrespondingCollect t;
    t.AddAnKey(8, 1);
    t.AddAnKey(8, 2);
    t.AddAnKey(8, 3); // nodes 1, 2, 3 pushed in chain order
    EXPECT_EQ(t.RemoveAnKey(8), 1);
    EXPECT_EQ(t.AddAnKey(9, 100), 3);
    EXPECT_EQ(t.AddAnKey(9, 101), 2);
    EXPECT_EQ(t.AddAnKey(9, 102), 1);
    EXPECT_EQ(t.AddAnKey(9, 103), 4);
}

TEST(Corresponding, AddKeysAppendsWithoutTheDuplicateTest) {
    CCorrespondingCollect t;
    t.AddAnKey(2, 5);
    CDWordArray v;
    v.Add(5);
    v.Add(6);
    v.Add(5);
    // The result is the last node appended: 5, 6, 5 take nodes 2, 3, 4.
    EXPECT_EQ(t.AddKeys(2, v), 4);
    EXPECT_EQ(Values(t, 2), (std::vector<int>{5, 5, 6, 5}));
    CDWordArray none;
    EXPECT_EQ(t.AddKeys(3, none), 0);
    EXPECT_EQ(t.GetFirstKeyPos(3), 0);
    int pos;
    EXPECT_EQ(t.GetKeyIDPos(3, pos), 1); // inserted without nodes
    EXPECT_EQ(t.AddAnKey(3, 1), 5);
    EXPECT_EQ(Values(t, 3), (std::vector<int>{1}));
    CDWordArray nodes;
    nodes.Add(77);
    // Five is the array's whole size: the 77 already there plus the four nodes of key 2.
    EXPECT_EQ(t.GetRelativeKeyPoss(2, nodes), 5); // appended, not emptied
    EXPECT_EQ(nodes[0], 77u);
    EXPECT_EQ(nodes[1], 1u);
    // Values that AddKeys appended count for the duplicate test: the first node holding 6.
    EXPECT_EQ(t.AddAnKey(2, 6), 3);
    EXPECT_EQ(Values(t, 2), (std::vector<int>{5, 5, 6, 5}));
}

TEST(Corresponding, FreeKeyIdSkipsFreedKeysThatAreInUseAgain) {
    CCorrespondingCollect t;
    t.AddAnKey(4, 1);
    t.AddAnKey(6, 1);
    t.RemoveAnKey(4);
    t.AddAnKey(4, 2); // 4 is in use again, but still on the freed stack
    // 4 is passed over, leaving the largest key 6 plus one.
    EXPECT_EQ(t.GetFreeKeyID(), 7);
    t.RemoveAnKey(6);
    EXPECT_EQ(t.GetFreeKeyID(), 6);
    // Popped: the next call finds the stack empty.
    EXPECT_EQ(t.GetFreeKeyID(), 5);
}

TEST(Corresponding, KeyIdsCompareUnsigned) {
    CCorrespondingCollect t;
    t.AddAnKey(-3, 1);
    t.AddAnKey(10, 1);
    // Read as unsigned, -3 is 4294967293 and beats 10, although positions are ordered by signed
    // value.
    EXPECT_EQ(t.GetMaxKeyID(), -3);
    EXPECT_EQ(t.GetFreeKeyID(), -2);
}

TEST(Corresponding, MatchesAMapUnderRandomOperations) {
    std::mt19937 rng(11);
    CCorrespondingCollect t;
    std::map<int, std::vector<int>> model;
    for (int step = 0; step < 20000; ++step) {
        const int key = int(rng() % 40);
        const int value = int(rng() % 12);
        switch (rng() % 4) {
        case 0:
        case 1: {
            const int node = t.AddAnKey(key, value);
            std::vector<int>& v = model[key];
            if (std::find(v.begin(), v.end(), value) == v.end()) v.push_back(value);
            // Node numbers are not modelled; the returned node only has to hold the value.
            ASSERT_EQ(t.GetNextKey(node), value);
            break;
        }
        case 2: {
            const int r = t.RemoveAnKey(key, value);
            auto it = model.find(key);
            if (it == model.end()) {
                ASSERT_EQ(r, -1);
            } else {
                auto vit = std::find(it->second.begin(), it->second.end(), value);
                if (vit == it->second.end()) {
                    ASSERT_EQ(r, -2);
                } else {
                    it->second.erase(vit);
                    // The table drops a key with its last value, so the model must too, or later
                    // removals would expect -2 instead of -1.
                    if (it->second.empty()) model.erase(it);
                }
            }
            break;
        }
        default:
            if (rng() % 8 == 0) {
                const int r = t.RemoveAnKey(key);
                ASSERT_EQ(r, model.erase(key) ? 1 : -1);
            }
            break;
        }
        if (step % 500 == 0) {
            for (int k = 0; k < 40; ++k) {
                auto it = model.find(k);
                ASSERT_EQ(Values(t, k), it == model.end() ? std::vector<int>{} : it->second) << k;
                ASSERT_EQ(t.GetRelativeKeyNumbers(k), it == model.end() ? 0 : int(it->second.size()));
            }
            // This call can pop the freed-key stack, so it also changes the state that later steps
            // run on.
            const int fresh = t.GetFreeKeyID();
            ASSERT_EQ(model.count(fresh), 0u);
        }
    }
}

} // namespace
