/*
 * Drives an event page whose host chapter lists layers, each naming a map chapter with its
 * islands. Go reads the first segment of the address and puts up the matching state: entry screen,
 * map, stage list over the map, stage detail or shop. The two states that build a map are
 * coroutines; they end in CheckLayerStageUnlock, which compares the availability records kept in
 * the page's parameters with what is open now. The entry view is set up alongside these states and
 * reads state_ when it finishes to learn whether it should be visible.
 */
#include "lobby/events/eventpages/CL_StageSelect_EventPageMultiLayer.h"

#include <algorithm>
#include <optional>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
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

CLIENT_REGISTER_COMPONENT(CL_StageSelect_EventPageMultiLayer);

namespace {

using LayerPage = CL_StageSelect_EventPageMultiLayer;

constexpr const char* kLayeredWho = "Layered event map";

}  // namespace

std::shared_ptr<CSON> CL_StageSelect_EventPageMultiLayer::NavParam() const { return eventmap::NavParam(); }

// Brings three records up to date together: layers come from the host chapter, islands and their
// stages from the map chapter. Without a host chapter the layer record is left as it was.
void CL_StageSelect_EventPageMultiLayer::FillAll(const CB_ChapterData& mapChapter, CSON& layers, CSON& islands,
                                                 CSON& stages) const {
  if (std::shared_ptr<CB_ChapterData> host = HostChapterData()) FillChapterRecord(*host, layers);
  FillChapterRecord(mapChapter, islands);
  FillChapterStageRecord(mapChapter, stages);
}

engine::IEnumerator CL_StageSelect_EventPageMultiLayer::SetUp() {
  // The page can be destroyed during any of the waits below. The coroutine and the callbacks
  // therefore hold this Ref and test it before they touch the page.
  engine::Ref<CL_StageSelect_EventPageMultiLayer> self(this);
  // A failed fetch shows its error and ends the wait; the page goes on with the events it holds.
  if (CGameEventManager* events = CGlobalManager::GameEvent()) {
    auto fetch = events->CoFetchGameEvent(nullptr);
    co_yield fetch;
    if (!self) co_return;
  }
  // The entry view needs the host chapter, which the first Go names.
  if (CL_StageSelect_EventEntryPageSimple* entry = EntryPage.Get())
    entry->ButtonCallback = [self](IUI_Button*, const std::string& eventName) {
      if (LayerPage* page = self.Get()) page->OnEntryButton(eventName);
    };
  if (IUI_Button* shop = StageListOverlay_ShopButton.Get())
    shopButtonHandle_ = shop->OnPressed.Add([self](IUI_Button*) {
      if (LayerPage* page = self.Get()) page->GoToSubPage(ShopURL, page->NavParam());
    });
  if (IL_StageSelect_3DMapController* map = MapController.Get())
    map->OnIslandClicked = [self](IL_StageSelect_3DMap_IslandRoot* island) {
      if (LayerPage* page = self.Get()) page->OnIslandClicked(island);
    };
  if (CL_StageSelect_EventPageMultiLayer_LayerSwitcher* switcher = LayerSwitcher.Get())
    switcher->SetCallback([self](const std::string& layerId) {
      if (LayerPage* page = self.Get()) page->OnLayerChosen(layerId);
    });
  // The callbacks are attached before this wait, so the buttons and the map already respond while
  // the background loads.
  auto background = LoadBackground(BackgroundImageAssetId);
  co_yield background;
  if (!self) co_return;
  if (CL_StageSelectPage* page = CL_StageSelectPage::Instance())
    if (IL_StageSelect_3DMapController* map = MapController.Get())
      if (CL_StageSelect_3DMapRenderer* renderer = map->MapRenderer.Get()) page->AddStageSelect3D(renderer);
  // Reached only when the page survived both waits; a background that failed to load does not
  // prevent it.
  setUpDone_ = true;
}

