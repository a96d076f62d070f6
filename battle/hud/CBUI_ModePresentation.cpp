/*
 * Passes what the battle's modes ask for on to the battle HUD: a call finds the CBUI_Manager on
 * its own game object, or a HUD singleton, and comes to nothing when that is absent. Awake makes
 * this object the current IB_ModePresentation, and OnDestroy withdraws it together with the
 * overlays and area previewers still registered. Those are wrapped in adapters that two maps own,
 * keyed by the caller's pointer, while the HUD is handed raw adapter pointers. Banners and arena
 * screens are returned as coroutines for the caller to run, and a null one means there is nothing
 * to wait for.
 */
#include "battle/hud/CBUI_ModePresentation.h"

#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/CBUI_MenuBar.h"
#include "battle/hud/CBUI_StoryManager.h"
#include "battle/hud/CBUI_WaveBanners.h"
#include "battle/hud/CB_PvPScreens.h"
#include "battle/input/CBUI_ActionNotification.h"
#include "battle/input/CBUI_AreaPreviewManager.h"
#include "battle/input/CBUI_InputController.h"
#include "battle/units/CB_UnitObject.h"
#include "story/player/QvStory_PrefabMasterController.h"
#include "battle/input/CBUI_ViewControl.h"
#include "assets/CAssetLoader.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"

// An overlay on the manager's stack: a mode screen answers itself; a bare object closes by hiding.
class CBUI_ModePresentation::Adapter : public CBUI_Manager::IBattleOverlayItem {
 public:
  // One of the two is given and the other is null. The screen is a plain pointer, so it has to be
  // unregistered before it is destroyed; the object is held by a Ref, which is tested before use.
  Adapter(IOverlayScreen* screen, engine::GameObject* object) : screen_(screen), object_(object) {}
  // A bare object counts as dismissed even when it is already gone, so it cannot hold up the
  // stack; a screen may refuse by returning false.
  bool Dismiss() override {
    if (screen_) return screen_->Dismiss();
    if (engine::GameObject* o = object_.Get()) o->SetActive(false);
    return true;
  }
  bool StopAutoMode() override { return screen_ ? screen_->StopAutoMode() : true; }

 private:
  IOverlayScreen* screen_ = nullptr;
  engine::Ref<engine::GameObject> object_;
};

// A field effect of the battle logic among the input's area previewers.
class CBUI_ModePresentation::PreviewerAdapter : public ::IAreaPreviewer {
 public:
  explicit PreviewerAdapter(IB_ModePresentation::IAreaPreviewer* inner) : inner_(inner) {}
  // The logic side takes a shared_ptr, so the unit must already be owned by one or
  // shared_from_this throws. A null unit is dropped here, while a cancel is passed on regardless.
  void OnPreview(CB_UnitObject* unit, CGridVector position) override {
    if (unit) inner_->OnPreview(unit->shared_from_this(), position);
  }
  void OnCancelPreview() override { inner_->OnCancelPreview(); }

 private:
  IB_ModePresentation::IAreaPreviewer* inner_;
};

void CBUI_ModePresentation::Awake() { IB_ModePresentation::Install(this); }

void CBUI_ModePresentation::OnDestroy() {
  // Withdraws only itself: if another presentation has been installed since, that one stays
  // current.
  if (IB_ModePresentation::Current() == this) IB_ModePresentation::Install(nullptr);
  // The manager and its area previewer were given raw pointers, so the adapters are taken out
  // there before the maps that own them are cleared.
  if (CBUI_Manager* m = Manager()) {
    for (auto& [key, adapter] : adapters_) m->UnregisterOverlayItem(adapter.get());
    if (m->Reference.AreaPreviewer)
      for (auto& [key, adapter] : previewers_) m->Reference.AreaPreviewer->RemovePreviewer(adapter.get());
  }
  adapters_.clear();
  previewers_.clear();
}

// Looked up afresh on each call, so this component has to sit on the manager's own game object.
// Callers test for null.
CBUI_Manager* CBUI_ModePresentation::Manager() const { return gameObject()->GetComponent<CBUI_Manager>(); }

