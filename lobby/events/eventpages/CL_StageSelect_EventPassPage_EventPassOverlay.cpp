/*
 * Fills the visible part of an offer in one coroutine: the background banner, then the title in
 * the current language, then the unit's name, the weapon slots and the item button. The banner
 * waits give up control every frame, so the coroutine checks that the overlay and the offer still
 * exist before it goes on. Start wires the buttons, which act on what Setup has stored; a press
 * before that finds no chapter or offer and opens nothing. The overlay keeps both banner loaders
 * and unloads them when it is set up with a new banner or destroyed.
 */
#include "lobby/events/eventpages/CL_StageSelect_EventPassPage_EventPassOverlay.h"

#include "data/CUnitLevel.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/text/CompositeFormat.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "lobby/events/eventpages/CL_StageSelect_EventPassPage_EventPassItem.h"
#include "lobby/units/CL_UnitDetailPage.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "data/CLocalizationManager.h"
#include "services/localization/CLanguageManager.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_EventPassPage_EventPassOverlay);

using Overlay = CL_StageSelect_EventPassPage_EventPassOverlay;

namespace {

// Loads a banner sprite onto the assigner and fades it in; the loader is kept by the caller.
std::shared_ptr<CLoadHelper<engine::SpriteAsset>> LoadBanner(const std::string& id,
                                                             const engine::Ref<CUI_UGUIAtlasSpriteAssigner>& target) {
  // Copied because the load can finish after this function has returned, when the caller's
  // reference may no longer be valid.
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> ref = target;
  auto loader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(id, [ref](std::shared_ptr<engine::SpriteAsset> s) {
    CUI_UGUIAtlasSpriteAssigner* a = ref.Get();
    engine::Image* image = a ? a->Target() : nullptr;
    // With no sprite or no image the banner just stays transparent, as Setup left it.
    if (!image || !s || !s->sprite()) return;
    a->SetSprite(s->sprite());
    // Ends an earlier fade on the same image, so that two tweens do not both drive its alpha.
    engine::TweenManager::Kill(image);
    // Fades to full alpha in 0.3 seconds; SetUpdate(true) makes the tween independent of the time
    // scale.
    if (auto tween = engine::DOFade(image, 1.0f, 0.3f)) tween->SetUpdate(true);
  });
  loader->Load();
  return loader;
}

}  // namespace

engine::IEnumerator Overlay::Setup(CL_StageSelect_EventPassPage_EventPassItem* eventPass,
                                   std::function<void(const std::string&)> weaponCallback, ItemCallback itemCallback) {
  engine::Ref<Overlay> self(this);
  // The raw pointer is used only before the first wait. Afterwards the offer is fetched again
  // through this Ref, which shows whether it still exists.
  _eventPass = engine::Ref<CL_StageSelect_EventPassPage_EventPassItem>(eventPass);
  _itemCallback = std::move(itemCallback);
  if (!eventPass) co_return;
  if (!eventPass->ChapterId.empty()) _chapterData = CDatabase::Chapter().GetData(eventPass->ChapterId);
  const std::string bannerId = eventPass->BackgroundImageAssetId;
  if (!bannerId.empty()) {
    for (const auto& ref : {baseBannerAssigner, titleBannerAssigner})
      if (CUI_UGUIAtlasSpriteAssigner* a = ref.Get()) {
        // Clears the old picture and sets alpha to 0, so nothing stale shows during the load and
        // the fade has a start to rise from.
        a->SetSprite(nullptr);
        if (engine::Image* image = a->Target()) image->color({1, 1, 1, 0});
      }
    // Loads from an earlier setup are released before their pointers are replaced below.
    if (baseBannerLoader) baseBannerLoader->Unload();
    if (titleBannerLoader) titleBannerLoader->Unload();
    CLanguageManager* language = CGlobalManager::Language();
    // For a banner id "Banner" and the language "en" the pattern "Banner_{0}" gives "Banner_en".
    const std::string titleId =
        CompositeFormat::Format(bannerId + "_{0}", language ? language->CurrentLanguage() : std::string());
    baseBannerLoader = LoadBanner(bannerId, baseBannerAssigner);
    // The title's load starts only after the background's has finished, so the two follow one
    // another.
    while (!baseBannerLoader->IsFinish()) {
      co_yield nullptr;
      // The overlay can be destroyed during the wait. self lives in the coroutine's frame and is
      // tested before the loop condition reads a member again.
      if (!self) co_return;
    }
    titleBannerLoader = LoadBanner(titleId, titleBannerAssigner);
    while (!titleBannerLoader->IsFinish()) {
      co_yield nullptr;
      if (!self) co_return;
    }
  }
  // The offer may have gone during the waits even though the overlay is still there.
  CL_StageSelect_EventPassPage_EventPassItem* pass = _eventPass.Get();
  if (!pass) co_return;
  if (IUI_Button* b = unitDetailBtn.Get()) b->gameObject()->SetActive(!pass->UnitId.empty());
  if (!pass->UnitId.empty())
    if (engine::Text* label = unitNameLabel.Get())
      label->text(CLocalizationManager::GetString(std::vector<std::string>{"Unit", pass->UnitId, "Name"}));
  const std::vector<std::string>& weapons = pass->GetWeaponIds();
  // Hides the slots left over: with one weapon and three slots, i runs over 1 and 2.
  for (size_t i = weapons.size(); i < weaponItems.size(); ++i)
    if (auto* view = weaponItems[i].Get()) view->gameObject()->SetActive(false);
  // Surplus weapons are reported and left out: of three weapons with two slots, the third is not
  // shown.
  if (weapons.size() > weaponItems.size()) CLog::Error("[EventPass] Weapon items out of range!");
  for (size_t i = 0; i < weapons.size() && i < weaponItems.size(); ++i)
    if (auto* view = weaponItems[i].Get()) {
      // Needed because an earlier setup with fewer weapons may have hidden this slot.
      view->gameObject()->SetActive(true);
      // The callback is copied for each slot, not moved, since the next slot needs it too.
      view->Setup(weapons[i], weaponCallback);
    }
  if (IUI_Button* b = itemBtn.Get()) b->gameObject()->SetActive(!pass->GetItemIds().empty());
}