engine::IEnumerator CL_StageSelect_EventPageMultiLayer::SetUpEntryView() {
  engine::Ref<LayerPage> self(this);
  if (CL_StageSelect_EventEntryPageSimple* entry = EntryPage.Get()) {
    // A chapter id already set on the entry view wins over the page's own host chapter.
    if (entry->HostChapterId.empty()) entry->HostChapterId = HostChapterId();
    auto entrySetUp = entry->SetUp(this);
    co_yield entrySetUp;
    if (!self) co_return;
    // The set-up leaves the view as its template has it; the state of the moment decides.
    if (CL_StageSelect_EventEntryPageSimple* e = EntryPage.Get()) e->Show(state_ == EState::Main, false);
  }
  // Set even when the page has no entry view, since there is then nothing to wait for.
  entrySetUpDone_ = true;
}

// The last segment of parent names the host chapter, and the first segment of url picks the state.
// An empty or unknown segment falls through to the entry screen. The map and stage states go on in
// coroutines after this method has returned.
void CL_StageSelect_EventPageMultiLayer::Go(const std::string& parent, const std::string& url,
                                            std::shared_ptr<CSON> cson) {
  if (!cson) cson = std::make_shared<CSON>();
  gameObject()->SetActive(true);
  CLobbyPageBase::Go(parent, url, cson);
  // Cleared first so that a parameter missing from this address does not keep its value from the
  // previous one.
  _param = URLParam{};
  CSON::ToObject(*cson, _param);
  // The host chapter is the stage select's segment that named this page, taken once.
  if (_hostChapter.empty()) {
    // Since _hostChapter is filled here, later calls skip this block and the entry view is set up
    // a single time.
    _hostChapter = CUI_URL::UrlSeparateLast(parent).second;
    StartCoroutine(SetUpEntryView());
  }
  auto [first, rest] = CUI_URL::UrlSeparateFirst(url);
  segment_ = std::string(first);
  const bool anim = _param.Animated;
  if (segment_ == MapURL) {
    // A map address that names no layer opens on the player's current layer, as the entry
    // screen's button does; the history keeps the layer it opened.
    if (_param.ChapterId.empty()) {
      _param.ChapterId = CurrentLayerMapChapter();
      if (!_param.ChapterId.empty()) cson->SetString(KEY_ChapterID, _param.ChapterId);
    }
    StartCoroutine(SetUIState_Map(_param.ChapterId, anim));
  } else if (segment_ == StageURL) {
    StartCoroutine(SetUIState_MapStage(_param.ChapterId, anim));
  } else if (segment_ == "StageDetail") {
    SetUIState_MapSubPage(anim);
    eventmap::GoToStageDetail(*this, parent, segment_, std::string(rest), cson);
  } else if (segment_ == ShopURL) {
    std::shared_ptr<CB_ChapterData> host = HostChapterData();
    CSON::CSONPtr shop = host ? host->m_param()->GetObject("EventShop") : nullptr;
    const std::string assetId = shop ? shop->GetString("AssetId", "") : std::string();
    if (assetId.empty()) CLog::Warn("Layered event map: chapter " + _hostChapter + " names no event shop page");
    engine::Ref<LayerPage> self(this);
    // The shop state is put up from the callback, not here, so the previous state stays until
    // GoToShop runs it. The Ref covers a page destroyed in the meantime.
    eventmap::GoToShop(*this, url, assetId, cson, [self, anim]() {
      if (LayerPage* page = self.Get()) page->SetUIState_Shop(anim);
    });
  } else {
    SetUIState_Main(anim);
  }
}

// Showing leads to the entry screen whatever state was up before. Another state has to be asked
// for through Go.
void CL_StageSelect_EventPageMultiLayer::Show(bool show, bool anim) {
  if (show) {
    SetUIState_Main(anim);
    return;
  }
  if (CL_StageSelect_EventEntryPageSimple* entry = EntryPage.Get()) entry->Show(false, anim);
  if (IL_StageSelect_3DMapController* map = MapController.Get()) map->Show(false, anim);
  ShowLayerSwitcher(false, anim);
  ShowBackground(false, anim);
  SubPageShow(false, anim);
  if (CL_StageSelect_EventStageListOverlaySimple* overlay = StageListOverlay.Get()) overlay->Show(false, anim);
  // If the entry view's set-up ends after this, it finds a state other than Main and keeps the
  // view hidden.
  state_ = EState::None;
}

