/*
 * Turns analytics events into log requests for one of two servers. The event overrides choose a
 * server and a category and end in LoginLog or GameLog, which call the installed request, if there
 * is one, and then write the same report to the sink. The requests are static, so all instances
 * share them, while user ids and properties get no further than the debug log.
 */
#include "services/analytics/VelmoraAnalyticsProvider.h"

#include <utility>

#include "core/base/CLog.h"
#include "engine/base/ResetRegistry.h"
#include "services/analytics/AnalyticsSink.h"

namespace {
struct ServerLogRequests {
  VelmoraAnalyticsProvider::LogRequest loginServer;
  VelmoraAnalyticsProvider::LogRequest gameServer;
};
ServerLogRequests& VelmoraLogRequests() {
  static ServerLogRequests requests;
  return requests;
}
const engine::ResetRegistry::Registration kReset_VelmoraAnalyticsProvider{"VelmoraAnalyticsProvider",
                                                                          [] { VelmoraLogRequests() = ServerLogRequests{}; }};

// What a log request reports, kept in the sink: its server, its category and the record.
void SinkLogRequest(const char* server, const std::string& category, const IAnalyticsProvider::Record& record) {
  nlohmann::ordered_json data;
  data["server"] = server;
  data["category"] = category;
  // An empty record is stored as JSON null, so the "record" field is present either way.
  data["record"] = record ? CSON::ToJson(*record) : nlohmann::ordered_json();
  AnalyticsSink::Write("studio", category, data);
}
}  // namespace

void VelmoraAnalyticsProvider::SetUserProperty(const std::string& name, const std::string& value) {
  CLog::Debug("SetUserProperty(" + name + ", " + value + ")");
}

// The id itself stays out of the log.
void VelmoraAnalyticsProvider::SetUserID(const std::string& value) {
  // An empty id prints as "SetUserID()", so clearing the user can still be told from setting one.
  CLog::Debug(std::string("SetUserID(") + (value.empty() ? "" : "(withheld)") + ")");
}

void VelmoraAnalyticsProvider::OnInitialize(const Record& record) {
  CLog::Info("VelmoraAnalyticsProvider Initialized", "VelmoraAnalyticsProvider");
  LoginLog("Activation", record);
}

void VelmoraAnalyticsProvider::SetLogRequests(LogRequest loginServer, LogRequest gameServer) {
  // Both requests are replaced together; passing an empty function removes that server's request.
  VelmoraLogRequests() = ServerLogRequests{std::move(loginServer), std::move(gameServer)};
}

void VelmoraAnalyticsProvider::LoginLog(const std::string& category, const Record& record) {
  // An empty request is skipped because calling it would throw; the sink still gets the report.
  if (VelmoraLogRequests().loginServer) VelmoraLogRequests().loginServer(category, record);
  SinkLogRequest("login", category, record);
}

void VelmoraAnalyticsProvider::GameLog(const std::string& category, const Record& record) {
  if (VelmoraLogRequests().gameServer) VelmoraLogRequests().gameServer(category, record);
  SinkLogRequest("game", category, record);
}
