/*
 * Posts a progress step or a progress flag as a small form and waits for the answer. Neither
 * coroutine looks at the outcome, so the caller reads isError() on the request afterwards; a
 * missing server ends it with no error set.
 */
#include "net/CGameServer_GameProgress.h"

#include "net/CGameServerRequest.h"
#include "services/analytics/CAnalyticsUtils.h"

using Module = CGameServer::CGameProgress;

CGameServer::CGameProgress* CGameServer::GameProgress() {
  if (!gameProgress_) gameProgress_ = std::make_unique<CGameProgress>(this);
  return gameProgress_.get();
}

std::shared_ptr<Module::CAPI_Submit> Module::API_SubmitProgress() { return MakeServerRequest<CAPI_Submit>(GameServer); }

std::shared_ptr<Module::CAPI_SetProgressFlag> Module::API_SetProgressFlag() { return MakeServerRequest<CAPI_SetProgressFlag>(GameServer); }

engine::IEnumerator Module::CAPI_Submit::Request(std::string gameProgressId) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  Form form{{"gameProgress", gameProgressId}};
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  // Held in the coroutine's frame, this keeps the request alive until the post is done.
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserGameProgress/API_submit", std::move(form), false));
}

engine::IEnumerator Module::CAPI_SetProgressFlag::Request(std::string flag) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  // The flag is the whole form; unlike CAPI_Submit, no log metadata is added.
  Form form{{"flag", flag}};
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserGameProgress/API_progressFlag", std::move(form), false));
}