void CL_StageSelect_EventPageMultiLayer::ShowLayerSwitcher(bool show, bool anim) {
  if (CL_StageSelect_EventPageMultiLayer_LayerSwitcher* switcher = LayerSwitcher.Get()) switcher->Show(show, anim);
}

void CL_StageSelect_EventPageMultiLayer::ApplyCommonState(bool anim, bool musicOnlyWithStageSelect) {
  eventmap::ApplyCommonState(*this, anim, musicOnlyWithStageSelect);
}

void CL_StageSelect_EventPageMultiLayer::SetTitleToHostChapter() { eventmap::SetTitleToHostChapter(*this); }

void CL_StageSelect_EventPageMultiLayer::SetUIState_Main(bool anim) {
  state_ = EState::Main;
  ApplyCommonState(anim, false);
  ShowBackground(true, anim);
  if (CL_StageSelect_EventEntryPageSimple* entry = EntryPage.Get()) entry->Show(true, anim);
  if (IL_StageSelect_3DMapController* map = MapController.Get()) map->Show(false, anim);
  ShowLayerSwitcher(false, anim);
  if (CL_StageSelect_EventStageListOverlaySimple* overlay = StageListOverlay.Get()) overlay->Show(false, anim);
  SetTitleToHostChapter();
}

engine::IEnumerator CL_StageSelect_EventPageMultiLayer::SetUIState_Map(std::string mapChapter, bool anim) {
  engine::Ref<LayerPage> self(this);
  // Set before the wait below, so that an entry view whose set-up ends while the map is being
  // built does not appear over it.
  state_ = EState::Map;
  std::shared_ptr<CB_ChapterData> chapter = CDatabase::Chapter().GetData(mapChapter);
  // An unknown chapter skips the build, yet the map state is still put up; CheckLayerStageUnlock
  // then logs the missing chapter and stops.
  if (chapter)
    if (IL_StageSelect_3DMapController* map = MapController.Get()) {
      auto build = map->SetChapterData(chapter);
      co_yield build;
      if (!self) co_return;
    }
  SubPageShow(false, anim);
  ShowBackground(false, anim);
  // This may switch the layer switcher's object on or off, so it runs before ShowLayerSwitcher
  // plays the transition.
  SetLayerSwitcher(mapChapter);
  QvCameraPauseBlurManager::StartPauseCameraAndBlur(60, 0.5f, std::nullopt);
  if (CL_StageSelect_EventEntryPageSimple* entry = EntryPage.Get()) entry->Show(false, anim);
  if (IL_StageSelect_3DMapController* map = MapController.Get()) {
    map->Show(true, anim);
    if (CL_StageSelect_3DMapRenderer* renderer = map->MapRenderer.Get()) renderer->FocusIsland(nullptr, false);
  }
  ShowLayerSwitcher(true, anim);
  ApplyCommonState(anim, false);
  if (CL_StageSelect_EventStageListOverlaySimple* overlay = StageListOverlay.Get()) overlay->Show(false, anim);
  SetTitleToHostChapter();
  CheckLayerStageUnlock(chapter);
}

