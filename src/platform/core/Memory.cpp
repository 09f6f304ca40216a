#include "platform/core/Memory.h"

#include <cstdlib>  // defines __GLIBC__ on the C library that has the tuning below
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace pebble {

void ReturnBigBlocksWhenFreed() {
#ifdef __GLIBC__
  // Fixed rather than adaptive: 1 MiB keeps every small and middling allocation in the heaps.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

bool ReturnFreedPages() {
#ifdef __GLIBC__
  malloc_trim(0);
  return true;
#else
  return false;
#endif
}

}  // namespace pebble
