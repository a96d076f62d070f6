#include "graphics/characters/Qv_CharFaceAnimationController.h"

CLIENT_REGISTER_COMPONENT(Qv_CharFaceAnimationController);
