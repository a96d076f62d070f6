#include "engine/ui/CanvasLayout.h"
#include "engine/ui/SortingOverride.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <typeinfo>
#include <unordered_map>

#include "engine/app/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/object/HierarchyChanges.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/CameraSpaceCanvas.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"

namespace engine {
namespace {

// What a component is to the layout, found once per concrete type. The layout looks at every
// component of every element of every canvas each frame, and a dynamic cast that fails walks the
// class tree comparing type names: the answers are kept by the component's own type instead, keyed
// by the type's record itself (hashing its name would cost as much again; a type with two records
// is only asked about twice).
struct Kinds {
  Graphic* graphic = nullptr;
  CanvasGroup* group = nullptr;
  Mask* mask = nullptr;
};
// The kept answers sit in a small table of the thread, one slot per hash of the type's record,
// in front of the full map: a canvas tree holds a few dozen types, and the table answers almost
// every look-up with one compare instead of a hash map's search.
template <class V>
class TypeAnswers {
 public:
  template <class Ask>
  V Get(const std::type_info* type, Ask ask) {
    Slot& slot = slots_[(reinterpret_cast<uintptr_t>(type) >> 4) % kSlots];
    if (slot.type == type) return slot.value;
    auto [it, added] = all_.try_emplace(type, V{});
    if (added) it->second = ask();
    slot = {type, it->second};
    return it->second;
  }

