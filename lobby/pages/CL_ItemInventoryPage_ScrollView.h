#pragma once
// The item inventory's grid: a virtualised scroll view of inventory entries, rows wrapping at the
// grid's width.
#include "engine/assets/ComponentRegistry.h"
#include "lobby/pages/CL_ItemInventoryPage_InventoryItem.h"
#include "ui/widgets/CUI_ScrollViewLayout.h"

class CL_ItemInventoryPage_ScrollView
    : public engine::Cloneable<CL_ItemInventoryPage_ScrollView,
                               CUI_ScrollViewLayout<CL_ItemInventoryPage_InventoryItem, CL_ItemInventoryPage_InventoryItemData>> {};
