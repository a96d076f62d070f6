#pragma once
// Runs the layout pass over a rectangle and everything below it, at once or (for rectangles
// marked dirty) when the canvases are next brought up to date.
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class RectTransform;

class LayoutRebuilder {
 public:
  static void ForceRebuildLayoutImmediate(RectTransform* root);
  // Queues the rectangle, or the outermost layout group or controller above it, for the next
  // rebuild.
  static void MarkLayoutForRebuild(RectTransform* rect);
  // Rebuilds what was queued; the canvases do this before laying themselves out.
  static void RebuildPending();
  static bool IsPending(const RectTransform* rect);
  static void Reset();
};

}  // namespace engine
