// The key correspondence table. Method: keys in a sorted array searched by bisection, O(log
// keys), inserted and removed by shifting the array, O(keys); each key's values in a linked
// chain of nodes with a free-node stack, so adding and removing a value never moves other nodes.
// Each key slot keeps its last node and a count per (key, value) tells whether a chain holds a
// value, so appending is O(1) and AddAnKey walks the chain only for a value already there.
#include "ringcore/model/corresponding.h"

namespace {

// The arrays store DWORD, so keys are cast back to int before comparing; a stored 4294967295 reads
// as -1 and sorts before 0.
int Int(DWORD v) {
    return int(v);
}

} // namespace

CCorrespondingCollect::CCorrespondingCollect()
    : m_values(new CDWordArray), m_links(new CDWordArray), m_freeNodes(new CDWordArray),
      m_keys(new CDWordArray), m_first(new CDWordArray), m_freeKeys(new CDWordArray),
      m_last(new CDWordArray) {
    Initialize(128);
}

CCorrespondingCollect::~CCorrespondingCollect() {
    for (CDWordArray* a : {m_values, m_links, m_freeNodes, m_keys, m_first, m_freeKeys, m_last}) {
        a->RemoveAll();
        delete a;
    }
}

void CCorrespondingCollect::Initialize(int grow) {
    for (CDWordArray* a : {m_values, m_links, m_freeNodes, m_keys, m_first, m_freeKeys, m_last})
        a->SetSize(0, grow);
    // Only the arrays indexed by node or key slot get a reserved entry. The two free stacks start
    // truly empty, because their size alone tells whether there is something to pop.
    m_values->Add(0);
    m_links->Add(0);
    m_keys->Add(0);
    m_first->Add(0);
    m_last->Add(0);
    // The counts describe the chains just dropped, so they must be emptied together with them.
    m_held.clear();
}

void CCorrespondingCollect::Reset(int grow) {
    Initialize(grow);
}

// Handles an empty table, keys outside the stored range and the two end keys first, then bisects.
// With keys 10, 20, 30 in slots 1 to 3, key 25 starts at lo 1, hi 3; mid 2 holds 20, so lo becomes
// 2 and the loop ends with pos 3, where an insertion shifts 30 up.
int CCorrespondingCollect::GetKeyIDPos(int key, int& pos) const {
    const int n = int(m_keys->GetSize());
    const CDWordArray& keys = *m_keys;
    if (n - 1 <= 0) {
        pos = 1;
        return 0;
    }
    if (key < Int(keys[1])) {
        pos = 1;
        return 0;
    }
    if (Int(keys[n - 1]) < key) {
        pos = n;
        return 0;
    }
    if (key == Int(keys[1])) {
        pos = 1;
        return 1;
    }
    if (key == Int(keys[n - 1])) {
        pos = n - 1;
        return 1;
    }
    // keys[lo] < key < keys[hi] from here on, so the interval shrinks on every step.
    int lo = 1, hi = n - 1;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        const int k = Int(keys[mid]);
        if (k == key) {
            pos = mid;
            return 1;
        }
        if (k > key)
            hi = mid;
        else
            lo = mid;
    }
    pos = hi;
    return 0;
}

void CCorrespondingCollect::Held(int key, int value, int change) {
    // A count is needed rather than a flag, since AddKeys can store the same value twice under one
    // key. Entries that reach 0 are erased because AddAnKey takes mere presence in the map as
    // proof that the value is held.
    const auto at = m_held.try_emplace(Pair(key, value), 0).first;
    at->second += change;
    if (at->second == 0) m_held.erase(at);
}

int CCorrespondingCollect::TakeNode(int value) {
    if (m_freeNodes->GetSize() > 0) {
        // A reused node still carries its former chain's link, so both fields are overwritten
        // before it is handed out.
        const int node = Int(m_freeNodes->GetAt(m_freeNodes->GetSize() - 1));
        m_freeNodes->RemoveAt(m_freeNodes->GetSize() - 1);
        (*m_values)[node] = DWORD(value);
        (*m_links)[node] = 0;
        return node;
    }
    m_values->Add(DWORD(value));
    m_links->Add(0);
    return int(m_values->GetSize() - 1);
}

int CCorrespondingCollect::AddAnKey(int key, int value) {
    int pos;
    if (!GetKeyIDPos(key, pos)) {
        const int node = TakeNode(value);
        // Keys, first nodes and last nodes are parallel arrays: each insertion or removal must hit
        // all three at the same slot.
        m_keys->InsertAt(pos, DWORD(key));
        m_first->InsertAt(pos, DWORD(node));
        m_last->InsertAt(pos, DWORD(node));
        Held(key, value, 1);
        return node;
    }
    if (m_held.count(Pair(key, value))) {
        for (int node = Int((*m_first)[pos]); node != 0; node = Int((*m_links)[node]))
            if (Int((*m_values)[node]) == value) return node;
    }
    // This is 0 for a key that AddKeys created from an empty list; the new node then has to become
    // the first one as well.
    const int last = Int((*m_last)[pos]);
    const int node = TakeNode(value);
    if (last == 0)
        (*m_first)[pos] = DWORD(node);
    else
        (*m_links)[last] = DWORD(node);
    (*m_last)[pos] = DWORD(node);
    Held(key, value, 1);
    return node;
}

