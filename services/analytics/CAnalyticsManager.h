#pragma once
// Analytics of the game: its providers and the game-loading-finished event.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "services/analytics/CAnalyticsEventType.h"

#include "engine/base/Event.h"
#include "engine/object/MonoBehaviour.h"

class CAnalyticsManager : public engine::MonoBehaviour {
 public:
  using EventParams = std::map<std::string, std::string>;
  // A game event for the providers: (name, parameters). No provider is attached yet; subscribers
  // see every event.
  engine::Event<const std::string&, const EventParams&> OnEventSent;
  void OnEvent(const std::string& name, const EventParams& params) {
    if (OnEventSent.HasSubscribers()) OnEventSent.Invoke(name, params);
  }

  // (scene name, kind)
  engine::Event<const std::string&, const std::string&> OnLoadFinished;

  // Hands an event with its parameters to the providers (an empty object, with an error line, when
  // none is given), after adding the values of its kind. This build has no provider: the events
  // are kept in order for whoever checks them.
  void OnEvent(CAnalyticsEventType type, CSON::CSONPtr parameters) {
    if (!parameters) {
      CLog::Error("Param is null!! Creating a empty param...");
      parameters = CSON::New();
    }
    // The moment the login screen was reached, kept for the game server's login form.
    if (type == CAnalyticsEventType::LoginUI) LogDataCache()->SetLong("reach_login_time", NowUnixSeconds());
    if (type == CAnalyticsEventType::GameUpdateStart) parameters->SetInt("update_status", 0);
    if (type == CAnalyticsEventType::GameUpdateComplete) parameters->SetInt("update_status", 1);
    sent_.emplace_back(type, std::move(parameters));
  }
  const std::vector<std::pair<CAnalyticsEventType, CSON::CSONPtr>>& SentEvents() const { return sent_; }

  // The user the providers count the events under, and that user's properties (the last value of
  // each name), kept for whoever checks them.
  void SetUserID(const std::string& id) { userId_ = id; }
  const std::string& UserID() const { return userId_; }
  void SetUserProperty(const std::string& name, const std::string& value) { userProperties_[name] = value; }
  const std::map<std::string, std::string>& UserProperties() const { return userProperties_; }

  // Log values shared with the server client ("reach_login_time": Unix seconds, once the login
  // screen was reached). Process-wide; put back by the reset registry.
  static const CSON::CSONPtr& LogDataCache();
  static int64_t NowUnixSeconds();

  // Raises the game-loading-finished event with both texts when it has subscribers.
  void InvokeOnLoadFinished(const std::string& sceneName, const std::string& type) {
    if (OnLoadFinished.HasSubscribers()) OnLoadFinished.Invoke(sceneName, type);
  }
 private:
  std::vector<std::pair<CAnalyticsEventType, CSON::CSONPtr>> sent_;
  std::string userId_;
  std::map<std::string, std::string> userProperties_;
};
