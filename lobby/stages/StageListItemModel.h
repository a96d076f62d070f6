#pragma once
// The item model of the older stage panel lists: one stage of a chapter, with its level record when
// the stage is a battle. A battle entry takes the slot of the battle template, any other the slot
// of the story template.
#include <functional>
#include <memory>

#include "data/CB_ChapterData.h"
#include "data/CB_LevelData.h"
#include "engine/base/Math.h"
#include "ui/widgets/BaseItemModel.h"

class StageListItemModel : public BaseItemModel {
 public:
  using Callback = std::function<void(const std::shared_ptr<CB_ChapterStageData>&)>;

  StageListItemModel() { _slotSizeMode = SlotSizeMode::CustomRectSize; }

  Callback callback;
  std::shared_ptr<CB_LevelData> levelData;
  std::shared_ptr<CB_ChapterStageData> stageData;
  std::shared_ptr<CB_ChapterData> chapterData;
  // The sizes of the list's battle and story entry templates.
  engine::Vector2 stageListBattleRect{600.0f, 180.0f};
  engine::Vector2 stageListStoryRect{600.0f, 124.0f};

  engine::Vector2 SlotSize() const override { return levelData ? stageListBattleRect : stageListStoryRect; }
};
