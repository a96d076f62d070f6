/*
 * Enters the component in the component registry; there is no other logic.
 */
#include "graphics/scene/QvLobbyDisablePlanarReflectionWhenMenuFullyOpen.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(QvLobbyDisablePlanarReflectionWhenMenuFullyOpen);
