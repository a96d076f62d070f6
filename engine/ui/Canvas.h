#pragma once
// The root of a UI: how it is placed (over the screen, through a camera, or in the world), the
// camera it renders through and its scale factor. Before each frame is rendered the UI toolkit's
// rebuild hook runs (layout and graphics of changed elements); code that renders off-screen can
// take the hook away for a while and put it back.
#include <cstdint>
#include <functional>

#include "engine/object/Behaviour.h"
#include "engine/render/Camera.h"
#include "engine/base/Ref.h"

namespace engine {

enum class RenderMode : int32_t { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Cloneable<Canvas, Behaviour> {
 public:
  RenderMode renderMode() const { return renderMode_; }
  void renderMode(RenderMode mode) { renderMode_ = mode; }
  Camera* worldCamera() const { return worldCamera_.Get(); }
  void worldCamera(Camera* camera) { worldCamera_ = camera; }
  float scaleFactor() const { return scaleFactor_; }
  void scaleFactor(float value) { scaleFactor_ = value; }

  using WillRenderCanvases = std::function<void()>;
  // The hook run before rendering; by default the UI toolkit's rebuild.
  static WillRenderCanvases willRenderCanvases();
  static void willRenderCanvases(WillRenderCanvases hook);
  static WillRenderCanvases DefaultRebuild();
  // The frame loop calls this once per frame before rendering.
  static void SendWillRenderCanvases();
  // How many times the UI toolkit's rebuild ran.
  static int32_t rebuildCount();

 private:
  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera_;
  float scaleFactor_ = 1.0f;
};

}  // namespace engine
