#pragma once
// The edition's event analytics service: its start and its heartbeat. This build has no such
// service; the calls are counted so that their timing can be checked.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/ResetRegistry.h"

class TASDKHelper {
 public:
  // Creates the analytics object, starts the service and sets its super properties.
  static void initTA() { ++inits_; }
  // Sends the heartbeat event.
  static void Live() { ++lives_; }

  // Sends a custom event with its values.
  static void eventCustom(const std::string& name, std::map<std::string, std::string> values) {
    events_.emplace_back(name, std::move(values));
  }
  static const std::vector<std::pair<std::string, std::map<std::string, std::string>>>& Events() { return events_; }
  // Logs the account into the service.
  static void login(const std::string& accountId) { account_ = accountId; }
  static const std::string& LoggedInAccount() { return account_; }

  static int32_t InitCount() { return inits_; }
  static int32_t LiveCount() { return lives_; }
  static void ResetForTests() {
    inits_ = lives_ = 0;
    events_.clear();
    account_.clear();
  }

 private:
  inline static int32_t inits_ = 0;
  inline static int32_t lives_ = 0;
  inline static std::vector<std::pair<std::string, std::map<std::string, std::string>>> events_;
  inline static std::string account_;
};

inline const engine::ResetRegistry::Registration kTASDKHelperReset{"TASDKHelper", &TASDKHelper::ResetForTests};