void CBUI_ModePresentation::ShowAllUI(bool show) {
  if (CBUI_Manager* m = Manager()) m->ShowAllUI(show);
  // Showing the UI again does not bring back a banner that was put away; only hiding goes on to
  // the steps below.
  if (show) return;
  // A story or a cut-in takes the screen: a wave banner still closing goes with the rest of the
  // battle's UI rather than standing over it.
  if (engine::Transform* kept = transform()->Find(CBUI_Wave::TEMPLATE_ID))
    if (CBUI_Wave* wave = kept->gameObject()->GetComponent<CBUI_Wave>()) wave->SetDisable();
  // The banners are found by the same template id under which MakeBanner looks for them, and one
  // that was never made is simply passed over.
  if (engine::Transform* kept = transform()->Find(CBUI_Boss::TEMPLATE_ID))
    if (CBUI_Boss* boss = kept->gameObject()->GetComponent<CBUI_Boss>()) boss->SetDisable();
}
void CBUI_ModePresentation::BlockAllScreenInput(bool block) {
  if (CBUI_Manager* m = Manager()) m->SetAllScreenInputBlock(block);
}
bool CBUI_ModePresentation::ScreenInputBlocked() const {
  CBUI_Manager* m = Manager();
  return m && m->ScreenInputBlocked();
}
void CBUI_ModePresentation::ViewControlEnabled(bool enabled) {
  if (CBUI_ViewControl* control = CBUI_ViewControl::Instance()) {
    if (enabled) control->StartViewControl();
    else control->StopViewControl();
  }
}
void CBUI_ModePresentation::BattleInputEnabled(bool enabled) {
  if (enabled) CBUI_InputController::EnableAllInput();
  else CBUI_InputController::DisableAllInput();
}
QvStory_PrefabMasterController* CBUI_ModePresentation::StoryController() {
  CBUI_StoryManager* holder = CBUI_StoryManager::GetInstance();
  return holder ? holder->StoryController() : nullptr;
}
void CBUI_ModePresentation::RegisterOverlayItem(engine::GameObject* item) {
  CBUI_Manager* m = Manager();
  // A second registration of the same pointer is ignored, so one Unregister call is enough to undo
  // it. Items and screens share this map, keyed by address.
  if (!m || !item || adapters_.count(item)) return;
  auto& adapter = adapters_[item] = std::make_shared<Adapter>(nullptr, item);
  m->RegisterOverlayItem(adapter.get());
}
void CBUI_ModePresentation::UnregisterOverlayItem(engine::GameObject* item) {
  auto it = adapters_.find(item);
  if (it == adapters_.end()) return;
  // The manager must be given the very adapter it was registered with, and before the erase below,
  // which drops the map's ownership of it.
  if (CBUI_Manager* m = Manager()) m->UnregisterOverlayItem(it->second.get());
  adapters_.erase(it);
}
void CBUI_ModePresentation::RegisterOverlayScreen(IOverlayScreen* screen) {
  CBUI_Manager* m = Manager();
  if (!m || !screen || adapters_.count(screen)) return;
  // Same map as for bare objects, but with the screen set, so Dismiss and StopAutoMode are
  // answered by the screen itself.
  auto& adapter = adapters_[screen] = std::make_shared<Adapter>(screen, nullptr);
  m->RegisterOverlayItem(adapter.get());
}
void CBUI_ModePresentation::UnregisterOverlayScreen(IOverlayScreen* screen) {
  auto it = adapters_.find(screen);
  if (it == adapters_.end()) return;
  if (CBUI_Manager* m = Manager()) m->UnregisterOverlayItem(it->second.get());
  adapters_.erase(it);
}
void CBUI_ModePresentation::DismissAllOverlayItem() {
  if (CBUI_Manager* m = Manager()) m->DismissAllOverlayItem();
}
void CBUI_ModePresentation::ShowFieldUI(bool show) {
  if (CBUI_Manager* m = Manager()) m->ShowFieldUI(show);
}
// The manager's listeners take a second bool, which is dropped here. Without a manager, or with an
// empty function, the id is -1, and RemoveUIStateListener ignores negative ids, so a caller can
// hand back whatever it got.
int32_t CBUI_ModePresentation::AddUIStateListener(std::function<bool(IB_BattleUI::EUIState)> listener) {
  CBUI_Manager* m = Manager();
  if (!m || !listener) return -1;
  return m->AddUIStateListener([listener](IB_BattleUI::EUIState state, bool) { return listener(state); });
}
void CBUI_ModePresentation::RemoveUIStateListener(int32_t id) {
  if (CBUI_Manager* m = Manager(); m && id >= 0) m->RemoveUIStateListener(id);
}
// False means the panel was left under its old parent, because there was no manager or no panel.
bool CBUI_ModePresentation::AdoptIntoBattleUI(engine::GameObject* panel) {
  CBUI_Manager* m = Manager();
  if (!m || !panel) return false;
  panel->transform()->SetParent(m->transform(), false);
  return true;
}

