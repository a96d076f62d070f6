/*
 * Posts finished mission ids and turns the reply's reward list into a typed result. The server
 * object creates the module on first use and owns it.
 */
#include "net/CGameServer_CMission.h"

#include <nlohmann/json.hpp>

#include "net/CGameServerRequest.h"
#include "services/analytics/CAnalyticsUtils.h"

using Module = CGameServer::CMission;

CGameServer::CMission* CGameServer::Mission() {
  if (!mission_) mission_ = std::make_shared<CMission>(this);
  return mission_.get();
}

std::shared_ptr<Module::CAPI_Submit> Module::API_Submit() { return MakeServerRequest<CAPI_Submit>(GameServer, false); }

engine::IEnumerator Module::CAPI_Submit::Request(std::vector<std::string> missionId) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  // All ids travel in one field as a JSON array text, such as ["a","b"]; an empty vector sends [].
  Form form{{"missionId", nlohmann::json(missionId).dump()}};
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserMission/API_submit", std::move(form), false));
  if (isError() || !mess) co_return;
  Respond = APIRespond{CGeneralServerItem::ReadList(*mess, "itemGets")};
}