// Here chapterId is the chapter whose stages are listed, not the map. The map is found backwards:
// the stage entry whose level id is chapterId acts as the gate, and the chapter that holds this
// gate is the map to build. If no gate is found, the error is logged and the stage list is still
// attempted.
engine::IEnumerator CL_StageSelect_EventPageMultiLayer::SetUIState_MapStage(std::string chapterId, bool anim) {
  engine::Ref<LayerPage> self(this);
  state_ = EState::MapStage;
  std::shared_ptr<CB_ChapterStageData> gate = CDatabase::Chapter().GetChapterStageDataByLevelId(chapterId);
  std::shared_ptr<CB_ChapterData> mapChapter = gate ? gate->ChapterData() : nullptr;
  if (!mapChapter) {
    CLog::Error(
        "CDatabase.Chapter.GetChapterStageDataByLevelId(chapterId)?.ChapterData return null, chapterId:" + chapterId);
  } else if (IL_StageSelect_3DMapController* map = MapController.Get()) {
    auto build = map->SetChapterData(mapChapter);
    co_yield build;
    if (!self) co_return;
  }
  SubPageShow(false, anim);
  ShowBackground(false, anim);
  SetLayerSwitcher(chapterId);
  QvCameraPauseBlurManager::StartPauseCameraAndBlur(60, 0.5f, std::nullopt);
  if (CL_StageSelect_EventEntryPageSimple* entry = EntryPage.Get()) entry->Show(false, anim);
  if (IL_StageSelect_3DMapController* map = MapController.Get()) {
    map->Show(true, anim);
    if (CL_StageSelect_3DMapRenderer* renderer = map->MapRenderer.Get())
      renderer->FocusIsland(renderer->GetIsland(chapterId), true);
  }
  ShowLayerSwitcher(false, anim);
  // This state sets up the stage select page itself instead of calling ApplyCommonState. It raises
  // the map's music to full volume and turns the other music control down to zero.
  if (CL_StageSelectPage* page = StageSelectPage()) {
    page->ShowEventSwitchBtn(false, anim);
    page->HideAllStageList(anim);
    page->StageListRightPadding(77.0f);
    page->StageListTopPadding(130.0f);
    page->SetMapBGMVolume(1.0f, anim);
    if (CB_BGMControl* bgm = CB_BGMControl::Instance()) bgm->SetVolume(0.0f, anim);
  }
  // The filter handed to the list holds a Ref, so if it is called after the page is gone it
  // rejects the stage instead of reading a dead page.
  if (std::shared_ptr<CB_ChapterData> chapter = CDatabase::Chapter().GetData(chapterId))
    ShowStageListByChapterData(
        chapter, anim, [self](const CB_ChapterStageData& s) { return self && self->StageFilter(s); }, nullptr);
  else
    CLog::Error("Layered event map: no chapter " + chapterId + " for its stage list");
  CheckLayerStageUnlock(mapChapter);
}

// The map stays visible beneath the sub page, but it is neither rebuilt nor checked for unlocks
// here.
void CL_StageSelect_EventPageMultiLayer::SetUIState_MapSubPage(bool anim) {
  state_ = EState::MapSubPage;
  ApplyCommonState(anim, false);
  ShowBackground(false, anim);
  if (CL_StageSelect_EventEntryPageSimple* entry = EntryPage.Get()) entry->Show(false, anim);
  if (IL_StageSelect_3DMapController* map = MapController.Get()) map->Show(true, anim);
  ShowLayerSwitcher(false, anim);
  if (CL_StageSelect_EventStageListOverlaySimple* overlay = StageListOverlay.Get()) overlay->Show(false, anim);
}

void CL_StageSelect_EventPageMultiLayer::SetUIState_Shop(bool anim) {
  state_ = EState::Shop;
  ApplyCommonState(anim, false);
  ShowBackground(true, anim);
  if (CL_StageSelect_EventEntryPageSimple* entry = EntryPage.Get()) entry->Show(false, anim);
  if (IL_StageSelect_3DMapController* map = MapController.Get()) map->Show(false, anim);
  ShowLayerSwitcher(false, anim);
  if (CL_StageSelect_EventStageListOverlaySimple* overlay = StageListOverlay.Get()) overlay->Show(false, anim);
}

bool CL_StageSelect_EventPageMultiLayer::StageFilter(const CB_ChapterStageData& stage) const {
  // A stage that is not available can still be listed, provided StageFilter_ClearStageCleared
  // accepts it.
  return stage.Available() || StageFilter_ClearStageCleared(stage);
}

void CL_StageSelect_EventPageMultiLayer::OnStageSelected(ListItem* item, ListItemModel* model) {
  IL_StageSelect_SubPageBase::OnStageSelected(item, model);
  eventmap::EnterSelectedStage(*this, model, StageURL);
}

// Returns the level id of a layer, which names its map chapter, or an empty string when there is
// no host chapter or no first layer. The scan does not stop at a closed layer: with layers A, B
// and C where B is closed and C is open, the result is C's map. A is the answer when B and C are
// both closed, even if A is closed too.
std::string CL_StageSelect_EventPageMultiLayer::CurrentLayerMapChapter() const {
  std::shared_ptr<CB_ChapterData> host = HostChapterData();
  if (!host || host->m_stage.empty() || !host->m_stage.front()) return {};
  // The last open layer; the first one when no later layer is open.
  std::string target(host->m_stage.front()->m_levelId.view());
  for (size_t i = 1; i < host->m_stage.size(); ++i)
    if (host->m_stage[i] && host->m_stage[i]->Available()) target = std::string(host->m_stage[i]->m_levelId.view());
  return target;
}

