#include "graphics/vfx/QvUGUI_RotateFlareVfx.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(QvUGUI_RotateFlareVfx);
