#include "graphics/vfx/QvUGUI_RectItemVfxPrefab.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(QvUGUI_RectItemVfxPrefab);
