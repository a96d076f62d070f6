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
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/stages/CL_StageSelectPage.h"
#include "lobby/stages/CL_StageSelect_3DMapRenderer.h"
#include "lobby/stages/CL_StageSelect_3DMap_IslandRoot.h"
#include "services/CLocalizationManager.h"
#include "services/audio/CB_BGMControl.h"
#include "ui/popups/CUI_LoadingBox.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_EventPageSimple);

namespace {

bool EventSimpleUrlHas(const char* segment) {
  auto* history = CLobbyManager::History();
  return history && history->CurrentUrl().IsSubPageOf(segment);
}

// Steps back while the current address has the segment. A back step that leaves the history as
// it was (refused by a pre-change callback) ends the loop, so it cannot spin for ever.
void EventSimpleBackOutOf(const char* segment) {
  CLobbyManager* lobby = CLobbyManager::Instance();
  auto* history = CLobbyManager::History();
  if (!lobby || !history) return;
  while (EventSimpleUrlHas(segment)) {
    const size_t before = history->Urls.size();
    lobby->UrlBack();
    if (history->Urls.size() >= before) {
      CLog::Warn(std::string("Event map: a back step out of \"") + segment + "\" left the address unchanged");
      return;
    }
  }
}

// The object under that key of the parameters, created empty when missing.
CSON::CSONPtr EventSimpleRecord(CSON& param, const char* key) {
  CSON::CSONPtr record = param.ContainsKey(key) ? param.GetObject(key) : nullptr;
  if (!record) {
    record = std::make_shared<CSON>();
    param.SetObject(key, record);
  }
  return record;
}

// Open now and recorded as closed; a stage the record does not know is never new.
bool EventSimpleIsNew(const CB_ChapterStageData& stage, const CSON& record) {
  return stage.Available() && !record.GetBoolean(stage.m_id, true);
}

// The chapter a "Chapter" island opens, looked up by the island's own id; a missing one is
// logged and skipped.
std::shared_ptr<CB_ChapterData> EventSimpleGateChapter(const CB_ChapterStageData& stage) {
  std::shared_ptr<CB_ChapterData> chapter = CDatabase::Chapter().GetData(stage.m_id);
  if (!chapter) CLog::Warn("Event map: the chapter of island " + stage.m_id + " does not exist");
  return chapter;
}

bool EventSimpleGateHasNew(const CB_ChapterStageData& gate, const CSON& stageRecord) {
  if (gate.m_type != CB_ChapterStageData::TYPE_CHAPTER) return false;
  std::shared_ptr<CB_ChapterData> chapter = EventSimpleGateChapter(gate);
  if (!chapter) return false;
  for (const auto& s : chapter->m_stage)
    if (s && EventSimpleIsNew(*s, stageRecord)) return true;
  return false;
}

}  // namespace

engine::IEnumerator CL_StageSelect_EventPageSimple::SetUpEntryView() {
  engine::Ref<CL_StageSelect_EventPageSimple> self(this);
  CL_StageSelect_EventEntryPageSimple* entry = EntryPage.Get();
  if (!entry) co_return;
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

std::shared_ptr<CSON> CL_StageSelect_EventPageSimple::NavParam() const {
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  return cson;
}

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
  if (IL_StageSelect_3DMapController* map = MapController.Get()) {
    auto build = map->SetChapterData(HostChapterData());
    co_yield build;
    if (!self) co_return;
  }
  if (CL_StageSelectPage* page = CL_StageSelectPage::Instance())
    if (IL_StageSelect_3DMapController* map = MapController.Get())
      if (CL_StageSelect_3DMapRenderer* renderer = map->MapRenderer.Get()) page->AddStageSelect3D(renderer);
  setUpDone_ = true;
}

void CL_StageSelect_EventPageSimple::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  if (!cson) cson = std::make_shared<CSON>();
  gameObject()->SetActive(true);
  CLobbyPageBase::Go(parent, url, cson);
  _param = URLParam{};
  CSON::ToObject(*cson, _param);
  auto [first, rest] = CUI_URL::UrlSeparateFirst(url);
  segment_ = std::string(first);
  const bool anim = _param.Animated;
  if (segment_ == MapURL) {
    SetUIState_Map(anim);
  } else if (segment_ == StageURL) {
    SetUIState_MapStage(_param.ChapterId, anim);
  } else if (segment_ == "StageDetail") {
    SetUIState_MapSubPage(anim);
    CL_StageSelectPage* page = StageSelectPage();
    if (!page) return;
    const std::string target = CUI_URL::CombineUrl(parent, segment_);
    const std::string restUrl(rest);
    page->LoadStageDetailPage([target, restUrl, cson](CLobbyPageBase* detail) {
      if (detail) detail->Go(target, restUrl, cson);
    });
  } else if (segment_ == ShopURL) {
    engine::Ref<CL_StageSelect_EventPageSimple> self(this);
    auto load = LoadSubPageAndGoAsync(url, ShopPageAssetId, cson, nullptr, nullptr, [self, anim](CLobbyPageBase*) {
      if (CL_StageSelect_EventPageSimple* page = self.Get()) page->SetUIState_Shop(anim);
    });
    if (CLobbyManager* lobby = CLobbyManager::Instance())
      lobby->StartCoroutine(std::move(load));
    else
      StartCoroutine(std::move(load));
  } else {
    SetUIState_Main(anim);
  }
}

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
  SubPageShow(false, anim);
  CL_StageSelectPage* page = StageSelectPage();
  if (page) {
    page->ShowEventSwitchBtn(false, anim);
    page->HideAllStageList(anim);
    page->SetMapBGMVolume(1.0f, anim);
  }
  if (!musicOnlyWithStageSelect || page)
    if (CB_BGMControl* bgm = CB_BGMControl::Instance()) bgm->SetVolume(0.0f, anim);
}

