#include "platform/base/globalmem.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

struct Block {
    void* data;
    size_t size;
    int locks;
    bool moveable;
};

// One table for the process: handles made by one library are freed by another.
struct Table {
    std::mutex lock;
    std::unordered_map<uintptr_t, Block> blocks;     // by handle
    std::unordered_map<uintptr_t, uintptr_t> byData; // moveable blocks: address -> handle
    uintptr_t nextId = 1;
    int failCountdown = 0; // > 0: the allocation that brings it to 0 fails
};

Table& TheTable() {
    static Table* t = new Table; // never destroyed: handles may be freed during exit
    return *t;
}

constexpr size_t kMaxBlock = 0x7FFFFFFF;

// True when the test hook makes this allocation fail. Called with the lock held.
bool HookFails(Table& t) {
    if (t.failCountdown <= 0) return false;
    return --t.failCountdown == 0;
}

// Moveable handles are values no allocation returns (malloc gives 16-byte aligned addresses).
uintptr_t NewMoveableHandle(Table& t) {
    return (t.nextId++ << 4) | 0x4;
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
    if (bytes > kMaxBlock) return nullptr;
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    if (HookFails(t)) return nullptr;
    void* p = std::calloc(bytes ? bytes : 1, 1);
    if (!p) return nullptr;
    const bool moveable = (flags & GMEM_MOVEABLE) != 0;
    const uintptr_t h = moveable ? NewMoveableHandle(t) : reinterpret_cast<uintptr_t>(p);
    t.blocks[h] = Block{p, bytes, 0, moveable};
    if (moveable) t.byData[reinterpret_cast<uintptr_t>(p)] = h;
    return reinterpret_cast<HGLOBAL>(h);
}

HGLOBAL GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags) {
    if (bytes > kMaxBlock) return nullptr;
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.blocks.find(reinterpret_cast<uintptr_t>(mem));
    if (it == t.blocks.end()) return nullptr;
    Block& b = it->second;
    if (flags & GMEM_MODIFY) return mem;
    if (bytes <= b.size) {
        // Shrinks in place; bytes beyond the new end are cleared so that growing again is zeroed.
        std::memset(static_cast<char*>(b.data) + bytes, 0, b.size - bytes);
        b.size = bytes;
        return mem;
    }
    // Growing needs a new block: refused for a locked or fixed block, which must not move.
    if (b.locks > 0 || !b.moveable) return nullptr;
    if (HookFails(t)) return nullptr;
    void* p = std::calloc(bytes, 1);
    if (!p) return nullptr;
    std::memcpy(p, b.data, b.size);
    t.byData.erase(reinterpret_cast<uintptr_t>(b.data));
    std::free(b.data);
    b.data = p;
    b.size = bytes;
    t.byData[reinterpret_cast<uintptr_t>(p)] = it->first;
    return mem;
}

LPVOID GlobalLock(HGLOBAL mem) {
    if (!mem) return nullptr;
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.blocks.find(reinterpret_cast<uintptr_t>(mem));
    if (it == t.blocks.end()) return nullptr;
    if (it->second.moveable && it->second.locks < GMEM_LOCKCOUNT) ++it->second.locks;
    return it->second.data;
}

BOOL GlobalUnlock(HGLOBAL mem) {
    if (!mem) return FALSE;
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.blocks.find(reinterpret_cast<uintptr_t>(mem));
    if (it == t.blocks.end() || it->second.locks == 0) return FALSE;
    return --it->second.locks > 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL mem) {
    if (!mem) return 0;
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.blocks.find(reinterpret_cast<uintptr_t>(mem));
    return it == t.blocks.end() ? 0 : it->second.size;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
    if (!mem) return nullptr;
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.blocks.find(reinterpret_cast<uintptr_t>(mem));
    if (it == t.blocks.end()) return mem;
    if (it->second.moveable) t.byData.erase(reinterpret_cast<uintptr_t>(it->second.data));
    std::free(it->second.data);
    t.blocks.erase(it);
    return nullptr;
}

UINT GlobalFlags(HGLOBAL mem) {
    if (!mem) return GMEM_INVALID_HANDLE;
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.blocks.find(reinterpret_cast<uintptr_t>(mem));
    if (it == t.blocks.end()) return GMEM_INVALID_HANDLE;
    return UINT(it->second.locks) & GMEM_LOCKCOUNT;
}

HGLOBAL GlobalHandle(LPCVOID address) {
    if (!address) return nullptr;
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    const uintptr_t a = reinterpret_cast<uintptr_t>(address);
    auto m = t.byData.find(a);
    if (m != t.byData.end()) return reinterpret_cast<HGLOBAL>(m->second);
    auto it = t.blocks.find(a);
    return it == t.blocks.end() ? nullptr : reinterpret_cast<HGLOBAL>(a);
}

namespace platform {

void GlobalFailAllocation(int n) {
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    t.failCountdown = n > 0 ? n : 0;
}

size_t GlobalBlockCount() {
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    return t.blocks.size();
}

} // namespace platform
