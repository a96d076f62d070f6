/*
 * Registers the shared card pool as a component; its behaviour is inherited.
 */
#include "lobby/weapons/forge/CL_ForgeRequest_ItemListSubScrollViewItemPoolManager.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_ForgeRequest_ItemListSubScrollViewItemPoolManager);