void CL_StageSelect_EventPageSimple::SetTitleToHostChapter() {
  std::shared_ptr<CB_ChapterData> host = HostChapterData();
  if (!host) return;
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) top->SetTitle(host->ChapterName());
}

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
  std::shared_ptr<CB_ChapterData> chapter = CDatabase::Chapter().GetData(chapterId);
  if (chapter)
    ShowStageListByChapterData(
        chapter, anim, [self](const CB_ChapterStageData& s) { return self && self->StageFilter(s); }, nullptr);
  else
    CLog::Error("Event map: no chapter " + chapterId + " for its stage list");
  CheckStageUnlock();
}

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
    CSON::CSONPtr info = host ? host->m_param()->GetObject("InfoLzId") : nullptr;
    const std::string titleId = info ? info->GetString("Title", "") : std::string();
    const std::string contentId = info ? info->GetString("Content", "") : std::string();
    if (CUI_Utility* ui = CGlobalManager::UIUtility())
      ui->ContentBox(titleId.empty() ? std::string() : CLocalizationManager::GetString(titleId),
                     contentId.empty() ? std::string() : CLocalizationManager::GetString(contentId),
                     [](CUI_ContentBox* box, CUI_ContentBox::Result result) {
                       if (box && result == CUI_ContentBox::Result::EXIT) box->Dismiss();
                     });
  }
}

void CL_StageSelect_EventPageSimple::OnIslandClicked(IL_StageSelect_3DMap_IslandRoot* island) {
  if (!island) return;
  const std::string id = island->IslandData().IslandId;
  if (std::shared_ptr<CB_ChapterStageData> stage = CDatabase::Chapter().GetChapterStageData(id))
    if (stage->m_param && stage->m_param->GetString("IslandType", "Chapter") == "Chest")
      if (CGlobalManager* global = CGlobalManager::Instance())
        global->StartCoroutine(OpenChest(engine::Ref<IL_StageSelect_3DMap_IslandRoot>(island)));
  if (!CDatabase::Chapter().GetData(id)) {
    if (IL_StageSelect_3DMapController* map = MapController.Get())
      if (CL_StageSelect_3DMapRenderer* renderer = map->MapRenderer.Get()) renderer->FocusIsland(island, false);
    return;
  }
  EventSimpleBackOutOf(StageURL);
  auto cson = NavParam();
  cson->SetString("ChapterId", id);
  GoToSubPage(StageURL, cson);
}

void CL_StageSelect_EventPageSimple::OnStageSelected(ListItem* item, ListItemModel* model) {
  IL_StageSelect_SubPageBase::OnStageSelected(item, model);
  if (!model || !model->ChapterStageData()) return;
  const CB_ChapterStageData& stage = *model->ChapterStageData();
  const std::string_view type = stage.m_type.view();
  if (type == CB_ChapterStageData::TYPE_CHAPTER) {
    auto cson = NavParam();
    cson->SetString("ChapterId", std::string(stage.m_levelId.view()));
    GoToSubPage(StageURL, cson);
  } else if (type == CB_ChapterStageData::TYPE_REGULAR) {
    auto cson = NavParam();
    cson->SetString("ChapterStageId", stage.m_id);
    GoToSubPage("StageDetail", cson);
  } else if (type == CB_ChapterStageData::TYPE_STORY) {
    EnterStory(stage);
  } else if (type == CB_ChapterStageData::TYPE_CINEMATIC) {
    EnterCinematic(stage);
  }
}

bool CL_StageSelect_EventPageSimple::StageFilter(const CB_ChapterStageData& stage) const {
  return stage.Available() || StageFilter_ClearStageCleared(stage);
}

