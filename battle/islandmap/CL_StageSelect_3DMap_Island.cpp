/*
 * Shows, hides and tints an island's model. Show first settles any running growth, then sets the
 * scale directly or starts a new elastic growth with a temporary effect. The tween is kept so that
 * the next Show or the component's destruction can stop it.
 */
#include "battle/islandmap/CL_StageSelect_3DMap_Island.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/Material.h"
#include "engine/tween/TweenShortcuts.h"
#include "battle/islandmap/IL_StageSelect_3DMap_IslandRoot.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_3DMap_Island);

void CL_StageSelect_3DMap_Island::OnDestroy() {
  if (animationTween) animationTween->Kill();
}

void CL_StageSelect_3DMap_Island::Show(bool show, bool anim) {
  // A tween left running would go on writing the scale set below.
  if (animationTween) {
    animationTween->Complete();
    animationTween->Kill();
    animationTween.reset();
  }
  engine::Transform* t = transform();
  if (!show) {
    gameObject()->SetActive(false);
    t->localScale(engine::Vector3::zero());
    return;
  }
  gameObject()->SetActive(true);
  if (!anim) {
    t->localScale(engine::Vector3::one());
    return;
  }
  t->localScale(engine::Vector3::one() * kHiddenScale);
  animationTween = engine::DOScale(t, 1.0f, kGrowSeconds);
  // The engine's out-elastic curve has the period 0.3; an amplitude below 1 acts as 1.
  animationTween->SetEase(engine::Ease::OutElastic);
  if (engine::GameObject* effect = OnShowEffect.Get()) {
    // Made without a parent, the copy does not take on the island's tiny starting scale; it is
    // destroyed after three seconds.
    engine::GameObject* copy = engine::Object::Instantiate(effect, nullptr);
    if (copy) {
      copy->transform()->position(t->position());
      copy->SetActive(true);
      engine::Object::Destroy(copy, kEffectSeconds);
    }
  }
}

void CL_StageSelect_3DMap_Island::SetColor(engine::Color colour) {
  // Renderers are gathered on the first call, inactive ones included. Any added under the model
  // later are not tinted.
  if (!renderersCollected_) {
    renderersCollected_ = true;
    for (engine::MeshRenderer* r : gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true))
      allRenderers.emplace_back(r);
  }
  static const int32_t mainColor = engine::Material::PropertyToID("_MainColor");
  for (auto& ref : allRenderers)
    if (engine::Renderer* r = ref.Get())
      if (const auto& m = r->material()) m->SetColor(mainColor, colour);
}