void CL_StageSelect_EventPageMultiLayer::OnEntryButton(const std::string& eventName) {
  std::shared_ptr<CB_ChapterData> host = HostChapterData();
  if (eventName == "Stage") {
    if (!host || host->m_stage.empty() || !host->m_stage.front()) {
      CLog::Warn("Layered event map: chapter " + _hostChapter + " has no layer");
      return;
    }
    auto cson = NavParam();
    cson->SetString(KEY_ChapterID, CurrentLayerMapChapter());
    GoToSubPage(MapURL, cson);
  } else if (eventName == "Shop") {
    GoToSubPage(ShopURL, NavParam());
  } else if (eventName == "Info") {
    CSON::CSONPtr info = host ? host->m_param()->GetObject("InfoLzId") : nullptr;
    const std::string titleId = info ? info->GetString("Title", "") : std::string();
    std::string contentId = info ? info->GetString("Content", "") : std::string();
    const std::string eventId = host ? host->m_param()->GetString("StageEvent", "") : std::string();
    // A chapter that names no event keeps the normal content. When an event is named but is not
    // active, or there is no event manager, the end text replaces it, and it may be empty.
    if (!eventId.empty()) {
      CGameEventManager* events = CGlobalManager::GameEvent();
      if (!events || !events->IsGameEventActive(eventId)) contentId = info ? info->GetString("EndContent", "") : "";
    }
    eventmap::ShowInfoBox(titleId, contentId);
  }
}

void CL_StageSelect_EventPageMultiLayer::OnIslandClicked(IL_StageSelect_3DMap_IslandRoot* island) {
  eventmap::IslandClicked(*this, island, StageURL, kLayeredWho);
}

// Builds the switcher's entries in the host chapter's order. A locked layer appears only if its
// parameters set ShowIfLocked, and then with the lock shown. With two open layers and a locked
// third, the result has three entries when the flag is set and two otherwise.
std::vector<CL_StageSelect_EventPageMultiLayer_LayerSwitcher::CLayerData> CL_StageSelect_EventPageMultiLayer::LayerRecords(
    const std::string& currentLayer) const {
  std::vector<CL_StageSelect_EventPageMultiLayer_LayerSwitcher::CLayerData> records;
  std::shared_ptr<CB_ChapterData> host = HostChapterData();
  if (!host) return records;
  for (const auto& s : host->m_stage) {
    if (!s) continue;
    const bool available = s->Available();
    if (!available && !(s->m_param && s->m_param->GetBoolean("ShowIfLocked", false))) continue;
    CL_StageSelect_EventPageMultiLayer_LayerSwitcher::CLayerData data;
    data.LayerId = s->m_id;
    data.LayerNameText = s->Name();
    data.LayerNumberText = CLocalizationManager::GetString({"Stage", s->m_id, "LayerNumber"});
    data.CurrentLayer = s->m_id == currentLayer;
    data.ShowLock = !available;
    records.push_back(std::move(data));
  }
  return records;
}

void CL_StageSelect_EventPageMultiLayer::SetLayerSwitcher(const std::string& currentLayer) {
  CL_StageSelect_EventPageMultiLayer_LayerSwitcher* switcher = LayerSwitcher.Get();
  if (!switcher) return;
  auto records = LayerRecords(currentLayer);
  // A single layer needs no switcher.
  if (records.size() < 2) {
    switcher->gameObject()->SetActive(false);
    return;
  }
  // An earlier call may have switched the object off when there were fewer than two layers, so it
  // is switched on again before being filled.
  switcher->gameObject()->SetActive(true);
  switcher->SetUpLayers(records);
}

