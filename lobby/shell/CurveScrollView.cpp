#include "lobby/shell/CurveScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasLayout.h"

CLIENT_REGISTER_COMPONENT(CurveScrollView);

float CurveScrollView::Rise(const engine::AnimationCurve& curve, float d, float width) {
  // A viewport without width puts every entry off the centre.
  const float t = width > 0.0f ? d / width : 1.0f;
  const float u = t < 0.0f ? 1.0f : 1.0f - std::min(t, 1.0f);
  return curve.Evaluate(u * u * 0.5f);
}

void CurveScrollView::Start() {
  if (_isInit) return;
  _isInit = true;
  goList_.clear();
  goPos_.clear();
  engine::Transform* self = transform();
  for (int i = 0; i < self->childCount(); ++i) {
    engine::Transform* child = self->GetChild(i);
    goList_.push_back(engine::Ref<engine::GameObject>(child->gameObject()));
    const engine::Vector3 p = child->position();
    goPos_.push_back({p.x, p.y});
  }
}

namespace {

// Where an object's pivot shows and how large one of its parent's units shows. On a canvas that
// is its laid-out place in canvas units: a UI object's world position leaves out where its anchors
// put it, so two objects anchored apart would seem to stand together. Off a canvas it is the
// world position.
struct CurvePlaced {
  engine::Vector2 at;
  float parentScaleY = 1.0f;
  bool onCanvas = false;
};

CurvePlaced CurvePlace(engine::Transform* t) {
  auto* rt = dynamic_cast<engine::RectTransform*>(t);
  if (rt && rt->gameObject()->GetComponentInParent<engine::Canvas>()) {
    const engine::Rect r = engine::CanvasLayout::CanvasRectOf(rt);
    const engine::Rect own = rt->rect();
    float scale = own.height != 0.0f ? r.height / own.height : 1.0f;
    if (const float mine = rt->localScale().y; mine != 0.0f) scale /= mine;
    if (scale == 0.0f) scale = 1.0f;
    return {{r.x + rt->pivot().x * r.width, r.y + rt->pivot().y * r.height}, scale, true};
  }
  const engine::Vector3 p = t->position();
  return {{p.x, p.y}, 1.0f, false};
}

}  // namespace

void CurveScrollView::Update() {
  if (!_isInit) return;
  engine::RectTransform* view = viewport.Get();
  engine::RectTransform* centre = centerPosition.Get();
  if (!view || !centre) return;
  const CurvePlaced mark = CurvePlace(centre);
  // The viewport's size as it shows, in the same units as the places measured.
  const engine::Rect viewRect = mark.onCanvas ? engine::CanvasLayout::CanvasRectOf(view) : view->rect();
  const float width = viewRect.width * widthScale;
  const float h = viewRect.height * heightScale;
  goPos_.resize(goList_.size());
  for (size_t i = 0; i < goList_.size(); ++i) {
    engine::GameObject* go = goList_[i].Get();
    if (!go) continue;
    engine::Transform* t = go->transform();
    const CurvePlaced at = CurvePlace(t);
    const float a = Rise(positionCurve, std::fabs(at.at.x - mark.at.x), width);
    if (at.onCanvas) {
      // Heights count from the canvas's own origin, its bottom edge, as world heights count from
      // the world's: the entry's pivot stands offsetY − h + a × h canvas units above it.
      const float want = offsetY - h + a * h;
      engine::Vector3 local = t->localPosition();
      local.y += (want - at.at.y) / at.parentScaleY;
      t->localPosition(local);
    } else {
      engine::Vector3 p = t->position();
      p.y = offsetY - h + a * h;
      t->position(p);
    }
    if (auto* rt = dynamic_cast<engine::RectTransform*>(t)) goPos_[i] = rt->anchoredPosition();
    else goPos_[i] = {t->localPosition().x, t->localPosition().y};
  }
  if (engine::UILineRenderer* line = ribbonRenderer.Get()) line->Points(goPos_);
  if (engine::RectTransform* r = ribbon.Get())
    r->anchoredPosition({content ? content->anchoredPosition().x : 0.0f, ribbonOffset});
  if (!goPos_.empty()) {
    if (engine::RectTransform* head = ribbonHead.Get()) head->anchoredPosition(goPos_.front());
    if (engine::RectTransform* tail = ribbonTail.Get()) tail->anchoredPosition(goPos_.back());
  }
}