void CL_StageSelect_EventPageSimple::CheckStageUnlock() {
  std::shared_ptr<CB_ChapterData> host = HostChapterData();
  const std::shared_ptr<CSON>& param = PageCson();
  if (!host || !param) {
    CLog::Error("Event map: no host chapter " + HostChapter + " for the unlock check");
    return;
  }
  const bool firstVisit = !param->ContainsKey(KEY_ChapterAvailability);
  const bool tracksStages = TracksChapterStages();
  CSON::CSONPtr R = EventSimpleRecord(*param, KEY_ChapterAvailability);
  // Only pages that reveal islands for the stages behind them keep the second record.
  CSON::CSONPtr S = tracksStages ? EventSimpleRecord(*param, KEY_ChapterStageAvailability) : std::make_shared<CSON>();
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
      if (EventSimpleIsNew(*s, *R)) changed = true;
      else if (tracksStages && s->m_id != _param.ChapterId && EventSimpleGateHasNew(*s, *S)) changed = true;
      if (changed) break;
    }
    if (!changed) {
      FillChapterRecord(*host, *R);
      if (tracksStages) FillChapterStageRecord(*host, *S);
      ShowIslandByChapterRecord(*host, *R);
      return;
    }
    ShowIslandByChapterRecord(*host, *R);
    CSON::CSONPtr oldIslands = R->Clone();
    EventSimpleBackOutOf(StageURL);
    if (EventSimpleUrlHas(MapURL)) return;  // that map runs its own check with its own records
    auto cson = NavParam();
    cson->SetObject(KEY_ChapterAvailability, oldIslands);
    GoToSubPage(MapURL, cson);
    return;
  }
  if (segment_ != MapURL) return;
  ShowIslandByChapterRecord(*host, *R);
  std::vector<std::string> reveal;
  for (const auto& s : host->m_stage)
    if (s && EventSimpleIsNew(*s, *R)) reveal.push_back(s->m_id);
  FillChapterRecord(*host, *R);
  bool anim = true;
  if (reveal.empty()) {
    if (!tracksStages) return;
    for (const auto& s : host->m_stage)
      if (s && EventSimpleGateHasNew(*s, *S)) {
        reveal.push_back(s->m_id);
        break;
      }
    FillChapterStageRecord(*host, *S);
    if (reveal.empty()) return;
    anim = false;
  }
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    lobby->StartCoroutine(DoUnlockAnimation(engine::Ref<CL_StageSelect_EventPageSimple>(this), std::move(reveal), anim));
}

engine::IEnumerator CL_StageSelect_EventPageSimple::DoUnlockAnimation(engine::Ref<CL_StageSelect_EventPageSimple> page,
                                                                      std::vector<std::string> unloackIsland, bool anim) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Slient) : std::nullopt;
  co_yield std::make_shared<engine::WaitForSeconds>(1.5f);
  for (const std::string& id : unloackIsland) {
    if (!page) break;
    if (IL_StageSelect_3DMapController* map = page->MapController.Get()) {
      if (CL_StageSelect_3DMapRenderer* renderer = map->MapRenderer.Get())
        renderer->FocusIsland(renderer->GetIsland(id), false);
      map->ShowIsland(id, true, anim);
    }
    co_yield std::make_shared<engine::WaitForSeconds>(1.0f);
  }
  if (page && !unloackIsland.empty() && CDatabase::Chapter().GetData(unloackIsland.back())) {
    co_yield std::make_shared<engine::WaitForSeconds>(0.5f);
    if (CL_StageSelect_EventPageSimple* p = page.Get()) {
      auto cson = p->NavParam();
      cson->SetString("ChapterId", unloackIsland.back());
      p->GoToSubPage(StageURL, cson);
    }
  }
  if (CUI_Utility* u = CGlobalManager::UIUtility()) u->DismissLoadingBox(box);
}

engine::IEnumerator CL_StageSelect_EventPageSimple::OpenChest(engine::Ref<IL_StageSelect_3DMap_IslandRoot> island) {
  if (!island) co_return;
  const std::string islandId = island->IslandData().IslandId;
  std::shared_ptr<CB_ChapterStageData> stage = CDatabase::Chapter().GetChapterStageData(islandId);
  if (!stage) co_return;
  const std::string missionId = stage->m_param ? stage->m_param->GetString("MissionId", "") : std::string();
  if (missionId.empty() || CMissionManager::IsMissionDone(missionId)) co_return;
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) co_return;
  auto answer = std::make_shared<std::optional<CUI_MessageBox::Result>>();
  ui->MessageBox(CLocalizationManager::GetString({"Stage", "_Chapter_evRelic01_01", "Map", "Mess_OpenChest"}),
                 CUI_MessageBox::MessageBoxType::YES_NO, [answer](CUI_MessageBox* box, CUI_MessageBox::Result result) {
                   *answer = result;
                   if (box) box->Dismiss();
                 });
  while (!*answer) co_yield nullptr;
  if (**answer != CUI_MessageBox::Result::YES) co_return;
  auto holder = std::make_shared<CMissionManager::GetMissionClass>();
  if (CMissionManager* missions = CGlobalManager::Mission()) {
    auto fetch = missions->GetMission(missionId, holder);
    co_yield fetch;
  }
  if (holder->allMission && !holder->allMission->empty() && holder->allMission->front()) {
    std::shared_ptr<CMission> mission = holder->allMission->front();
    auto submit = mission->Submit(true, nullptr);
    co_yield submit;
  }
  if (auto* root = dynamic_cast<CL_StageSelect_3DMap_IslandRoot*>(island.Get())) root->SetChapterStageData(stage);
}
