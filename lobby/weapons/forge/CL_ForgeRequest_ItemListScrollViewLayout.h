#pragma once
// The recipe list as a virtualised column of furnace levels: only the rows in view hold a row
// object, recycled as the list scrolls, and their grids share one pool of cards.
#include <cstdint>
#include <string>
#include <utility>

#include "engine/object/Component.h"
#include "lobby/weapons/forge/CL_ForgeRequest_ItemListScrollViewItem.h"
#include "ui/widgets/CUI_ScrollViewLayout.h"

class CL_ForgeRequest_ItemListSubScrollViewItem;

class CL_ForgeRequest_ItemListScrollViewLayout
    : public engine::Cloneable<CL_ForgeRequest_ItemListScrollViewLayout,
                               CUI_ScrollViewLayout<CL_ForgeRequest_ItemListScrollViewItem, CL_ForgeRequest_ItemListScrollViewItemData>> {
 public:
  // Where the recipe stands, (row, card within the row), the last match winning; the list scrolls
  // its row into view. (-1, -1) when it is not listed, and nothing scrolls.
  std::pair<int32_t, int32_t> ScrollToRecipe(const std::string& recipeId, bool animated);
  // The card shown at that place; none when its row or its card has no object now.
  CL_ForgeRequest_ItemListSubScrollViewItem* GetItem(int32_t row, int32_t card) const;
};
