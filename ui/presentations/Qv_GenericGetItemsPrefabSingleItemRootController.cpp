/*
 * Fills one tile from a SingleItemInfo and brings it in. Play picks the weapon or the item view,
 * sets the effects by importance and hides the tile by alpha and scale. It then calls Reveal
 * directly, or through RevealOnceTheIconIsThere while an item's icon is still loading. A serial
 * number shared by Play and that coroutine keeps an outdated wait from revealing a tile that has
 * been filled again.
 */
#include "ui/presentations/Qv_GenericGetItemsPrefabSingleItemRootController.h"

#include "data/CDatabase.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"

CLIENT_REGISTER_COMPONENT(Qv_GenericGetItemsPrefabSingleItemRootController);

void Qv_GenericGetItemsPrefabSingleItemRootController::Play(const SingleItemInfo& info) {
  // Both views go off first, so a tile played again with the other kind does not show two.
  if (weaponViewPrefab) weaponViewPrefab->gameObject()->SetActive(false);
  if (itemViewPrefab) itemViewPrefab->gameObject()->SetActive(false);

  engine::Component* shown = nullptr;
  if (info.itemIsWeapon) {
    if (CB_WeaponView* weapon = weaponViewPrefab.Get()) {
      weapon->GeneralSet(CDatabase::Action().GetData(info.itemID), static_cast<EWeaponQuality>(info.weaponQuality), true);
      shown = weapon;
    }
  } else if (CItemView* item = itemViewPrefab.Get()) {
    item->showDropPanelIfAvailable = false;
    item->Set(info.itemID);
    item->SetText(std::to_string(info.itemCount));
    item->UseSelfCanvas(false);
    shown = item;
  }
  if (shown) shown->gameObject()->SetActive(true);
  // Written for both kinds; for a weapon this is the only place where the count is set.
  if (countText) countText->text(std::to_string(info.itemCount));

  const bool important = info.isImportantItem;
  if (QvUGUI_RotateFlareVfx* flares = rotateFlareVFXScript.Get()) flares->Set(false, false, important);
  if (QvUGUI_RectItemVfxPrefab* glow = rectItemVFXGO.Get()) {
    glow->SetUp(false, true);
    if (!important) glow->PlayAnim();
  }
  for (const auto& go : {rainbowStarsGO, whiteScanLineGO, burstParticle})
    if (go) go->SetActive(important);

  if (engine::CanvasGroup* group = rootCanvasGroup.Get()) group->alpha(0.0f);
  engine::Vector3 scale{1.0f, 1.0f, 1.0f};
  if (shown) {
    engine::Transform* t = shown->transform();
    // Kept before the scale is zeroed, because Reveal needs it as the size to grow back to.
    scale = t->localScale();
    t->localScale({0.0f, 0.0f, 0.0f});
  }
  // An item's tile comes in once its icon is there: its plate with the icon still loading would
  // read as a blank square.
  const int32_t serial = ++playSerial_;
  // Weapon cards are revealed without waiting. So is an item on an inactive object, where the wait
  // is not started.
  CItemView* item = info.itemIsWeapon ? nullptr : itemViewPrefab.Get();
  if (item && item->Loader() && !item->Loader()->IsFinish() && gameObject()->activeInHierarchy())
    StartCoroutine(RevealOnceTheIconIsThere(serial, scale));
  else
    Reveal(shown ? shown->transform() : nullptr, scale);
}

engine::IEnumerator Qv_GenericGetItemsPrefabSingleItemRootController::RevealOnceTheIconIsThere(int32_t serial,
                                                                                             engine::Vector3 scale) {
  for (;;) {
    // Fetched anew each frame, since the view may be destroyed during the wait; a missing view or
    // loader ends the wait too.
    CItemView* item = itemViewPrefab.Get();
    if (!item || !item->Loader() || item->Loader()->IsFinish()) break;
    co_yield nullptr;
  }
  // A later play of the same tile reveals it itself.
  if (serial != playSerial_) co_return;
  CItemView* item = itemViewPrefab.Get();
  Reveal(item ? item->transform() : nullptr, scale);
}

// Starts both tweens and returns without waiting. With no view to scale, the tile still fades in.
void Qv_GenericGetItemsPrefabSingleItemRootController::Reveal(engine::Transform* shown, engine::Vector3 scale) {
  if (engine::CanvasGroup* group = rootCanvasGroup.Get()) engine::DOFade(group, 1.0f, 0.4f);
  // 1.70158 is the customary overshoot of a back ease; doubling it makes the view swing further
  // past its final size before settling.
  if (shown) engine::DOScale(shown, scale, 0.4f)->SetEase(engine::Ease::OutBack, 2.0f * 1.70158f);
}
