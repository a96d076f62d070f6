#pragma once
// Tweens of the usual properties of transforms, rectangles, graphics and canvas groups; each one
// targets its object, so it dies with it.
#include <cstdint>
#include <memory>

#include "engine/base/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class Transform;
class RectTransform;
class Graphic;
class CanvasGroup;

std::shared_ptr<Tween> DOMove(Transform* t, Vector3 to, float duration);
std::shared_ptr<Tween> DOLocalMove(Transform* t, Vector3 to, float duration);
std::shared_ptr<Tween> DOScale(Transform* t, Vector3 to, float duration);
std::shared_ptr<Tween> DOScale(Transform* t, float to, float duration);
// Local Euler angles, in degrees.
std::shared_ptr<Tween> DOLocalRotate(Transform* t, Vector3 to, float duration);
std::shared_ptr<Tween> DOAnchorPos(RectTransform* t, Vector2 to, float duration);
std::shared_ptr<Tween> DOSizeDelta(RectTransform* t, Vector2 to, float duration);
std::shared_ptr<Tween> DOColor(Graphic* g, Color to, float duration);
std::shared_ptr<Tween> DOFade(Graphic* g, float to, float duration);
std::shared_ptr<Tween> DOFade(CanvasGroup* g, float to, float duration);
// Shakes the local position around where it started by up to `strength`, changing direction
// `vibrato` times a second, fading out when asked; it ends where it started.
std::shared_ptr<Tween> DOShakePosition(Transform* t, float duration, Vector3 strength, int32_t vibrato = 10,
                                       bool fadeOut = true);
std::shared_ptr<Tween> DOShakeScale(Transform* t, float duration, Vector3 strength, int32_t vibrato = 10,
                                    bool fadeOut = true);

}  // namespace engine
