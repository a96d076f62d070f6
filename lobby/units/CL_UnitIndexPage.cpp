#include "lobby/units/CL_UnitIndexPage.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_UnitIndexPage);
