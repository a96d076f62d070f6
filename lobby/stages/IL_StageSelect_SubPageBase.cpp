/*
 * Builds stage lists for the sub pages and starts the stages that need no page of their own, story
 * and cinematic ones. A list goes from chapter to filtered entries to the stage select page, and a
 * press on an entry comes back through OnStageSelected. Entering a cinematic stage runs as a
 * coroutine on the global manager, so it does not depend on the sub page staying alive.
 */
#include "lobby/stages/IL_StageSelect_SubPageBase.h"

#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "data/CDatabase.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/stages/CL_StageSelectPage.h"
#include "lobby/stages/CL_StageSelect_StageEntry.h"
#include "player/CPlayerInfo.h"
#include "ui/popups/CUI_Utility.h"

void IL_StageSelect_SubPageBase::SetStageSelectPage(CL_StageSelectPage* page) {
  _stageSelectPage = engine::Ref<CL_StageSelectPage>(page);
}

std::shared_ptr<CL_StageSelect_StageList::Param> IL_StageSelect_SubPageBase::BuildStageListParam(
    const std::shared_ptr<CB_ChapterData>& chapter, const StageFilter& filter, const DefaultStage& defaultStage) {
  auto param = std::make_shared<CL_StageSelect_StageList::Param>();
  param->ChapterData = chapter;
  // A null chapter gives a parameter without entries, not a null one.
  if (!chapter) return param;
  // Stays 0 when the player has no unit, so stages with a team level above 2 then warn.
  int32_t highest = 0;
  if (auto unit = CPlayerInfo::CurrentUnitInventory().GetHighestLevelUnit()) highest = unit->GetLevel().m_UnitLevel;
  engine::Ref<IL_StageSelect_SubPageBase> self(this);
  auto add = [&](const std::shared_ptr<CB_ChapterStageData>& stage) {
    auto model = std::make_shared<ListItemModel>();
    model->ChapterStageData(stage);
    // The press goes to the sub page that built the list, whatever it overrides.
    model->BtnCallback = [self](ListItem* item, ListItemModel* m) {
      if (IL_StageSelect_SubPageBase* page = self.Get()) page->OnStageSelected(item, m);
    };
    // With a highest unit level of 10, a stage of team level 12 does not warn and one of 13 does.
    model->ShowLevelWarning = stage->m_teamLevel > highest + 2;
    param->Stages.push_back(std::move(model));
  };
  for (const auto& stage : chapter->m_stage)
    if (stage && (!filter || filter(*stage))) add(stage);
  // The default is asked for only when no stage passed, and the stage it returns is not put
  // through the filter.
  if (defaultStage && param->Stages.empty())
    if (auto stage = defaultStage(*chapter)) add(stage);
  return param;
}

void IL_StageSelect_SubPageBase::ShowStageListByChapterData(const std::shared_ptr<CB_ChapterData>& chapter, bool anim,
                                                            const StageFilter& filter, const DefaultStage& defaultStage) {
  CL_StageSelectPage* page = StageSelectPage();
  // Lists that are already open are hidden first, so the new one does not end up among them.
  if (page) page->HideAllStageList(anim);
  auto param = BuildStageListParam(chapter, filter, defaultStage);
  if (page) page->ShowStageList(chapter ? chapter->m_id : std::string(), std::move(param), anim);
}

bool IL_StageSelect_SubPageBase::StageFilter_ClearStageCleared(const CB_ChapterStageData& stage) {
  // The first condition that resolves to a stage decides and later ones are not looked at. Empty
  // or unknown names are passed over; if none resolves, the answer is false.
  for (const auto& condition : stage.m_unlock) {
    if (!condition) continue;
    const std::string clear = condition->GetString("Clear", "");
    if (clear.empty()) continue;
    auto cleared = CDatabase::Chapter().GetChapterStageData(clear);
    if (!cleared) continue;
    return cleared->Available();
  }
  return false;
}

void IL_StageSelect_SubPageBase::EnterStory(const CB_ChapterStageData& stage) {
  CGlobalManager::CStoryScene* story = CGlobalManager::Story();
  if (!story) return;
  // The scene's parameters have to be in place before load() is called.
  story->param.StoryID = std::string(stage.m_levelId.view());
  story->param.ChapterStageID = stage.m_id;
  story->param.Debug = false;
  story->load();
}

void IL_StageSelect_SubPageBase::EnterCinematic(const CB_ChapterStageData& stage) {
  CGlobalManager* global = CGlobalManager::Instance();
  // The coroutine outlives this call, so it is given the table's shared row instead of the
  // caller's reference.
  auto row = CDatabase::Chapter().GetChapterStageData(stage.m_id);
  if (!global || !row) return;
  global->StartCoroutine(EnterCinematicTask(row));
}

engine::IEnumerator IL_StageSelect_SubPageBase::EnterCinematicTask(std::shared_ptr<CB_ChapterStageData> stage) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  // Shared with the entry coroutine, which reports its outcome here; it can be read only after the
  // wait.
  auto result = std::make_shared<COperationResult>();
  // A named parameter: a braced temporary inside a suspending expression is not safe with GCC 12.
  CL_StageSelect_StageEntry::EnterParam param{stage->m_id, std::string(stage->m_levelId.view()), 0, "", -1};
  engine::IEnumerator entry = CL_StageSelect_StageEntry::EnterStage(std::move(param), result);
  co_yield entry;
  // Fetched again because the UI may have gone or changed during the wait.
  ui = CGlobalManager::UIUtility();
  if (result->isError()) {
    if (ui) ui->MessageBoxErrorCode(result->err);
  } else if (CLobbyManager* lobby = CLobbyManager::Instance()) {
    // Success leaves the page by one step back, while an error keeps it open under the message.
    // The loading box is dismissed in both cases.
    lobby->UrlBack();
  }
  if (ui) ui->DismissLoadingBox(box);
}
