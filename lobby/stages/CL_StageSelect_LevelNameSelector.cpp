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
  const engine::Vector3 to = show ? engine::Vector3{0.0f, 0.0f, 0.0f} : engine::Vector3{kHiddenX, 0.0f, 0.0f};
  if (anim) {
    auto tween = engine::DOLocalMove(w, to, kSlideSeconds);
    if (show) tween->SetEase(engine::Ease::OutBounce);
  } else {
    engine::TweenManager::Kill(w);
    w->localPosition(to);
  }
}
