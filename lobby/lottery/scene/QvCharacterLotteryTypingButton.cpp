/*
 * Moves a key along its local y axis once per press, one step a frame. TypeOnce sets the typing
 * flag before it starts the Type coroutine, and Type clears it when its loop ends, so presses of
 * one key do not overlap.
 */
#include "lobby/lottery/scene/QvCharacterLotteryTypingButton.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(QvCharacterLotteryTypingButton);

void QvCharacterLotteryTypingButton::TypeOnce(float duration, const engine::AnimationCurve& curve, float displacement) {
  // A duration of zero or less is refused because Type divides the frame time by it.
  if (typing || duration <= 0.0f) return;
  typing = true;
  StartCoroutine(Type(duration, curve, displacement));
}

engine::IEnumerator QvCharacterLotteryTypingButton::Type(float duration, engine::AnimationCurve curve, float displacement) {
  const float y = transform()->localPosition().y;
  for (float t = 0.0f; t < 1.0f; t += engine::Time::deltaTime() / duration) {
    const engine::Vector3 p = transform()->localPosition();
    transform()->localPosition(engine::Vector3(p.x, y + curve.Evaluate(t) * displacement, p.z));
    co_yield nullptr;
  }
  typing = false;
}
