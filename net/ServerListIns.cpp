#include "net/ServerListIns.h"

#include <nlohmann/json.hpp>

#include "core/base/CLog.h"
#include "core/cson/CJson.h"
#include "core/cson/CSON.h"
#include "engine/base/Debug.h"

namespace {

void ApplyOverride(nlohmann::json& document, const char* section, const std::string& version) {
  auto it = document.find(section);
  if (it == document.end() || !it->is_object()) return;
  auto entry = it->find(version);
  if (entry == it->end() || !entry->is_object()) return;
  for (auto member = entry->begin(); member != entry->end(); ++member) document[member.key()] = member.value();
}

}  // namespace

bool ServerListIns::Parse(std::string_view text, const std::string& appVersion, const std::string& bundleVersion) {
  server.reset();
  try {
    nlohmann::json document = nlohmann::json::parse(text);
    if (!document.is_object()) throw std::runtime_error("The server list is not a JSON object.");
    ApplyOverride(document, "versions", appVersion);
    ApplyOverride(document, "verCodes", bundleVersion);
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
