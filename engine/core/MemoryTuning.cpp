/*
 * Passes two allocator requests to glibc; elsewhere both functions compile to empty bodies.
 */
#include "engine/core/MemoryTuning.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace engine {

void keepLargeBuffersOutOfTheHeap() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

void releaseFreeMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

}  // namespace engine
