#include "graphics/characters/Qv_WeaponGraphicsController.h"

CLIENT_REGISTER_COMPONENT(Qv_WeaponGraphicsController);
