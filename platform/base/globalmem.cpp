// Global memory without a lock on the common path. A moveable handle names a slot of one
// process-wide table by index and generation; the slot holds the block's address, size and lock
// count. Freeing advances the generation, so a stale handle no longer matches and is refused, and
// a value that decodes to no slot is refused without touching memory. A small header in front of
// each block's data holds its handle, so GlobalHandle needs no search. Freed blocks of a page or
// less go to a cache of the freeing thread and are cleared when reused, sparing malloc. Fixed
// blocks, whose handle is their address, are rare: a mutex-guarded map tells theirs apart.
#include "platform/base/globalmem.h"

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

#if defined(__SANITIZE_ADDRESS__)
#define GLOBALMEM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLOBALMEM_ASAN 1
#endif
#endif
#ifdef GLOBALMEM_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

constexpr size_t kMaxBlock = 0x7FFFFFFF;

// Handles: (generation << 32) | (index << 4) | kTag. malloc gives 16-byte aligned addresses, so
// no fixed handle has kTag in its low bits; a live slot's generation is odd, so never 0.
constexpr uintptr_t kTag = 0x4;
constexpr uint32_t kIndexBits = 24; // up to 16M blocks at once
constexpr uint32_t kSegmentBits = 12;
constexpr uint32_t kSegmentSlots = 1u << kSegmentBits;
constexpr uint32_t kSegments = 1u << (kIndexBits - kSegmentBits);
constexpr uint32_t kNoSlot = 0xFFFFFFFF;

// Blocks of 2049 to 4096 bytes (the record pools' blocks) get a 4096-byte capacity and are cached.
constexpr size_t kCachedCapacity = 4096;
constexpr size_t kCachedFrom = kCachedCapacity / 2 + 1;
constexpr int kCacheBlocks = 64;

constexpr uint64_t kMagic = 0x6B636F6C426C4721; // in each live header

struct alignas(16) Header {
    uint64_t handle;
    uint64_t magic;
};
static_assert(sizeof(Header) == 16, "keeps the data 16-byte aligned");

// One cache line each: threads working on neighbouring slots do not contend.
struct alignas(64) Slot {
    std::atomic<uint32_t> gen{0};   // odd while the block is allocated
    std::atomic<uint32_t> locks{0}; // moveable blocks only
    std::atomic<uint32_t> next{0};  // free list: index + 1 of the next free slot, 0 at the end
    bool moveable = false;
    char* data = nullptr; // just after the header
    size_t size = 0;      // as allocated or reallocated
    size_t capacity = 0;  // bytes usable after the header
};

struct Table {
    std::atomic<Slot*> segments[kSegments] = {};
    std::mutex growLock;
    std::atomic<uint32_t> nextSlot{0};
    std::atomic<uint64_t> freeHead{0}; // (tag << 32) | (index + 1); the tag defeats ABA
    std::atomic<int> failCountdown{0}; // > 0: the allocation that brings it to 0 fails
    std::mutex fixedLock;
    std::unordered_map<uintptr_t, uint64_t> fixed; // fixed block address -> its slot's handle
};

Table& TheTable() {
    static Table* t = new Table; // never destroyed: handles may be freed during exit
    return *t;
}

Slot& SlotAt(Table& t, uint32_t index) {
    return t.segments[index >> kSegmentBits].load(std::memory_order_acquire)[index & (kSegmentSlots - 1)];
}

uint64_t Encode(uint32_t index, uint32_t gen) {
    return (uint64_t(gen) << 32) | (uint64_t(index) << 4) | kTag;
}

Header* HeaderOf(char* data) {
    return reinterpret_cast<Header*>(data - sizeof(Header));
}

void PushFree(Table& t, uint32_t index) {
    Slot& s = SlotAt(t, index);
    uint64_t head = t.freeHead.load(std::memory_order_relaxed);
    uint64_t next;
    do {
        s.next.store(uint32_t(head), std::memory_order_relaxed);
        next = ((head >> 32) + 1) << 32 | (index + 1);
    } while (
        !t.freeHead.compare_exchange_weak(head, next, std::memory_order_release, std::memory_order_relaxed));
}

