/*
 * Carries out the navigation and map steps that event pages have in common, working on the lobby's
 * address history, the page passed in and the chapter tables. A clicked island or a chosen row
 * becomes a sub page address with parameters: NavParam gives the base, and the chapter or stage id
 * is added to it. Availability records are read through IsNew, which GateHasNew applies to the
 * stages of an island's chapter. The unlock reveal and the chest reward are coroutines that wait
 * between steps, so they test the page or island again after waiting.
 */
#include "lobby/events/eventpages/EventMapSteps.h"

#include <optional>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "data/CDatabase.h"
#include "engine/loop/YieldInstruction.h"
#include "lobby/events/CMission.h"
#include "lobby/events/CMissionManager.h"
#include "lobby/events/eventpages/CL_StageSelect_EventPageGeneral.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/stages/CL_StageSelectPage.h"
#include "battle/islandmap/CL_StageSelect_3DMapRenderer.h"
#include "lobby/stages/CL_StageSelect_3DMap_IslandRoot.h"
#include "data/CLocalizationManager.h"
#include "services/audio/CB_BGMControl.h"
#include "ui/popups/CUI_LoadingBox.h"
#include "ui/popups/CUI_Utility.h"

namespace eventmap {

// Without a history the answer is false, so a caller sees the segment as absent.
bool UrlHas(const char* segment) {
  auto* history = CLobbyManager::History();
  return history && history->CurrentUrl().IsSubPageOf(segment);
}

void BackOutOf(const char* segment, const char* who) {
  CLobbyManager* lobby = CLobbyManager::Instance();
  auto* history = CLobbyManager::History();
  if (!lobby || !history) return;
  while (UrlHas(segment)) {
    const size_t before = history->Urls.size();
    lobby->UrlBack();
    // The number of entries is the sign of progress. With 4 entries before and 3 after, the loop
    // goes on; with 4 before and still 4 after, it stops while the segment is in the address, so
    // callers cannot take its absence for granted.
    if (history->Urls.size() >= before) {
      CLog::Warn(std::string(who) + ": a back step out of \"" + segment + "\" left the address unchanged");
      return;
    }
  }
}

void DropOutOf(const char* segment) {
  auto* history = CLobbyManager::History();
  if (!history) return;
  while (UrlHas(segment)) history->RemoveLast();
}

CSON::CSONPtr Record(CSON& param, const char* key) {
  // A key whose object comes back null is handled like a missing key, so the caller gets a usable
  // record either way.
  CSON::CSONPtr record = param.ContainsKey(key) ? param.GetObject(key) : nullptr;
  if (!record) {
    record = std::make_shared<CSON>();
    param.SetObject(key, record);
  }
  return record;
}

bool IsNew(const CB_ChapterStageData& stage, const CSON& record) {
  // The default of true makes a missing entry read as already open. For an available stage, a
  // recorded false gives true, while a recorded true or no entry gives false.
  return stage.Available() && !record.GetBoolean(stage.m_id, true);
}

bool GateHasNew(const CB_ChapterStageData& gate, const CSON& stageRecord, const char* who) {
  if (gate.m_type != CB_ChapterStageData::TYPE_CHAPTER) return false;
  std::shared_ptr<CB_ChapterData> chapter = CDatabase::Chapter().GetData(gate.m_id);
  if (!chapter) {
    CLog::Warn(std::string(who) + ": the chapter of island " + gate.m_id + " does not exist");
    return false;
  }
  // Empty entries in the chapter are skipped, and the first new stage settles the answer.
  for (const auto& s : chapter->m_stage)
    if (s && IsNew(*s, stageRecord)) return true;
  return false;
}

std::shared_ptr<CSON> NavParam() {
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  return cson;
}

void ApplyCommonState(CL_StageSelect_EventPageGeneral& page, bool anim, bool musicOnlyWithStageSelect) {
  page.SubPageShow(false, anim);
  CL_StageSelectPage* stageSelect = page.StageSelectPage();
  if (stageSelect) {
    stageSelect->ShowEventSwitchBtn(false, anim);
    stageSelect->HideAllStageList(anim);
    stageSelect->SetMapBGMVolume(1.0f, anim);
  }
  // With the flag set and no stage select page, the lobby music keeps its volume. With the flag
  // clear it is turned down in both cases.
  if (!musicOnlyWithStageSelect || stageSelect)
    if (CB_BGMControl* bgm = CB_BGMControl::Instance()) bgm->SetVolume(0.0f, anim);
}

void SetTitleToHostChapter(const IL_StageSelect_3DMapEventPage& page) {
  std::shared_ptr<CB_ChapterData> host = page.HostChapterData();
  // Without a host chapter both the title and the bar stay as they are.
  if (!host) return;
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) {
      top->SetTitle(host->ChapterName());
      // The title stands on the top menu's centre bar, which the stage select's own pages keep
      // put away: the event's map brings it in to show whose map the player is on.
      if (!top->IsShowedBar()) top->ShowBar(true, true);
    }
}

