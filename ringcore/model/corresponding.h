// CCorrespondingCollect: a table from integer keys to chains of integer values, one key to many
// values in insertion order. Keys are kept sorted (signed) and found by bisection; values live in
// a node pool with linked chains and a stack of free nodes, so a node index stays valid as a
// cursor until its node is removed. Node 0 and key slot 0 are reserved: node 0 means no node.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "platform/base/collections.h"

class CCorrespondingCollect {
public:
    CCorrespondingCollect();
    ~CCorrespondingCollect();
    CCorrespondingCollect(const CCorrespondingCollect&) = delete;
    CCorrespondingCollect& operator=(const CCorrespondingCollect&) = delete;

    // Both empty every array (grow step grow) and add the reserved node 0 and key slot 0.
    void Initialize(int grow);
    void Reset(int grow);

    // 1 with pos = the key's slot when found; else 0 with pos = the slot it would take.
    int GetKeyIDPos(int key, int& pos) const;
    // Adds one value to the key (creating the key); returns its node. A value the key already
    // holds is not added again: its node is returned.
    int AddAnKey(int key, int value);
    // Appends all values to the key's chain (creating the key) without the duplicate test;
    // returns the node of the last value, 0 when values is empty (a missing key is then still
    // inserted, with no nodes).
    int AddKeys(int key, const CDWordArray& values);
    // Removes the first node of the key holding value. -1: no such key; -2: no such value.
    // Otherwise the node that now follows the removed one's place: the new first node, or the
    // successor (0 at the end); 0 when the key lost its last value and was removed.
    int RemoveAnKey(int key, int value);
    // Removes the key and all its nodes: 1, or -1 for a missing key.
    int RemoveAnKey(int key);

    // The key's first node, 0 when missing.
    int GetFirstKeyPos(int key) const;
    // The value held by a node; 0 for an index outside the pool.
    int GetNextKey(int node) const;
    // The next node of the chain; 0 at the end or for a node outside 1 .. nodes - 1.
    int GetNextKeyPos(int node) const;
    // Appends the key's values (or nodes) in chain order; returns out's size.
    int GetRelativeKeys(int key, CDWordArray& out) const;
    int GetRelativeKeyPoss(int key, CDWordArray& out) const;
    int GetRelativeKeyNumbers(int key) const;

    // A key not in use: the most recently freed key that is not in use again (freed keys are
    // popped), else the largest key + 1 (1 for an empty table). Keys compare as unsigned.
    int GetFreeKeyID();
    // The largest key in use (unsigned comparison), 0 for an empty table.
    int GetMaxKeyID() const;

private:
    // A node for value: the last freed one, else a new one at the end; its link is 0.
    int TakeNode(int value);

    CDWordArray* m_values;    // per node, its value
    CDWordArray* m_links;     // per node, the next node of its key, 0 at the end
    CDWordArray* m_freeNodes; // stack of removed nodes
    CDWordArray* m_keys;      // ascending keys; slot 0 reserved
    CDWordArray* m_first;     // per key slot, the first node of its chain
    CDWordArray* m_freeKeys;  // stack of keys whose last value was removed
    CDWordArray* m_last;      // per key slot, the last node of its chain
    // How many nodes of each (key, value) the chains hold, so that AddAnKey walks a chain only
    // when the value is there.
    std::unordered_map<uint64_t, int> m_held;
    static uint64_t Pair(int key, int value) { return uint64_t(uint32_t(key)) << 32 | uint32_t(value); }
    void Held(int key, int value, int change);
};
