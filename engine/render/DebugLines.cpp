#include "engine/render/DebugLines.h"

#include "engine/base/ResetRegistry.h"
#include "engine/loop/Time.h"

namespace engine {
namespace {

struct DebugLineFrame {
  int32_t frame = -1;
  std::vector<DebugLine> lines;
};

DebugLineFrame& DebugLineState() {
  static DebugLineFrame state;
  return state;
}

// The list belongs to one frame: a read or a draw in a later frame starts it afresh.
DebugLineFrame& CurrentDebugLines() {
  DebugLineFrame& s = DebugLineState();
  if (s.frame != Time::frameCount()) {
    s.frame = Time::frameCount();
    s.lines.clear();
  }
  return s;
}

const ResetRegistry::Registration kReset_DebugLines{"engine.DebugLines", [] { DebugLineState() = DebugLineFrame{}; }};

}  // namespace

void DebugLines::DrawLine(Vector3 start, Vector3 end, Color color) {
  DebugLineFrame& s = CurrentDebugLines();
  if (s.lines.size() < kMaxLinesPerFrame) s.lines.push_back({start, end, color});
}

const std::vector<DebugLine>& DebugLines::ThisFrame() { return CurrentDebugLines().lines; }

}  // namespace engine
