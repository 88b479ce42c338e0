#pragma once
// How the program's allocator treats large blocks, set once at start by the program and by the
// benchmarks that measure its memory, so both run with the same setting.

#include <malloc.h>

namespace trinkora {

// Pictures of many megabytes come and go on several threads (decodes, sheet cells and pieces):
// from 4 MB on each gets a mapping of its own, handed back to the system when it is freed,
// rather than staying in a thread's heap (a sheet of large photos otherwise keeps hundreds of
// megabytes after it is done).
inline void MapLargeBlocksApart() { mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024); }

// Hands back to the system what the heaps keep of the blocks below that size that were freed
// (opening a document of large photos leaves some 80 MB of them): called around work that
// needs much memory for a while, so its peak adds to what the program really holds.
inline void ReturnFreedMemory() { malloc_trim(0); }

}  // namespace trinkora
