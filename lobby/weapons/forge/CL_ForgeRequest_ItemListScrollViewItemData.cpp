/*
 * Works out a row's size from its number of cards.
 */
#include "lobby/weapons/forge/CL_ForgeRequest_ItemListScrollViewItemData.h"

engine::Vector2 CL_ForgeRequest_ItemListScrollViewItemData::CustomSlotSize(int32_t, engine::Vector2) const {
  const int32_t cards = static_cast<int32_t>(SubItemDataList.size());
  // Rounds up: 7 cards give 11 / 5 = 2 lines, 484 high with the header; none gives 60.
  const int32_t lines = (cards + kCardsPerLine - 1) / kCardsPerLine;
  return {kWidth, static_cast<float>(lines) * kCardLineHeight + kHeaderHeight};
}