void GoToStageDetail(CL_StageSelect_EventPageGeneral& page, const std::string& parent, const std::string& segment,
                     const std::string& rest, std::shared_ptr<CSON> cson) {
  CL_StageSelectPage* stageSelect = page.StageSelectPage();
  if (!stageSelect) return;
  const std::string target = CUI_URL::CombineUrl(parent, segment);
  const std::string restUrl(rest);
  // The callback holds its own copies of the strings and parameters, because the references passed
  // to this function may have ended by the time the detail page is loaded.
  stageSelect->LoadStageDetailPage([target, restUrl, cson](CLobbyPageBase* detail) {
    if (detail) detail->Go(target, restUrl, cson);
  });
}

void GoToShop(CL_StageSelect_EventPageGeneral& page, const std::string& url, const std::string& assetId,
              std::shared_ptr<CSON> cson, std::function<void()> onLoaded) {
  // The load is built once and then moved to whichever runner exists. An empty onLoaded is
  // allowed.
  auto load = page.LoadSubPageAndGoAsync(url, assetId, cson, nullptr, nullptr,
                                         [onLoaded](CLobbyPageBase*) {
                                           if (onLoaded) onLoaded();
                                         });
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    lobby->StartCoroutine(std::move(load));
  else
    page.StartCoroutine(std::move(load));
}

void ShowInfoBox(const std::string& titleId, const std::string& contentId) {
  if (CUI_Utility* ui = CGlobalManager::UIUtility())
    ui->ContentBox(titleId.empty() ? std::string() : CLocalizationManager::GetString(titleId),
                   contentId.empty() ? std::string() : CLocalizationManager::GetString(contentId),
                   [](CUI_ContentBox* box, CUI_ContentBox::Result result) {
                     // Just the EXIT result closes the box; other results leave it open.
                     if (box && result == CUI_ContentBox::Result::EXIT) box->Dismiss();
                   });
}

void EnterSelectedStage(CL_StageSelect_EventPageGeneral& page, CL_StageSelect_StageList_ListItemModel* model,
                        const char* stageUrl) {
  if (!model || !model->ChapterStageData()) return;
  const CB_ChapterStageData& stage = *model->ChapterStageData();
  const std::string_view type = stage.m_type.view();
  if (type == CB_ChapterStageData::TYPE_CHAPTER) {
    auto cson = NavParam();
    // A chapter row names the chapter it opens in m_levelId, unlike a gate island, whose chapter
    // GateHasNew finds by m_id.
    cson->SetString("ChapterId", std::string(stage.m_levelId.view()));
    page.GoToSubPage(stageUrl, cson);
  } else if (type == CB_ChapterStageData::TYPE_REGULAR) {
    auto cson = NavParam();
    cson->SetString("ChapterStageId", stage.m_id);
    page.GoToSubPage("StageDetail", cson);
  } else if (type == CB_ChapterStageData::TYPE_STORY) {
    // Stories and cinematics are entered directly from the stage data, without a sub page or
    // parameters. A row of a type not listed here does nothing.
    IL_StageSelect_SubPageBase::EnterStory(stage);
  } else if (type == CB_ChapterStageData::TYPE_CINEMATIC) {
    IL_StageSelect_SubPageBase::EnterCinematic(stage);
  }
}

