#pragma once
// The unit slots of the stamina refill popup, in slot order.
#include "lobby/units/CL_UnitStaminaRefill_UnitItem.h"
#include "ui/widgets/CUI_ItemList.h"

class CL_UnitStaminaRefill_UnitList : public CUI_ItemList<CL_UnitStaminaRefill_UnitItem> {};
