/*
 * Fills and plays the announcement for one recipe. PlayNow passes two coroutines to
 * QvAnnouncementSteps: the setup resolves the recipe to its item and product, fills the view and
 * waits for the icon, and the animation then reveals the content and waits for a tap. A third
 * coroutine flickers the flare beside them and is not ended by the close. The icon loader and the
 * flare task outlive a single play, so the next play replaces them and OnDestroy unloads the
 * loader.
 */
#include "ui/presentations/QvNewBluePrintUnlockedPrefab.h"

#include "core/cson/CSON.h"
#include "data/CDatabase.h"
#include "engine/base/Debug.h"
#include "engine/base/Random.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/tween/TweenShortcuts.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"
#include "ui/presentations/QvAnnouncementSteps.h"

CLIENT_REGISTER_COMPONENT(QvNewBluePrintUnlockedPrefab);

using Steps = QvAnnouncementSteps;

// The list is kept by hand: a field added to the class but not here is default-initialised in each
// copy. OnAllFinished, imgLoader, FlareAnimCoro and forwarder_ are left out on purpose, so that a
// copy does not share a running play with its template.
QvNewBluePrintUnlockedPrefab::QvNewBluePrintUnlockedPrefab(const QvNewBluePrintUnlockedPrefab& other)
    : Cloneable(other),
      _DataCache(other._DataCache),
      bluePrintItem(other.bluePrintItem),
      titleText(other.titleText),
      animator(other.animator),
      bluePrintAnimator(other.bluePrintAnimator),
      weaponDescription(other.weaponDescription),
      abstractBase(other.abstractBase),
      canvasGroup(other.canvasGroup),
      hintLineText(other.hintLineText),
      bigFlareRectTransform(other.bigFlareRectTransform),
      bigFlareImage(other.bigFlareImage),
      WeaponBase_OrdinaryDarken(other.WeaponBase_OrdinaryDarken),
      WeaponBase_CharPersonalDarken(other.WeaponBase_CharPersonalDarken),
      sfxAudioClip(other.sfxAudioClip) {}

// The record is captured by value because a queued play may start after the caller's data is gone.
// _DataCache is written when the setup step is called, not when PlayNow is.
void QvNewBluePrintUnlockedPrefab::PlayNow(const Data& data) {
  Steps::PlayNow(
      this, abstractBase.Get(), Steps::Tint255(8, 13, 28, 0.85f),
      [this, data] {
        _DataCache = data;
        return InitAndLoadDataAndOnPreFadein();
      },
      [this] { return RealAnimation(); }, OnAllFinished, forwarder_);
}

void QvNewBluePrintUnlockedPrefab::OnDestroy() {
  if (imgLoader) imgLoader->Unload();
  imgLoader.reset();
}

