#include "lobby/stages/CL_StageSelect_LevelNameSelector.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_LevelNameSelector);

void CL_StageSelect_LevelNameSelector::Show(bool show, bool anim) {
  for (auto* b : {NormalBtn.Get(), HardBtn.Get(), LunaticBtn.Get()})
    if (b) b->SetEnable(show);
  engine::Transform* w = wrap.Get();
  if (!w) return;
  shown_ = show;
  // Slid out of its clipping frame the row is switched off, so that nothing of it stands cut at
  // the frame's edge; it is on again before it slides in.
  if (show) w->gameObject()->SetActive(true);
  const engine::Vector3 to = show ? engine::Vector3{0.0f, 0.0f, 0.0f} : engine::Vector3{kHiddenX, 0.0f, 0.0f};
  if (anim) {
    engine::TweenManager::Kill(w);
    auto tween = engine::DOLocalMove(w, to, kSlideSeconds);
    if (show) {
      tween->SetEase(engine::Ease::OutBounce);
    } else {
      engine::Ref<CL_StageSelect_LevelNameSelector> self(this);
      engine::Ref<engine::Transform> held(w);
      tween->OnComplete([self, held] {
        if (engine::Transform* x = held.Get(); self && x && !self->shown_) x->gameObject()->SetActive(false);
      });
    }
  } else {
    engine::TweenManager::Kill(w);
    w->localPosition(to);
    if (!show) w->gameObject()->SetActive(false);
  }
}
