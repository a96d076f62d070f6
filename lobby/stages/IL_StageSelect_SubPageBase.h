#pragma once
// The base of every sub page of the stage select page: it turns a chapter into the entries of a
// stage list, offers the standard filter for stages about to open, plays story stages and enters
// cinematic ones, and keeps the stage select page that routed to it.
#include <functional>
#include <memory>

#include "data/CB_ChapterData.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "lobby/shell/CLobbyPage_SubPageAsync.h"
#include "lobby/stages/CL_StageSelect_StageList.h"

class CL_StageSelectPage;

// The overlay a sub page shows beside its stage lists.
class IL_StageSelect_StageListOverlay : public engine::MonoBehaviour {
 public:
  virtual void Show(bool show, bool anim) = 0;
};

class IL_StageSelect_SubPageBase : public CLobbyPage_SubPageAsync {
 public:
  using StageFilter = std::function<bool(const CB_ChapterStageData&)>;
  using DefaultStage = std::function<std::shared_ptr<CB_ChapterStageData>(const CB_ChapterData&)>;
  using ListItem = CL_StageSelect_StageList_ListItem;
  using ListItemModel = CL_StageSelect_StageList_ListItemModel;

  CL_StageSelectPage* StageSelectPage() const { return _stageSelectPage.Get(); }

  virtual void SetStageSelectPage(CL_StageSelectPage* page);
  virtual IL_StageSelect_StageListOverlay* GetStageListOverlay() = 0;
  virtual void OnStageSelected(ListItem* /*item*/, ListItemModel* /*model*/) {}

  // The list parameter of a chapter: its stages that pass the filter, in table order, each warning
  // when its team level is above the player's highest unit level + 2.
  std::shared_ptr<CL_StageSelect_StageList::Param> BuildStageListParam(const std::shared_ptr<CB_ChapterData>& chapter,
                                                                       const StageFilter& filter,
                                                                       const DefaultStage& defaultStage);
  // Builds the chapter's list and opens it on the stage select page, named after the chapter.
  void ShowStageListByChapterData(const std::shared_ptr<CB_ChapterData>& chapter, bool anim, const StageFilter& filter,
                                  const DefaultStage& defaultStage);
  // True when the stage's first "Clear" condition that names a known stage names an open one.
  static bool StageFilter_ClearStageCleared(const CB_ChapterStageData& stage);
  static void EnterStory(const CB_ChapterStageData& stage);
  static void EnterCinematic(const CB_ChapterStageData& stage);
  static engine::IEnumerator EnterCinematicTask(std::shared_ptr<CB_ChapterStageData> stage);

 protected:
  engine::Ref<CL_StageSelectPage> _stageSelectPage;
};
