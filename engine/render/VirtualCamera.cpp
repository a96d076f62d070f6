/*
 * Registers the camera component under the name "VirtualCamera".
 */
#include "engine/render/VirtualCamera.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT_AS(engine::VirtualCamera, "VirtualCamera");
