#pragma once
// The only code that talks to the publisher's event analytics service: its start with the super
// properties, the user's login, custom events and the heartbeat. Off the phone the service is a
// stand-in that writes each call to the analytics sink; the calls are also kept in memory so that
// their timing and values can be checked.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "publish/kits/TASDKValue.h"

class TASDKHelper {
 public:
  using Values = TASDKValues;
  // Starts the service (once per run) and sets the super properties sent with every event.
  static void initTA();
  // Sends the heartbeat event "live": a count of 1 and what the game tells of itself.
  static void Live();
  // What the heartbeat tells of the game: the player's role ("roleId", "roleName") and the game
  // server's address ("gameUrl"), where they are known. The game installs it; until then the
  // heartbeat carries its count only.
  static void SetLiveValues(std::function<Values()> source);
  // Sends a custom event with its values; an empty name sends nothing.
  static void eventCustom(const std::string& name, Values values);
  // Logs the account into the service, and out of it.
  static void login(const std::string& accountId);
  static void logout();
  // No feedback channel exists in this service.
  static void Feedback() {}

  // A record's value as the service takes it: texts, numbers and truth values keep their type,
  // anything else (null, a list, an object) goes as its JSON text.
  template <class Json>
  static TASDKValue FromJson(const Json& value) {
    if (value.is_string()) return TASDKValue(value.template get<std::string>());
    if (value.is_boolean()) return TASDKValue(value.template get<bool>());
    if (value.is_number_integer()) return TASDKValue(value.template get<int64_t>());
    if (value.is_number_float()) return TASDKValue(value.template get<double>());
    return TASDKValue(value.dump());
  }

  static const std::vector<std::pair<std::string, Values>>& Events();
  static const std::string& LoggedInAccount();
  static const Values& SuperProperties();
  static int32_t InitCount();
  static int32_t LiveCount();
  static void ResetForTests();
};