int CCorrespondingCollect::AddKeys(int key, const CDWordArray& values) {
    int pos;
    if (!GetKeyIDPos(key, pos)) {
        m_keys->InsertAt(pos, DWORD(key));
        m_first->InsertAt(pos, DWORD(0));
        m_last->InsertAt(pos, DWORD(0));
    }
    int last = Int((*m_last)[pos]);
    int node = 0;
    for (INT_PTR i = 0; i < values.GetSize(); ++i) {
        node = TakeNode(Int(values[i]));
        if (last == 0)
            (*m_first)[pos] = DWORD(node);
        else
            (*m_links)[last] = DWORD(node);
        last = node;
        Held(key, Int(values[i]), 1);
    }
    (*m_last)[pos] = DWORD(last);
    return node;
}

// With values 5, 7, 9 in nodes 1, 2, 3, removing 7 links node 1 to node 3 and returns 3. Removing
// 9 instead returns 0 although the key remains, so 0 alone does not mean that the key is gone.
int CCorrespondingCollect::RemoveAnKey(int key, int value) {
    int pos;
    if (!GetKeyIDPos(key, pos)) return -1;
    int prev = 0;
    int node = Int((*m_first)[pos]);
    while (node != 0 && Int((*m_values)[node]) != value) {
        prev = node;
        node = Int((*m_links)[node]);
    }
    if (node == 0) return -2;
    const int after = Int((*m_links)[node]);
    m_freeNodes->Add(DWORD(node));
    Held(key, value, -1);
    // The tail moves back to the predecessor, or to 0 when this was the only node, in which case
    // the slot is removed below.
    if (after == 0) (*m_last)[pos] = DWORD(prev);
    if (prev != 0) {
        (*m_links)[prev] = DWORD(after);
        return after;
    }
    if (after != 0) {
        (*m_first)[pos] = DWORD(after);
        return after;
    }
    // The key's last value is gone: the key goes too.
    m_keys->RemoveAt(pos);
    m_first->RemoveAt(pos);
    m_last->RemoveAt(pos);
    m_freeKeys->Add(DWORD(key));
    return 0;
}

int CCorrespondingCollect::RemoveAnKey(int key) {
    int pos;
    if (!GetKeyIDPos(key, pos)) return -1;
    // The link and value are still read after the node is pushed as free, which works because only
    // TakeNode overwrites them.
    for (int node = Int((*m_first)[pos]); node != 0; node = Int((*m_links)[node])) {
        m_freeNodes->Add(DWORD(node));
        Held(key, Int((*m_values)[node]), -1);
    }
    m_keys->RemoveAt(pos);
    m_first->RemoveAt(pos);
    m_last->RemoveAt(pos);
    m_freeKeys->Add(DWORD(key));
    return 1;
}

int CCorrespondingCollect::GetFirstKeyPos(int key) const {
    int pos;
    if (!GetKeyIDPos(key, pos)) return 0;
    return Int((*m_first)[pos]);
}

// A returned 0 may also be a stored value, so a walk has to end on node 0 from GetNextKeyPos, not
// on the value.
int CCorrespondingCollect::GetNextKey(int node) const {
    if (node < 0 || node >= m_values->GetSize()) return 0;
    return Int((*m_values)[node]);
}

int CCorrespondingCollect::GetNextKeyPos(int node) const {
    if (node < 1 || node >= m_values->GetSize()) return 0;
    return Int((*m_links)[node]);
}

// Earlier contents of out count in the result: with 2 entries already there and 3 values for the
// key, it returns 5.
int CCorrespondingCollect::GetRelativeKeys(int key, CDWordArray& out) const {
    for (int node = GetFirstKeyPos(key); node != 0; node = Int((*m_links)[node]))
        out.Add((*m_values)[node]);
    return int(out.GetSize());
}

int CCorrespondingCollect::GetRelativeKeyPoss(int key, CDWordArray& out) const {
    for (int node = GetFirstKeyPos(key); node != 0; node = Int((*m_links)[node]))
        out.Add(DWORD(node));
    return int(out.GetSize());
}

// Walks the whole chain, since the stored counts are per key and value, not per key.
int CCorrespondingCollect::GetRelativeKeyNumbers(int key) const {
    int n = 0;
    for (int node = GetFirstKeyPos(key); node != 0; node = Int((*m_links)[node]))
        ++n;
    return n;
}

// The key is not reserved: a popped one is forgotten unless it is added and freed again, while the
// fallback gives the same key until the table changes.
int CCorrespondingCollect::GetFreeKeyID() {
    // A freed key may have been added again since; such entries are dropped.
    while (m_freeKeys->GetSize() > 0) {
        const INT_PTR top = m_freeKeys->GetSize() - 1;
        const int key = Int((*m_freeKeys)[top]);
        m_freeKeys->RemoveAt(top);
        int pos;
        if (!GetKeyIDPos(key, pos)) return key;
    }
    // The addition is unsigned, so a largest key of 2147483647 gives -2147483648 without signed
    // overflow.
    return int(DWORD(GetMaxKeyID()) + 1u);
}

int CCorrespondingCollect::GetMaxKeyID() const {
    DWORD best = 0;
    // The last slot is not enough, as the order is signed: among -1, 3, 7 the largest unsigned key
    // is -1, in slot 1.
    for (INT_PTR i = 1; i < m_keys->GetSize(); ++i)
        if ((*m_keys)[i] > best) best = (*m_keys)[i];
    return Int(best);
}
