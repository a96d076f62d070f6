/*
 * Registers the aspect-keeping marker component under the name "PreserveAspect".
 */
#include "engine/ui/PreserveAspect.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT_AS(engine::PreserveAspect, "PreserveAspect");
