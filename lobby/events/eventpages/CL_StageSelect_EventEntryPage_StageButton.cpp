/*
 * Shows one of two objects depending on whether the given event is active; without an event
 * manager the event counts as not active, which gives the disabled look.
 */
#include "lobby/events/eventpages/CL_StageSelect_EventEntryPage_StageButton.h"

#include "core/app/CGlobalManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "lobby/events/CGameEventManager.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_EventEntryPage_StageButton);

void CL_StageSelect_EventEntryPage_StageButton::Setup(const std::string& eventId) {
  if (eventId.empty()) return;
  CGameEventManager* events = CGlobalManager::GameEvent();
  const bool active = events && events->IsGameEventActive(eventId);
  if (engine::GameObject* on = stageButton.Get()) on->SetActive(active);
  if (engine::GameObject* off = disableButton.Get()) off->SetActive(!active);
}
