/*
 * Keeps the service's state in one place and mirrors its calls to the analytics sink under
 * "publisher". initTA collects the super properties and writes the start record; Live assembles
 * the heartbeat and sends it through eventCustom, which both remembers and writes an event. The
 * source of the heartbeat's extra values sits outside that state, so ResetForTests leaves it
 * installed and a registration of its own clears it.
 */
#include "services/analytics/TASDKHelper.h"

#include <variant>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "engine/base/ResetRegistry.h"
#include "publish/kits/CPublishManager.h"
#include "publish/kits/DVSDKHelper.h"
#include "publish/kits/SDKConstData.h"
#include "publish/kits/TASDKConst.h"
#include "services/analytics/AnalyticsSink.h"

namespace {
// Events kept for inspection: between one and two windows of the latest.
constexpr size_t kEventWindow = 1024;
// Held as one struct so that a reset is a single assignment and a field added here is reset with
// the rest.
struct ServiceState {
  int32_t inits = 0;
  int32_t lives = 0;
  std::vector<std::pair<std::string, TASDKHelper::Values>> events;
  std::string account;
  TASDKHelper::Values superProperties;
};
ServiceState& Service() {
  static ServiceState state;
  return state;
}
const engine::ResetRegistry::Registration kTASDKHelperReset{"TASDKHelper", &TASDKHelper::ResetForTests};
std::function<TASDKHelper::Values()>& TALiveValues() {
  static std::function<TASDKHelper::Values()> source;
  return source;
}
const engine::ResetRegistry::Registration kTASDKHelperLiveReset{"TASDKHelper.live", [] { TALiveValues() = nullptr; }};

nlohmann::ordered_json ValuesToJson(const TASDKHelper::Values& values) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const auto& entry : values) {
    const std::string& key = entry.first;
    // The visitor assigns the alternative the value holds, so a number stays a JSON number and a
    // truth value a JSON boolean.
    std::visit([&out, &key](const auto& v) { out[key] = v; }, entry.second.Get());
  }
  return out;
}
}  // namespace

void TASDKHelper::initTA() {
  ServiceState& s = Service();
  // Repeated calls are counted, not blocked: each one replaces the super properties and writes
  // another start record, so starting once is up to the caller.
  ++s.inits;
  Values props;
  // Empty texts are left out, so the property is absent rather than blank.
  if (const std::string channel = SDKConstData::sdkChannel(); !channel.empty()) props["market_channel"] = channel;
  if (const std::string env = SDKConstData::sdkNetTypeStr(); !env.empty()) props["env"] = env;
  const DVChannelModel info = DVSDKHelper::SDKChannelInfo();
  // One known value is enough for both properties to be set, so either of them can still be an
  // empty text.
  if (!info.appId.empty() || !info.channel.empty()) {
    CLog::Info("channelInfo appId = " + info.appId);
    CLog::Info("channelInfo channel = " + info.channel);
    props["channel_id"] = info.appId;
    props["channel_name"] = info.channel;
  }
  props["bundleVerCode"] = DVSDKHelper::GetBundleVersion();
  // Manager, kit and kit data can each be absent; the server code is added only when the whole
  // chain exists and the code is not empty.
  if (CPublishManager* publish = CGlobalManager::Publish(); publish && publish->publishKit)
    if (const auto& data = publish->publishKit->PublishKitData; data && !data->ServerCode.empty())
      props["serverCode"] = data->ServerCode;
  s.superProperties = props;
  nlohmann::ordered_json start;
  start["appId"] = TASDKConst::taAppId;
  start["serverUrl"] = TASDKConst::taServerUrl;
  start["superProperties"] = ValuesToJson(props);
  // Automatic events of the application's install, start, end and crash; none of scene loads.
  start["autoTrack"] = {"install", "start", "end", "crash"};
  AnalyticsSink::Write("publisher", "start", start);
}

void TASDKHelper::Live() {
  ServiceState& s = Service();
  ++s.lives;
  Values values{{"count", 1}};
  // Calling an empty std::function throws, hence the test. The source's values are written over
  // the defaults, so a "count" from it would replace the 1.
  if (TALiveValues())
    for (auto& [key, value] : TALiveValues()()) values[key] = std::move(value);
  eventCustom(TASDKConst::taEventLive, std::move(values));
}

void TASDKHelper::eventCustom(const std::string& name, Values values) {
  if (name.empty()) return;
  // Built before the values are moved into the kept list, since they must not be read after that.
  nlohmann::ordered_json data = ValuesToJson(values);
  // Only a recent window is kept: the heartbeat sends for as long as the game runs.
  auto& events = Service().events;
  // At 2048 kept events the oldest 1024 go and the new one makes 1025. Dropping a block at a time
  // means the costly shift happens once per 1024 events rather than on each one.
  if (events.size() >= kEventWindow * 2)
    events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(kEventWindow));
  events.emplace_back(name, std::move(values));
  AnalyticsSink::Write("publisher", name, data);
}

void TASDKHelper::login(const std::string& accountId) {
  Service().account = accountId;
  AnalyticsSink::Write("publisher", "login", {{"accountId", accountId}});
}

void TASDKHelper::logout() {
  Service().account.clear();
  AnalyticsSink::Write("publisher", "logout", nlohmann::ordered_json::object());
}

// These accessors return references into the live state: a later event or a reset changes what the
// caller sees and can invalidate iterators into the list.
const std::vector<std::pair<std::string, TASDKHelper::Values>>& TASDKHelper::Events() { return Service().events; }
const std::string& TASDKHelper::LoggedInAccount() { return Service().account; }
const TASDKHelper::Values& TASDKHelper::SuperProperties() { return Service().superProperties; }
int32_t TASDKHelper::InitCount() { return Service().inits; }
int32_t TASDKHelper::LiveCount() { return Service().lives; }

void TASDKHelper::SetLiveValues(std::function<Values()> source) { TALiveValues() = std::move(source); }

void TASDKHelper::ResetForTests() { Service() = ServiceState{}; }
