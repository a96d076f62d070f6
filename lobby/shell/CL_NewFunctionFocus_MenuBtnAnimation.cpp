/*
 * Animates the glow and the two bursts of a highlight by tweening scales and colours. Show first
 * stops the tweens on the three transforms, so that an old scaling cannot work against the new
 * one, then sets or tweens the glow and either plays the bursts or puts them to rest. Only the
 * glow follows the animated argument; showing plays the bursts either way.
 */
#include "lobby/shell/CL_NewFunctionFocus_MenuBtnAnimation.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"

CLIENT_REGISTER_COMPONENT(CL_NewFunctionFocus_MenuBtnAnimation);

void CL_NewFunctionFocus_MenuBtnAnimation::Show(bool show, bool animated) {
  isShow_ = show;
  for (auto* go : {Shining.Get(), burstFlareVFX.Get(), burstCircleVFX.Get()})
    if (go) engine::TweenManager::Kill(go->transform());
  if (engine::GameObject* shining = Shining.Get()) {
    const float scale = show ? 1.0f : 0.0f;
    if (animated)
      engine::DOScale(shining->transform(), scale, kSeconds);
    else
      shining->transform()->localScale(engine::Vector3(scale, scale, scale));
  }
  if (show)
    PlayBursts();
  else
    StopBursts();
}

void CL_NewFunctionFocus_MenuBtnAnimation::PlayBursts() {
  for (auto [go, color] : {std::pair{burstFlareVFX.Get(), burstFlareVFXColor.Get()},
                           std::pair{burstCircleVFX.Get(), burstCircleVFXColor.Get()}}) {
    // Earlier tweens must end before the start values are written, or they would go on changing
    // the same scale and colour.
    if (go) engine::TweenManager::Kill(go->transform(), true);
    if (color) engine::TweenManager::Kill(color, true);
    if (go) {
      go->transform()->localScale(engine::Vector3(0.0f, 0.0f, 0.0f));
      engine::DOScale(go->transform(), 1.0f, kSeconds);
    }
    if (color) {
      color->enabled(true);
      color->color(engine::Color::white());
      // The reference is captured instead of the raw pointer because the image may be destroyed
      // before the fade ends.
      engine::Ref<engine::Image> image(color);
      engine::DOColor(color, engine::Color(0.0f, 0.0f, 0.0f, 0.0f), kSeconds)->OnComplete([image] {
        if (engine::Image* img = image.Get()) img->enabled(false);
      });
    }
  }
}

void CL_NewFunctionFocus_MenuBtnAnimation::StopBursts() {
  for (auto* go : {burstFlareVFX.Get(), burstCircleVFX.Get()})
    if (go) go->transform()->localScale(engine::Vector3(0.0f, 0.0f, 0.0f));
  for (auto* color : {burstFlareVFXColor.Get(), burstCircleVFXColor.Get()})
    if (color) color->enabled(false);
}
