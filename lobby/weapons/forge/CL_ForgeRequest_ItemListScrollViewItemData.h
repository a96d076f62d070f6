#pragma once
// The model of one furnace level's row of the recipe list: the level and its cards. The row is as
// tall as its grid of cards, five to a line.
#include <cstdint>
#include <memory>
#include <vector>

#include "lobby/weapons/forge/CL_ForgeRequest_ItemListSubScrollViewItemData.h"
#include "ui/widgets/BaseItemModel.h"

class CL_ForgeRequest_ItemListScrollViewItemData : public BaseItemModel {
 public:
  static constexpr float kWidth = 770.0f;
  static constexpr float kCardLineHeight = 212.0f;
  static constexpr float kHeaderHeight = 60.0f;
  static constexpr int32_t kCardsPerLine = 5;

  int32_t ForgeLevel = 0;
  std::vector<std::shared_ptr<CL_ForgeRequest_ItemListSubScrollViewItemData>> SubItemDataList;

  // 770 wide, a 60-high header and one 212-high line per five cards.
  engine::Vector2 CustomSlotSize(int32_t index, engine::Vector2 templateSize) const override;
  SlotSizeMode SizeMode() const override { return SlotSizeMode::CustomRectSize; }
};
