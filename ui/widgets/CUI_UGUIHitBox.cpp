/*
 * Registers the invisible hit box as a component; its behaviour is inline.
 */
#include "ui/widgets/CUI_UGUIHitBox.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CUI_UGUIHitBox);