void Overlay::Start() {
  engine::Ref<Overlay> self(this);
  auto on = [&](const engine::Ref<IUI_Button>& ref, std::function<void(Overlay&)> act) {
    IUI_Button* button = ref.Get();
    if (!button) return;
    const int32_t handle = button->OnPressed.Add([self, act](IUI_Button*) {
      if (Overlay* o = self.Get()) act(*o);
    });
    subscriptions_.emplace_back(ref, handle);
  };
  on(infoBtn, [](Overlay& o) { o.OpenInfo(); });
  // The list is read from the offer at the press and passed by reference, so the receiver has to
  // copy what it keeps.
  on(itemBtn, [](Overlay& o) {
    CL_StageSelect_EventPassPage_EventPassItem* pass = o._eventPass.Get();
    if (pass && o._itemCallback) o._itemCallback(pass->GetItemIds());
  });
  on(unitDetailBtn, [](Overlay& o) { o.OpenUnitDetail(); });
}

void Overlay::OpenInfo() {
  // Without its chapter an offer has no help texts: the button does nothing.
  if (!_chapterData) {
    CLog::Warn("[EventPass] No chapter for the help texts");
    return;
  }
  // Without an InfoLzId object the title and content keys fall back to empty strings, and the box
  // is still asked for.
  CSON::CSONPtr info = _chapterData->m_param()->GetObject("InfoLzId");
  const std::string title = info ? info->GetString("Title", "") : std::string();
  const std::string content = info ? info->GetString("Content", "") : std::string();
  if (CUI_Utility* ui = CGlobalManager::UIUtility())
    ui->ContentBox(CLocalizationManager::GetString(std::string_view(title)),
                   CLocalizationManager::GetString(std::string_view(content)),
                   [](CUI_ContentBox* box, CUI_ContentBox::Result result) {
                     // Only the EXIT result closes the box; other results leave it open.
                     if (box && result == CUI_ContentBox::Result::EXIT) box->Dismiss();
                   });
}

void Overlay::OpenUnitDetail() {
  CL_StageSelect_EventPassPage_EventPassItem* pass = _eventPass.Get();
  if (!pass || pass->UnitId.empty()) return;
  auto unit = CDatabase::Unit().GetData(pass->UnitId);
  const int32_t maxLevel = CPlayerInfo::CUnitInventory::Unit::MAX_LEVEL[5];
  // A unit that is not in the database is treated as having one default star.
  const int32_t defaultStar = unit ? unit->DefualtStar() : 1;
  // The sixth argument is the number of stars above the unit's default: a default of 3 gives 2, an
  // unknown unit gives 4.
  CUnitLevel level(maxLevel, 5, 5, 5, 10, 5 - defaultStar, 1, 5);
  CL_UnitDetailPage::GotToUnitDetailWithoutOwner(pass->UnitId, level);
}

void Overlay::OnDestroy() {
  // Listeners come off before the loaders are unloaded; buttons destroyed earlier are skipped
  // through their Ref.
  for (auto& [ref, handle] : subscriptions_)
    if (IUI_Button* b = ref.Get()) b->OnPressed.Remove(handle);
  subscriptions_.clear();
  if (baseBannerLoader) baseBannerLoader->Unload();
  if (titleBannerLoader) titleBannerLoader->Unload();
}
