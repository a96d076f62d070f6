#include "services/analytics/VelmoraAnalyticsProvider.h"

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "net/CGameServer.h"
#include "net/CGameServer_User.h"
#include "net/CLoginServer.h"
#include "services/analytics/AnalyticsSink.h"

namespace {
// What a log request reports, kept in the sink: its server, its category and the record.
void SinkLogRequest(const char* server, const std::string& category, const IAnalyticsProvider::Record& record) {
  nlohmann::ordered_json data;
  data["server"] = server;
  data["category"] = category;
  data["record"] = record ? CSON::ToJson(*record) : nlohmann::ordered_json();
  AnalyticsSink::Write("studio", category, data);
}
}  // namespace

void VelmoraAnalyticsProvider::SetUserProperty(const std::string& name, const std::string& value) {
  CLog::Debug("SetUserProperty(" + name + ", " + value + ")");
}

// The id itself stays out of the log.
void VelmoraAnalyticsProvider::SetUserID(const std::string& value) {
  CLog::Debug(std::string("SetUserID(") + (value.empty() ? "" : "(withheld)") + ")");
}

void VelmoraAnalyticsProvider::OnInitialize(const Record& record) {
  CLog::Info("VelmoraAnalyticsProvider Initialized", "VelmoraAnalyticsProvider");
  LoginLog("Activation", record);
}

// The requests run on the global manager, so they outlive the scene that raised the event.
void VelmoraAnalyticsProvider::LoginLog(const std::string& category, const Record& record) {
  CGlobalManager* global = CGlobalManager::Instance();
  CLoginServer* login = CGlobalManager::LoginServer();
  if (global && login) {
    auto request = login->API_Log();
    request->IgnoreQueue = true;
    global->StartCoroutine(request->Request(category, record));
  }
  SinkLogRequest("login", category, record);
}

void VelmoraAnalyticsProvider::GameLog(const std::string& category, const Record& record) {
  CGlobalManager* global = CGlobalManager::Instance();
  CGameServer* game = CGlobalManager::GameServer();
  if (global && game && game->User()) {
    auto request = game->User()->API_Log();
    request->IgnoreQueue = true;
    global->StartCoroutine(request->Request(category, record));
  }
  SinkLogRequest("game", category, record);
}
