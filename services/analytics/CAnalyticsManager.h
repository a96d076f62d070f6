#pragma once
// The one hub of the client's analytics. Callers hand it typed events with a parameter record; it
// adds the metadata of the event's kind and the fields its handler computes, logs the event,
// passes it to every registered provider and mirrors it as a custom event to the publisher's
// event analytics service. It also forwards the user id and properties, raises the
// game-loading-finished event, tells the providers about pause, resume and quit, and holds a
// frame-rate sampler (off unless switched on). Main thread only.
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/ApplicationEvents.h"
#include "core/cson/CSON.h"
#include "publish/kits/CAnalyticsEventType.h"
#include "services/analytics/IAnalyticsProvider.h"

#include "engine/base/Event.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

class IPublishKit;

class CAnalyticsManager : public engine::MonoBehaviour, public engine::IApplicationEventHandler {
 public:
  using Record = std::shared_ptr<CSON>;
  using EventParams = std::map<std::string, std::string>;

  // The signed-in player as the tutorial reports name it.
  struct Player {
    std::string PlayerId;
    int32_t PlayerLevel = 0;
  };
  // The game installs who is signed in: none while no one is (and until it is installed).
  static void SetPlayerSource(std::function<std::optional<Player>()> source);
  // What the frame-rate report names that lives above the services: the name of the player's
  // master graphics level, and the number of healthy units of the running battle (0 outside one).
  // Unset, the report sends "" and 0.
  static void SetSamplerSources(std::function<std::string()> qualityLevelName, std::function<int32_t()> healthyUnitCount);

  // (scene name, kind: "Lobby", "Scene", "Story" or "Battle"), raised at the end of a scene load.
  engine::Event<const std::string&, const std::string&> OnGameLoadingFinished;
  virtual void InvokeOnLoadFinished(const std::string& sceneName, const std::string& type);

  // A typed event: metadata, the handler's fields, the debug line, the providers, the mirror.
  void OnEvent(CAnalyticsEventType eventType, Record param);
  // An event by its member's name (or its value as decimal text); any other name is warned about
  // and reaches the providers' name-only operation unchanged.
  void OnEvent(const std::string& eventTypeName, Record param);
  // The same with texts only: every value becomes a text field of the record. Subscribers of
  // OnEventSent see the name and the values first.
  void OnEvent(const std::string& eventTypeName, const EventParams& params);
  engine::Event<const std::string&, const EventParams&> OnEventSent;

  void SetUserID(const std::string& value);
  void SetUserProperty(const std::string& propertyName, const std::string& value);
  void Log(const std::string& message, const std::string& trace = {});
  void LogError(const std::string& message, const std::string& trace = {});
  void LogError(const std::exception& ex);

  // Application pause, resume and quit, told to every provider.
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit();

  // Registers a provider after the studio one (the manager registers only that one itself).
  void AddProvider(std::shared_ptr<IAnalyticsProvider> provider) { _activeAnalyticsProviders.push_back(std::move(provider)); }
  const std::vector<std::shared_ptr<IAnalyticsProvider>>& Providers() const { return _activeAnalyticsProviders; }

  // Metadata sets: the device set, the general set, and the extra device step (checks only).
  void InjectDRPFMetaData(const Record& param);
  void InjectMetaData(const Record& param);
  void InjectExtraDeviceData(const Record& param);

  bool EnableSubmitFPS() const { return _enableSubmitFPS; }
  void EnableSubmitFPS(bool on) { _enableSubmitFPS = on; }
  // The ping times (milliseconds, -1 for a ping that failed) measured since the last report.
  const std::vector<int32_t>& SampledPings() const { return _sampledPingList; }

  // The events the manager has handled, in order, and the user id and properties last set.
  const std::vector<std::pair<CAnalyticsEventType, Record>>& SentEvents() const { return sent_; }
  const std::string& UserID() const { return userId_; }
  const std::map<std::string, std::string>& UserProperties() const { return userProperties_; }

  // Log values shared with the server client ("reach_login_time": Unix seconds, once the login
  // screen was reached). Process-wide; put back by the reset registry.
  static const CSON::CSONPtr& LogDataCache();
  static int64_t NowUnixSeconds();
  // The chapter achievement a completed stage earns, or null.
  static const std::string* ChapterAchievement(const std::string& levelId);
  // The publish kit of the global manager's publish manager, remembered once found.
  static std::shared_ptr<IPublishKit> PK();
  static void DebugLog(CAnalyticsEventType eventType, const Record& param = nullptr);
  // A record's text for the log, with the player's and the device's identities withheld.
  static std::string LoggableText(const CSON& record);

  void Start() override;
  void Update() override;

 private:
  engine::IEnumerator StartTask();
  void Dispatch(CAnalyticsEventType eventType, const Record& param);
  void MirrorToPublisher(CAnalyticsEventType eventType, const Record& param);
  void Tutorial(bool begin, const Record& param);
  void SampleFrame();
  // Resolves the game server's host and pings its first address.
  void PingGameServer(const std::string& url);
  engine::IEnumerator PingTask(std::string address, uint16_t port);

  std::vector<std::shared_ptr<IAnalyticsProvider>> _activeAnalyticsProviders;
  int32_t _frameCounter = 0;
  float _timeCounter = 0;
  float _lastFramerate = 0;
  float _refreshTime = 1;
  std::vector<float> _fpsList;
  float _lastSampleTime = -1;
  float _lastSubmitTime = -1;
  std::vector<float> _sampledFpsList;
  std::vector<int32_t> _sampledPingList;
  bool _enableSubmitFPS = false;

  std::vector<std::pair<CAnalyticsEventType, Record>> sent_;
  std::string userId_;
  std::map<std::string, std::string> userProperties_;
};
