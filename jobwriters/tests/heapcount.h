// Counts the process's heap in use and its peak, for the benchmarks' peak-heap figures: malloc,
// calloc, realloc and free are replaced here, so a program includes this from one file only.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>

// The sanitizers bring allocators of their own; there the heap is not counted (peak 0).
#ifndef __SANITIZE_ADDRESS__
extern "C" {
void* __libc_malloc(size_t);
void* __libc_realloc(void*, size_t);
void* __libc_calloc(size_t, size_t);
void __libc_free(void*);
}

#endif

namespace {

std::atomic<int64_t> g_heap{0}, g_peak{0};

[[maybe_unused]] void Count(int64_t delta) {
    const int64_t now = g_heap.fetch_add(delta) + delta;
    int64_t peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}

} // namespace

#ifndef __SANITIZE_ADDRESS__
extern "C" {
void* malloc(size_t n) {
    void* p = __libc_malloc(n);
    if (p) Count(int64_t(malloc_usable_size(p)));
    return p;
}
void* calloc(size_t a, size_t b) {
    void* p = __libc_calloc(a, b);
    if (p) Count(int64_t(malloc_usable_size(p)));
    return p;
}
void* realloc(void* old, size_t n) {
    const int64_t before = old ? int64_t(malloc_usable_size(old)) : 0;
    void* p = __libc_realloc(old, n);
    if (p)
        Count(int64_t(malloc_usable_size(p)) - before);
    else if (n == 0)
        Count(-before);
    return p;
}
void free(void* p) {
    if (p) Count(-int64_t(malloc_usable_size(p)));
    __libc_free(p);
}
}
#endif
