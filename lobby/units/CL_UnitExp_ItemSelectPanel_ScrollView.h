#pragma once
// The experience tab's item panel: a virtualised scroll view holding a cell for every experience
// item the player holds, rows wrapping at the panel's width.
#include "engine/assets/ComponentRegistry.h"
#include "lobby/units/CL_UnitExp_ItemSelectPanel_ScrollViewItem.h"
#include "ui/widgets/CUI_ScrollViewLayout.h"

class CL_UnitExp_ItemSelectPanel_ScrollView
    : public engine::Cloneable<CL_UnitExp_ItemSelectPanel_ScrollView,
                               CUI_ScrollViewLayout<CL_UnitExp_ItemSelectPanel_ScrollViewItem, CL_UnitExp_ItemSelectPanelItemData>> {};
