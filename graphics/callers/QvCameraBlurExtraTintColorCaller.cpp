/*
 * Sets the pause blur's second tint at once, then starts a delayed one-second tween that keeps
 * writing it.
 */
#include "graphics/callers/QvCameraBlurExtraTintColorCaller.h"

#include <memory>

#include "engine/assets/ComponentRegistry.h"
#include "engine/tween/TweenManager.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"

CLIENT_REGISTER_COMPONENT(QvCameraBlurExtraTintColorCaller);

void QvCameraBlurExtraTintColorCaller::OnEnable() {
  QvCameraPauseBlurManager::SetExtraColorTint2(fromColor.r, fromColor.g, fromColor.b, fromColor.a);
  // The id is shared by all instances, so enabling one also ends a fade begun by another, and two
  // fades never write the tint together.
  engine::TweenManager::Kill(kTweenId);
  // The tween keeps its own colour: it outlives the component when the object goes first.
  auto current = std::make_shared<engine::Color>(fromColor);
  engine::TweenManager::To<engine::Color>(
      [current] { return *current; },
      [current](const engine::Color& c) {
        *current = c;
        QvCameraPauseBlurManager::SetExtraColorTint2(c.r, c.g, c.b, c.a);
      },
      toColor, 1.0f)
      ->SetDelay(holdTime)
      .SetId(kTweenId);
}
