#include "lobby/shell/CurveScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ComponentRegistry.h"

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

void CurveScrollView::Update() {
  if (!_isInit) return;
  engine::RectTransform* view = viewport.Get();
  engine::RectTransform* centre = centerPosition.Get();
  if (!view || !centre) return;
  const float width = view->rect().width * widthScale;
  const float h = view->rect().height * heightScale;
  const float cx = centre->position().x;
  goPos_.resize(goList_.size());
  for (size_t i = 0; i < goList_.size(); ++i) {
    engine::GameObject* go = goList_[i].Get();
    if (!go) continue;
    engine::Transform* t = go->transform();
    engine::Vector3 p = t->position();
    const float a = Rise(positionCurve, std::fabs(p.x - cx), width);
    p.y = offsetY - h + a * h;
    t->position(p);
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
