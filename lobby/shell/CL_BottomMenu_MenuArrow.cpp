/*
 * Flips the arrow by mirroring its wrap in y and tints its image while the toggle is held.
 */
#include "lobby/shell/CL_BottomMenu_MenuArrow.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"

CLIENT_REGISTER_COMPONENT(CL_BottomMenu_MenuArrow);

void CL_BottomMenu_MenuArrow::SetOpen(bool open, bool animated) {
  engine::Transform* wrap = WrapTrs.Get();
  if (!wrap) return;
  // Stops a flip still under way, so two tweens never pull the scale in opposite directions.
  engine::TweenManager::Kill(wrap);
  engine::Vector3 to = wrap->localScale();
  to.y = open ? 1.0f : -1.0f;
  if (!animated) {
    wrap->localScale(to);
    return;
  }
  auto tween = engine::DOScale(wrap, to, kFlipSeconds);
  tween->SetEase(engine::Ease::InOutCirc);
  // Opening ends after 0.1 + 0.3 = 0.4 seconds, closing after 0.3.
  if (open) tween->SetDelay(kOpenDelaySeconds);
}

void CL_BottomMenu_MenuArrow::OnDown() {
  if (engine::Image* img = image.Get()) img->color(engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
}

void CL_BottomMenu_MenuArrow::OnUp() {
  if (engine::Image* img = image.Get()) img->color(engine::Color::white());
}
