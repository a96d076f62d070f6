#include "ui/presentations/Qv_GenericGetItemsPrefabSingleItemRootController.h"

#include "data/CDatabase.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"

CLIENT_REGISTER_COMPONENT(Qv_GenericGetItemsPrefabSingleItemRootController);

void Qv_GenericGetItemsPrefabSingleItemRootController::Play(const SingleItemInfo& info) {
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
  if (countText) countText->text(std::to_string(info.itemCount));

  const bool important = info.isImportantItem;
  if (QvUGUI_RotateFlareVfx* flares = rotateFlareVFXScript.Get()) flares->Set(false, false, important);
  if (QvUGUI_RectItemVfxPrefab* glow = rectItemVFXGO.Get()) {
    glow->SetUp(false, true);
    if (!important) glow->PlayAnim();
  }
  for (const auto& go : {rainbowStarsGO, whiteScanLineGO, burstParticle})
    if (go) go->SetActive(important);

  if (engine::CanvasGroup* group = rootCanvasGroup.Get()) {
    group->alpha(0.0f);
    engine::DOFade(group, 1.0f, 0.4f);
  }
  if (shown) {
    engine::Transform* t = shown->transform();
    const engine::Vector3 scale = t->localScale();
    t->localScale({0.0f, 0.0f, 0.0f});
    engine::DOScale(t, scale, 0.4f)->SetEase(engine::Ease::OutBack, 2.0f * 1.70158f);
  }
}