int32_t CBUI_ModePresentation::ShowActionNotification(const ActionBanner& banner) {
  CBUI_ActionNotification* notification = CBUI_ActionNotification::Instance();
  if (!notification) return -1;
  // Only a delayType of 1 gives Delay; 0, 2 or any other value gives Normal.
  const auto type = banner.delayType == 1 ? CBUI_ActionNotification::ECostType::Delay
                                          : CBUI_ActionNotification::ECostType::Normal;
  // The action id and quality are read only when withRarity is set; otherwise the shorter Show is
  // used and both are ignored.
  if (banner.withRarity)
    return notification->Show(banner.cost, type, banner.text, banner.actionId, static_cast<EWeaponQuality>(banner.quality));
  return notification->Show(banner.cost, type, banner.text);
}
// Gives -1 when there is no notification, the same value ShowActionNotification returns when it
// could show nothing, so -1 must not be taken for a banner's id.
int32_t CBUI_ModePresentation::ActionNotificationShowId() const {
  CBUI_ActionNotification* notification = CBUI_ActionNotification::Instance();
  return notification ? notification->CurrentId() : -1;
}
void CBUI_ModePresentation::HideActionNotification() {
  if (CBUI_ActionNotification* notification = CBUI_ActionNotification::Instance()) notification->Hide();
}
void CBUI_ModePresentation::AddAreaPreviewer(IAreaPreviewer* previewer) {
  CBUI_Manager* m = Manager();
  // The previewer is recorded only when the HUD has an area previewer to take it. A call made
  // before that leaves no trace and has to be repeated later.
  if (!m || !previewer || !m->Reference.AreaPreviewer || previewers_.count(previewer)) return;
  auto& adapter = previewers_[previewer] = std::make_shared<PreviewerAdapter>(previewer);
  m->Reference.AreaPreviewer->AddPreviewer(adapter.get());
}
void CBUI_ModePresentation::RemoveAreaPreviewer(IAreaPreviewer* previewer) {
  auto it = previewers_.find(previewer);
  if (it == previewers_.end()) return;
  if (CBUI_Manager* m = Manager(); m && m->Reference.AreaPreviewer) m->Reference.AreaPreviewer->RemovePreviewer(it->second.get());
  previewers_.erase(it);
}
void CBUI_ModePresentation::ShowWaveNumber(int32_t current, int32_t total) {
  if (CBUI_MenuBar* bar = gameObject()->GetComponentInChildren<CBUI_MenuBar>(true)) bar->SetWave(current, total);
}

// ---- the wave banners

namespace {
constexpr float kBannerLoadLimit = 15.0f;

// The banner made from its template under the HUD, once, and kept there (found again by its
// name); none, logged, when the template cannot be had within the limit.
engine::IEnumerator MakeBanner(std::string id, engine::Ref<engine::Transform> parent,
                               std::shared_ptr<engine::GameObject*> made) {
  // The parent is a Ref because the HUD may be destroyed while the coroutine waits; it is tested
  // here and again after the load.
  if (!parent) co_return;
  if (engine::Transform* kept = parent->Find(id)) {
    *made = kept->gameObject();
    co_return;
  }
  // A template already in the cache is used without waiting a frame.
  auto tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>(id);
  if (!tpl) {
    // Real time keeps the limit running while game time is stopped. A load begun at 100 seconds is
    // stepped until 115 and then given up.
    const float until = engine::Time::realtimeSinceStartup() + kBannerLoadLimit;
    engine::IEnumerator load = CAssetLoader::LoadOnCache(id);
    while (engine::Time::realtimeSinceStartup() <= until && load.MoveNext()) co_yield load.Current();
    // The cache is asked again however the loop ended, so a finished load and one that ran out of
    // time meet the same test below.
    tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>(id);
  }
  engine::GameObject* go = tpl && parent ? tpl->Instantiate(parent.Get()) : nullptr;
  if (!go) {
    engine::Debug::LogError("Wave banner missing: " + id + "; the wave comes without it");
    co_return;
  }
  *made = go;
}

// Parameters are taken by value because the coroutine outlives the call that made it. MakeBanner
// cannot return an object, so it leaves its result in the shared slot, which stays null on
// failure.
engine::IEnumerator WaveBanner(engine::Ref<engine::Transform> parent, int32_t current, int32_t total) {
  auto made = std::make_shared<engine::GameObject*>(nullptr);
  for (engine::IEnumerator inner = MakeBanner(CBUI_Wave::TEMPLATE_ID, parent, made); inner.MoveNext();)
    co_yield inner.Current();
  // The raw pointer is read straight after MakeBanner ends, with no yield between, so the banner
  // cannot go away across a frame before it is used.
  CBUI_Wave* wave = *made ? (*made)->GetComponent<CBUI_Wave>() : nullptr;
  if (!wave) co_return;
  for (engine::IEnumerator inner = wave->ShowWave(current, total); inner.MoveNext();) co_yield inner.Current();
}

engine::IEnumerator BossBanner(engine::Ref<engine::Transform> parent) {
  auto made = std::make_shared<engine::GameObject*>(nullptr);
  for (engine::IEnumerator inner = MakeBanner(CBUI_Boss::TEMPLATE_ID, parent, made); inner.MoveNext();)
    co_yield inner.Current();
  CBUI_Boss* boss = *made ? (*made)->GetComponent<CBUI_Boss>() : nullptr;
  if (!boss) co_return;
  for (engine::IEnumerator inner = boss->Play(); inner.MoveNext();) co_yield inner.Current();
}
}  // namespace

