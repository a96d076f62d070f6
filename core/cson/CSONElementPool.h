#pragma once
// The calling thread's pool of elements handed back (Element::ReturnPool), for readers that
// make many elements at once: while it is empty, a new element is what GetPooledObject gives.

namespace csonpool {

bool HoldsElements();

}  // namespace csonpool
