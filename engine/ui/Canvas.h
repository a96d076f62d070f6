#pragma once
// The root of a UI: how it is placed (over the screen, through a camera, or in the world), the
// camera it renders through, its scale factor and its sorting order among canvases. Before each
// frame is rendered the UI toolkit's rebuild hook runs (by default the layout pass of every root
// canvas); code that renders off-screen can take the hook away for a while and put it back.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasLayout.h"

namespace engine {

enum class RenderMode : int32_t { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Cloneable<Canvas, Behaviour> {
 public:
  Canvas();
  Canvas(const Canvas& other);
  ~Canvas() override;

  RenderMode renderMode() const { return renderMode_; }
  void renderMode(RenderMode mode) { renderMode_ = mode; }
  Camera* worldCamera() const { return worldCamera_.Get(); }
  void worldCamera(Camera* camera) { worldCamera_ = camera; }
  // A canvas inside another one takes its root's scale, as its elements are laid out in the root's
  // units.
  float scaleFactor() const;
  void scaleFactor(float value) { scaleFactor_ = value; }
  // Canvases of a higher order are drawn over and hit before those of a lower one.
  int32_t sortingOrder() const { return sortingOrder_; }
  void sortingOrder(int32_t value) { sortingOrder_ = value; }
  // A canvas inside another one draws in its root's order unless it overrides the sorting: then
  // its elements draw after those of its root canvas whose order is lower than its own, so a
  // panel can be raised over a later sibling (a shared page laid over it) by its order alone.
  bool overrideSorting() const { return overrideSorting_; }
  void overrideSorting(bool value) { overrideSorting_ = value; }
  // True when no canvas is above this one in the hierarchy.
  bool isRootCanvas() const;

  // The elements of the last layout pass, in drawing order. The frame's rebuild only marks the
  // root canvases' layouts out of date (after sizing the roots and running their scalers): most
  // frames read no element, so the walk over the tree waits for the first reader.
  const std::vector<UIElement>& elements() const;
  void Relayout();

  // Every active root canvas, in drawing order (lower sorting order first, then creation order).
  static std::vector<Canvas*> RootCanvases();
  // Runs the layout pass of every root canvas now.
  static void ForceUpdateCanvases();

  using WillRenderCanvases = std::function<void()>;
  // The hook run before rendering; by default the UI toolkit's rebuild.
  static WillRenderCanvases willRenderCanvases();
  static void willRenderCanvases(WillRenderCanvases hook);
  static WillRenderCanvases DefaultRebuild();
  // The frame loop calls this once per frame before rendering.
  static void SendWillRenderCanvases();
  // How many times the UI toolkit's rebuild ran.
  static int32_t rebuildCount();

  // What a template sets of a canvas.
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Canvas, renderMode_).Key("renderMode"),
                      CLIENT_FIELD(Canvas, worldCamera_).Key("worldCamera"),
                      CLIENT_FIELD(Canvas, sortingOrder_).Key("sortingOrder"),
                      CLIENT_FIELD(Canvas, overrideSorting_).Key("overrideSorting")};
  }

 private:
  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera_;
  float scaleFactor_ = 1.0f;
  int32_t sortingOrder_ = 0;
  bool overrideSorting_ = false;
  uint64_t serial_ = 0;
  std::vector<UIElement> elements_;
  bool layoutStale_ = false;
};

}  // namespace engine

CLIENT_ENUM(engine::RenderMode, ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace);
