/*
 * Registers the group list component, whose methods are inline in its header.
 */
#include "lobby/stages/CL_StageSelect_GroupList.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_GroupList);
