/*
 * Registers the drag forwarder as a component; its handlers are inline.
 */
#include "ui/widgets/CUI_UGUIRemoteScrollRect.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CUI_UGUIRemoteScrollRect);
