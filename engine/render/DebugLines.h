#pragma once
// Lines drawn for one frame by tools (a rig's bones, a path), as the scene view's overlay would
// show them. They are state: the frame's lines are read back by tools and tests, and a line is
// gone once its frame has passed.
#include <cstdint>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

struct DebugLine {
  Vector3 start;
  Vector3 end;
  Color color;
};

class DebugLines {
 public:
  // The most lines one frame keeps; more are dropped, so a tool drawing in a loop cannot grow
  // the list without bound.
  static constexpr size_t kMaxLinesPerFrame = 65536;
  static void DrawLine(Vector3 start, Vector3 end, Color color);
  // The lines drawn in the current frame, in the order drawn.
  static const std::vector<DebugLine>& ThisFrame();
};

}  // namespace engine
