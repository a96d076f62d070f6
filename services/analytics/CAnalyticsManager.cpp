/*
 * Takes in the game's analytics events, completes their records and hands them to the registered
 * providers and to the publisher's service. A typed event runs through OnEvent in a fixed order:
 * metadata from the publish kit, debug log, Dispatch to the providers, the window of recent
 * events, then MirrorToPublisher. All these steps share one record, so fields added by Dispatch
 * also reach the log window and the mirror. StartTask registers the provider and waits for the kit
 * before initializing it. Separately, Update drives SampleFrame, which collects frame rates and
 * pings and submits them as an ordinary event.
 */
#include "services/analytics/CAnalyticsManager.h"

#include <nlohmann/json.hpp>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <optional>
#include <string_view>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/device/CPlayerPrefs.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/base/ResetRegistry.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/net/Ping.h"
#include "engine/scene/SceneManager.h"
#include "publish/kits/CPublishManager.h"
#include "publish/kits/IPublishKit.h"
#include "services/analytics/AnalyticsSink.h"
#include "services/analytics/TASDKHelper.h"
#include "services/analytics/VelmoraAnalyticsProvider.h"

namespace {
constexpr const char* kAnalytics = "Analytics";
// Handled events kept for inspection: between one and two windows of the latest.
constexpr size_t kSentWindow = 1024;

// The statics sit inside functions so that they are built at first use, whatever the order in
// which translation units are initialized.
CSON::CSONPtr& LogData() {
  static CSON::CSONPtr data = CSON::New();
  return data;
}
std::shared_ptr<IPublishKit>& CachedKit() {
  static std::shared_ptr<IPublishKit> kit;
  return kit;
}
std::function<std::optional<CAnalyticsManager::Player>()>& AnalyticsPlayerSource() {
  static std::function<std::optional<CAnalyticsManager::Player>()> source;
  return source;
}
const engine::ResetRegistry::Registration kResetAnalyticsStatics{"CAnalyticsManager", [] {
                                                                    // A new record replaces the old one instead of
                                                                    // emptying it, so a copy of the pointer taken before
                                                                    // the reset still refers to the old data.
                                                                    LogData() = CSON::New();
                                                                    CachedKit().reset();
                                                                    AnalyticsPlayerSource() = nullptr;
                                                                  }};

// isInt decides both which kit getter is called and whether the field is written as a number or as
// text.
struct MetaKey {
  const char* name;
  bool isInt;
};
// Describes the device alone, with no account or role fields, for events that OnEvent treats as
// independent of a role. The count must match the list: a larger one would leave trailing entries
// with a null name, which WriteSet would then use as a key.
constexpr std::array<MetaKey, 19> kDeviceSet{{{"ip", false},          {"ipv6", false},           {"device_model", false},
                                              {"os_name", false},     {"os_ver", false},         {"mac_addr", false},
                                              {"udid", false},        {"app_channel", false},    {"app_ver", false},
                                              {"app_base_ver", false}, {"network", false},       {"imei", false},
                                              {"country_code", false}, {"transid", false},       {"halvex_deviceid", false},
                                              {"is_emulator", true},  {"is_root", true},         {"oaid", false},
                                              {"engine_ver", false}}};
// Adds the server, account and role fields to most of the device fields; "ip", "ipv6" and "imei"
// appear only in the device set.
constexpr std::array<MetaKey, 26> kGeneralSet{{{"device_model", false}, {"os_name", false},      {"os_ver", false},
                                               {"mac_addr", false},     {"udid", false},         {"app_channel", false},
                                               {"app_ver", false},      {"app_base_ver", false}, {"network", false},
                                               {"server", true},        {"account_id", false},   {"old_accountid", false},
                                               {"role_id", false},      {"role_name", false},    {"role_exp", true},
                                               {"role_level", true},    {"vip_level", true},     {"openid", false},
                                               {"transid", false},      {"halvex_deviceid", false}, {"is_emulator", true},
                                               {"is_root", true},       {"country_code", false}, {"aid", false},
                                               {"oaid", false},         {"engine_ver", false}}};

// A field the sender wrote itself is its event's own value and stays: a rename's "role_name" is
// the new name, not the player's name from the kit.
template <size_t N>
void WriteSet(const std::array<MetaKey, N>& keys, CSON& record, IPublishKit& kit) {
  for (const MetaKey& key : keys) {
    if (record.ContainsKey(key.name)) continue;
    if (key.isInt) record.SetInt(key.name, kit.GetPropInt(key.name));
    else record.SetString(key.name, kit.GetPropString(key.name));
  }
}

// Maps the level whose completion ends a stretch of the story to its achievement event.
// ChapterAchievement hands out pointers into this table, so it must stay unchanged once built.
const std::map<std::string, std::string, std::less<>>& ChapterTable() {
  static const std::map<std::string, std::string, std::less<>> table{{"_Stage_c01s03n", "chapter1_5_achieved"},
                                                                     {"_Stage_c01s10n", "chapter1_achieved"},
                                                                     {"_Stage_c02s11n", "chapter2_achieved"},
                                                                     {"_Stage_c03s10n", "chapter3_achieved"}};
  return table;
}

std::string NameOf(CAnalyticsEventType type) { return enumnames::Text(type); }

}  // namespace

