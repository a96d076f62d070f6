#pragma once
// The grid of one furnace level's recipe cards, five to a line; its cards come from the pool every
// level's grid shares.
#include <cstdint>

#include "engine/object/Component.h"
#include "lobby/weapons/forge/CL_ForgeRequest_ItemListSubScrollViewItem.h"
#include "ui/widgets/CUI_ScrollViewLayout.h"

class CL_ForgeRequest_ItemListSubScrollViewLayout
    : public engine::Cloneable<CL_ForgeRequest_ItemListSubScrollViewLayout,
                               CUI_ScrollViewLayout<CL_ForgeRequest_ItemListSubScrollViewItem, CL_ForgeRequest_ItemListSubScrollViewItemData>> {
 public:
  // The card shown in that slot; none for an index outside the slots or a slot without a card.
  CL_ForgeRequest_ItemListSubScrollViewItem* GetItem(int32_t index) const;
};
