/*
 * Turns the page's address into one visible state and reveals map islands that have opened since
 * the player's last look. SetUp fetches the events, wires the callbacks and builds the map; after
 * that, Go reads the first address segment and calls the matching SetUIState method. The entry
 * buttons navigate by address instead of switching state themselves, so a change of view comes
 * back through Go. The map and stage list states finish with CheckStageUnlock, which needs
 * segment_ and the parameters of the current address. Steps shared with other event maps are
 * delegated to the eventmap functions.
 */
#include "lobby/events/eventpages/CL_StageSelect_EventPageSimple.h"

#include <algorithm>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/tasks/CB_Coroutine.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"
#include "lobby/events/CGameEventManager.h"
#include "lobby/events/CMission.h"
#include "lobby/events/CMissionManager.h"
#include "lobby/events/eventpages/EventMapSteps.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/stages/CL_StageSelectPage.h"
#include "battle/islandmap/CL_StageSelect_3DMapRenderer.h"
#include "lobby/stages/CL_StageSelect_3DMap_IslandRoot.h"
#include "data/CLocalizationManager.h"
#include "services/audio/CB_BGMControl.h"
#include "ui/popups/CUI_LoadingBox.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_EventPageSimple);

namespace {

constexpr const char* kEventSimpleWho = "Event map";

}  // namespace

// The page or its entry view can be destroyed while the entry sets itself up. The weak self
// reference is therefore tested after the wait, and EntryPage is read again instead of reusing the
// earlier pointer.
engine::IEnumerator CL_StageSelect_EventPageSimple::SetUpEntryView() {
  engine::Ref<CL_StageSelect_EventPageSimple> self(this);
  CL_StageSelect_EventEntryPageSimple* entry = EntryPage.Get();
  if (!entry) co_return;
  // A chapter id already set on the entry view wins; the page's own host chapter only fills an
  // empty one.
  if (entry->HostChapterId.empty()) entry->HostChapterId = HostChapterId();
  auto entrySetUp = entry->SetUp(this);
  co_yield entrySetUp;
  if (!self) co_return;
  if (CL_StageSelect_EventEntryPageSimple* e = EntryPage.Get())
    e->ButtonCallback = [self](IUI_Button*, const std::string& eventName) {
      if (CL_StageSelect_EventPageSimple* page = self.Get()) page->OnEntryButton(eventName);
    };
}

void CL_StageSelect_EventPageSimple::ShowEntryView(bool show, bool anim) {
  if (CL_StageSelect_EventEntryPageSimple* entry = EntryPage.Get()) entry->Show(show, anim);
}

bool CL_StageSelect_EventPageSimple::IsEntryViewShown() const { return EntryPage && EntryPage->IsShow(); }

std::shared_ptr<CSON> CL_StageSelect_EventPageSimple::NavParam() const { return eventmap::NavParam(); }

// Each wait is followed by a test of self, because the page may be gone when the coroutine resumes
// and touching a member would then be a use after free. The callbacks capture the same weak
// reference, so a late press or tap on a destroyed page does nothing.
engine::IEnumerator CL_StageSelect_EventPageSimple::SetUp() {
  engine::Ref<CL_StageSelect_EventPageSimple> self(this);
  // The events: a failed fetch shows its error and ends the wait; the page goes on with the
  // events the manager holds.
  if (CGameEventManager* events = CGlobalManager::GameEvent()) {
    auto fetch = events->CoFetchGameEvent(nullptr);
    co_yield fetch;
    if (!self) co_return;
  }
  auto entrySetUp = SetUpEntryView();
  co_yield entrySetUp;
  if (!self) co_return;
  if (IUI_Button* shop = StageListOverlay_ShopButton.Get())
    shopButtonHandle_ = shop->OnPressed.Add([self](IUI_Button*) {
      if (CL_StageSelect_EventPageSimple* page = self.Get()) page->GoToSubPage(ShopURL, page->NavParam());
    });
  if (IL_StageSelect_3DMapController* map = MapController.Get())
    map->OnIslandClicked = [self](IL_StageSelect_3DMap_IslandRoot* island) {
      if (CL_StageSelect_EventPageSimple* page = self.Get()) page->OnIslandClicked(island);
    };
  auto background = LoadBackground(BackgroundImageAssetId);
  co_yield background;
  if (!self) co_return;
  // The islands are built before the renderer is registered with the stage select page. Without a
  // map controller both steps are skipped and set-up still completes.
  if (IL_StageSelect_3DMapController* map = MapController.Get()) {
    auto build = map->SetChapterData(HostChapterData());
    co_yield build;
    if (!self) co_return;
  }
  if (CL_StageSelectPage* page = CL_StageSelectPage::Instance())
    if (IL_StageSelect_3DMapController* map = MapController.Get())
      if (CL_StageSelect_3DMapRenderer* renderer = map->MapRenderer.Get()) page->AddStageSelect3D(renderer);
  // Set last, so IsSetUpDone stays false through every wait above and also when set-up ends early.
  setUpDone_ = true;
}

