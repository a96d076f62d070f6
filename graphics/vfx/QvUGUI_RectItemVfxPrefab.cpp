/*
 * Plays the flash over an item icon with tweens that run on after the calls return. SetUp hides
 * the images and stores two flags; PlayAnim reads those flags to pick the pop-in's time and ease
 * and to decide whether the important images take part. SetUp therefore comes first whenever the
 * kind of item changes. AutoPlayAt places the object under a parent and then does both.
 */
#include "graphics/vfx/QvUGUI_RectItemVfxPrefab.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"

CLIENT_REGISTER_COMPONENT(QvUGUI_RectItemVfxPrefab);

namespace {
using engine::Color;
using engine::Vector3;

// One image's flash: shown at the colour, grown from nothing to the size, then faded to the end
// colour after the delay; hidden once the fade ends when asked.
void Flash(engine::Image* image, Color start, float size, float growTime, engine::Ease growEase, Color end, float fadeTime,
           float fadeDelay, engine::Ease fadeEase, bool hideAtEnd) {
  if (!image) return;
  image->enabled(true);
  image->color(start);
  engine::Transform* t = image->transform();
  // The growth starts from the scale the image has, so a replay must go back to zero first.
  t->localScale(Vector3());
  engine::DOScale(t, Vector3(size, size, 0.0f), growTime)->SetEase(growEase);
  auto fade = engine::DOColor(image, end, fadeTime);
  fade->SetDelay(fadeDelay).SetEase(fadeEase);
  if (hideAtEnd) {
    // The callback runs long after this function has returned, and the image may be gone by then,
    // so it holds a reference it can test and not the bare pointer.
    engine::Ref<engine::Image> keep(image);
    fade->OnComplete([keep] {
      if (keep) keep->enabled(false);
    });
  }
}
}  // namespace

void QvUGUI_RectItemVfxPrefab::SetUp(bool isImportant, bool shouldFadeFlare) {
  for (engine::Image* image : {anyItemEffectImage.Get(), anyItemEffectFlareImage.Get(), importantItemEffectImage.Get(),
                               importantItemEffectFlareImage.Get()}) {
    if (!image) continue;
    image->enabled(false);
    image->color(Color(0.0f, 0.0f, 0.0f, 0.0f));
  }
  _isImportantItemCache = isImportant;
  _shouldFadeOutFlareCache = shouldFadeFlare;
}

void QvUGUI_RectItemVfxPrefab::PlayAnim() {
  ++plays_;
  if (engine::GameObject* go = gameObject()) go->SetActive(true);
  if (engine::Transform* root = animRoot.Get()) {
    root->localScale(Vector3());
    engine::DOScale(root, Vector3(1.0f, 1.0f, 1.0f), ItemAnimTime())->SetEase(ItemEaseMethod());
  }
  const Color half(0.5f, 0.5f, 0.5f, 1.0f), clear(0.0f, 0.0f, 0.0f, 0.0f);
  // The glow grows for 0.33 s, then fades for 0.77 s and is hidden at 1.1 s. The flare below is
  // full-sized at 0.2 s, starts to fade at 0.33 s and is hidden at 0.66 s.
  Flash(anyItemEffectImage.Get(), half, 2.0f, 0.33f, engine::Ease::OutBack, clear, 0.77f, 0.33f, engine::Ease::OutBack, true);
  Flash(anyItemEffectFlareImage.Get(), half, 2.0f, 0.2f, engine::Ease::OutBack, clear, 0.33f, 0.33f, engine::Ease::OutBack,
        true);
  if (!_isImportantItemCache) return;
  const Color bright(0.8f, 0.8f, 0.8f, 1.0f);
  Flash(importantItemEffectImage.Get(), bright, 3.0f, 0.2f, engine::Ease::Unset, clear, 0.3f, 0.2f, engine::Ease::Unset, true);
  engine::Image* flare = importantItemEffectFlareImage.Get();
  if (!flare) return;
  // This fade ends at 0.2 + 0.3 = 0.5 s on a faint colour and leaves the image enabled, so the
  // flare stays visible unless the fade below is asked for.
  Flash(flare, bright, 3.0f, 0.2f, engine::Ease::Unset, Color(0.2f, 0.2f, 0.2f, 0.2f), 0.3f, 0.2f, engine::Ease::Unset, false);
  // A slow turn that starts over every eight seconds for as long as the flare is there.
  engine::DOLocalRotate(flare->transform(), Vector3(0.0f, 0.0f, 180.0f), 8.0f)
      ->SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Restart);
  if (_shouldFadeOutFlareCache) {
    auto fade = engine::DOColor(flare, clear, 1.0f);
    engine::Ref<engine::Image> keep(flare);
    // Starts at 0.6 s, after the first fade has ended at 0.5 s; with a shorter delay two tweens
    // would write the same colour at once. The flare is hidden at 1.6 s.
    fade->SetDelay(0.6f).OnComplete([keep] {
      if (keep) keep->enabled(false);
    });
  }
}

void QvUGUI_RectItemVfxPrefab::AutoPlayAt(engine::Transform* parent, bool isImportant, bool shouldFadeFlare) {
  engine::Transform* t = transform();
  t->SetParent(parent, false);
  // The local pose is measured from the parent, so it is set after the parent has changed.
  t->localPosition(Vector3());
  t->localRotation(engine::Quaternion::identity());
  t->localScale(Vector3(1.0f, 1.0f, 1.0f));
  // SetUp must come before PlayAnim: the play reads the flags stored here, and the reverse order
  // would hide the images just shown.
  SetUp(isImportant, shouldFadeFlare);
  PlayAnim();
}
