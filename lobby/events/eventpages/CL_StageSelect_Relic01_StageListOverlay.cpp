/*
 * Registers the relic event's overlay component, whose behaviour is all inherited.
 */
#include "lobby/events/eventpages/CL_StageSelect_Relic01_StageListOverlay.h"

#include "lobby/stages/CL_StageSelectPage.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_Relic01_StageListOverlay);
