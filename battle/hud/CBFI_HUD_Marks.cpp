/*
 * Runs four small field marks: a warning that blinks, a movable mark that spreads one tint over
 * its renderers and images, a locator that animates in and out, and a cursor that glides to its
 * target. They share no state with each other. The tint depends on the renderers sharing one
 * material, and the locator's delayed hide on a request counter.
 */
#include "battle/hud/CBFI_HUD_Marks.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/tasks/CB_Coroutine.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/render/Material.h"

CLIENT_REGISTER_COMPONENT(CBFI_HUD_LevelWarning);
CLIENT_REGISTER_COMPONENT(CBFI_HUD_Movable);
CLIENT_REGISTER_COMPONENT(CBFI_Locator);
CLIENT_REGISTER_COMPONENT(CBFI_Cursor);

// Multiplying by 4 before the cut at 1 keeps the mark fully visible for most of the time, with a
// dip of about 0.25 s every 1.57 s.
float CBFI_HUD_LevelWarning::BlinkAlpha(float unscaledTime) {
  return std::min(std::fabs(std::sin(2.0f * unscaledTime)) * 4.0f, 1.0f);
}

void CBFI_HUD_LevelWarning::Update() {
  engine::Image* sprite = spriteWarning.Get();
  if (!sprite) return;
  // The mark keeps its own colour (it is drawn in the warning's red) and blinks through alpha.
  engine::Color c = sprite->color();
  c.a = BlinkAlpha(engine::Time::unscaledTime());
  sprite->color(c);
}

int32_t CBFI_HUD_Movable::TintColorPropertyId() {
  static const int32_t id = engine::Material::PropertyToID("_TintColor");
  return id;
}

void CBFI_HUD_Movable::ShareMaterial() {
  // Set before the early return, so sharing is tried once even if no material is found.
  materialShared_ = true;
  engine::MeshRenderer* first = nullptr;
  for (const auto& r : MeshRenderers)
    if ((first = r.Get())) break;
  if (!first || !first->sharedMaterial()) return;
  std::shared_ptr<engine::Material> shared = first->sharedMaterial();
  // Works on a copy so that the tint does not reach other users of the source material. The name
  // shows whether the material is a copy already.
  if (shared->name().find("Clone") == std::string::npos) {
    shared = std::make_shared<engine::Material>(*shared);
    shared->name(shared->name() + " (Clone)");
    first->sharedMaterial(shared);
  }
  for (const auto& r : MeshRenderers)
    if (engine::MeshRenderer* renderer = r.Get(); renderer && renderer != first) renderer->sharedMaterial(shared);
}

void CBFI_HUD_Movable::Start() {
  if (!materialShared_) ShareMaterial();
}

void CBFI_HUD_Movable::LateUpdate() {
  if (!materialShared_) ShareMaterial();
  const float dr = tintColor.r - _tintColor.r, dg = tintColor.g - _tintColor.g, db = tintColor.b - _tintColor.b,
              da = tintColor.a - _tintColor.a;
  if (dr * dr + dg * dg + db * db + da * da < 1e-10f) return;
  _tintColor = tintColor;
  for (const auto& r : MeshRenderers)
    if (engine::MeshRenderer* renderer = r.Get(); renderer && renderer->sharedMaterial()) {
      renderer->sharedMaterial()->SetColor(TintColorPropertyId(), _tintColor);
      // The renderers share the material, so one write is enough.
      break;
    }
  for (const auto& g : Graphics)
    if (engine::Image* image = g.Get()) image->color(_tintColor);
}

void CBFI_Locator::Show(bool show, EB_Team team) {
  (void)team;
  _show = show;
  engine::Animator* animator = anim.Get();
  if (show) {
    ++hideRequest_;  // a pending hide no longer applies
    gameObject()->SetActive(true);
    if (animator) {
      // An End trigger left over from an earlier hide would cut the start animation short.
      if (animator->HasParameter("End")) animator->ResetTrigger("End");
      animator->Play(engine::Animator::StringToHash("Start"), 0, 0.0f);
    }
    return;
  }
  if (animator && animator->HasParameter("End")) animator->SetTrigger("End");
  // Each hide gets its own number. If a hide takes 4 and a show then raises the counter to 5, the
  // waiting coroutine finds 4 out of date and leaves the locator on.
  CB_Coroutine::StartNewCoroutine(HideLater(engine::Ref<CBFI_Locator>(this), ++hideRequest_));
}

engine::IEnumerator CBFI_Locator::HideLater(engine::Ref<CBFI_Locator> self, uint32_t request) {
  co_yield engine::WaitForSeconds(HIDE_SECONDS);
  CBFI_Locator* locator = self.Get();
  if (locator && locator->hideRequest_ == request && !locator->_show) locator->gameObject()->SetActive(false);
}

void CBFI_Locator::Start() {
  if (!_show) gameObject()->SetActive(false);
}

// At 0.3 of its time the Start state gives scale 0.3 and the End state 0.7. The time is clamped
// because it can run past 1.
float CBFI_Locator::AnimatedScale() const {
  const engine::Animator* animator = anim.Get();
  if (!animator) return 1.0f;
  const engine::AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo(0);
  const float t = std::clamp(state.normalizedTime, 0.0f, 1.0f);
  if (state.IsName("Start")) return t;
  if (state.IsName("End")) return 1.0f - t;
  return 1.0f;
}

void CBFI_Locator::Update() {
  // The animator holds the state and its time; the size it stands for is drawn here.
  const float s = AnimatedScale();
  transform()->localScale(engine::Vector3(s, s, 1.0f));
}

void CBFI_Cursor::setLoc(engine::Vector3 v) {
  // Must be tested before the new location is stored: particles are cleared only when the cursor
  // had no target.
  if (!HasTarget())
    if (engine::ParticleSystem* ps = gridps.Get()) ps->Clear();
  l = v;
}

void CBFI_Cursor::Update() {
  if (!HasTarget()) return;
  // At 60 frames a second the cursor covers half the remaining way each frame. From 1/30 s upward
  // the factor stops at 1, so a slow frame lands on the target without overshooting.
  const float k = std::clamp(engine::Time::deltaTime() * 30.0f, 0.0f, 1.0f);
  const engine::Vector3 at = transform()->position();
  transform()->position(at + (l - at) * k);
}
