// Global memory handles. Blocks are zero-filled, never move while locked, and may be freed by any
// library and any thread of the process: one table in platform_base holds them all. Handles are
// checked without a lock; a freed or foreign handle is refused. Calls on different blocks may run
// at once on any threads; GlobalReAlloc and GlobalFree of a block must not race its other calls.
#pragma once

#include "platform/base/wintypes.h"

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GMEM_LOCKCOUNT 0x00FF
#define GMEM_INVALID_HANDLE 0x8000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// A new block of bytes bytes (always zero-filled), or NULL when memory is short or bytes exceeds
// 2^31 - 1. A GMEM_FIXED block's handle is its address, as on Windows; a moveable block's handle
// is an opaque value that only GlobalLock turns into an address.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// Resizes in place when it can (new bytes zero-filled). Growing a locked or GMEM_FIXED block
// would move it, so that is refused (NULL); an unlocked moveable block moves and keeps its handle.
HGLOBAL GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags);
// The block's address, adding one lock; NULL for a NULL, freed or unknown handle.
LPVOID GlobalLock(HGLOBAL mem);
// Drops one lock; non-zero while the block stays locked.
BOOL GlobalUnlock(HGLOBAL mem);
// The size given at allocation (exactly); 0 for a bad handle.
SIZE_T GlobalSize(HGLOBAL mem);
// Frees the block (locked or not); returns NULL, or the handle when it was not valid.
HGLOBAL GlobalFree(HGLOBAL mem);
// Lock count in the low byte; GMEM_INVALID_HANDLE for a bad handle.
UINT GlobalFlags(HGLOBAL mem);
// The handle of a block from the address GlobalLock gave (a moveable handle gives itself); NULL for
// NULL or a block since freed. Reads the 16 bytes before address, which must be readable.
HGLOBAL GlobalHandle(LPCVOID address);

namespace platform {
// Test hook: the n-th allocation from now (1 = the next) fails; 0 switches the hook off.
// GlobalReAlloc counts as an allocation when it grows a block.
void GlobalFailAllocation(int n);
// Blocks currently allocated (for leak checks in tests).
size_t GlobalBlockCount();
} // namespace platform
