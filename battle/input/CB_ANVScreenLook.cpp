/*
 * Redraws a preview's meshes in each LateUpdate as flat marks on the HUD's field layer. It gathers
 * the vertices the triangles use, thins them to maxMarks, projects the rest to screen pixels and
 * gives each projected point one Image. Holder and marks are made on demand and reused from frame
 * to frame; surplus marks are deactivated, not destroyed. The holder hangs under the field layer
 * rather than under the preview, so OnDisable has to hide it and OnDestroy has to destroy it.
 */
#include "battle/input/CB_ANVScreenLook.h"

#include <algorithm>

#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/CBUI_ScreenHelpers.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/RectTransform.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"

CLIENT_REGISTER_COMPONENT(CB_ANVScreenLook);

namespace {
// A mesh's place in the world, read once per mesh: walking the transform's parents for every
// point cost more than everything else the battle does in a frame.
struct Frame {
  engine::Vector3 position;
  engine::Quaternion rotation;
  engine::Vector3 scale;
  engine::Vector3 ToWorld(engine::Vector3 local) const { return position + rotation * engine::Vector3::Scale(scale, local); }
};
struct Point {
  // An index, not a pointer: frames may reallocate while further meshes are added.
  size_t frame;
  engine::Vector3 local;
  engine::Color color;
};
}  // namespace

void CB_ANVScreenLook::LateUpdate() {
  CBUI_Manager* manager = CBUI_Manager::Instance();
  engine::Transform* layer = manager ? manager->FieldHudLayer() : nullptr;
  if (!layer || !gameObject()) return;
  if (!holder_) {
    engine::GameObject* made = engine::GameObject::CreateUI("Preview " + gameObject()->name(), layer);
    if (auto* rt = dynamic_cast<engine::RectTransform*>(made->transform())) {
      // Opposite corner anchors with no extra size stretch the holder over the layer, so marks
      // anchored to its lower left corner count from the layer's corner.
      rt->anchorMin(engine::Vector2(0.0f, 0.0f));
      rt->anchorMax(engine::Vector2(1.0f, 1.0f));
      rt->sizeDelta(engine::Vector2(0.0f, 0.0f));
    }
    holder_ = engine::Ref<engine::GameObject>(made);
  }
  engine::GameObject* holder = holder_.Get();
  // Undoes the hiding done by OnDisable when the preview comes back.
  holder->SetActive(true);

  std::vector<Frame> frames;
  std::vector<Point> points;
  for (engine::MeshFilter* filter : gameObject()->GetComponentsInChildren<engine::MeshFilter>(false)) {
    const engine::Renderer* renderer = filter->gameObject()->GetComponent<engine::Renderer>();
    if (!filter->mesh || (renderer && !renderer->enabled())) continue;
    const engine::Mesh& mesh = *filter->mesh;
    const engine::Transform* t = filter->transform();
    frames.push_back({t->position(), t->rotation(), t->lossyScale()});
    // Only the points the triangles use: the buffers may hold unused tails.
    std::vector<bool> used(mesh.vertices().size(), false);
    for (int32_t s = 0; s < mesh.subMeshCount(); ++s)
      for (int32_t i : mesh.GetTriangles(s))
        if (i >= 0 && static_cast<size_t>(i) < used.size()) used[static_cast<size_t>(i)] = true;
    for (size_t i = 0; i < used.size(); ++i) {
      if (!used[i]) continue;
      // A mesh with no colours, or fewer colours than vertices, counts as white there and so takes
      // plainColor below.
      engine::Color c = i < mesh.colors().size() ? mesh.colors()[i] : engine::Color::white();
      // Dropped before thinning, so that nearly invisible points take no share of the cap.
      if (c.a < 0.05f) continue;
      if (c.r == 1.0f && c.g == 1.0f && c.b == 1.0f) c = engine::Color(plainColor.r, plainColor.g, plainColor.b, c.a * plainColor.a);
      points.push_back({frames.size() - 1, mesh.vertices()[i], c});
    }
  }
  const size_t cap = static_cast<size_t>(std::max(maxMarks, 0));
  // Rounded up so that the stride covers the whole list within the cap: 1000 points at a cap of
  // 480 give 1479 / 480 = 3, hence 334 marks from first to last point. A cap of 0 skips the loop
  // and hides every mark.
  const size_t step = points.size() > cap && cap > 0 ? (points.size() + cap - 1) / cap : 1;
  const engine::Canvas* canvas = manager->ScreenCanvas();
  const float scale = canvas && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
  size_t used = 0;
  for (size_t i = 0; i < points.size() && used < cap; i += step) {
    const std::optional<engine::Vector2> at =
        CBUI_Utility::WorldToScreenPixels(frames[points[i].frame].ToWorld(points[i].local));
    // A point without a screen position uses up no mark.
    if (!at) continue;
    if (used == marks_.size()) {
      engine::GameObject* go = engine::GameObject::CreateUI("Mark", holder->transform());
      auto* image = go->AddComponent<engine::Image>();
      image->raycastTarget(false);
      if (auto* rt = dynamic_cast<engine::RectTransform*>(go->transform())) {
        rt->anchorMin(engine::Vector2(0.0f, 0.0f));
        rt->anchorMax(engine::Vector2(0.0f, 0.0f));
        rt->sizeDelta(engine::Vector2(markSize, markSize));
      }
      marks_.emplace_back(image);
    }
    engine::Image* mark = marks_[used].Get();
    if (!mark) continue;
    mark->gameObject()->SetActive(true);
    mark->color(points[i].color);
    // Pixels become canvas units: pixel 300 at a scale factor of 2 is 150.
    if (auto* rt = dynamic_cast<engine::RectTransform*>(mark->transform())) rt->anchoredPosition(*at / scale);
    ++used;
  }
  // Marks left over from a frame that showed more points.
  for (size_t i = used; i < marks_.size(); ++i)
    if (engine::Image* mark = marks_[i].Get()) mark->gameObject()->SetActive(false);
  shown_ = static_cast<int32_t>(used);
}

void CB_ANVScreenLook::OnDisable() {
  if (engine::GameObject* holder = holder_.Get()) holder->SetActive(false);
  shown_ = 0;
}

void CB_ANVScreenLook::OnDestroy() {
  if (engine::GameObject* holder = holder_.Get()) engine::Object::Destroy(holder);
}
