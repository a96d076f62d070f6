/*
 * Runs one box through a chain of tweens on its Anim child: FadeIn opens it, a second tween fills
 * the hold, and FadeOut closes it and destroys the whole object. Each stage starts from the OnKill
 * callback of the one before, and the callbacks look the box up again because it may be destroyed
 * in between.
 */
#include "lobby/lottery/scene/QvWeaponCraftInLobbySingleExpBox.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/pages/TemplateViews.h"

CLIENT_REGISTER_COMPONENT(QvWeaponCraftInLobbySingleExpBox);

void QvWeaponCraftInLobbySingleExpBox::Awake() {
  if (!animTransform) animTransform = engine::Ref<engine::Transform>(transform()->Find("Anim"));
  if (animTransform) {
    TemplateViews::Bind(text, animTransform.Get(), "Text");
    TemplateViews::Bind(BGSprite, animTransform.Get(), ".");
  }
}

void QvWeaponCraftInLobbySingleExpBox::FadeIn() {
  engine::Transform* anim = animTransform.Get();
  if (!anim) return;
  const engine::Vector3 full = anim->localScale();
  // Only the height starts at zero, so the box opens vertically to the scale it had before.
  anim->localScale(engine::Vector3(full.x, 0.0f, full.z));
  engine::Ref<QvWeaponCraftInLobbySingleExpBox> self(this);
  // The growth takes 0.5 s and the hold 1.5 s, so FadeOut begins about 2 s after FadeIn.
  auto grow = engine::DOScale(anim, full, 0.5f);
  grow->SetEase(engine::Ease::OutCirc).OnKill([self] {
    QvWeaponCraftInLobbySingleExpBox* box = self.Get();
    if (!box || !box->animTransform) return;
    // The hold: a box already at its full size stays as it is for a while.
    engine::DOScale(box->animTransform.Get(), engine::Vector3(1.0f, 1.0f, 1.0f), 1.5f)->OnKill([self] {
      if (QvWeaponCraftInLobbySingleExpBox* b = self.Get()) b->FadeOut();
    });
  });
}

void QvWeaponCraftInLobbySingleExpBox::FadeOut() {
  engine::Transform* anim = animTransform.Get();
  // A box hidden when its fade-out is due stays for the next clean-up.
  if (!anim || !gameObject()->activeInHierarchy() || !anim->gameObject()->activeInHierarchy()) return;
  const engine::Vector3 s = anim->localScale();
  engine::DOScale(anim, engine::Vector3(s.x, 0.0f, s.z), 0.4f)->SetEase(engine::Ease::InQuart);
  const engine::Vector3 p = anim->localPosition();
  engine::Ref<engine::GameObject> self(gameObject());
  // The slide outlasts the shrink, 0.66 s against 0.4 s, so the object is destroyed from the
  // slide's callback, when both are over.
  engine::DOLocalMove(anim, engine::Vector3(-400.0f, p.y, p.z), 0.66f)->SetEase(engine::Ease::OutCirc).OnKill([self] {
    if (engine::GameObject* g = self.Get()) engine::Object::Destroy(g);
  });
}
