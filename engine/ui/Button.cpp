/*
 * Registers the button as a component under the name "Button".
 */
#include "engine/ui/Button.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT_AS(engine::Button, "Button");
