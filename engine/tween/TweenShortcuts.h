#pragma once
// Tweens of the usual properties of transforms, rectangles, graphics and canvas groups; each one
// targets its object, so it dies with it.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class Transform;
class RectTransform;
class Graphic;
class CanvasGroup;
class SpriteRenderer;
class Text;

std::shared_ptr<Tween> DOMove(Transform* t, Vector3 to, float duration);
std::shared_ptr<Tween> DOLocalMove(Transform* t, Vector3 to, float duration);
std::shared_ptr<Tween> DOScale(Transform* t, Vector3 to, float duration);
std::shared_ptr<Tween> DOScale(Transform* t, float to, float duration);
// One jump to a local position: the object moves there over the duration while rising by `power`
// above the straight path at half time and landing on the end position.
std::shared_ptr<Tween> DOLocalJump(Transform* t, Vector3 to, float power, float duration);
// Local Euler angles, in degrees.
std::shared_ptr<Tween> DOLocalRotate(Transform* t, Vector3 to, float duration);
std::shared_ptr<Tween> DOAnchorPos(RectTransform* t, Vector2 to, float duration);
std::shared_ptr<Tween> DOSizeDelta(RectTransform* t, Vector2 to, float duration);
std::shared_ptr<Tween> DOColor(Graphic* g, Color to, float duration);
std::shared_ptr<Tween> DOFade(Graphic* g, float to, float duration);
std::shared_ptr<Tween> DOFade(CanvasGroup* g, float to, float duration);
std::shared_ptr<Tween> DOFade(SpriteRenderer* r, float to, float duration);
// Types `to` into the text from empty, a character at a time over the duration. With richText,
// "<...>" tags are not typed: each appears at once with the character that follows it, and the
// tags still open at the cut are closed, so a half-typed line never shows tag text.
std::shared_ptr<Tween> DOText(Text* t, std::string to, float duration, bool richText = true);
// The first `visible` characters (UTF-8 code points outside tags) of a text, as DOText shows them.
std::string TypedPrefix(const std::string& text, int32_t visible, bool richText);
int32_t TypedLength(const std::string& text, bool richText);
// Shakes the local position around where it started by up to `strength`, changing direction
// `vibrato` times a second, fading out when asked; it ends where it started.
std::shared_ptr<Tween> DOShakePosition(Transform* t, float duration, Vector3 strength, int32_t vibrato = 10,
                                       bool fadeOut = true);
// The same with its offsets drawn from a generator of its own seeded with `seed`: the same seed
// gives the same offsets on every run, whatever else drew from the engine's shared generator.
std::shared_ptr<Tween> DOShakePosition(Transform* t, float duration, Vector3 strength, int32_t vibrato, bool fadeOut,
                                       uint64_t seed);
// The same as swings: each crosses back over the start, turned from straight back by up to
// `randomness` degrees, with the position rounded to whole units while snapping.
std::shared_ptr<Tween> DOShakePosition(Transform* t, float duration, Vector3 strength, int32_t vibrato, float randomness,
                                       bool snapping, bool fadeOut, uint64_t seed);
std::shared_ptr<Tween> DOShakeScale(Transform* t, float duration, Vector3 strength, int32_t vibrato = 10,
                                    bool fadeOut = true);
// Shakes the local rotation (Euler angles, in degrees) around where it started the same way.
std::shared_ptr<Tween> DOShakeRotation(Transform* t, float duration, Vector3 strength, int32_t vibrato = 10,
                                       bool fadeOut = true);

}  // namespace engine