void CL_StageSelect_EventPageSimple::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  // A parameter object must exist even for a bare address, since the availability records are
  // written into it later.
  if (!cson) cson = std::make_shared<CSON>();
  gameObject()->SetActive(true);
  CLobbyPageBase::Go(parent, url, cson);
  // Starting from defaults keeps the ChapterId or Animated value of the previous address from
  // leaking into this one.
  _param = URLParam{};
  CSON::ToObject(*cson, _param);
  auto [first, rest] = CUI_URL::UrlSeparateFirst(url);
  segment_ = std::string(first);
  // Copied to a local because the shop callback captures it; a later Go may have replaced _param
  // by the time the callback runs.
  const bool anim = _param.Animated;
  if (segment_ == MapURL) {
    SetUIState_Map(anim);
  } else if (segment_ == StageURL) {
    SetUIState_MapStage(_param.ChapterId, anim);
  } else if (segment_ == "StageDetail") {
    SetUIState_MapSubPage(anim);
    eventmap::GoToStageDetail(*this, parent, segment_, std::string(rest), cson);
  } else if (segment_ == ShopURL) {
    engine::Ref<CL_StageSelect_EventPageSimple> self(this);
    // The shop state is entered from the callback, not here, so state_ keeps its previous value
    // until GoToShop invokes it.
    eventmap::GoToShop(*this, url, ShopPageAssetId, cson, [self, anim]() {
      if (CL_StageSelect_EventPageSimple* page = self.Get()) page->SetUIState_Shop(anim);
    });
  } else {
    SetUIState_Main(anim);
  }
}

// Showing always lands on the entry view, whatever segment_ says, and does not touch the address.
// Hiding clears state_ but leaves segment_ and the parameters as they were.
void CL_StageSelect_EventPageSimple::Show(bool show, bool anim) {
  if (show) {
    SetUIState_Main(anim);
    return;
  }
  ShowEntryView(false, anim);
  if (IL_StageSelect_3DMapController* map = MapController.Get()) map->Show(false, anim);
  ShowBackground(false, anim);
  SubPageShow(false, anim);
  if (CL_StageSelect_EventStageListOverlaySimple* overlay = StageListOverlay.Get()) overlay->Show(false, anim);
  state_ = EState::None;
}

void CL_StageSelect_EventPageSimple::ApplyCommonState(bool anim, bool musicOnlyWithStageSelect) {
  eventmap::ApplyCommonState(*this, anim, musicOnlyWithStageSelect);
}

void CL_StageSelect_EventPageSimple::SetTitleToHostChapter() { eventmap::SetTitleToHostChapter(*this); }

void CL_StageSelect_EventPageSimple::SetUIState_Main(bool anim) {
  state_ = EState::Main;
  ApplyCommonState(anim, false);
  ShowBackground(true, anim);
  ShowEntryView(true, anim);
  if (IL_StageSelect_3DMapController* map = MapController.Get()) map->Show(false, anim);
  if (CL_StageSelect_EventStageListOverlaySimple* overlay = StageListOverlay.Get()) overlay->Show(false, anim);
  SetTitleToHostChapter();
}

void CL_StageSelect_EventPageSimple::SetUIState_Map(bool anim) {
  state_ = EState::Map;
  ApplyCommonState(anim, false);
  ShowBackground(false, anim);
  ShowEntryView(false, anim);
  if (CL_StageSelect_EventStageListOverlaySimple* overlay = StageListOverlay.Get()) overlay->Show(false, anim);
  QvCameraPauseBlurManager::StartPauseCameraAndBlur(60, 0.5f, std::nullopt);
  if (IL_StageSelect_3DMapController* map = MapController.Get()) {
    map->Show(true, anim);
    if (CL_StageSelect_3DMapRenderer* renderer = map->MapRenderer.Get()) renderer->FocusIsland(nullptr, false);
  }
  CheckStageUnlock();
  SetTitleToHostChapter();
}