void IslandClicked(CL_StageSelect_EventPageGeneral& page, IL_StageSelect_3DMap_IslandRoot* island,
                   const char* stageUrl, const char* who) {
  if (!island) return;
  // Kept as a copy, so the id does not depend on the island while the steps below navigate.
  const std::string id = island->IslandData().IslandId;
  // A stage without an IslandType reads as "Chapter". The chest question runs as its own coroutine
  // and does not hold up this method, which goes on to the chapter check with the same id.
  if (std::shared_ptr<CB_ChapterStageData> stage = CDatabase::Chapter().GetChapterStageData(id))
    if (stage->m_param && stage->m_param->GetString("IslandType", "Chapter") == "Chest")
      if (CGlobalManager* global = CGlobalManager::Instance())
        global->StartCoroutine(OpenChest(engine::Ref<IL_StageSelect_3DMap_IslandRoot>(island)));
  if (!CDatabase::Chapter().GetData(id)) {
    if (IL_StageSelect_3DMapController* map = page.MapController.Get())
      if (CL_StageSelect_3DMapRenderer* renderer = map->MapRenderer.Get()) renderer->FocusIsland(island, false);
    return;
  }
  // The open list has to be left before the new one is entered. When no list is open this does
  // nothing.
  BackOutOf(stageUrl, who);
  auto cson = NavParam();
  cson->SetString("ChapterId", id);
  page.GoToSubPage(stageUrl, cson);
}

// The arguments are taken by value because the coroutine outlives the call that starts it. For two
// islands the waits add up to 1.5 + 2 x 1.0 + 0.5 = 4 seconds before the last one's stage list
// opens.
engine::IEnumerator UnlockAnimation(engine::Ref<CL_StageSelect_EventPageGeneral> page,
                                    std::vector<std::string> islandIds, bool anim, std::string stageUrl) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Slient) : std::nullopt;
  co_yield std::make_shared<engine::WaitForSeconds>(1.5f);
  for (const std::string& id : islandIds) {
    // The page can be destroyed during a wait. Leaving the loop, not the coroutine, still reaches
    // the dismissal of the loading box at the end.
    if (!page) break;
    if (IL_StageSelect_3DMapController* map = page->MapController.Get()) {
      if (CL_StageSelect_3DMapRenderer* renderer = map->MapRenderer.Get())
        renderer->FocusIsland(renderer->GetIsland(id), false);
      map->ShowIsland(id, true, anim);
    }
    co_yield std::make_shared<engine::WaitForSeconds>(1.0f);
  }
  // The last island may have no chapter, a chest for instance; then there is no list to open and
  // the reveal ends on the map.
  if (page && !islandIds.empty() && CDatabase::Chapter().GetData(islandIds.back())) {
    co_yield std::make_shared<engine::WaitForSeconds>(0.5f);
    if (CL_StageSelect_EventPageGeneral* p = page.Get()) {
      auto cson = NavParam();
      cson->SetString("ChapterId", islandIds.back());
      p->GoToSubPage(stageUrl, cson);
    }
  }
  // The utility is fetched again because the one from the start may be gone after the waits.
  if (CUI_Utility* u = CGlobalManager::UIUtility()) u->DismissLoadingBox(box);
}

engine::IEnumerator OpenChest(engine::Ref<IL_StageSelect_3DMap_IslandRoot> island) {
  if (!island) co_return;
  // Read before the first wait, while the island is known to exist.
  const std::string islandId = island->IslandData().IslandId;
  std::shared_ptr<CB_ChapterStageData> stage = CDatabase::Chapter().GetChapterStageData(islandId);
  if (!stage) co_return;
  const std::string missionId = stage->m_param ? stage->m_param->GetString("MissionId", "") : std::string();
  // A chest without a mission, or one whose mission is done, ends here without asking the player.
  if (missionId.empty() || CMissionManager::IsMissionDone(missionId)) co_return;
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) co_return;
  // An empty optional means the player has not answered yet. It is shared with the callback, so
  // either side can end first without leaving the other a dangling reference.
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
  // The holder is filled by the fetch, so the list, its length and its first entry are each
  // checked before use. Without a mission manager the holder stays as created.
  if (holder->allMission && !holder->allMission->empty() && holder->allMission->front()) {
    std::shared_ptr<CMission> mission = holder->allMission->front();
    auto submit = mission->Submit(true, nullptr);
    co_yield submit;
  }
  // Setting the stage data again lets the island take up the chest's new state. If the island was
  // destroyed during the waits the cast gives null and this is skipped.
  if (auto* root = dynamic_cast<CL_StageSelect_3DMap_IslandRoot*>(island.Get())) root->SetChapterStageData(stage);
}

}  // namespace eventmap
