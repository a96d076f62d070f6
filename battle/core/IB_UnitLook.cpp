/*
 * Casts a view to its look; a null view gives null.
 */
#include "battle/core/IB_UnitLook.h"

#include "battle/core/IB_UnitView.h"

IB_UnitLook* IB_UnitLook::Of(const std::shared_ptr<IB_UnitView>& view) { return dynamic_cast<IB_UnitLook*>(view.get()); }
