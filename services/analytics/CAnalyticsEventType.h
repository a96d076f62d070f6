#pragma once
// The kinds of analytics events the game sends.
#include <cstdint>

#include "engine/base/EnumNames.h"

enum class CAnalyticsEventType : int32_t {
  GameUpdateStart = 5,
  GameUpdateComplete = 6,
  Login = 12,
  TutorialBegin = 14,
  TutorialComplete = 15,
  LoginUI = 19,
  Rename = 20,
  GameLoaded = 22,
  CreateRole = 23,
  // A claim of missions on a mission list.
  SubmitMission = 40,
};

CLIENT_ENUM(CAnalyticsEventType, GameUpdateStart, GameUpdateComplete, Login, TutorialBegin, TutorialComplete, LoginUI,
            Rename, GameLoaded, CreateRole, SubmitMission);
