#pragma once
// The kinds of analytics events the game sends.
#include <cstdint>

#include "engine/base/EnumNames.h"

enum class CAnalyticsEventType : int32_t {
  GameUpdateStart = 5,
  GameUpdateComplete = 6,
};

CLIENT_ENUM(CAnalyticsEventType, GameUpdateStart, GameUpdateComplete);
