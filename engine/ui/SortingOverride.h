#pragma once
// Lifts an element and everything under it out of its canvas's drawing order: the lifted
// elements draw after the rest of their root canvas (and so over later siblings and panels),
// lower orders first. The engine's canvases keep one drawing order per root; this is the small
// part of a nested canvas's own sorting that pages need for a dragged element.
#include <cstdint>

#include "engine/object/Behaviour.h"

namespace engine {

class SortingOverride : public Cloneable<SortingOverride, Behaviour> {
 public:
  SortingOverride();
  SortingOverride(const SortingOverride& other);
  ~SortingOverride() override;
  int32_t sortingOrder() const { return sortingOrder_; }
  void sortingOrder(int32_t value) { sortingOrder_ = value; }
  // Overrides alive anywhere: a layout pass with none skips the reordering.
  static int32_t liveCount();

 private:
  int32_t sortingOrder_ = 0;
};

}  // namespace engine
