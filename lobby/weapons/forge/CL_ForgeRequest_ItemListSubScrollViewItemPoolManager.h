#pragma once
// The one pool of recipe cards that every furnace level's grid takes its cards from, so the list
// keeps about a screenful of cards however many recipes it holds.
#include "engine/object/Component.h"
#include "lobby/weapons/forge/CL_ForgeRequest_ItemListSubScrollViewItem.h"
#include "ui/widgets/CUI_ScollViewItemPoolManager.h"

class CL_ForgeRequest_ItemListSubScrollViewItemPoolManager
    : public engine::Cloneable<CL_ForgeRequest_ItemListSubScrollViewItemPoolManager,
                               CUI_ScollViewItemPoolManager<CL_ForgeRequest_ItemListSubScrollViewItem, CL_ForgeRequest_ItemListSubScrollViewItemData>> {};