void CL_StageSelect_EventPageSimple::SetUIState_MapStage(const std::string& chapterId, bool anim) {
  state_ = EState::MapStage;
  ApplyCommonState(anim, true);
  if (CL_StageSelectPage* page = StageSelectPage()) {
    page->StageListRightPadding(77.0f);
    page->StageListTopPadding(130.0f);
  }
  ShowBackground(false, anim);
  ShowEntryView(false, anim);
  QvCameraPauseBlurManager::StartPauseCameraAndBlur(60, 0.5f, std::nullopt);
  if (IL_StageSelect_3DMapController* map = MapController.Get()) {
    map->Show(true, anim);
    if (CL_StageSelect_3DMapRenderer* renderer = map->MapRenderer.Get())
      renderer->FocusIsland(renderer->GetIsland(chapterId), true);
  }
  engine::Ref<CL_StageSelect_EventPageSimple> self(this);
  // With an unknown chapter the map stays up in the MapStage state without a new list, and only an
  // error is logged.
  std::shared_ptr<CB_ChapterData> chapter = CDatabase::Chapter().GetData(chapterId);
  if (chapter)
    ShowStageListByChapterData(
        chapter, anim, [self](const CB_ChapterStageData& s) { return self && self->StageFilter(s); }, nullptr);
  else
    CLog::Error("Event map: no chapter " + chapterId + " for its stage list");
  // Kept last because the check may navigate to the map. A nested Go would overwrite _param, and
  // chapterId can be a reference to _param.ChapterId, so it must not be read after this call.
  CheckStageUnlock();
}

// Leaves the map visible behind the detail page and runs no unlock check, so opening a detail
// never alters the records.
void CL_StageSelect_EventPageSimple::SetUIState_MapSubPage(bool anim) {
  state_ = EState::MapSubPage;
  ApplyCommonState(anim, false);
  ShowBackground(false, anim);
  ShowEntryView(false, anim);
  if (IL_StageSelect_3DMapController* map = MapController.Get()) map->Show(true, anim);
  if (CL_StageSelect_EventStageListOverlaySimple* overlay = StageListOverlay.Get()) overlay->Show(false, anim);
}

void CL_StageSelect_EventPageSimple::SetUIState_Shop(bool anim) {
  state_ = EState::Shop;
  ApplyCommonState(anim, false);
  ShowBackground(true, anim);
  ShowEntryView(false, anim);
  if (IL_StageSelect_3DMapController* map = MapController.Get()) map->Show(false, anim);
  if (CL_StageSelect_EventStageListOverlaySimple* overlay = StageListOverlay.Get()) overlay->Show(false, anim);
}

void CL_StageSelect_EventPageSimple::OnEntryButton(const std::string& eventName) {
  if (eventName == "Stage") {
    GoToSubPage(MapURL, NavParam());
  } else if (eventName == "Shop") {
    GoToSubPage(ShopURL, NavParam());
  } else if (eventName == "Info") {
    std::shared_ptr<CB_ChapterData> host = HostChapterData();
    // A missing host chapter or missing InfoLzId block gives two empty text ids, and the info box
    // is still requested. Event names other than these three are ignored.
    CSON::CSONPtr info = host ? host->m_param()->GetObject("InfoLzId") : nullptr;
    const std::string titleId = info ? info->GetString("Title", "") : std::string();
    const std::string contentId = info ? info->GetString("Content", "") : std::string();
    eventmap::ShowInfoBox(titleId, contentId);
  }
}

void CL_StageSelect_EventPageSimple::OnIslandClicked(IL_StageSelect_3DMap_IslandRoot* island) {
  eventmap::IslandClicked(*this, island, StageURL, kEventSimpleWho);
}

void CL_StageSelect_EventPageSimple::OnStageSelected(ListItem* item, ListItemModel* model) {
  IL_StageSelect_SubPageBase::OnStageSelected(item, model);
  eventmap::EnterSelectedStage(*this, model, StageURL);
}

// Lets a stage that is no longer available stay listed when StageFilter_ClearStageCleared accepts
// it.
bool CL_StageSelect_EventPageSimple::StageFilter(const CB_ChapterStageData& stage) const {
  return stage.Available() || StageFilter_ClearStageCleared(stage);
}

