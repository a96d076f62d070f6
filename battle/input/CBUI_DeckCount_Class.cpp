/*
 * Registers the component, which holds two data fields and no behaviour.
 */
#include "battle/input/CBUI_DeckCount_Class.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CBUI_DeckCount_Class);