 private:
  static constexpr size_t kSlots = 256;
  struct Slot {
    const std::type_info* type = nullptr;
    V value{};
  };
  Slot slots_[kSlots];
  std::unordered_map<const std::type_info*, V> all_;
};

Kinds KindOf(Component* c) {
  enum class Kind : uint8_t { Other, Graphic, Group, Mask, GraphicMask };
  static thread_local TypeAnswers<Kind> known;
  const Kind kind = known.Get(&typeid(*c), [c] {
    const bool graphic = dynamic_cast<Graphic*>(c) != nullptr, mask = dynamic_cast<Mask*>(c) != nullptr;
    return graphic && mask ? Kind::GraphicMask
           : graphic       ? Kind::Graphic
           : mask          ? Kind::Mask
           : dynamic_cast<CanvasGroup*>(c) ? Kind::Group
                                           : Kind::Other;
  });
  Kinds k;
  switch (kind) {
    case Kind::Graphic: k.graphic = static_cast<Graphic*>(c); break;
    case Kind::Group: k.group = static_cast<CanvasGroup*>(c); break;
    case Kind::Mask: k.mask = static_cast<Mask*>(c); break;
    case Kind::GraphicMask:
      k.graphic = dynamic_cast<Graphic*>(c);
      k.mask = dynamic_cast<Mask*>(c);
      break;
    case Kind::Other: break;
  }
  return k;
}

// The transform as a rect transform, by the same kept answers.
RectTransform* AsRect(Transform* t) {
  if (!t) return nullptr;
  static thread_local TypeAnswers<bool> known;
  return known.Get(&typeid(*t), [t] { return dynamic_cast<RectTransform*>(t) != nullptr; }) ? static_cast<RectTransform*>(t)
                                                                                            : nullptr;
}

// The object's canvas, the one GetComponent<Canvas> finds, by the same kept answers: the walk up
// from an element to its root canvas asks it of every parent, many times a frame, and the parents
// of a battle's HUD hold classes whose answers the engine's general type test keeps in one shared
// slot, so that each question put to it there cast again.
Canvas* CanvasOn(const GameObject* go) {
  static thread_local TypeAnswers<bool> known;
  for (const auto& owned : go->components()) {
    Component* c = owned.get();
    if (known.Get(&typeid(*c), [c] { return dynamic_cast<Canvas*>(c) != nullptr; })) return static_cast<Canvas*>(c);
  }
  return nullptr;
}

Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

// A placed frame: where the element's pivot is, how big its local units are and how far its
// local axes are turned in the canvas's plane.
struct Frame {
  Vector2 origin;       // canvas position of the local origin (the pivot)
  Vector2 scale{1, 1};  // canvas units per local unit
  Rect local;           // the element's rect in its local units
  float turn = 0.0f;    // degrees counter-clockwise, the element's own turn and its parents'
};

// The element's own turn about the axis out of the canvas, in degrees.
float OwnTurn(const Transform& t) {
  // Most elements are not turned at all; their angles need no arc tangents to say so.
  const Quaternion q = t.localRotation();
  if (q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 1.0f) return 0.0f;
  const float z = t.localEulerAngles().z;
  return std::abs(std::remainder(z, 360.0f)) < 1e-4f ? 0.0f : z;
}

// A vector of the parent's scaled local units, turned as the parent's axes are.
Vector2 Turned(Vector2 v, float degrees) {
  if (degrees == 0.0f) return v;
  const float r = degrees * 3.14159265358979f / 180.0f, c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Frame Place(const Frame& parent, const RectTransform& rt) {
  const Rect& p = parent.local;
  Vector2 aMin{p.x + p.width * rt.anchorMin().x, p.y + p.height * rt.anchorMin().y};
  Vector2 aMax{p.x + p.width * rt.anchorMax().x, p.y + p.height * rt.anchorMax().y};
  Vector2 span = aMax - aMin;
  Vector2 size = span + rt.sizeDelta();
  Vector2 pivot = rt.pivot();
  Vector2 local{aMin.x + span.x * pivot.x + rt.anchoredPosition().x, aMin.y + span.y * pivot.y + rt.anchoredPosition().y};
  Frame f;
  // A turned parent carries its children round with it: their pivots turn about its own. Their
  // rectangles stay upright here (hits and clips are boxes); the painter turns what it draws.
  const Vector2 offset = Turned({local.x * parent.scale.x, local.y * parent.scale.y}, parent.turn);
  f.origin = {parent.origin.x + offset.x, parent.origin.y + offset.y};
  f.turn = parent.turn + OwnTurn(rt);
  Vector3 s = rt.localScale();
  f.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
  f.local = Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
  return f;
}

Rect CanvasRect(const Frame& f) {
  float x0 = f.origin.x + f.local.x * f.scale.x, x1 = f.origin.x + f.local.xMax() * f.scale.x;
  float y0 = f.origin.y + f.local.y * f.scale.y, y1 = f.origin.y + f.local.yMax() * f.scale.y;
  return Rect(std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0));
}

Frame RootFrame(Canvas& canvas) {
  Frame f;
  auto* rt = AsRect(canvas.transform());
  float s = canvas.scaleFactor() > 0.0f ? canvas.scaleFactor() : 1.0f;
  if (canvas.renderMode() != RenderMode::WorldSpace) {
    Vector2 size{static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
    if (rt) {
      rt->anchorMin({0.0f, 0.0f});
      rt->anchorMax({0.0f, 0.0f});
      rt->sizeDelta(size);
    }
    Vector2 pivot = rt ? rt->pivot() : Vector2{0.5f, 0.5f};
    f.local = Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
    f.origin = {pivot.x * size.x, pivot.y * size.y};
    return f;
  }
  Vector2 size = rt ? rt->sizeDelta() : Vector2{};
  Vector2 pivot = rt ? rt->pivot() : Vector2{0.5f, 0.5f};
  Vector3 pos = canvas.transform()->localPosition();
  f.local = Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
  f.origin = {pos.x, pos.y};
  return f;
}

struct Walker {
  std::vector<UIElement>& out;
  void Visit(GameObject* go, const Frame& frame, const UIElement& inherited, bool isRoot) {
    UIElement e = inherited;
    e.gameObject = go;
    e.rectTransform = AsRect(go->transform());
    e.rect = CanvasRect(frame);
    e.scale = frame.scale;
    e.graphic = nullptr;
    e.drawGraphic = true;
    Mask* mask = nullptr;
    for (auto& c : go->components()) {
      const Kinds kinds = KindOf(c.get());
      if (kinds.mask && !mask) mask = kinds.mask;
      if (Graphic* g = kinds.graphic) {
        if (!e.graphic) e.graphic = g;
      } else if (CanvasGroup* group = kinds.group) {
        if (!group->enabled()) continue;
        if (group->ignoreParentGroups()) {
          e.alpha = group->alpha();
          e.interactable = group->interactable();
          e.blocksRaycasts = group->blocksRaycasts();
        } else {
          e.alpha *= group->alpha();
          e.interactable = e.interactable && group->interactable();
          e.blocksRaycasts = e.blocksRaycasts && group->blocksRaycasts();
        }
      }
    }
    UIElement forChildren = e;
    if (mask && mask->enabled()) {
      forChildren.clip = Intersect(e.clip, e.rect);
      e.drawGraphic = mask->showMaskGraphic();
    }
    (void)isRoot;
    out.push_back(e);
    Transform* t = go->transform();
    forChildren.depth = e.depth + 1;
    for (int i = 0; i < t->childCount(); ++i) {
      GameObject* child = t->GetChild(i)->gameObject();
      if (!child->activeSelf()) continue;
      RectTransform* crt = AsRect(child->transform());
      Frame cf;
      if (crt) {
        cf = Place(frame, *crt);
      } else {
        cf = frame;
        cf.local = Rect(0, 0, 0, 0);
      }
      Visit(child, cf, forChildren, false);
    }
  }
};

}  // namespace

void CanvasLayout::PrepareRoot(Canvas& canvas) {
  GameObject* go = canvas.gameObject();
  if (!go || !go->activeInHierarchy()) return;
  if (auto* scaler = go->GetComponent<CanvasScaler>()) scaler->Handle();
  (void)RootFrame(canvas);
}

namespace {

// Elements under an enabled sorting override, or under a nested canvas that overrides its sorting
// with an order above its root canvas's, move after the others, lower orders first; each group
// keeps its own drawing order. The nearest such object above an element decides.
void LiftOverriddenElements(GameObject* canvasObject, std::vector<UIElement>& out) {
  if (out.empty()) return;
  const Canvas* rootCanvas = canvasObject ? canvasObject->GetComponent<Canvas>() : nullptr;
  const int32_t rootOrder = rootCanvas ? rootCanvas->sortingOrder() : 0;
  auto raisingCanvas = [&](GameObject* go) -> const Canvas* {
    if (go == canvasObject) return nullptr;
    const Canvas* c = CanvasOn(go);
    return c && c->isActiveAndEnabled() && c->overrideSorting() && c->sortingOrder() > rootOrder ? c : nullptr;
  };
  bool anyCanvas = false;
  if (SortingOverride::liveCount() == 0) {
    for (const UIElement& e : out)
      if (e.gameObject && raisingCanvas(e.gameObject)) {
        anyCanvas = true;
        break;
      }
    if (!anyCanvas) return;
  }
  std::vector<std::pair<int32_t, size_t>> lifted;
  for (size_t i = 0; i < out.size(); ++i) {
    std::optional<int32_t> found;
    for (Transform* t = out[i].gameObject ? out[i].gameObject->transform() : nullptr; t; t = t->parent()) {
      if (auto* o = t->gameObject()->GetComponent<SortingOverride>(); o && o->isActiveAndEnabled()) {
        found = o->sortingOrder();
        break;
      }
      if (const Canvas* c = raisingCanvas(t->gameObject())) {
        found = c->sortingOrder();
        break;
      }
      if (t->gameObject() == canvasObject) break;
    }
    if (found) lifted.emplace_back(*found, i);
  }
  if (lifted.empty()) return;
  std::stable_sort(lifted.begin(), lifted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<UIElement> reordered;
  reordered.reserve(out.size());
  std::vector<bool> moved(out.size(), false);
  for (const auto& l : lifted) moved[l.second] = true;
  for (size_t i = 0; i < out.size(); ++i)
    if (!moved[i]) reordered.push_back(out[i]);
  for (const auto& l : lifted) reordered.push_back(out[l.second]);
  out.swap(reordered);
}

}  // namespace

void CanvasLayout::Build(Canvas& canvas, std::vector<UIElement>& out) {
  out.clear();
  GameObject* go = canvas.gameObject();
  if (!go || !go->activeInHierarchy()) return;
  if (auto* scaler = go->GetComponent<CanvasScaler>()) scaler->Handle();
  Frame root = RootFrame(canvas);
  UIElement top;
  top.clip = Rect(-1e30f, -1e30f, 2e30f, 2e30f);
  // Canvas groups above the canvas still count.
  for (Transform* t = go->transform()->parent(); t; t = t->parent()) {
    if (auto* group = t->gameObject()->GetComponent<CanvasGroup>(); group && group->enabled()) {
      top.alpha *= group->alpha();
      top.interactable = top.interactable && group->interactable();
      top.blocksRaycasts = top.blocksRaycasts && group->blocksRaycasts();
    }
  }
  Walker{out}.Visit(go, root, top, true);
  LiftOverriddenElements(go, out);
}

namespace {
// The rect transforms from an element up to its root canvas, and that canvas (null outside a
// canvas). Which canvas is the root and which transforms are rects change only with the objects
// (parents, components), so the chain is kept until they change: the frame of one element is
// asked for many times a frame, and each step up would ask its object for a canvas.
struct CanvasChain {
  Canvas* root = nullptr;
  std::vector<const RectTransform*> rects;  // the element first
};
const CanvasChain& ChainOf(const RectTransform* rt) {
  thread_local uint64_t keptAt = ~uint64_t{0};
  thread_local std::unordered_map<const RectTransform*, CanvasChain> kept;
  if (keptAt != HierarchyChangeCount()) {
    kept.clear();
    keptAt = HierarchyChangeCount();
  }
  auto [it, added] = kept.try_emplace(rt);
  if (added) {
    CanvasChain& chain = it->second;
    for (const Transform* t = rt; t; t = t->parent()) {
      if (auto* c = CanvasOn(t->gameObject()); c && c->isRootCanvas()) {
        chain.root = c;
        break;
      }
      if (auto* r = AsRect(const_cast<Transform*>(t))) chain.rects.push_back(r);
    }
  }
  return it->second;
}

// The element's frame in canvas units of its root canvas, and that canvas; none outside a canvas.
std::optional<Frame> FrameOf(const RectTransform* rt, Canvas*& root) {
  root = nullptr;
  if (!rt || !rt->gameObject()) return std::nullopt;
  const CanvasChain& chain = ChainOf(rt);
  if (!chain.root) return std::nullopt;
  root = chain.root;
  Frame f = RootFrame(*root);
  for (auto it = chain.rects.rbegin(); it != chain.rects.rend(); ++it) f = Place(f, **it);
  return f;
}
}  // namespace

Rect CanvasLayout::CanvasRectOf(const RectTransform* rt) {
  if (!rt || !rt->gameObject()) return {};
  Canvas* root = nullptr;
  const std::optional<Frame> f = FrameOf(rt, root);
  if (!f) return Rect(rt->rect());
  return CanvasRect(*f);
}

Vector3 CanvasLayout::ScreenPointToEffectWorld(const RectTransform* rt, Vector2 pixel) {
  Canvas* root = nullptr;
  const std::optional<Frame> f = FrameOf(rt, root);
  if (!f) return {pixel.x, pixel.y, 0.0f};
  Vector2 units;
  std::optional<CameraSpaceMap> map;
  if (IsCameraSpaceCanvas(*root)) map = CameraSpaceMapOf(*root, ScreenViewportOf(*root->worldCamera()));
  if (map) {
    units = map->ToUnits(pixel);
  } else {
    const float s = root->scaleFactor() > 0.0f ? root->scaleFactor() : 1.0f;
    units = {pixel.x / s, pixel.y / s};
  }
  const float sx = f->scale.x != 0.0f ? f->scale.x : 1.0f, sy = f->scale.y != 0.0f ? f->scale.y : 1.0f;
  const Vector2 offset = Turned({units.x - f->origin.x, units.y - f->origin.y}, -f->turn);
  const Vector3 local{offset.x / sx, offset.y / sy, 0.0f};
  return rt->TransformPoint(local);
}

Rect CanvasLayout::ScreenRectOf(const RectTransform* rt) {
  // The frame's walk up to the root canvas finds the canvas whose scale and camera place it.
  Canvas* c = nullptr;
  Rect r;
  if (rt && rt->gameObject()) {
    const std::optional<Frame> f = FrameOf(rt, c);
    r = f ? CanvasRect(*f) : Rect(rt->rect());
  }
  // A canvas in its camera's space is on the screen where its camera shows it.
  if (c && IsCameraSpaceCanvas(*c))
    if (const std::optional<CameraSpaceMap> map = CameraSpaceMapOf(*c, ScreenViewportOf(*c->worldCamera()))) {
      const Vector2 at = map->ToPixels({r.x, r.y});
      return Rect(at.x, at.y, r.width * map->pixelsPerUnit, r.height * map->pixelsPerUnit);
    }
  float s = c && c->scaleFactor() > 0.0f ? c->scaleFactor() : 1.0f;
  return Rect(r.x * s, r.y * s, r.width * s, r.height * s);
}

}  // namespace engine
