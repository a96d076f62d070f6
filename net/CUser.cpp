#include "net/CUser.h"

#include <nlohmann/json.hpp>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "publish/kits/CPublishManager.h"
#include "publish/kits/DVSDKHelper.h"
#include "publish/kits/SDKConstData.h"
#include "services/CPlayerSetting.h"
#include "services/analytics/CAnalyticsUtils.h"

std::shared_ptr<CGameServer::CUser::CAPI_Login> CGameServer::CUser::API_Login() {
  auto request = std::make_shared<CAPI_Login>();
  request->GameServer = GameServer;
  return request;
}

std::shared_ptr<CGameServer::CUser::CAPI_Logout> CGameServer::CUser::API_Logout() {
  auto request = std::make_shared<CAPI_Logout>();
  request->GameServer = GameServer;
  return request;
}

engine::IEnumerator CGameServer::CUser::CAPI_Login::Request(std::string userId, std::string loginPass, bool fetchAllSave) {
  CGameServer* server = GameServer.Get();
  if (!server) {
    err = ERROR_NETWORK;
    co_return;
  }
  Form form{{"id", userId}, {"loginPass", loginPass}};
  if (SDKConstData::loginModel) form["uid"] = SDKConstData::loginModel->uid;
  CPublishManager* publish = CGlobalManager::Publish();
  form["appChannel"] = publish && publish->publishKit ? publish->publishKit->PayChannel() : std::string();
  form["lang"] = CPlayerSetting::Language();
  form["fetchAllSave"] = fetchAllSave ? "true" : "false";
  CAnalyticsUtils::InjectLogMetadata(form, false, true);
  DVChannelModel channel = DVSDKHelper::SDKChannelInfo();
  form["channel_id"] = channel.appId;
  form["channel_name"] = channel.channel;
  auto self = std::static_pointer_cast<CAPI_Login>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, kLoginPath, std::move(form), true));
  if (isError() || !mess) co_return;
  nlohmann::json reply = nlohmann::json::parse(*mess, nullptr, false);
  if (!reply.is_object()) co_return;
  if (auto it = reply.find("isNewPlayer"); it != reply.end() && it->is_boolean()) server->isNewPlayer = it->get<bool>();
  if (auto it = reply.find("recommendedAppVersion"); it != reply.end() && it->is_string())
    server->RecommendedAppVersion = it->get<std::string>();
}

engine::IEnumerator CGameServer::CUser::CAPI_Logout::Request() {
  CGameServer* server = GameServer.Get();
  if (!server) {
    err = ERROR_NETWORK;
    co_return;
  }
  auto self = std::static_pointer_cast<CAPI_Logout>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, kLogoutPath, Form{}, true));
}
