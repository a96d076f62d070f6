/*
 * Registers the floor's press-target component and adds no behaviour to it.
 */
#include "battle/islandmap/CL_StageSelect_3DMap_FloorCollider.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_3DMap_FloorCollider);
