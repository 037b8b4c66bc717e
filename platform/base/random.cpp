/*
 * Advances one process-wide state with a compare-and-swap loop, so concurrent callers never reuse
 * a step.
 */
#include "platform/base/random.h"

#include <atomic>
#include <cstdint>

namespace {
std::atomic<uint32_t> g_state{1};
}

void SuiteSrand(unsigned int seed) {
    g_state.store(seed, std::memory_order_relaxed);
}

int SuiteRand() {
    uint32_t x = g_state.load(std::memory_order_relaxed);
    uint32_t next;
    do {
        next = x * 214013u + 2531011u;
    } while (!g_state.compare_exchange_weak(x, next, std::memory_order_relaxed));
    // From state 1, next is 2745024 and the result 41.
    return int((next >> 16) & 0x7FFF);
}
