#pragma once
// The analytics metadata that requests to the game server carry: the publish kit's device,
// application and network properties, and on request the role and account and the screen.
#include <map>
#include <string>

class CAnalyticsUtils {
 public:
  using Form = std::map<std::string, std::string>;
  static void InjectLogMetadata(Form& form, bool includeUserData, bool includeExtraDeviceData);
};
