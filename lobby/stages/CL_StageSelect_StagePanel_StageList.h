#pragma once
// The scroll view of the older stage lists: one entry per stage, a battle entry as high as the
// battle template and any other as high as the story template.
#include "engine/base/Math.h"
#include "lobby/stages/CL_StageSelect_StagePanel_StageListItem.h"
#include "lobby/stages/StageListItemModel.h"
#include "ui/widgets/CUI_ScrollViewLayout.h"

class CL_StageSelect_StagePanel_StageList
    : public engine::Cloneable<CL_StageSelect_StagePanel_StageList,
                               CUI_ScrollViewLayout<CL_StageSelect_StagePanel_StageListItem, StageListItemModel>> {
 public:
  // The sizes of the battle and story entry templates.
  engine::Vector2 BattleRect{600.0f, 180.0f};
  engine::Vector2 StoryRect{600.0f, 124.0f};

  // The scroll position, or (0, 0) with a logged failure when the list has no scroll view.
  engine::Vector2 GetScrollViewCurrentNormalizedPos() const;
};