namespace {
constexpr float kBannerStoryBound = 600.0f;

// True only when there is a current story controller, it still has its game object and it is
// playing; a missing story manager counts as no story.
bool StoryOnScreen() {
  CBUI_StoryManager* holder = CBUI_StoryManager::GetInstance();
  QvStory_PrefabMasterController* player = holder ? holder->CurrentStoryController() : nullptr;
  return player && player->gameObject() && player->Playing();
}

// A wave that comes while a story is told keeps its banner until the story's last line is gone;
// the battle does not wait on it meanwhile, as the story holds the battle itself.
engine::IEnumerator BannerAfterStory(engine::Ref<engine::Transform> parent, int32_t current, int32_t total) {
  // An upper bound, so a story that never reports its end cannot hold the banner for good: one met
  // at 100 seconds lets the banner through soon after 700 at the latest.
  const float until = engine::Time::realtimeSinceStartup() + kBannerStoryBound;
  while (StoryOnScreen() && engine::Time::realtimeSinceStartup() <= until) co_yield nullptr;
  for (engine::IEnumerator inner = WaveBanner(parent, current, total); inner.MoveNext();) co_yield inner.Current();
}
}  // namespace

engine::IEnumerator CBUI_ModePresentation::PlayWaveBanner(int32_t current, int32_t total) {
  if (StoryOnScreen()) {
    // Started on this component rather than returned, so the banner waits on its own and the
    // caller gets null.
    StartCoroutine(BannerAfterStory(engine::Ref<engine::Transform>(transform()), current, total));
    return nullptr;
  }
  return WaveBanner(engine::Ref<engine::Transform>(transform()), current, total);
}

engine::IEnumerator CBUI_ModePresentation::PlayBossBanner() {
  return BossBanner(engine::Ref<engine::Transform>(transform()));
}

engine::IEnumerator CBUI_ModePresentation::PlayPvPStart(const CB_FieldBuff_ArenaPVP& arena) {
  const auto& level = arena.LevelInfo.ArenaPVP;
  std::optional<CB_FieldBuff_ArenaPVP::OpponentParam> opponent;
  // The opponent's own data is passed only for an NPC with a name or a title. An NPC with both
  // empty, or a real player, goes by OpponentId alone.
  if (level.IsNpc && (!level.Opponent.Name.empty() || !level.Opponent.Title.empty())) opponent = level.Opponent;
  return CB_PvPResultScreen::PlayStart(engine::Ref<engine::Transform>(transform()), CB_PvPResultScreen::OwnPlayerId(),
                                       level.OpponentId, level.IsNpc, opponent);
}

engine::IEnumerator CBUI_ModePresentation::OpenPvPResult(const CB_FieldBuff_ArenaPVP& arena) {
  // The banner of the blow that ended the match may still be up (it waits two seconds before it
  // goes, and the battle's fades stop with the match): the result page puts it away at once,
  // through the banner's own hiding, so that the banner knows it is hidden.
  if (CBUI_ActionNotification* notification = CBUI_ActionNotification::Instance()) notification->HideAtOnce();
  // A new slot and flag for every match, so an earlier confirmation cannot count for this one.
  // Both are shared with the coroutine, which may run on after this call.
  pvpResult_ = std::make_shared<engine::Ref<CB_PvPResultScreen>>();
  pvpResultConfirmed_ = std::make_shared<bool>(false);
  return CB_PvPResultScreen::OpenResult(engine::Ref<engine::Transform>(transform()), CB_PvPResultScreen::ResultOf(arena),
                                        pvpResult_, pvpResultConfirmed_);
}

bool CBUI_ModePresentation::PvPResultClosed() const {
  // Closed means never opened, confirmed, or the screen is gone. The slot starts empty, so this
  // also answers true until it has been filled; ask only once OpenPvPResult's coroutine has run.
  return !pvpResultConfirmed_ || *pvpResultConfirmed_ || !pvpResult_ || !*pvpResult_;
}

engine::IEnumerator CBUI_ModePresentation::PlayPvPReward(const CB_FieldBuff_ArenaPVP& arena) {
  // The reward plays on the result screen, so it needs that screen still alive; otherwise null is
  // returned.
  if (!pvpResult_ || !*pvpResult_) return nullptr;
  return CB_PvPResultScreen::PlayReward(*pvpResult_, CB_PvPResultScreen::RewardOf(arena.PvpReward));
}
