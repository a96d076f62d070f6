/*
 * Loads the player's level-up announcement as a single page, works out its texts and figures for
 * two levels, and plays it. CreateInstance has to finish before Play can be called on the
 * instance. Play hands the result of BuildData to the announcement and waits for its finished
 * event, which runs the caller's callback. The callback and the event handle are the state of one
 * play, so a new play replaces the previous one's.
 */
#include "lobby/team/CL_UserLevelUpPage.h"

#include "assets/CAssetLoader.h"
#include "assets/CAssetResolver.h"
#include "core/app/CGlobalManager.h"
#include "core/text/CompositeFormat.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "lobby/shell/CLobbyManager.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "data/CLocalizationManager.h"

CLIENT_REGISTER_COMPONENT(CL_UserLevelUpPage);

// A missing announcement is logged here and not treated as fatal; Play copes by running the
// callback at once.
void CL_UserLevelUpPage::Awake() {
  CSingleton<CL_UserLevelUpPage>::Awake();
  if (!prefab) engine::Debug::LogError("The player level-up template has no announcement (prefab)");
}

engine::IEnumerator CL_UserLevelUpPage::CreateInstance() {
  if (IsInstanceExist()) co_return;
  CAssetLoader::ObjectLoader<engine::ObjectTemplate> loader;
  co_yield loader.GetAsset(kTemplateId, true);
  engine::Debug::Log(std::string("User level-up template: ") + (loader.obj ? kTemplateId : "none"));
  if (!loader.obj) co_return;
  // The sound the announcement names is in memory before it first plays.
  co_yield CAssetResolver::Preload(loader.obj->assetIds(), kTemplateId);
  // Checked again because loading spans frames: another caller may have made the page meanwhile,
  // and a second one must not be instantiated.
  if (IsInstanceExist()) co_return;
  engine::GameObject* go = loader.obj->Instantiate();
  if (!go) co_return;
  // Out of sight while its first frames settle, then in its place on the lobby's canvas.
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (engine::Transform* canvas = lobby->CanvasWrap.Get()) go->transform()->SetParent(canvas, false);
  go->transform()->position(engine::Vector3(90000.0f, 90000.0f, 0.0f));
  // The page may be destroyed during the two frames waited, so it is held by a reference that is
  // asked again afterwards.
  engine::Ref<engine::GameObject> made(go);
  co_yield nullptr;
  co_yield nullptr;
  if (engine::GameObject* object = made.Get()) {
    object->transform()->localPosition(engine::Vector3());
    object->transform()->localRotation(engine::Quaternion::identity());
    object->transform()->localScale(engine::Vector3(1.0f, 1.0f, 1.0f));
  }
}

QvPlayerAcLevelUpPrefab::Data CL_UserLevelUpPage::BuildData(int32_t levelBefore, int32_t levelAfter) {
  using Account = CPlayerInfo::CAccountInfo_Self;
  QvPlayerAcLevelUpPrefab::Data data;
  data.acLevelIntBefore = levelBefore;
  data.acLevelIntAfter = levelAfter;
  CPlayerInfo* player = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr;
  // Without a global manager or player data the figure is simply left out, so the data can be
  // built before anyone is logged in.
  data.shouldShowTamsel = player && player->UnitInventory()->GetUnitByUnitId("_Unit_c0002", true) != nullptr;
  data.shouldShowCorvale = false;
  const int32_t before = Account::StaminaMaxFromUserLevel(levelBefore);
  const int32_t after = Account::StaminaMaxFromUserLevel(levelAfter);
  // Equal maxima leave the second line's text empty. Otherwise both are divided by 100 for
  // display, 12000 showing as 120.
  if (before != after) {
    data.secondLineStringText = CLocalizationManager::GetString(std::string_view("Lobby.UserLevelUp.StaminaIncreased"));
    data.secondLineIntBefore = before / 100;
    data.secondLineIntAfter = after / 100;
  }
  // Each level gained fills the stamina to that level's maximum; summed in 64 bits against
  // levels far apart.
  int64_t restored = 0;
  // Starts above the old level: 9 to 11 adds the maxima of 10 and 11, and 5 to 5 adds nothing. The
  // division follows the sum, so remainders are not lost level by level.
  for (int32_t level = levelBefore + 1; level <= levelAfter; ++level) restored += Account::StaminaMaxFromUserLevel(level);
  data.optionalMessageString = CompositeFormat::Format(
      CLocalizationManager::GetString(std::string_view("Lobby.UserLevelUp.StaminaRecovered")), restored / 100);
  return data;
}

void CL_UserLevelUpPage::Play(int32_t levelBefore, int32_t levelAfter, std::function<void()> callback) {
  // Drops the previous play's subscription first, so its handler cannot fire for the new callback.
  Unsubscribe();
  _callback = std::move(callback);
  QvPlayerAcLevelUpPrefab* announcement = prefab.Get();
  if (!announcement) {
    // Nothing to play: the caller is not left waiting.
    if (auto done = std::move(_callback)) done();
    _callback = nullptr;
    return;
  }
  engine::Ref<CL_UserLevelUpPage> self(this);
  // Subscribed before PlayNow, so the end cannot be missed however soon it comes. The handler
  // looks the page up through a reference, as the page may be gone by then.
  handle_ = announcement->OnAllFinished.Add([self] {
    CL_UserLevelUpPage* page = self.Get();
    if (!page) return;
    page->Unsubscribe();
    // The callback is taken out and cleared before it runs, so it runs once and may itself start
    // another Play without having its new callback wiped.
    if (auto done = std::move(page->_callback)) {
      page->_callback = nullptr;
      done();
    }
  });
  announcement->PlayNow(BuildData(levelBefore, levelAfter));
}

// A handle of -1 means no subscription, so repeated calls do nothing.
void CL_UserLevelUpPage::Unsubscribe() {
  if (QvPlayerAcLevelUpPrefab* announcement = prefab.Get(); announcement && handle_ >= 0)
    announcement->OnAllFinished.Remove(handle_);
  handle_ = -1;
}

void CL_UserLevelUpPage::OnDestroy() {
  // Unsubscribes while the page's own members are still intact, before the singleton base lets go
  // of the instance.
  Unsubscribe();
  CSingleton<CL_UserLevelUpPage>::OnDestroy();
}
