#include "graphics/characters/Qv_CharGraphicsController.h"

CLIENT_REGISTER_COMPONENT(Qv_CharGraphicsController);
