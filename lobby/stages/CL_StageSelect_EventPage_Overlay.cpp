/*
 * Makes the overlay component known to the component registry for the lobby.
 */
#include "lobby/stages/CL_StageSelect_EventPage_Overlay.h"

#include "engine/assets/ComponentRegistry.h"
#include "lobby/stages/CL_StageSelectPage.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_EventPage_Overlay);
