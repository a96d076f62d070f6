#pragma once
// The calling thread's pool of elements handed back (Element::ReturnPool), for readers that
// make many elements at once: while it is empty, a new element is what GetPooledObject gives.
#include <cstddef>

namespace csonpool {

namespace detail {
// How many elements the calling thread's pool holds: a reader asks at every object it reads.
extern constinit thread_local size_t pooled;
}  // namespace detail

inline bool HoldsElements() { return detail::pooled != 0; }

}  // namespace csonpool
