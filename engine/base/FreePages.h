#pragma once
// Gives the pages the allocator holds free back to the system. What a scene or an asset leaves
// behind when it goes is freed as holes among the blocks that stay, which the allocator keeps for
// later use; the pages wholly inside them are handed back, so that what the next scene does not
// reuse is not held for the rest of the session. Elsewhere than on glibc this does nothing.
#include <cstdlib>  // names the C library (__GLIBC__)
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

inline void ReturnFreePages() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace engine