uint32_t NewSlot(Table& t) {
    uint64_t head = t.freeHead.load(std::memory_order_acquire);
    while (uint32_t(head) != 0) {
        const uint32_t index = uint32_t(head) - 1;
        const uint32_t after = SlotAt(t, index).next.load(std::memory_order_relaxed);
        const uint64_t next = ((head >> 32) + 1) << 32 | after;
        if (t.freeHead.compare_exchange_weak(head, next, std::memory_order_acquire,
                                             std::memory_order_acquire))
            return index;
    }
    const uint32_t index = t.nextSlot.fetch_add(1, std::memory_order_relaxed);
    if (index >= kSegments * kSegmentSlots) return kNoSlot;
    std::atomic<Slot*>& seg = t.segments[index >> kSegmentBits];
    if (!seg.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> guard(t.growLock);
        if (!seg.load(std::memory_order_relaxed)) {
            Slot* fresh = new (std::nothrow) Slot[kSegmentSlots];
            if (!fresh) return kNoSlot; // the index is lost; memory is short anyway
            seg.store(fresh, std::memory_order_release);
        }
    }
    return index;
}

// What each thread keeps: its freed cacheable blocks, their slots kept with their memory, and its
// count of blocks allocated less blocks freed, so that neither needs a locked instruction. Plain
// thread-local data; a thread-specific key empties it when the thread ends.
struct ThreadState {
    uint32_t slots[kCacheBlocks] = {};
    int count = 0;
    std::atomic<long long> live{0}; // written by its thread only, read by GlobalBlockCount
    ThreadState* next = nullptr;
    ThreadState* prev = nullptr;
    bool joined = false; // in the registry
    bool gone = false;   // emptied at the thread's end: nothing more is cached or counted here
};

// The threads' states, and the counts of those gone.
struct Registry {
    std::mutex lock;
    ThreadState* first = nullptr;
    long long retired = 0;
    std::atomic<long long> late{0}; // changes on threads whose state is gone
    pthread_key_t key;
};

void ReleaseBlock(Table& t, uint32_t index) {
    Slot& s = SlotAt(t, index);
    std::free(s.data - sizeof(Header));
    s.data = nullptr;
    PushFree(t, index);
}

void ThreadEnds(void* state);

Registry& TheRegistry() {
    static Registry* r = [] {
        auto* made = new Registry; // never destroyed, as the table
        pthread_key_create(&made->key, ThreadEnds);
        return made;
    }();
    return *r;
}

constinit thread_local ThreadState tState __attribute__((tls_model("initial-exec")));

// The calling thread's state, joined to the registry on first use; nullptr once it is gone.
ThreadState* State() {
    ThreadState& st = tState;
    if (st.joined) return st.gone ? nullptr : &st;
    Registry& r = TheRegistry();
    {
        std::lock_guard<std::mutex> guard(r.lock);
        st.next = r.first;
        if (st.next) st.next->prev = &st;
        r.first = &st;
        st.joined = true;
    }
    pthread_setspecific(r.key, &st);
    return &st;
}

void ThreadEnds(void* state) {
    auto& st = *static_cast<ThreadState*>(state);
    st.gone = true;
    Table& t = TheTable();
    while (st.count > 0) {
        const uint32_t index = st.slots[--st.count];
#ifdef GLOBALMEM_ASAN
        ASAN_UNPOISON_MEMORY_REGION(SlotAt(t, index).data, kCachedCapacity);
#endif
        ReleaseBlock(t, index);
    }
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.retired += st.live.load(std::memory_order_relaxed);
    st.live.store(0, std::memory_order_relaxed);
    (st.prev ? st.prev->next : r.first) = st.next;
    if (st.next) st.next->prev = st.prev;
}

