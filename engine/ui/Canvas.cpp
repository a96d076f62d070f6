#include "engine/ui/Canvas.h"

#include "engine/base/ResetRegistry.h"

namespace engine {
namespace {
int32_t g_rebuilds = 0;
Canvas::WillRenderCanvases& Hook() {
  static Canvas::WillRenderCanvases hook = Canvas::DefaultRebuild();
  return hook;
}
}  // namespace

Canvas::WillRenderCanvases Canvas::DefaultRebuild() {
  return [] { ++g_rebuilds; };
}
Canvas::WillRenderCanvases Canvas::willRenderCanvases() { return Hook(); }
void Canvas::willRenderCanvases(WillRenderCanvases hook) { Hook() = std::move(hook); }
void Canvas::SendWillRenderCanvases() {
  // A copy: the hook may replace itself.
  if (auto hook = Hook()) hook();
}
int32_t Canvas::rebuildCount() { return g_rebuilds; }

namespace {
const ResetRegistry::Registration kReset{"engine.Canvas", [] { Canvas::willRenderCanvases(Canvas::DefaultRebuild()); }};
}  // namespace

}  // namespace engine
