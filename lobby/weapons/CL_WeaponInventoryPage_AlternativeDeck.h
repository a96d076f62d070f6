#pragma once
// The weapon detail's copies strip as a scroll view: one entry per quality the player holds, laid
// out by the view's flow from the template's model entry, only the entries in view holding an
// item. The page reaches its scroll view to hide or show the strip and to take it back to the
// start.
#include "engine/object/Component.h"
#include "lobby/weapons/CL_WeaponInventoryPage_AlternativeItem.h"
#include "ui/widgets/CUI_ScrollViewLayout.h"

class CL_WeaponInventoryPage_AlternativeDeck
    : public engine::Cloneable<CL_WeaponInventoryPage_AlternativeDeck,
                               CUI_ScrollViewLayout<CL_WeaponInventoryPage_AlternativeItem,
                                                    CL_WeaponInventoryPage_AlternativeItem::AlternativeData>> {};
