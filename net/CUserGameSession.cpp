#include "net/CUserGameSession.h"

#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "engine/loop/YieldInstruction.h"
#include "net/CGameServerRequest.h"
#include "services/analytics/CAnalyticsUtils.h"

std::shared_ptr<CGameServer::CUserGameSession::CAPI_session> CGameServer::CUserGameSession::API_session() {
  return MakeServerRequest<CAPI_session>(GameServer);
}

engine::IEnumerator CGameServer::CUserGameSession::CAPI_session::Request() {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  // The object is reused by every pass of the sync loop: an earlier failure must not stop this one.
  Reset();
  Form form;
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  auto self = std::static_pointer_cast<CAPI_session>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, kPath, std::move(form), true));
  if (isError() || !mess) co_return;
  try {
    CSON::CSONPtr cson = CSON::FromJSON(*mess);
    APIRespond reply;
    CSON::ToObject(*cson, reply);
    Respond = std::move(reply);
  } catch (const std::exception& e) {
    CLog::Error(std::string("The session reply cannot be read: ") + e.what(), "CGameServer");
  }
}

engine::IEnumerator CGameServer::CUserGameSession::CAPI_session::Sync(engine::Ref<engine::GameObject> owner,
                                                                     float interval, bool callNow) {
  auto self = std::static_pointer_cast<CAPI_session>(shared_from_this());
  if (callNow && GameServer) co_yield GameServer->StartCoroutine(self->Request());
  while (true) {
    if (!owner || !GameServer) co_return;
    co_yield engine::WaitForSeconds(interval);
    if (!owner || !GameServer) co_return;
    co_yield GameServer->StartCoroutine(self->Request());
  }
}
