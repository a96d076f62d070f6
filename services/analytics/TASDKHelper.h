#pragma once
// The edition's event analytics service: its start and its heartbeat. This build has no such
// service; the calls are counted so that their timing can be checked.
#include <cstdint>

#include "engine/base/ResetRegistry.h"

class TASDKHelper {
 public:
  // Creates the analytics object, starts the service and sets its super properties.
  static void initTA() { ++inits_; }
  // Sends the heartbeat event.
  static void Live() { ++lives_; }

  static int32_t InitCount() { return inits_; }
  static int32_t LiveCount() { return lives_; }
  static void ResetForTests() { inits_ = lives_ = 0; }

 private:
  inline static int32_t inits_ = 0;
  inline static int32_t lives_ = 0;
};

inline const engine::ResetRegistry::Registration kTASDKHelperReset{"TASDKHelper", &TASDKHelper::ResetForTests};
