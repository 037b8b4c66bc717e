// ASSERT and friends: checks of internal contracts, active only in debug builds (no NDEBUG).
#pragma once

namespace platform {
// Prints the failed expression with its place and aborts.
[[noreturn]] void AssertFailed(const char* expr, const char* file, int line);
} // namespace platform

#ifndef NDEBUG
#define ASSERT(expr) ((expr) ? (void)0 : ::platform::AssertFailed(#expr, __FILE__, __LINE__))
#define VERIFY(expr) ASSERT(expr)
#else
#define ASSERT(expr) ((void)0)
#define VERIFY(expr) ((void)(expr))
#endif
#define ASSERT_VALID(p) ASSERT((p) != nullptr)
#define TRACE(...) ((void)0)
