/*
 * Registers the event schedule's scrolling list as an engine component.
 */
#include "lobby/stages/CL_StageSelect_EventTimeList_ScrollView.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_EventTimeList_ScrollView);