void CountBlocks(long long delta) {
    ThreadState* st = State();
    if (!st) {
        TheRegistry().late.fetch_add(delta, std::memory_order_relaxed);
        return;
    }
    st->live.store(st->live.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
}

uint32_t TakeCached(Table& t) {
    ThreadState* st = State();
    if (!st || st->count == 0) return kNoSlot;
    const uint32_t index = st->slots[--st->count];
#ifdef GLOBALMEM_ASAN
    ASAN_UNPOISON_MEMORY_REGION(SlotAt(t, index).data, kCachedCapacity);
#else
    (void)t;
#endif
    return index;
}

bool KeepCached(Table& t, uint32_t index) {
    ThreadState* st = State();
    if (!st || st->count == kCacheBlocks) return false;
    st->slots[st->count++] = index;
#ifdef GLOBALMEM_ASAN
    ASAN_POISON_MEMORY_REGION(SlotAt(t, index).data, kCachedCapacity); // a use after free shows
#else
    (void)t;
#endif
    return true;
}

// True when the test hook makes this allocation fail.
bool HookFails(Table& t) {
    int n = t.failCountdown.load(std::memory_order_relaxed);
    while (n > 0) {
        if (t.failCountdown.compare_exchange_weak(n, n - 1, std::memory_order_relaxed)) return n == 1;
    }
    return false;
}

// A live slot of a moveable handle: index and generation; false when the value decodes to none.
bool DecodeLive(Table& t, uint64_t h, uint32_t& index, uint32_t& gen) {
    if ((h & 0xF) != kTag) return false;
    if ((uint32_t(h) >> 4) >> kIndexBits) return false;
    index = uint32_t(h) >> 4;
    gen = uint32_t(h >> 32);
    if ((gen & 1) == 0 || index >= t.nextSlot.load(std::memory_order_relaxed)) return false;
    if (!t.segments[index >> kSegmentBits].load(std::memory_order_acquire)) return false;
    return SlotAt(t, index).gen.load(std::memory_order_acquire) == gen;
}

// The live slot of any handle, with its generation; nullptr for a bad handle.
Slot* Find(Table& t, HGLOBAL mem, uint32_t* genOut = nullptr) {
    uint64_t h = reinterpret_cast<uintptr_t>(mem);
    if (!h) return nullptr;
    if ((h & 0xF) == 0) { // a fixed block's address
        std::lock_guard<std::mutex> guard(t.fixedLock);
        auto it = t.fixed.find(uintptr_t(h));
        if (it == t.fixed.end()) return nullptr;
        h = it->second;
    }
    uint32_t index, gen;
    if (!DecodeLive(t, h, index, gen)) return nullptr;
    if (genOut) *genOut = gen;
    return &SlotAt(t, index);
}

size_t CapacityFor(size_t bytes) {
    if (bytes >= kCachedFrom && bytes <= kCachedCapacity) return kCachedCapacity;
    return bytes ? bytes : 1;
}

// A zero-filled allocation with room for the header, or nullptr.
char* NewData(size_t capacity) {
    char* base = static_cast<char*>(std::calloc(sizeof(Header) + capacity, 1));
    return base ? base + sizeof(Header) : nullptr;
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
    if (bytes > kMaxBlock) return nullptr;
    Table& t = TheTable();
    if (HookFails(t)) return nullptr;
    const size_t capacity = CapacityFor(bytes);
    uint32_t index = capacity == kCachedCapacity ? TakeCached(t) : kNoSlot;
    if (index != kNoSlot) {
        std::memset(SlotAt(t, index).data, 0, bytes);
    } else {
        char* data = NewData(capacity);
        if (!data) return nullptr;
        index = NewSlot(t);
        if (index == kNoSlot) {
            std::free(data - sizeof(Header));
            return nullptr;
        }
        Slot& s = SlotAt(t, index);
        s.data = data;
        s.capacity = capacity;
    }
    Slot& s = SlotAt(t, index);
    const bool moveable = (flags & GMEM_MOVEABLE) != 0;
    s.moveable = moveable;
    s.size = bytes;
    s.locks.store(0, std::memory_order_relaxed);
    const uint32_t gen = s.gen.load(std::memory_order_relaxed) + 1;
    const uint64_t h = Encode(index, gen);
    *HeaderOf(s.data) = Header{h, kMagic};
    s.gen.store(gen, std::memory_order_release);
    CountBlocks(1);
    if (moveable) return reinterpret_cast<HGLOBAL>(uintptr_t(h));
    {
        std::lock_guard<std::mutex> guard(t.fixedLock);
        t.fixed[reinterpret_cast<uintptr_t>(s.data)] = h;
    }
    return s.data;
}

HGLOBAL GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags) {
    if (bytes > kMaxBlock) return nullptr;
    Table& t = TheTable();
    Slot* s = Find(t, mem);
    if (!s) return nullptr;
    if (flags & GMEM_MODIFY) return mem;
    if (bytes <= s->size) {
        // Shrinks in place; bytes beyond the new end are cleared so that growing again is zeroed.
        std::memset(s->data + bytes, 0, s->size - bytes);
        s->size = bytes;
        return mem;
    }
    // Growing needs a new block: refused for a locked or fixed block, which must not move.
    if (s->locks.load(std::memory_order_relaxed) > 0 || !s->moveable) return nullptr;
    if (HookFails(t)) return nullptr;
    const size_t capacity = CapacityFor(bytes);
    char* data = NewData(capacity);
    if (!data) return nullptr;
    std::memcpy(data, s->data, s->size);
    *HeaderOf(data) = *HeaderOf(s->data);
    HeaderOf(s->data)->magic = 0;
    std::free(s->data - sizeof(Header));
    s->data = data;
    s->capacity = capacity;
    s->size = bytes;
    return mem;
}

