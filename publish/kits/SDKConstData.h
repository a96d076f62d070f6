#pragma once
// The publisher edition's shared values: the app key and ids of the SDK start-up, the current
// server id, the product table and the last successful SDK login.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "publish/kits/SDKModels.h"

class SDKConstData {
 public:
  static constexpr const char* chapter_player_pref_const = "chapter_player_pref_const";

  // The publisher's app key for this game: a build setting (CLIENT_PUBLISHER_APP_KEY), empty
  // when the build sets none. Never written to the log.
  static std::string appKey();
  // "1001" at start; replaced by every LoginOperationParam made with a server id.
  inline static std::string serverId = "1001";
  inline static std::map<std::string, ProductModel> productDic;
  inline static std::shared_ptr<LoginModel> loginModel;

  static std::string sdkAppId();
  static int32_t sdkNetType();
  static std::string sdkNetTypeStr();
  static bool sdkDebug();
  static std::string sdkChannel();

  // The answer of an SDK login off the phone. This build has no fixed one: without it the login
  // there answers as failed. Tests set the login the local servers accept from them.
  inline static std::optional<LoginModel> offDeviceTestLogin;

  static void Reset();
};
