#pragma once
// An entry of the older stage panel lists: a battle group (number, level name, team level with its
// warning, stamina, crowns, clear, new and lock marks) or a story group (number, name, its marks),
// drawn from the stage and the player's progress. The looks of main and event chapters derive
// from it and decide which button an entry presses.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/stages/StageListItemModel.h"
#include "ui/widgets/BaseScrollViewItem.h"
#include "ui/widgets/IUI_Button.h"

class CL_StageSelect_StagePanel_StageListItem : public BaseScrollViewItem<StageListItemModel> {
 public:
  static constexpr const char* TUTORIAL_PREFIX = "StageSelectButtons-";

  engine::Ref<engine::GameObject> rtBattle;
  engine::Ref<engine::GameObject> rtStory;
  engine::Ref<IUI_Button> storyBtn;
  engine::Ref<engine::Text> storyNumber;
  engine::Ref<engine::Text> storyName;
  engine::Ref<engine::GameObject> storyClearImage;
  engine::Ref<engine::GameObject> storyNewImage;
  engine::Ref<engine::GameObject> storyLockImage;
  engine::Ref<engine::Text> stageNumber;
  engine::Ref<engine::Text> stageName;
  engine::Ref<engine::Text> teamLv;
  engine::Ref<engine::Image> teamLvWarning;
  engine::Ref<engine::Text> stamina;
  // The three crown holders, and in each the mark that shows the crown is earned.
  std::vector<engine::Ref<engine::GameObject>> stars;
  std::vector<engine::Ref<engine::GameObject>> starsLit;
  engine::Ref<engine::GameObject> stageClearImage;
  engine::Ref<engine::GameObject> stageNewImage;
  engine::Ref<engine::GameObject> stageLockImage;
  // The team level's look with and without the warning (none: the text keeps its own).
  std::shared_ptr<engine::Material> teamLvDefaultFontMaterial;
  std::shared_ptr<engine::Material> teamLvWarningFontMaterial;

  const std::shared_ptr<CB_ChapterStageData>& stageData() const { return stageData_; }
  bool IsWarningFlashing() const { return static_cast<bool>(flash_); }
  // The tutorial reference of the entry's button ("StageSelectButtons-" and the stage id).
  const std::string& TutorialRefId() const { return tutorialRefId_; }

  // Draws the entry for the model; the base draws nothing.
  virtual void Set(const std::shared_ptr<StageListItemModel>& model) {}
  void OnSetData(const std::shared_ptr<StageListItemModel>& model, int32_t slotId) override { Set(model); }

  // The chapter's number text, and the number of a stage in its chapter ("1-3").
  static std::string ChapterNumberOf(const CB_ChapterData* chapter);

 protected:
  void OnDestroy() override;
  // The battle group's texts and marks. Returns whether the stage is available.
  bool SetBattleLook(const StageListItemModel& model);
  bool SetStoryLook(const StageListItemModel& model);
  void StopFlash();

  std::shared_ptr<CB_ChapterStageData> stageData_;
  std::shared_ptr<StageListItemModel> model_;
  std::string tutorialRefId_;

 private:
  std::shared_ptr<engine::Tween> flash_;
};
