#pragma once
// An edition's configuration: its addresses, build version, server time zone, offered languages,
// rename and message limits and stage-skip rule. Each edition's factory fills its own values; the
// initial values below apply where an edition sets nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/base/CScriptableObject.h"
#include "engine/base/EnumNames.h"

class CPublishKitData : public CScriptableObject {
 public:
  enum class EStageSkipMode : int32_t { DAILY_FREE = 0, WITH_STAMINA = 1 };

  std::string AssetBundleURL;
  // {0} server code, {1} patch version name, {2} platform name.
  std::string AssetBundlePatchVersionURL;
  std::string AssetBundlePatchVersionName = "000310";
  std::string BuildVersion = "000310";
  std::string BuildNumber = "0";
  std::string ServerCode;
  // {0} server code, {1} build version, {2} platform name.
  std::string GameServerListURL = "https://update.localhost/pl/server_list?code={0}&ver={1}&platform={2}";
  std::string GameServerURL;
  std::string LoginServerURL;
  std::string AccountServerProdURL;
  std::string AccountServerStagingURL;
  // The publisher's privacy-policy page, opened in the system browser from the settings page.
  std::string PrivacyPolicyURL = "https://www.localhost/privacy";
  std::string TimeZone = "Asia/Hong_Kong";
  int32_t TimeZoneOffsetFallback = 8;
  bool zh_tw = true;
  bool zh_cn = true;
  bool ja_jp = true;
  bool en = true;
  bool FreeRename = false;
  // 0 or less: no limit.
  int32_t DailySetMessageCount = 2;
  bool FreeGuildRename = false;
  EStageSkipMode StageSkipMode = EStageSkipMode::DAILY_FREE;

  // The staging address only for the server code "staging" exactly (letter case counts).
  const std::string& AccountServerURL() const {
    return ServerCode == "staging" ? AccountServerStagingURL : AccountServerProdURL;
  }
  const std::string& AccountServerEnvironment() const { return ServerCode; }
  // The offered language names, in the order "en", "ja-jp", "zh-cn", "zh-tw".
  std::vector<std::string> Languages() const;

  std::vector<std::shared_ptr<void>> getSubObject() override { return {}; }
};

CLIENT_ENUM(CPublishKitData::EStageSkipMode, DAILY_FREE, WITH_STAMINA);