engine::IEnumerator QvNewBluePrintUnlockedPrefab::InitAndLoadDataAndOnPreFadein() {
  if (canvasGroup) canvasGroup->alpha(0.0f);
  Steps::SetAnimatorOn(animator.Get(), false);

  const std::string recipeId = _DataCache.RecipeID;
  // The recipe names both other rows, so without it neither is looked up and both stay null. The
  // log then reports only the first gap, here the missing row.
  std::shared_ptr<CRecipeData> recipe = CDatabase::Recipe().GetData(recipeId);
  std::shared_ptr<CItemData> item = recipe ? CDatabase::Item().GetData(recipe->m_blueprintId) : nullptr;
  std::shared_ptr<CB_ActionData> product = recipe ? CDatabase::Action().GetData(recipe->m_product) : nullptr;
  if (!recipe || !item || !product)
    // The announcement still plays and ends, with what could be filled.
    engine::Debug::LogError("QvNewBluePrintUnlockedPrefab: recipe " + recipeId +
                            (!recipe ? " has no row" : !item ? " has no blueprint item" : " has no product action"));

  const std::string name = item ? item->m_name() : std::string();
  const std::string suffix = CLocalizationManager::GetString(titleSubFixLoadID);
  // English puts a space between name and suffix; the other languages join them directly.
  if (titleText) titleText->text(CPlayerSetting::Language() == "en" ? name + " " + suffix : name + suffix);

  const std::string realHint = CLocalizationManager::GetString(hintTextRealBluePrintLoadID);
  const std::string repairHint = CLocalizationManager::GetString(hintTextJustRepairLoadID);
  // A missing recipe falls to the repair hint, as does any type other than "ReuseBlueprint".
  if (hintLineText) hintLineText->text(recipe && recipe->m_type == "ReuseBlueprint" ? realHint : repairHint);

  if (weaponDescription && product) weaponDescription->SetWeapon(product, EWeaponQuality::NONE);

  // The loader of an earlier play is unloaded before its pointer is replaced below.
  if (imgLoader) imgLoader->Unload();
  // The flag is shared with the callback, so a late callback still writes to live memory if this
  // coroutine has been destroyed meanwhile.
  auto finished = std::make_shared<bool>(false);
  engine::Ref<engine::Image> icon = bluePrintItem;
  imgLoader = std::make_shared<IconLoader>(item ? item->m_iconId() : std::string(),
                                           [icon, finished](std::shared_ptr<engine::SpriteAsset> asset) {
                                             // A missing icon leaves the picture as it was.
                                             if (icon && asset) icon->sprite(asset->sprite());
                                             *finished = true;
                                           });
  // Loading starts once the member holds the loader, so OnDestroy can unload it. If the callback
  // comes within this call, the wait below is passed at once.
  imgLoader->Load();

  // No product, no parameters or no owner all leave this empty, which selects the ordinary base.
  // Any owner id selects the personal one, and the other base is switched off.
  std::string owner;
  if (product && product->m_param()) owner = product->m_param()->GetString("OwnerUnitId", "");
  if (WeaponBase_OrdinaryDarken) WeaponBase_OrdinaryDarken->SetActive(owner.empty());
  if (WeaponBase_CharPersonalDarken) WeaponBase_CharPersonalDarken->SetActive(!owner.empty());

  while (!*finished) co_yield nullptr;
  // Yields once more even if the icon was ready at once, so the setup does not finish in its first
  // step.
  co_yield nullptr;
}

// Content appears after 1.0 s and a tap counts after another 1.5 s, which gives the 2.5 s minimum.
engine::IEnumerator QvNewBluePrintUnlockedPrefab::RealAnimation() {
  // The flare loop has no end of its own, so without this stop each play would add another one
  // fading the same image.
  if (FlareAnimCoro) StopCoroutine(FlareAnimCoro);
  FlareAnimCoro = StartCoroutine(FlareAnim());
  Steps::StartAnticipation(animator.Get(), sfxAudioClip);
  Steps::SetAnimatorOn(bluePrintAnimator.Get(), true);
  co_yield engine::WaitForSeconds(1.0f);
  if (canvasGroup) canvasGroup->alpha(1.0f);
  co_yield engine::WaitForSeconds(1.5f);
  co_yield Steps::WaitForTap(abstractBase);
  // The closing fade is started but not awaited, so this coroutine ends while the content is still
  // fading for 0.5 s.
  Steps::HandOverAndFadeout(this, abstractBase.Get(), OnAllFinished, forwarder_);
  Steps::SetAnimatorOn(animator.Get(), false);
  Steps::SetAnimatorOn(bluePrintAnimator.Get(), false);
  if (canvasGroup) engine::DOFade(canvasGroup.Get(), 0.0f, 0.5f);
}

engine::IEnumerator QvNewBluePrintUnlockedPrefab::FlareAnim() {
  if (engine::RectTransform* flare = bigFlareRectTransform.Get())
    engine::DOShakeScale(flare, 1.0f, {100.0f, 100.0f, 100.0f}, 100, true);
  co_yield nullptr;
  // Flickers until the next play replaces the task or the component goes.
  for (;;) {
    // A random value of 0.5 gives an alpha of 0.95. The fade lasts as long as the wait after it,
    // and the image is fetched anew each round in case it has gone.
    if (engine::Image* image = bigFlareImage.Get()) engine::DOFade(image, 0.9f + 0.1f * engine::Random::value(), 0.05f);
    co_yield engine::WaitForSeconds(0.05f);
  }
}
