#include "lobby/weapons/CL_WeaponFieldGuidePage.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_WeaponFieldGuidePage);
