/*
 * Sends the battle-pass calls to the server and turns their replies into typed records. A caller
 * takes a request object from one of the module's factories, runs its Request coroutine and then
 * looks at the error and at Respond. Each coroutine takes the same path: get the client from its
 * reference, build the form, add the log metadata, wait for Post, and stop if the request has
 * failed. Fetching and redeeming then read the reply text, and a text that cannot be read becomes
 * the request's error.
 */
#include "net/CGameServer_BattlePass.h"

#include <nlohmann/json.hpp>

#include "core/base/CLog.h"
#include "net/CGameServerRequest.h"
#include "net/JsonRecordReader.h"
#include "services/analytics/CAnalyticsUtils.h"

namespace {

using Module = CGameServer::CBattlePass;
constexpr const char* kCategory = "CGameServer";

// Reads the reply into the record; a reply that cannot be read becomes the request's error.
template <class T>
void ReadInto(CGameServer::ServerRespond& request, std::optional<T>& respond) {
  ReadServerReply(request, respond, jsonrecord::Parse<T>, CLog::LogLevel::Error, "The battle-pass reply");
}

}  // namespace

CGameServer::CBattlePass* CGameServer::BattlePass() {
  // Built on first use and kept, so later calls return the same module. The client owns it;
  // callers must not delete the raw pointer.
  if (!battlePass_) battlePass_ = std::make_shared<CBattlePass>(this);
  return battlePass_.get();
}

std::shared_ptr<Module::CAPI_FetchBattlePass> Module::API_FetchBattlePass() {
  // Fetching is the one direct request of this module. Those that redeem or boost pass false and
  // so keep their place in the client's queue.
  return MakeServerRequest<CAPI_FetchBattlePass>(GameServer, true);
}
std::shared_ptr<Module::CAPI_RedeemAllBattlePassRewards> Module::API_RedeemAllBattlePassRewards() {
  return MakeServerRequest<CAPI_RedeemAllBattlePassRewards>(GameServer, false);
}
std::shared_ptr<Module::CAPI_RedeemBattlePassItem> Module::API_RedeemBattlePassItem() {
  return MakeServerRequest<CAPI_RedeemBattlePassItem>(GameServer, false);
}
std::shared_ptr<Module::CAPI_BoostBattlePassLevel> Module::API_BoostBattlePassLevel() {
  return MakeServerRequest<CAPI_BoostBattlePassLevel>(GameServer, false);
}

std::optional<Module::CAPI_FetchBattlePass::FetchBattlePassRespond> Module::CAPI_FetchBattlePass::FetchBattlePassRespond::
    FromJson(const std::string& json, std::string* error) {
  // The parser writes to a local text because error may be null, and because a record that came
  // with an error text is refused too.
  std::string failure;
  auto reply = jsonrecord::Parse<FetchBattlePassRespond>(json, &failure);
  if (!reply || !failure.empty()) {
    if (error) *error = failure;
    return std::nullopt;
  }
  // Index is the reward's position in the reply and overwrites what the parser left there: three
  // rewards get 0, 1 and 2. Sorting or filtering Rewards before this loop would change the
  // numbers.
  for (auto& pass : reply->BattlePasses)
    for (size_t i = 0; i < pass.Rewards.size(); ++i) pass.Rewards[i].Index = static_cast<int32_t>(i);
  return reply;
}

engine::IEnumerator Module::CAPI_FetchBattlePass::Request(std::optional<std::vector<std::string>> productIds) {
  CGameServer* server = GameServer.Get();
  // With the client gone nothing is sent, and neither Respond nor err is touched.
  if (!server) co_return;
  // shared_from_this needs the request to be owned by a shared_ptr, which MakeServerRequest
  // provides. Held in the coroutine's frame, self also keeps the request alive while it waits for
  // the reply.
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  Form form;
  // The list travels as JSON text in a single field, for example ["a","b"]. No list leaves the
  // field out, whereas an empty list sends [].
  if (productIds) form["productIds"] = nlohmann::json(*productIds).dump();
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  co_yield server->StartCoroutine(server->Post(self, "BattlePass/API_fetchBattlePass", std::move(form), false));
  if (isError()) co_return;
  std::string error;
  Respond = FetchBattlePassRespond::FromJson(mess.value_or("{}"), &error);
  if (!Respond) {
    CLog::Error("The battle passes cannot be read: " + error, kCategory);
    err = error;
  }
}

engine::IEnumerator Module::CAPI_RedeemAllBattlePassRewards::Request(std::optional<std::string> battlePassId) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  Form form;
  // A missing id is sent as an empty field rather than left out, unlike productIds in the fetch.
  form["battlePassId"] = battlePassId.value_or("");
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  co_yield server->StartCoroutine(server->Post(self, "BattlePass/API_redeemAllBattlePassRewards", std::move(form), false));
  if (isError()) co_return;
  ReadInto(*this, Respond);
}

engine::IEnumerator Module::CAPI_RedeemBattlePassItem::Request(std::optional<std::string> battlePassId,
                                                               ::BattlePass::BattlePassRewardType type, int32_t index) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  Form form;
  form["battlePassId"] = battlePassId.value_or("");
  form["index"] = std::to_string(index);
  // The reward type goes out as text and not as its number, so renaming an enumerator may change
  // what the server receives.
  form["type"] = enumnames::Text(type);
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  co_yield server->StartCoroutine(server->Post(self, "BattlePass/API_redeemBattlePassItem", std::move(form), false));
  if (isError()) co_return;
  ReadInto(*this, Respond);
}

engine::IEnumerator Module::CAPI_BoostBattlePassLevel::Request(std::optional<std::string> battlePassId,
                                                               int32_t targetLevel) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  Form form;
  form["battlePassId"] = battlePassId.value_or("");
  form["targetLevel"] = std::to_string(targetLevel);
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  co_yield server->StartCoroutine(server->Post(self, "BattlePass/API_boostBattlePassLevel", std::move(form), false));
  if (isError()) co_return;
  // The reply's text is not read. The empty record only marks that the call went through, so
  // Respond stays unset after an error.
  Respond = APIRespond{};
}