LPVOID GlobalLock(HGLOBAL mem) {
    Slot* s = Find(TheTable(), mem);
    if (!s) return nullptr;
    if (s->moveable) {
        uint32_t n = s->locks.load(std::memory_order_relaxed);
        while (n < GMEM_LOCKCOUNT && !s->locks.compare_exchange_weak(n, n + 1, std::memory_order_relaxed)) {
        }
    }
    return s->data;
}

BOOL GlobalUnlock(HGLOBAL mem) {
    Slot* s = Find(TheTable(), mem);
    if (!s) return FALSE;
    uint32_t n = s->locks.load(std::memory_order_relaxed);
    do {
        if (n == 0) return FALSE;
    } while (!s->locks.compare_exchange_weak(n, n - 1, std::memory_order_relaxed));
    return n - 1 > 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL mem) {
    Slot* s = Find(TheTable(), mem);
    return s ? s->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
    Table& t = TheTable();
    uint32_t gen = 0;
    Slot* s = Find(t, mem, &gen);
    if (!s) return mem;
    // Of two frees of one handle at once, only one advances the generation.
    if (!s->gen.compare_exchange_strong(gen, gen + 1, std::memory_order_acq_rel)) return mem;
    const uint32_t index = uint32_t(HeaderOf(s->data)->handle) >> 4;
    if (!s->moveable) {
        std::lock_guard<std::mutex> guard(t.fixedLock);
        t.fixed.erase(reinterpret_cast<uintptr_t>(s->data));
    }
    HeaderOf(s->data)->magic = 0;
    CountBlocks(-1);
    if (s->capacity != kCachedCapacity || !KeepCached(t, index)) ReleaseBlock(t, index);
    return nullptr;
}

UINT GlobalFlags(HGLOBAL mem) {
    Slot* s = Find(TheTable(), mem);
    if (!s) return GMEM_INVALID_HANDLE;
    return UINT(s->locks.load(std::memory_order_relaxed)) & GMEM_LOCKCOUNT;
}

HGLOBAL GlobalHandle(LPCVOID address) {
    // Only the header in front of a block's data is read: a block's address (or NULL) is expected.
    const uintptr_t a = reinterpret_cast<uintptr_t>(address);
    Table& t = TheTable();
    uint32_t index, gen;
    if ((a & 0xF) == kTag) { // a moveable handle stands for itself
        const bool ok = DecodeLive(t, a, index, gen) && SlotAt(t, index).moveable;
        return ok ? reinterpret_cast<HGLOBAL>(a) : nullptr;
    }
    if (!a || (a & 0xF) != 0) return nullptr;
    const Header& header = *reinterpret_cast<const Header*>(a - sizeof(Header));
    if (header.magic != kMagic) return nullptr;
    if (!DecodeLive(t, header.handle, index, gen)) return nullptr;
    const Slot& s = SlotAt(t, index);
    if (reinterpret_cast<uintptr_t>(s.data) != a) return nullptr;
    return s.moveable ? reinterpret_cast<HGLOBAL>(uintptr_t(header.handle)) : reinterpret_cast<HGLOBAL>(a);
}

namespace platform {

void GlobalFailAllocation(int n) {
    TheTable().failCountdown.store(n > 0 ? n : 0, std::memory_order_relaxed);
}

size_t GlobalBlockCount() {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    long long n = r.retired + r.late.load(std::memory_order_relaxed);
    for (const ThreadState* s = r.first; s; s = s->next)
        n += s->live.load(std::memory_order_relaxed);
    return size_t(n);
}

} // namespace platform
