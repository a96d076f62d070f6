/*
 * Registers the outline component under the name "Outline".
 */
#include "engine/ui/Outline.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT_AS(engine::Outline, "Outline");
