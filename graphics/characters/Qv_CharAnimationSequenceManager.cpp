#include "graphics/characters/Qv_CharAnimationSequenceManager.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(Qv_CharAnimationSequenceManager);
CLIENT_REGISTER_COMPONENT(Qv_CharCircularAlphaPlaneShadow);