// The records are the previous look and the host chapter is the present; an island is new when the
// two differ. A record must therefore be compared before it is refilled, or the change is lost. An
// island absent from the record does not count as new: an empty record reveals nothing.
void CL_StageSelect_EventPageSimple::CheckStageUnlock() {
  std::shared_ptr<CB_ChapterData> host = HostChapterData();
  const std::shared_ptr<CSON>& param = PageCson();
  if (!host || !param) {
    CLog::Error("Event map: no host chapter " + HostChapter + " for the unlock check");
    return;
  }
  // Must be read before Record is called, because Record attaches the object that is filled below
  // to the parameters, and the key would then always be found.
  const bool firstVisit = !param->ContainsKey(KEY_ChapterAvailability);
  const bool tracksStages = TracksChapterStages();
  CSON::CSONPtr R = eventmap::Record(*param, KEY_ChapterAvailability);
  // Only pages that reveal islands for the stages behind them keep the second record.
  CSON::CSONPtr S = tracksStages ? eventmap::Record(*param, KEY_ChapterStageAvailability) : std::make_shared<CSON>();
  // With nothing to compare against, the present is recorded and shown at once. If stages 1 and 3
  // are open, the record becomes true, false, true and no reveal runs.
  if (firstVisit) {
    FillChapterRecord(*host, *R);
    if (tracksStages) FillChapterStageRecord(*host, *S);
    ShowIslandByChapterRecord(*host, *R);
    return;
  }
  if (segment_ == StageURL) {
    bool changed = false;
    for (const auto& s : host->m_stage) {
      if (!s) continue;
      if (eventmap::IsNew(*s, *R)) changed = true;
      else if (tracksStages && s->m_id != _param.ChapterId && eventmap::GateHasNew(*s, *S, kEventSimpleWho)) changed = true;
      if (changed) break;
    }
    if (!changed) {
      FillChapterRecord(*host, *R);
      if (tracksStages) FillChapterStageRecord(*host, *S);
      ShowIslandByChapterRecord(*host, *R);
      return;
    }
    // The record is deliberately not refilled on this path. With _Stage_EV3 recorded false but now
    // open, the copy still says false, so the map finds the island new and reveals it. Passing the
    // key also keeps the map from treating this as a first visit.
    ShowIslandByChapterRecord(*host, *R);
    CSON::CSONPtr oldIslands = R->Clone();
    eventmap::BackOutOf(StageURL, kEventSimpleWho);
    if (eventmap::UrlHas(MapURL)) return;  // that map runs its own check with its own records
    auto cson = NavParam();
    cson->SetObject(KEY_ChapterAvailability, oldIslands);
    GoToSubPage(MapURL, cson);
    return;
  }
  if (segment_ != MapURL) return;
  // Order matters: show the old look, collect the new islands, then refill. A record of EV1 false
  // and EV3 false, with both now open, hides both and queues EV1, EV3 in the host chapter's order.
  ShowIslandByChapterRecord(*host, *R);
  std::vector<std::string> reveal;
  for (const auto& s : host->m_stage)
    if (s && eventmap::IsNew(*s, *R)) reveal.push_back(s->m_id);
  FillChapterRecord(*host, *R);
  bool anim = true;
  // Stages behind islands are considered only when no island is new. Otherwise the stage record
  // stays untouched, and its differences remain for a later check. Here just the first matching
  // island is queued, with anim false because it is not newly opened itself.
  if (reveal.empty()) {
    if (!tracksStages) return;
    for (const auto& s : host->m_stage)
      if (s && eventmap::GateHasNew(*s, *S, kEventSimpleWho)) {
        reveal.push_back(s->m_id);
        break;
      }
    FillChapterStageRecord(*host, *S);
    if (reveal.empty()) return;
    anim = false;
  }
  // The coroutine belongs to the lobby manager and can outlive this page, hence the weak reference
  // and the moved list instead of references to members.
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    lobby->StartCoroutine(DoUnlockAnimation(engine::Ref<CL_StageSelect_EventPageSimple>(this), std::move(reveal), anim));
}

// Contains no co_ statement, so it is a plain function that returns the shared step's coroutine;
// the island list is moved into that call.
engine::IEnumerator CL_StageSelect_EventPageSimple::DoUnlockAnimation(engine::Ref<CL_StageSelect_EventPageSimple> page,
                                                                      std::vector<std::string> unloackIsland, bool anim) {
  return eventmap::UnlockAnimation(page, std::move(unloackIsland), anim, StageURL);
}

engine::IEnumerator CL_StageSelect_EventPageSimple::OpenChest(engine::Ref<IL_StageSelect_3DMap_IslandRoot> island) {
  return eventmap::OpenChest(std::move(island));
}