// Who the player and the device are goes to the reports, never to the log.
std::string CAnalyticsManager::LoggableText(const CSON& record) {
  const nlohmann::ordered_json json = AnalyticsSink::Withheld(CSON::ToJson(record));
  // Player-written text may hold invalid UTF-8, on which a strict dump throws; the replace handler
  // substitutes those bytes, so logging goes on. The indent of -1 keeps the record on one line.
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

namespace {

// The source is asked again on each call, so the answer follows the current player. With no source
// installed the result is empty, which the two helpers below turn into level 0 and an empty id.
std::optional<CAnalyticsManager::Player> AnalyticsAccount() {
  return AnalyticsPlayerSource() ? AnalyticsPlayerSource()() : std::nullopt;
}
int32_t AnalyticsPlayerLevel() {
  std::optional<CAnalyticsManager::Player> account = AnalyticsAccount();
  return account ? account->PlayerLevel : 0;
}
std::string AnalyticsPlayerId() {
  std::optional<CAnalyticsManager::Player> account = AnalyticsAccount();
  return account ? account->PlayerId : std::string();
}
}  // namespace

void CAnalyticsManager::SetPlayerSource(std::function<std::optional<Player>()> source) {
  AnalyticsPlayerSource() = std::move(source);
}

namespace {
struct SamplerSources {
  std::function<std::string()> qualityLevelName;
  std::function<int32_t()> healthyUnitCount;
};
SamplerSources& TheSamplerSources() {
  static SamplerSources sources;
  return sources;
}
}  // namespace

// Either function may be empty: SampleFrame then reports an empty quality level or a count of 0.
void CAnalyticsManager::SetSamplerSources(std::function<std::string()> qualityLevelName, std::function<int32_t()> healthyUnitCount) {
  TheSamplerSources() = {std::move(qualityLevelName), std::move(healthyUnitCount)};
}

const CSON::CSONPtr& CAnalyticsManager::LogDataCache() { return LogData(); }

int64_t CAnalyticsManager::NowUnixSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Returns null for a level without an achievement. "_Stage_c01s10n" gives "chapter1_achieved". The
// pointer refers to a static table, so callers neither own nor free it.
const std::string* CAnalyticsManager::ChapterAchievement(const std::string& levelId) {
  auto it = ChapterTable().find(levelId);
  return it == ChapterTable().end() ? nullptr : &it->second;
}

// The first kit found is kept until the statics are reset. While none is available nothing is
// cached, so each call looks again; StartTask polls on this, and other callers must handle null.
std::shared_ptr<IPublishKit> CAnalyticsManager::PK() {
  if (CachedKit()) return CachedKit();
  CPublishManager* publish = CGlobalManager::Publish();
  if (publish && publish->publishKit) CachedKit() = publish->publishKit;
  return CachedKit();
}

void CAnalyticsManager::DebugLog(CAnalyticsEventType eventType, const Record& param) {
  CLog::Debug(NameOf(eventType) + ": " + (param ? LoggableText(*param) : std::string("null")), kAnalytics);
}

void CAnalyticsManager::Start() { StartCoroutine(StartTask()); }

engine::IEnumerator CAnalyticsManager::StartTask() {
  _enableSubmitFPS = false;
  // Room for about a minute of one-second rates, and for a batch of five medians and pings with
  // one to spare. This only avoids regrowth; the lists are not capped at these sizes.
  _fpsList.reserve(61);
  _sampledFpsList.reserve(6);
  _sampledPingList.reserve(6);
  // Registered before the wait for the kit, so events sent during that wait already reach the
  // provider, ahead of its OnInitialize.
  _activeAnalyticsProviders.push_back(std::make_shared<VelmoraAnalyticsProvider>());
  while (!PK()) co_yield nullptr;
  Record record = CSON::New();
  // Needs the kit, which is why the loop above has to finish first; without one it would only log
  // an error and leave the record bare.
  InjectDRPFMetaData(record);
  record->SetLong("active_time", NowUnixSeconds());
  record->SetString("GraphicsDeviceName", engine::SystemInfo::graphicsDeviceName());
  record->SetString("GraphicsMemorySize", std::to_string(engine::SystemInfo::graphicsMemorySize()));
  record->SetString("SystemMemorySize", std::to_string(engine::SystemInfo::systemMemorySize()));
  record->SetString("GraphicsDeviceType", engine::SystemInfo::graphicsDeviceType());
  record->SetString("GraphicsShaderLevel", std::to_string(engine::SystemInfo::graphicsShaderLevel()));
  record->SetString("DeviceModel", engine::SystemInfo::deviceModel());
  record->SetString("ProcessorCount", std::to_string(engine::SystemInfo::processorCount()));
  DebugLog(CAnalyticsEventType::Start, record);
  // Called directly because Dispatch ignores the Start type.
  for (const auto& provider : _activeAnalyticsProviders) provider->OnInitialize(record);
  CLog::Info("Initialized " + std::to_string(_activeAnalyticsProviders.size()) + " AnalyticsProviders", kAnalytics);
}

void CAnalyticsManager::InjectDRPFMetaData(const Record& param) {
  std::shared_ptr<IPublishKit> kit = PK();
  if (!param || !kit) {
    CLog::Error("param == null || PK == null !");
    return;
  }
  WriteSet(kDeviceSet, *param, *kit);
}

void CAnalyticsManager::InjectMetaData(const Record& param) {
  std::shared_ptr<IPublishKit> kit = PK();
  if (!param || !kit) {
    CLog::Error("param == null || PK == null !");
    return;
  }
  WriteSet(kGeneralSet, *param, *kit);
}

void CAnalyticsManager::InjectExtraDeviceData(const Record& param) {
  if (!param || !PK()) CLog::Error("param == null || PK == null !");
}

// The main path for typed events. A null record is replaced up front because Dispatch and
// MirrorToPublisher use the record without checking it. The caller's record itself is changed, so
// reusing it for a second event carries over the fields added here.
void CAnalyticsManager::OnEvent(CAnalyticsEventType eventType, Record param) {
  if (!param) {
    CLog::Error("Param is null!! Creating a empty param...", kAnalytics);
    param = CSON::New();
  }
  try {
    switch (eventType) {
      case CAnalyticsEventType::Start:
      case CAnalyticsEventType::GameUpdateStart:
      case CAnalyticsEventType::GameUpdateComplete:
      case CAnalyticsEventType::GameUpdateFail:
      case CAnalyticsEventType::Login:
      case CAnalyticsEventType::LoginUI:
      case CAnalyticsEventType::GameLoaded:
        // These types get the device set, without account and role fields; the other types get the
        // general set.
        InjectDRPFMetaData(param);
        break;
      default:
        InjectMetaData(param);
        InjectExtraDeviceData(param);
    }
  } catch (const std::exception& e) {
    // A failure while metadata is added does not stop the event: it goes on with the fields
    // written so far.
    CLog::Exception(e);
  }
  DebugLog(eventType, param);
  // Must come before MirrorToPublisher, which copies fields such as "win_state" and
  // "update_status" that are written here.
  Dispatch(eventType, param);
  // Only a recent window is kept: the heartbeat and the sampler send events for as long as the
  // game runs, and nothing in play reads old ones.
  if (sent_.size() >= kSentWindow * 2) sent_.erase(sent_.begin(), sent_.begin() + static_cast<std::ptrdiff_t>(kSentWindow));
  sent_.emplace_back(eventType, param);
  MirrorToPublisher(eventType, param);
}

void CAnalyticsManager::Dispatch(CAnalyticsEventType eventType, const Record& param) {
  using T = CAnalyticsEventType;
  // Calls the given interface method on each provider in order of registration. A pointer to a
  // virtual method still reaches the provider's own override.
  auto each = [&](auto operation) {
    for (const auto& provider : _activeAnalyticsProviders) ((*provider).*operation)(param);
  };
  switch (eventType) {
    // These types have no handler here, but OnEvent still records and mirrors them after this
    // returns.
    case T::Log:
    case T::Warning:
    case T::Start:
    case T::Stop:
    case T::Resume:
      return;
    case T::GameUpdateStart:
      // The status field tells the three update events apart: 0 for started, 1 for completed, -1
      // for failed.
      param->SetInt("update_status", 0);
      return each(&IAnalyticsProvider::OnGameUpdateStart);
    case T::GameUpdateComplete:
      param->SetInt("update_status", 1);
      return each(&IAnalyticsProvider::OnGameUpdateCompleted);
    case T::GameUpdateFail:
      param->SetInt("update_status", -1);
      return each(&IAnalyticsProvider::OnGameUpdateFailed);
    case T::UnitLevelUp: return each(&IAnalyticsProvider::OnUnitLevelUp);
    case T::PlayerLevelUp: return each(&IAnalyticsProvider::OnPlayerLevelUp);
    case T::ForgeLevelUp: return each(&IAnalyticsProvider::OnForgeLevelUp);
    case T::Register: return each(&IAnalyticsProvider::OnPlayerRegister);
    case T::Login: return each(&IAnalyticsProvider::OnPlayerLogin);
    case T::LoginGame: return each(&IAnalyticsProvider::OnLoginGame);
    case T::TutorialBegin: return Tutorial(true, param);
    case T::TutorialComplete: return Tutorial(false, param);
    case T::LevelStart: return each(&IAnalyticsProvider::OnLevelStart);
    case T::LevelFail:
      param->SetInt("win_state", 0);
      return each(&IAnalyticsProvider::OnLevelFail);
    case T::LevelComplete:
      param->SetInt("win_state", 1);
      return each(&IAnalyticsProvider::OnLevelComplete);
    case T::LoginUI: {
      const int64_t now = NowUnixSeconds();
      param->SetLong("reach_login_time", now);
      // Also kept in the shared cache, so that code reading LogDataCache later can get at the time
      // after this event is gone.
      LogDataCache()->SetLong("reach_login_time", now);
      return each(&IAnalyticsProvider::OnLoginUI);
    }
    case T::Rename: return each(&IAnalyticsProvider::OnRename);
    case T::Logout: {
      param->SetLong("logout_time", NowUnixSeconds());
      std::shared_ptr<IPublishKit> kit = PK();
      param->SetString("last_operation", kit ? kit->GetPropString("last_operation") : std::string());
      // Whole seconds since the engine started, not since the login; the fraction is cut off, so
      // 125.9 becomes 125.
      param->SetInt("online_time", static_cast<int32_t>(engine::Time::realtimeSinceStartupAsDouble()));
      param->SetString("scene", engine::SceneManager::GetActiveScene().name());
      return each(&IAnalyticsProvider::OnPlayerLogout);
    }
    case T::GameLoaded: return each(&IAnalyticsProvider::OnGameLoaded);
    case T::CreateRole: return each(&IAnalyticsProvider::OnCreateRole);
    case T::SendFriendRequest:
      param->SetString("reason", std::string("Send Friend Request"));
      return each(&IAnalyticsProvider::OnSendFriendRequest);
    case T::AcceptFriendRequest:
      param->SetString("reason", std::string("Accept Friend Request"));
      return each(&IAnalyticsProvider::OnAcceptFriendRequest);
    case T::RemoveFriendRequest:
      param->SetString("reason", std::string("Remove Friend Request"));
      return each(&IAnalyticsProvider::OnRemoveFriendRequest);
    case T::RemoveFriend:
      param->SetString("reason", std::string("Remove Friend"));
      return each(&IAnalyticsProvider::OnRemoveFriend);
    case T::SubmitMission: return each(&IAnalyticsProvider::OnSubmitMission);
    case T::SubmitFPS: return each(&IAnalyticsProvider::OnSubmitFPS);
    case T::Chat: return each(&IAnalyticsProvider::OnChat);
    case T::JoinGuild: return each(&IAnalyticsProvider::OnJoinGuild);
    case T::IAP: return each(&IAnalyticsProvider::OnIAP);
    case T::BuyItem: return each(&IAnalyticsProvider::OnBuyItem);
    case T::ForgeWeapon: return each(&IAnalyticsProvider::OnForgeWeapon);
    case T::SkillUp: return each(&IAnalyticsProvider::OnSkillUp);
    case T::UnitExpUp: return each(&IAnalyticsProvider::OnUnitExpUp);
    default:
      CLog::Warn("Unhandled event type: " + NameOf(eventType), kAnalytics);
      return;
  }
}

// Links the two ends of a tutorial through stored preferences, so the duration can be worked out
// even if the game was restarted in between. Both calls must carry the same "tutorial_id" and come
// from the same player, since both are part of the key.
void CAnalyticsManager::Tutorial(bool begin, const Record& param) {
  const std::string id = param->GetString("tutorial_id", "");
  const std::string keyStem = AnalyticsPlayerId() + "-tutorial-" + id;
  const int64_t now = NowUnixSeconds();
  const int32_t level = AnalyticsPlayerLevel();
  if (begin) {
    param->SetLong("begin_time", now);
    param->SetInt("begin_role_level", level);
    param->SetInt("end_role_level", 0);
    param->SetInt("use_time", 0);
    param->SetInt("step_type", 0);
    param->SetString("tutorial_name", id);
    for (const auto& provider : _activeAnalyticsProviders) provider->OnTutorialBegin(param);
    engine::PlayerPrefs::SetString(keyStem + "-begin_time", std::to_string(now));
    engine::PlayerPrefs::SetInt(keyStem + "-begin_role_level", level);
    return;
  }
  // From here on the tutorial has ended. With a stored begin time of 1000 and now at 1090,
  // "begin_time" is 1000 and "use_time" is 90.
  param->SetInt("end_role_level", level);
  param->SetInt("use_time", 0);
  param->SetInt("step_type", 1);
  param->SetString("tutorial_name", id);
  const std::string stored = engine::PlayerPrefs::GetString(keyStem + "-begin_time", "");
  bool parsed = false;
  int64_t beginTime = 0;
  try {
    size_t used = 0;
    beginTime = std::stoll(stored, &used);
    // The whole text must be a number. A missing value reads as empty text, on which stoll throws,
    // and parsed stays false.
    parsed = used == stored.size();
  } catch (const std::exception&) {
  }
  if (parsed) {
    param->SetLong("begin_time", beginTime);
    param->SetInt("use_time", static_cast<int32_t>(now - beginTime));
  } else {
    // With no usable begin time the tutorial is reported as begun now, and "use_time" keeps the 0
    // set above.
    param->SetLong("begin_time", now);
  }
  // Falls back to the current level when no level was stored at the beginning.
  param->SetInt("begin_role_level", engine::PlayerPrefs::GetInt(keyStem + "-begin_role_level", level));
  for (const auto& provider : _activeAnalyticsProviders) provider->OnTutorialComplete(param);
}

// Sends the finished record to the publisher's service under a name that may differ from the event
// type's. It runs last in OnEvent and needs a record that is not null.
void CAnalyticsManager::MirrorToPublisher(CAnalyticsEventType eventType, const Record& param) {
  try {
    std::string name = NameOf(eventType);
    TASDKHelper::Values values;
    const nlohmann::ordered_json json = CSON::ToJson(*param);
    for (const auto& [key, value] : json.items()) values[key] = TASDKHelper::FromJson(value);
    if (eventType == CAnalyticsEventType::LevelComplete) {
      // A completed level produces two events with the same values: "LevelEnd" here, and a second
      // one below under the type's name or, the first time, the chapter's achievement.
      TASDKHelper::eventCustom("LevelEnd", values);
      if (const std::string* achievement = ChapterAchievement(param->GetString("level_id", ""))) {
        if (!CPlayerPrefs::GetPlayerPrefs("chapter_player_pref_const", *achievement, false)) {
          // The mark is stored before the event is sent, so an achievement whose sending throws is
          // not tried again. It has its own category, apart from marks kept by providers.
          CPlayerPrefs::SetPlayerPrefs("chapter_player_pref_const", *achievement, true);
          name = *achievement;
        }
      }
    } else if (eventType == CAnalyticsEventType::IAP) {
      const int32_t before = param->GetInt("paid_token_before", 0);
      const int32_t after = param->GetInt("paid_token_after", 0);
      // Tested from the highest mark down because a single name is sent here. Going from 0 to 2600
      // gives "first_purchase_500" alone, and a purchase that crosses no mark keeps the type's
      // name.
      if (before <= 4999 && after >= 5000) name = "first_purchase_1000";
      else if (before <= 2499 && after >= 2500) name = "first_purchase_500";
      else if (before <= 999 && after >= 1000) name = "first_purchase_200";
      else if (before == 0 && after >= 1) name = "first_purchase";
    }
    TASDKHelper::eventCustom(name, values);
    CLog::Debug("event name params = " + name);
    CLog::Debug("event value params = " + LoggableText(*param));
  } catch (const std::exception&) {
    // The publisher's service is a mirror: its failures never reach the game.
  }
}

// Accepts an event type by name or by its decimal number: "12" and "Login" lead to the same typed
// event.
void CAnalyticsManager::OnEvent(const std::string& eventTypeName, Record param) {
  std::optional<CAnalyticsEventType> type = enumnames::Parse<CAnalyticsEventType>(eventTypeName);
  if (!type && !eventTypeName.empty() && std::all_of(eventTypeName.begin(), eventTypeName.end(), [](char c) {
        return c >= '0' && c <= '9';
      })) {
    // Nine digits at most, so the largest value, 999999999, fits an int and stoi cannot overflow.
    // Longer numbers are treated as unknown names.
    if (eventTypeName.size() <= 9) {
      const auto value = static_cast<CAnalyticsEventType>(std::stoi(eventTypeName));
      // A cast accepts numbers that no enumerator has, so the value counts only if it has a name.
      if (enumnames::NameOf(value)) type = value;
    }
  }
  if (type) return OnEvent(*type, std::move(param));
  CLog::Warn("Unknown event type: " + eventTypeName, kAnalytics);
  // Unknown events go straight to the providers: they get no metadata, are not kept in the window
  // and are not mirrored. The record may be null here, since only the typed overload replaces it.
  for (const auto& provider : _activeAnalyticsProviders) provider->OnEvent(eventTypeName, param);
}

void CAnalyticsManager::OnEvent(const std::string& eventTypeName, const EventParams& params) {
  // Subscribers see the name and parameters as the caller gave them, before metadata is added and
  // even if the name turns out to be unknown.
  if (OnEventSent.HasSubscribers()) OnEventSent.Invoke(eventTypeName, params);
  Record record = CSON::New();
  // Every value is stored as text, including numbers. A key given here also wins over the kit's
  // value, because WriteSet skips fields already present.
  for (const auto& [key, value] : params) record->SetString(key, value);
  OnEvent(eventTypeName, std::move(record));
}

void CAnalyticsManager::SetUserID(const std::string& value) {
  userId_ = value;
  // Reaches the providers registered at this moment; the value is also remembered in the manager.
  for (const auto& provider : _activeAnalyticsProviders) provider->SetUserID(value);
}

void CAnalyticsManager::SetUserProperty(const std::string& propertyName, const std::string& value) {
  userProperties_[propertyName] = value;
  for (const auto& provider : _activeAnalyticsProviders) provider->SetUserProperty(propertyName, value);
}

void CAnalyticsManager::Log(const std::string& message, const std::string& trace) {
  for (const auto& provider : _activeAnalyticsProviders) provider->Log(message, trace);
}
void CAnalyticsManager::LogError(const std::string& message, const std::string& trace) {
  for (const auto& provider : _activeAnalyticsProviders) provider->LogError(message, trace);
}
void CAnalyticsManager::LogError(const std::exception& ex) {
  for (const auto& provider : _activeAnalyticsProviders) provider->LogError(ex);
}

void CAnalyticsManager::InvokeOnLoadFinished(const std::string& sceneName, const std::string& type) {
  if (OnGameLoadingFinished.HasSubscribers()) OnGameLoadingFinished.Invoke(sceneName, type);
}

void CAnalyticsManager::OnApplicationPause(bool paused) {
  for (const auto& provider : _activeAnalyticsProviders) {
    DebugLog(paused ? CAnalyticsEventType::Stop : CAnalyticsEventType::Resume);
    // Stop and resume bypass OnEvent, so providers receive a null record and must not read it
    // unchecked.
    if (paused) provider->OnGameStop(nullptr);
    else provider->OnGameResume(nullptr);
  }
}

void CAnalyticsManager::OnApplicationQuit() {
  for (const auto& provider : _activeAnalyticsProviders) provider->OnGameStop(nullptr);
}

void CAnalyticsManager::Update() {
  if (_enableSubmitFPS) SampleFrame();
}

namespace {

// The host and port of an address "scheme://[user@]host[:port][/path]" (an IPv6 host in brackets);
// the port defaults to the scheme's.
struct HostAndPort {
  std::string host;
  uint16_t port = 0;
};
// Returns nothing when the scheme separator is missing, a bracket is not closed, the port is not a
// number up to 65535, or the host is empty.
std::optional<HostAndPort> HostOf(std::string_view url) {
  const size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos) return std::nullopt;
  const std::string_view scheme = url.substr(0, schemeEnd);
  std::string_view rest = url.substr(schemeEnd + 3);
  // The path is cut off before the search for '@', so an '@' in a path or query is not taken for
  // the end of the user part.
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const size_t at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
  HostAndPort out;
  // The secure schemes default to 443 and any other scheme to 80. The comparison is
  // case-sensitive.
  out.port = scheme == "https" || scheme == "wss" ? 443 : 80;
  std::string_view port;
  if (!rest.empty() && rest.front() == '[') {
    const size_t close = rest.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    // For "[ab]:80" the bracket closes at index 3, so the host is the 2 characters from index 1
    // and the port text starts at index 5. Brackets are needed because an IPv6 host contains
    // colons itself.
    out.host = std::string(rest.substr(1, close - 1));
    if (close + 1 < rest.size() && rest[close + 1] == ':') port = rest.substr(close + 2);
  } else {
    const size_t colon = rest.find(':');
    out.host = std::string(rest.substr(0, colon));
    if (colon != std::string_view::npos) port = rest.substr(colon + 1);
  }
  if (!port.empty()) {
    int value = 0;
    for (char c : port) {
      // The limit is checked after each digit, so value cannot overflow however long the text is:
      // it is at most 65535 before the next multiplication. An empty port skips this block and
      // keeps the scheme's default.
      if (c < '0' || c > '9' || (value = value * 10 + (c - '0')) > 65535) return std::nullopt;
    }
    out.port = static_cast<uint16_t>(value);
  }
  if (out.host.empty()) return std::nullopt;
  return out;
}

}  // namespace

