#include "engine/ui/Canvas.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/ResetRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/HierarchyChanges.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/assets/ComponentRegistry.h"

namespace engine {
namespace {
int32_t g_rebuilds = 0;
uint64_t g_serial = 0;
Canvas::WillRenderCanvases& Hook() {
  static Canvas::WillRenderCanvases hook = Canvas::DefaultRebuild();
  return hook;
}
// Never destroyed: canvases still leave it while the world is torn down at exit.
std::vector<Canvas*>& All() {
  static auto* all = new std::vector<Canvas*>();
  return *all;
}
}  // namespace

Canvas::Canvas() : serial_(++g_serial) { All().push_back(this); }
Canvas::Canvas(const Canvas& other)
    : Cloneable(other),
      renderMode_(other.renderMode_),
      worldCamera_(other.worldCamera_),
      scaleFactor_(other.scaleFactor_),
      sortingOrder_(other.sortingOrder_),
      overrideSorting_(other.overrideSorting_),
      serial_(++g_serial) {
  All().push_back(this);
}
Canvas::~Canvas() { std::erase(All(), this); }

namespace {

// The topmost canvas above a canvas on an object (none when it is a root), by a walk of its
// parents that is kept until the objects change (parents, components): layout and drawing ask
// for it for every element on every frame.
const Canvas* TopCanvasAbove(const Canvas& canvas, GameObject& go) {
  thread_local uint64_t keptAt = ~uint64_t{0};
  thread_local std::unordered_map<const Canvas*, const Canvas*> kept;
  if (keptAt != HierarchyChangeCount()) {
    kept.clear();
    keptAt = HierarchyChangeCount();
  }
  auto [it, added] = kept.try_emplace(&canvas, nullptr);
  if (added)
    for (Transform* t = go.transform()->parent(); t; t = t->parent())
      if (const Canvas* above = t->gameObject()->GetComponent<Canvas>()) it->second = above;
  return it->second;
}

}  // namespace

bool Canvas::isRootCanvas() const {
  GameObject* go = gameObject();
  return go && !TopCanvasAbove(*this, *go);
}

float Canvas::scaleFactor() const {
  GameObject* go = gameObject();
  const Canvas* root = go ? TopCanvasAbove(*this, *go) : nullptr;
  return root ? root->scaleFactor_ : scaleFactor_;
}

void Canvas::Relayout() {
  layoutStale_ = false;
  CanvasLayout::Build(*this, elements_);
}

const std::vector<UIElement>& Canvas::elements() const {
  // The layout is a cache of the tree: refreshing it on read changes nothing a caller can see.
  if (layoutStale_) const_cast<Canvas*>(this)->Relayout();
  return elements_;
}

std::vector<Canvas*> Canvas::RootCanvases() {
  std::vector<Canvas*> out;
  for (Canvas* c : All())
    if (c->gameObject() && c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder_ != b->sortingOrder_) return a->sortingOrder_ < b->sortingOrder_;
    return a->serial_ < b->serial_;
  });
  return out;
}

void Canvas::ForceUpdateCanvases() {
  // Rectangles sized by layout groups and fitters settle before the canvases read them.
  LayoutRebuilder::RebuildPending();
  for (Canvas* c : RootCanvases()) c->Relayout();
}

Canvas::WillRenderCanvases Canvas::DefaultRebuild() {
  return [] {
    ++g_rebuilds;
    LayoutRebuilder::RebuildPending();
    for (Canvas* c : RootCanvases()) {
      CanvasLayout::PrepareRoot(*c);
      c->layoutStale_ = true;
    }
  };
}
Canvas::WillRenderCanvases Canvas::willRenderCanvases() { return Hook(); }
void Canvas::willRenderCanvases(WillRenderCanvases hook) { Hook() = std::move(hook); }
void Canvas::SendWillRenderCanvases() {
  // A copy: the hook may replace itself.
  if (auto hook = Hook()) hook();
}
int32_t Canvas::rebuildCount() { return g_rebuilds; }

namespace {
const ResetRegistry::Registration kReset_Canvas{"engine.Canvas", [] { Canvas::willRenderCanvases(Canvas::DefaultRebuild()); }};
}  // namespace

}  // namespace engine

// Templates and scenes carry canvass by this name.
CLIENT_REGISTER_COMPONENT_AS(engine::Canvas, "Canvas");
