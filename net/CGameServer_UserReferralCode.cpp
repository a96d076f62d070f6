/*
 * Sends the three referral requests and leaves each decoded reply in the object that sent it. A
 * factory method makes a request tied to the server; its Request coroutine fills a form, waits for
 * Post and, if no error is set, lets ReadInto fill Respond.
 */
#include "net/CGameServer_UserReferralCode.h"

#include "core/base/CLog.h"
#include "net/CGameServerRequest.h"
#include "net/JsonRecordReader.h"
#include "services/analytics/CAnalyticsUtils.h"

namespace {

using Module = CGameServer::CUserReferralCode;

template <class T>
void ReadInto(CGameServer::ServerRespond& request, std::optional<T>& respond) {
  // T is deduced from the Respond passed in, so the reply type declared on the request picks the
  // parser.
  ReadServerReply(request, respond, jsonrecord::Parse<T>, CLog::LogLevel::Error, "The referral reply");
}

}  // namespace

CGameServer::CUserReferralCode* CGameServer::UserReferralCode() {
  // Made on the first call and owned by the server; callers only borrow the pointer.
  if (!userReferralCode_) userReferralCode_ = std::make_shared<CUserReferralCode>(this);
  return userReferralCode_.get();
}

std::shared_ptr<Module::CAPI_GetReferralStatus> Module::API_GetReferralStatus() {
  return MakeServerRequest<CAPI_GetReferralStatus>(GameServer, true);
}
std::shared_ptr<Module::CAPI_ApplyReferralCode> Module::API_ApplyReferralCode() {
  return MakeServerRequest<CAPI_ApplyReferralCode>(GameServer, false);
}
std::shared_ptr<Module::CAPI_ClaimRewards> Module::API_ClaimRewards() { return MakeServerRequest<CAPI_ClaimRewards>(GameServer, false); }

engine::IEnumerator Module::CAPI_GetReferralStatus::Request(std::optional<std::string> eventId) {
  CGameServer* server = GameServer.Get();
  // Without a server the request ends with no error set here, so a caller has to test Respond as
  // well as isError.
  if (!server) co_return;
  // Needs a request already held by a shared_ptr, and keeps it alive while the post is under way.
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  Form form;
  form["eventId"] = eventId.value_or("");
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  co_yield server->StartCoroutine(server->Post(self, "UserReferralCode/API_getReferralStatus", std::move(form), false));
  if (isError()) co_return;
  ReadInto(*this, Respond);
}

engine::IEnumerator Module::CAPI_ApplyReferralCode::Request(std::optional<std::string> eventId,
                                                            std::optional<std::string> code) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  Form form;
  form["eventId"] = eventId.value_or("");
  // A missing code is sent as an empty field; it is not checked on this side.
  form["code"] = code.value_or("");
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  co_yield server->StartCoroutine(server->Post(self, "UserReferralCode/API_applyReferralCode", std::move(form), false));
  if (isError()) co_return;
  ReadInto(*this, Respond);
}

engine::IEnumerator Module::CAPI_ClaimRewards::Request(std::optional<std::string> eventId) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  Form form;
  // The form names only the event, not a milestone; the reply lists the milestone ids.
  form["eventId"] = eventId.value_or("");
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  co_yield server->StartCoroutine(server->Post(self, "UserReferralCode/API_claimRewards", std::move(form), false));
  if (isError()) co_return;
  ReadInto(*this, Respond);
}