void CAnalyticsManager::PingGameServer(const std::string& url) {
  const std::optional<HostAndPort> target = HostOf(url);
  std::vector<std::string> addresses;
  if (target) {
    try {
      addresses = engine::Dns::GetHostAddresses(target->host);
    } catch (const std::exception& e) {
      engine::Debug::LogException(e.what());
      addresses.clear();
    }
  }
  // Covers both an unreadable address and a failed lookup. Past this point target is known to be
  // set, since addresses are looked up only when it is.
  if (addresses.empty()) {
    engine::Debug::LogError("Failed to get host address, skip this ping");
    return;
  }
  StartCoroutine(PingTask(addresses.front(), target->port));
}

// The address is taken by value because the coroutine outlives PingGameServer, whose list of
// addresses is gone once it returns.
engine::IEnumerator CAnalyticsManager::PingTask(std::string address, uint16_t port) {
  engine::Ping ping(address, port);
  while (!ping.isDone()) co_yield nullptr;
  // Added whenever the ping finishes, so a slow one may land in the batch after the one in which
  // it was started.
  _sampledPingList.push_back(ping.time());
  CLog::Debug("Ping " + address + ": " + std::to_string(ping.time()) + " ms", kAnalytics);
}

// Frame rates in one-second windows; their median once a minute; five medians (and the pings
// measured meanwhile) submitted as one event.
void CAnalyticsManager::SampleFrame() {
  const float now = engine::Time::realtimeSinceStartup();
  // The first call only sets the starting points, so the first median comes after 60 seconds and
  // not at once.
  if (_lastSampleTime <= 0) _lastSampleTime = now;
  if (_lastSubmitTime <= 0) _lastSubmitTime = now;
  // Frames and their time are summed until the window is full. The call that closes it adds
  // neither, so the rate stays frames over the time they took: 60 frames in 1.0 s give 60.
  if (_timeCounter < _refreshTime) {
    _timeCounter += engine::Time::deltaTime();
    ++_frameCounter;
  } else {
    _lastFramerate = static_cast<float>(_frameCounter) / _timeCounter;
    _fpsList.push_back(_lastFramerate);
    _frameCounter = 0;
    _timeCounter = 0;
  }
  if (now - _lastSampleTime > 60) {
    std::sort(_fpsList.begin(), _fpsList.end());
    if (!_fpsList.empty()) {
      // The middle of the sorted list: 59 rates give index 29, and 60 give index 30, the upper of
      // the two middle ones. The check for an empty list keeps the index valid.
      const float median = _fpsList[static_cast<size_t>(std::floor(static_cast<double>(_fpsList.size()) * 0.5))];
      _sampledFpsList.push_back(median);
      CLog::Debug("FPS Median: " + std::to_string(median), kAnalytics);
    }
    std::string url;
    if (CGlobalManager::IsInstanceExist())
      if (CPublishManager* publish = CGlobalManager::Publish()) url = publish->GameServerURL();
    if (!url.empty()) PingGameServer(url);
    _fpsList.clear();
    _lastSampleTime = now;
  }
  // Five medians at a little over 60 seconds each take just over 300 seconds, so 305 leaves some
  // slack. If fewer than five exist by then, the submission waits for the fifth.
  if (now - _lastSubmitTime > 305 && _sampledFpsList.size() >= 5) {
    Record record = CSON::New();
    nlohmann::json fps = nlohmann::json::array();
    for (size_t i = 0; i < 5; ++i) fps.push_back(_sampledFpsList[i]);
    nlohmann::json ping = nlohmann::json::array();
    // Pings can be fewer than five, since a ping may be skipped or still running; the array is
    // then shorter or empty.
    for (size_t i = 0; i < std::min<size_t>(5, _sampledPingList.size()); ++i) ping.push_back(_sampledPingList[i]);
    nlohmann::json wrapper = {{"fps", fps}, {"ping", ping}};
    if (CSON::CSONPtr arrays = CSON::FromJSON(wrapper)) {
      record->SetArray("fps", arrays->GetArray("fps"));
      record->SetArray("ping", arrays->GetArray("ping"));
    }
    record->SetString("eng_ver", engine::Application::engineVersion());
    record->SetInt("scene_id", engine::SceneManager::GetActiveScene().buildIndex());
    const SamplerSources& sources = TheSamplerSources();
    record->SetString("quality_level", sources.qualityLevelName ? sources.qualityLevelName() : std::string());
    const bool inBattle = CGlobalManager::IsInstanceExist() && CGlobalManager::Instance()->page == CGlobalManager::Page::Battle;
    record->SetInt("is_battle", inBattle ? 1 : 0);
    record->SetInt("multi_players", sources.healthyUnitCount ? sources.healthyUnitCount() : 0);
    // Goes through the normal path, so role and device metadata are added. The lists are cleared
    // only afterwards, and medians beyond the first five are dropped with them.
    OnEvent(CAnalyticsEventType::SubmitFPS, record);
    _sampledFpsList.clear();
    _sampledPingList.clear();
    _lastSubmitTime = now;
  }
}
