#pragma once
// The older list's entry of a main chapter: one battle button over the background of the stage's
// difficulty, or the story button. A press plays an open stage or names the lock of a closed one.
#include <memory>
#include <vector>

#include "lobby/stages/CL_StageSelect_StagePanel_StageListItem.h"

class CL_StageSelect_StagePanel_StageListItem_Main
    : public engine::Cloneable<CL_StageSelect_StagePanel_StageListItem_Main, CL_StageSelect_StagePanel_StageListItem> {
 public:
  engine::Ref<IUI_Button> battleBtn;
  std::vector<engine::Ref<engine::GameObject>> normalImages;
  std::vector<engine::Ref<engine::GameObject>> hardImages;
  std::vector<engine::Ref<engine::GameObject>> lunaticImages;
  std::vector<engine::Ref<engine::GameObject>> sideImages;
  static constexpr auto Fields() {
    using M = CL_StageSelect_StagePanel_StageListItem_Main;
    return record::FieldList{
        CLIENT_FIELD(M, rtBattle),        CLIENT_FIELD(M, rtStory),        CLIENT_FIELD(M, storyBtn),
        CLIENT_FIELD(M, storyNumber),     CLIENT_FIELD(M, storyName),      CLIENT_FIELD(M, storyClearImage),
        CLIENT_FIELD(M, storyNewImage),   CLIENT_FIELD(M, storyLockImage), CLIENT_FIELD(M, stageNumber),
        CLIENT_FIELD(M, stageName),       CLIENT_FIELD(M, teamLv),         CLIENT_FIELD(M, teamLvWarning),
        CLIENT_FIELD(M, stamina),         CLIENT_FIELD(M, stars),          CLIENT_FIELD(M, starsLit),
        CLIENT_FIELD(M, stageClearImage), CLIENT_FIELD(M, stageNewImage),  CLIENT_FIELD(M, stageLockImage),
        CLIENT_FIELD(M, battleBtn),       CLIENT_FIELD(M, normalImages),   CLIENT_FIELD(M, hardImages),
        CLIENT_FIELD(M, lunaticImages),   CLIENT_FIELD(M, sideImages)};
  }

  void Set(const std::shared_ptr<StageListItemModel>& model) override;
  void Press();

 protected:
  void OnEnable() override;
  void OnDestroy() override;

 private:
  bool bound_ = false;
  int32_t battleHandle_ = 0;
  int32_t storyHandle_ = 0;
};
