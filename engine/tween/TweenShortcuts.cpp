#include "engine/tween/TweenShortcuts.h"

#include <cmath>
#include <vector>

#include "engine/base/Random.h"
#include "engine/object/RectTransform.h"
#include "engine/object/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {

template <class T>
std::shared_ptr<Tween> Make(const Object* target, std::function<T()> get, std::function<void(const T&)> set, T to,
                            float duration) {
  auto t = TweenManager::To<T>(std::move(get), std::move(set), to, duration);
  t->SetTarget(target);
  return t;
}

// Shakes a vector around its start value; the tween ends on the start value.
class ShakeTween final : public Tween {
 public:
  ShakeTween(std::function<Vector3()> get, std::function<void(const Vector3&)> set, float duration, Vector3 strength,
             int32_t vibrato, bool fadeOut)
      : Tween(duration), get_(std::move(get)), set_(std::move(set)), strength_(strength), fadeOut_(fadeOut) {
    int32_t n = static_cast<int32_t>(std::ceil(static_cast<float>(vibrato < 1 ? 1 : vibrato) * duration));
    segments_ = n < 1 ? 1 : (n > 10000 ? 10000 : n);
    SetEase(Ease::Linear);
  }

 protected:
  void Startup() override {
    origin_ = get_ ? get_() : Vector3{};
    offsets_.clear();
    for (int32_t i = 0; i < segments_; ++i)
      offsets_.push_back(Vector3(Random::Range(-1.0f, 1.0f) * strength_.x, Random::Range(-1.0f, 1.0f) * strength_.y,
                                 Random::Range(-1.0f, 1.0f) * strength_.z));
  }
  void Apply(float p, int32_t) override {
    if (!set_) return;
    if (p >= 1.0f || offsets_.empty()) {
      set_(origin_);
      return;
    }
    auto index = static_cast<size_t>(p * static_cast<float>(segments_));
    if (index >= offsets_.size()) index = offsets_.size() - 1;
    float k = fadeOut_ ? 1.0f - p : 1.0f;
    set_(origin_ + offsets_[index] * k);
  }
  void ApplyEnd() override {
    if (set_) set_(origin_);
  }

 private:
  std::function<Vector3()> get_;
  std::function<void(const Vector3&)> set_;
  Vector3 strength_;
  bool fadeOut_;
  int32_t segments_ = 1;
  Vector3 origin_;
  std::vector<Vector3> offsets_;
};

}  // namespace

std::shared_ptr<Tween> DOMove(Transform* t, Vector3 to, float d) {
  return Make<Vector3>(t, [t] { return t->position(); }, [t](const Vector3& v) { t->position(v); }, to, d);
}
std::shared_ptr<Tween> DOLocalMove(Transform* t, Vector3 to, float d) {
  return Make<Vector3>(t, [t] { return t->localPosition(); }, [t](const Vector3& v) { t->localPosition(v); }, to, d);
}
std::shared_ptr<Tween> DOScale(Transform* t, Vector3 to, float d) {
  return Make<Vector3>(t, [t] { return t->localScale(); }, [t](const Vector3& v) { t->localScale(v); }, to, d);
}
std::shared_ptr<Tween> DOScale(Transform* t, float to, float d) { return DOScale(t, Vector3(to, to, to), d); }
std::shared_ptr<Tween> DOLocalRotate(Transform* t, Vector3 to, float d) {
  // Angles are tweened as given, so 0 → 360 turns once.
  auto angles = std::make_shared<Vector3>();
  return Make<Vector3>(
      t, [t, angles] { return *angles = t->localEulerAngles(); },
      [t, angles](const Vector3& v) {
        *angles = v;
        t->localEulerAngles(v);
      },
      to, d);
}
std::shared_ptr<Tween> DOAnchorPos(RectTransform* t, Vector2 to, float d) {
  return Make<Vector2>(t, [t] { return t->anchoredPosition(); }, [t](const Vector2& v) { t->anchoredPosition(v); }, to, d);
}
std::shared_ptr<Tween> DOSizeDelta(RectTransform* t, Vector2 to, float d) {
  return Make<Vector2>(t, [t] { return t->sizeDelta(); }, [t](const Vector2& v) { t->sizeDelta(v); }, to, d);
}
std::shared_ptr<Tween> DOColor(Graphic* g, Color to, float d) {
  return Make<Color>(g, [g] { return g->color(); }, [g](const Color& c) { g->color(c); }, to, d);
}
std::shared_ptr<Tween> DOFade(Graphic* g, float to, float d) {
  return Make<float>(
      g, [g] { return g->color().a; },
      [g](const float& a) {
        Color c = g->color();
        c.a = a;
        g->color(c);
      },
      to, d);
}
std::shared_ptr<Tween> DOFade(CanvasGroup* g, float to, float d) {
  return Make<float>(g, [g] { return g->alpha(); }, [g](const float& a) { g->alpha(a); }, to, d);
}
std::shared_ptr<Tween> DOShakePosition(Transform* t, float d, Vector3 strength, int32_t vibrato, bool fadeOut) {
  auto s = std::make_shared<ShakeTween>([t] { return t->localPosition(); }, [t](const Vector3& v) { t->localPosition(v); },
                                        d, strength, vibrato, fadeOut);
  s->SetTarget(t);
  TweenManager::Add(s);
  return s;
}
std::shared_ptr<Tween> DOShakeScale(Transform* t, float d, Vector3 strength, int32_t vibrato, bool fadeOut) {
  auto s = std::make_shared<ShakeTween>([t] { return t->localScale(); }, [t](const Vector3& v) { t->localScale(v); }, d,
                                        strength, vibrato, fadeOut);
  s->SetTarget(t);
  TweenManager::Add(s);
  return s;
}

}  // namespace engine