void CL_StageSelect_EventPageMultiLayer::OnLayerChosen(const std::string& layerId) {
  std::shared_ptr<CB_ChapterData> host = HostChapterData();
  if (!host) return;
  auto it = std::find_if(host->m_stage.begin(), host->m_stage.end(),
                         [&](const auto& s) { return s && s->m_id == layerId; });
  if (it == host->m_stage.end()) return;
  // A locked layer can be on the switcher through ShowIfLocked, so a choice has to be checked
  // here. The player gets the reason in a message box and stays on the current map.
  if (!(*it)->Available()) {
    if (CUI_Utility* ui = CGlobalManager::UIUtility())
      ui->MessageBox((*it)->GetLockedText(), CUI_MessageBox::MessageBoxType::OK,
                     [](CUI_MessageBox* box, CUI_MessageBox::Result) {
                       if (box) box->Dismiss();
                     });
    return;
  }
  eventmap::DropOutOf(MapURL);
  auto cson = NavParam();
  cson->SetString(KEY_ChapterID, layerId);
  GoToSubPage(MapURL, cson);
}

// Finds what has opened since the records were written and decides how to present it. A first
// visit just fills the records. On a stage address the player may be moved to a map, so that the
// news is shown there; on a map address the new islands are animated in place. The records must be
// compared before FillAll updates them, or nothing would count as new.
void CL_StageSelect_EventPageMultiLayer::CheckLayerStageUnlock(std::shared_ptr<CB_ChapterData> mapChapterData) {
  if (!mapChapterData) {
    CLog::Error("mapChapterData is null!");
    return;
  }
  std::shared_ptr<CB_ChapterData> host = HostChapterData();
  const std::shared_ptr<CSON>& P = PageCson();
  if (!P) return;
  // Tested before Record is called for the same key, so the answer describes the parameters as
  // they stood on arrival.
  const bool firstVisit = !P->ContainsKey(KEY_ChapterAvailability);
  CSON::CSONPtr R = eventmap::Record(*P, KEY_ChapterAvailability);
  CSON::CSONPtr S = eventmap::Record(*P, KEY_ChapterStageAvailability);
  CSON::CSONPtr L = eventmap::Record(*P, KEY_LayerAvailability);
  const CB_ChapterData& map = *mapChapterData;
  if (firstVisit) {
    // Filled before the islands are shown, so on a first visit everything already open appears at
    // once, without an unlock animation.
    FillAll(map, *L, *R, *S);
    ShowIslandByChapterRecord(map, *R);
    return;
  }
  // Passes the records along with the map address. Because the availability key is then present,
  // the check on that map does not take the first visit branch and compares against these records.
  // Clones keep the new address from sharing objects with this one.
  auto goToMap = [this](const std::string& chapterId, const CSON& r, const CSON& s, const CSON& l) {
    auto cson = NavParam();
    cson->SetString(KEY_ChapterID, chapterId);
    cson->SetObject(KEY_ChapterAvailability, r.Clone());
    cson->SetObject(KEY_ChapterStageAvailability, s.Clone());
    cson->SetObject(KEY_LayerAvailability, l.Clone());
    GoToSubPage(MapURL, cson);
  };
  if (segment_ == StageURL) {
    // A layer that opened since moves the player to its map, which is already up to date.
    if (host)
      for (size_t i = host->m_stage.size(); i-- > 0;) {
        // Counting down makes the latest new layer win: with three layers the indexes are 2, 1, 0,
        // so if the second and third are both new, the third is opened. An empty list ends the
        // loop at once.
        const std::shared_ptr<CB_ChapterStageData>& layer = host->m_stage[i];
        if (!layer || !eventmap::IsNew(*layer, *L)) continue;
        eventmap::DropOutOf(StageURL);
        eventmap::DropOutOf(MapURL);
        std::shared_ptr<CB_ChapterData> newMap = CDatabase::Chapter().GetData(layer->m_levelId.view());
        if (!newMap) {
          CLog::Error("Layered event map: layer " + layer->m_id + " names no map chapter");
          return;
        }
        FillRecordInHistory(*newMap);
        FillAll(*newMap, *L, *R, *S);
        goToMap(newMap->m_id, *R, *S, *L);
        return;
      }
    bool changed = false;
    for (const auto& s : map.m_stage) {
      if (!s) continue;
      // New stages behind the island whose id is the address's chapter do not count, as that is
      // the list being viewed. If A is open and only A has new stages, the player stays; a new
      // stage behind B sets changed.
      if (eventmap::IsNew(*s, *R) || (s->m_id != _param.ChapterId && eventmap::GateHasNew(*s, *S, kLayeredWho))) {
        changed = true;
        break;
      }
    }
    if (!changed) {
      // Nothing calls for a return to the map, so the records along the history take in the
      // current state and the player stays on the list.
      FillRecordInHistory(map);
      ShowIslandByChapterRecord(map, *R);
      return;
    }
    ShowIslandByChapterRecord(map, *R);
    // Copied before BackOutOf changes the history, so goToMap does not depend on what becomes of
    // the parameters these records came from.
    CSON::CSONPtr r = R->Clone(), s = S->Clone(), l = L->Clone();
    eventmap::BackOutOf(StageURL, kLayeredWho);
    if (eventmap::UrlHas(MapURL)) return;  // that map runs its own check with its own records
    goToMap(map.m_id, *r, *s, *l);
    return;
  }
  // The segment is read after the wait for the map, so the player may have gone elsewhere by now;
  // other addresses leave the records untouched.
  if (segment_ != MapURL) return;
  // Drawn from the old record, so islands that are new stay as they were until the animation
  // reveals them.
  ShowIslandByChapterRecord(map, *R);
  std::vector<std::string> reveal;
  for (const auto& s : map.m_stage)
    if (s && eventmap::IsNew(*s, *R)) reveal.push_back(s->m_id);
  // New islands come first in map order, then islands that only have new stages, from last to
  // first and without repeats. If islands 2 and 3 are new and 1 and 4 have new stages, the order
  // is 2, 3, 4, 1.
  for (size_t i = map.m_stage.size(); i-- > 0;) {
    const std::shared_ptr<CB_ChapterStageData>& s = map.m_stage[i];
    if (s && eventmap::GateHasNew(*s, *S, kLayeredWho) && std::find(reveal.begin(), reveal.end(), s->m_id) == reveal.end())
      reveal.push_back(s->m_id);
  }
  // The list of reveals is complete by now, so the records can be filled. Doing it before the
  // animation means the same islands are not collected again if that animation is cut short.
  FillAll(map, *L, *R, *S);
  if (reveal.empty()) return;
  // The lobby runs the coroutine rather than this page, which is why the page is passed as a Ref
  // and the id list is moved in.
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    lobby->StartCoroutine(DoUnlockAnimation(engine::Ref<LayerPage>(this), std::move(reveal), true));
}

