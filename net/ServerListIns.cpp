/*
 * Fetches the server list over the web and turns its JSON into the held record. Request is a
 * coroutine that yields while an exchange runs, tries again after a failure, and hands the body to
 * Parse. Parse applies the version overrides, then converts the document. Both work on server and
 * err: a held server makes Request return at once, and a non-empty err at its end goes to
 * analytics.
 */
#include "net/ServerListIns.h"

#include <nlohmann/json.hpp>

#include "core/base/CLog.h"
#include "core/cson/CJson.h"
#include "core/cson/CSON.h"
#include "assets/transfer/ReDoMainReq.h"
#include "core/app/CGlobalManager.h"
#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "net/CEngineWebTransport.h"
#include "net/IWebTransport.h"
#include "publish/kits/CPublishManager.h"
#include "publish/kits/DVSDKHelper.h"
#include "services/analytics/TASDKHelper.h"

namespace {

// Made on first use, with the engine's transport as the default; returned by reference so that
// SetTransport can replace it.
std::shared_ptr<IWebTransport>& TransportSlot() {
  static std::shared_ptr<IWebTransport> transport = std::make_shared<CEngineWebTransport>();
  return transport;
}

void ApplyOverride(nlohmann::json& document, const char* section, const std::string& version) {
  auto it = document.find(section);
  if (it == document.end() || !it->is_object()) return;
  auto entry = it->find(version);
  if (entry == it->end() || !entry->is_object()) return;
  // The JSON object is a std::map, so adding top-level members does not disturb the walk over the
  // nested entry.
  for (auto member = entry->begin(); member != entry->end(); ++member) document[member.key()] = member.value();
}

}  // namespace

bool ServerListIns::Parse(std::string_view text, const std::string& appVersion, const std::string& bundleVersion) {
  // Dropped before parsing, so a failed read leaves no older list behind.
  server.reset();
  try {
    nlohmann::json document = nlohmann::json::parse(text);
    if (!document.is_object()) throw std::runtime_error("The server list is not a JSON object.");
    ApplyOverride(document, "versions", appVersion);
    // Applied second so that the bundle version wins where both set a member; members set only by
    // the app version stay.
    ApplyOverride(document, "verCodes", bundleVersion);
    // Indexing creates a null member when the key is missing, so a missing table and one of
    // another kind both become an empty list.
    auto& table = document["gameServerList"];
    if (!table.is_array()) table = nlohmann::json::array();
    CSON::CSONPtr cson = CSON::FromJSON(document);
    CJson::JsonTableToCSON(document, *cson, {"gameServerList"});
    auto list = std::make_shared<ServerList>();
    CSON::ToObject(*cson, *list);
    server = std::move(list);
    err = std::string();
  } catch (const std::exception& e) {
    err = e.what();
    CLog::Exception(e, "ServerListIns");
    return false;
  }
  engine::Debug::LogWarning("[ServerList] login:" + server->loginServer.value_or("") + ", game:" +
                            (server->gameServerList.empty() ? std::string() : server->gameServerList.front().url));
  return true;
}

// A null transport makes the next fetch end with an error without a try.
void ServerListIns::SetTransport(std::shared_ptr<IWebTransport> transport) { TransportSlot() = std::move(transport); }

engine::IEnumerator ServerListIns::Request() {
  if (server) co_return;
  std::shared_ptr<ServerListIns> self = shared_from_this();  // held across the frames of the fetch
  err.reset();
  CPublishManager* publish = CGlobalManager::Publish();
  std::string address = ReDoMainReq::ReDoMain(
      publish && publish->publishKit ? publish->publishKit->GameServerListURL() : std::string());
  // An own reference, so replacing the transport during a fetch affects neither the running
  // exchange nor the later tries.
  std::shared_ptr<IWebTransport> transport = TransportSlot();
  std::string text, error;
  if (!transport) error = "no web transport";
  for (int32_t attempt = 0; transport && attempt < kTries; ++attempt) {
    IWebTransport::Request request;
    request.method = "GET";
    request.url = address;
    request.stallSeconds = kStallSeconds;
    std::shared_ptr<IWebTransport::IExchange> exchange = transport->Send(request);
    while (!exchange->IsDone()) co_yield nullptr;
    const IWebTransport::Response& response = exchange->Result();
    if (!response.failed) {
      // Copied out because the exchange lasts only for this pass of the loop.
      text.assign(response.body.begin(), response.body.end());
      // Drops the error of an earlier try, which would otherwise turn this success into a failure
      // below.
      error.clear();
      break;
    }
    error = response.stalled ? "timeout" : response.error;
  }
  // A successful reply without a body counts as a failure and never reaches the parser.
  if (text.empty() && error.empty()) error = "content empty.";
  if (!error.empty()) {
    err = error;
    engine::Debug::LogError("Get server list error: " + error + " " + address);
  } else {
    Parse(text, engine::Application::version(), DVSDKHelper::GetBundleVersion());
  }
  // Covers a failed fetch and a failed parse alike; after a good parse err is an empty string.
  if (err && !err->empty()) TASDKHelper::eventCustom("req_server_list_err", {{"err", *err}});
}
