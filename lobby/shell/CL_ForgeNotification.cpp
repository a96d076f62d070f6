/*
 * Compares the player's forge requests with the server's clock and publishes one flag to a bubble
 * and the player prefs. Start queues a first check for when the lobby is ready; Update repeats it
 * every 20th frame without that wait.
 */
#include "lobby/shell/CL_ForgeNotification.h"

#include "core/app/CGlobalManager.h"
#include "core/device/CPlayerPrefs.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "lobby/shell/CLobbyManager.h"
#include "net/CGameServer.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CForge.h"

CLIENT_REGISTER_COMPONENT(CL_ForgeNotification);

namespace {

// Holds a Ref because the badge can be destroyed between yields; it is tested again before use.
engine::IEnumerator CheckWhenReady(engine::Ref<CL_ForgeNotification> badge) {
  while (badge && !(CLobbyManager::Instance() && CLobbyManager::Instance()->Ready())) co_yield nullptr;
  if (CL_ForgeNotification* b = badge.Get()) b->Check();
}

}  // namespace

void CL_ForgeNotification::Start() { StartCoroutine(CheckWhenReady(engine::Ref<CL_ForgeNotification>(this))); }

void CL_ForgeNotification::Update() {
  if (engine::Time::frameCount() % kCheckFrames == 0) Check();
}

bool CL_ForgeNotification::AnyForgeRequestFinished() {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!player || !player->Forge()) return false;
  const CTime::LocalDateTime now = CGameServer::ServerTime();
  // The end moment itself counts: a request started at 12:00 that needs 30 minutes is finished at
  // 12:30:00.
  for (const auto& request : player->Forge()->GetAllForgeRequest())
    if (request && now >= request->TimeStart + request->TimeNeed) return true;
  return false;
}

void CL_ForgeNotification::Check() {
  const bool finished = AnyForgeRequestFinished();
  if (engine::GameObject* bubble = ForgeNotificationBubble.Get()) bubble->SetActive(finished);
  CPlayerPrefs::SetPlayerPrefs("Lobby", "ForgeNotification", finished);
}