// Updates the records in each history address but adds none. An address without a
// KEY_ChapterAvailability record has to stay without it, because that absence is what marks a
// first visit in CheckLayerStageUnlock.
void CL_StageSelect_EventPageMultiLayer::FillRecordInHistory(const CB_ChapterData& mapChapterData) {
  auto* history = CLobbyManager::History();
  if (!history) return;
  std::shared_ptr<CB_ChapterData> host = HostChapterData();
  for (const CUI_URL::URL& url : history->Urls) {
    if (!url.cson) continue;
    CSON& p = *url.cson;
    if (host && p.ContainsKey(KEY_LayerAvailability))
      if (CSON::CSONPtr l = p.GetObject(KEY_LayerAvailability)) FillChapterRecord(*host, *l);
    if (p.ContainsKey(KEY_ChapterAvailability))
      if (CSON::CSONPtr r = p.GetObject(KEY_ChapterAvailability)) FillChapterRecord(mapChapterData, *r);
    if (p.ContainsKey(KEY_ChapterStageAvailability))
      if (CSON::CSONPtr s = p.GetObject(KEY_ChapterStageAvailability)) FillChapterStageRecord(mapChapterData, *s);
  }
}

engine::IEnumerator CL_StageSelect_EventPageMultiLayer::DoUnlockAnimation(engine::Ref<LayerPage> page,
                                                                          std::vector<std::string> islandIds, bool anim) {
  // Not a coroutine itself: it hands back the one made by the shared helper, with StageURL as this
  // page's stage address.
  return eventmap::UnlockAnimation(page, std::move(islandIds), anim, StageURL);
}

engine::IEnumerator CL_StageSelect_EventPageMultiLayer::OpenChest(engine::Ref<IL_StageSelect_3DMap_IslandRoot> island) {
  return eventmap::OpenChest(std::move(island));
}
