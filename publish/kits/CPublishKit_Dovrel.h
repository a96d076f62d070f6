#pragma once
// The kit of the publisher edition: it starts the publisher's SDK through the bridge, logs the user
// in with it, sends the SDK's user id and token to the login server, hands account management to
// the SDK, reviews player-entered words with the SDK's sensitive-word service and sends the
// publisher's analytics events at each SDK step.
#include <memory>
#include <string>

#include "publish/kits/CPublishKit_NoPublish.h"
#include "publish/kits/SDKModels.h"

class CPublishKit_Dovrel : public CPublishKit_NoPublish {
 public:
  static constexpr const char* kCategory = "CPublishKit_Dovrel";
  static constexpr const char* EMPTY_SAUTH_JSON = "EMPTY_SAUTH_JSON";
  static constexpr const char* ERROR_TIMEOUT = "ERROR_TIMEOUT";
  // The account service's login type of the publisher SDK.
  static constexpr int32_t kLoginTypeDV = 2;
  // Every wait of the kit ends after this many seconds of real time with an error.
  static constexpr double kWaitSeconds = 60.0;

  engine::IEnumerator Init() override;
  std::shared_ptr<ILoginSdkOperation> LoginSdk() override;
  std::shared_ptr<ILoginOperation> Login() override;
  std::shared_ptr<ISimpleOperation> OpenAccountManagement() override;
  void ReviewWordsDetailedCallback(const std::optional<std::string>& words, std::function<void(std::string)> callback) override;
  void ReviewWordsDetailedCheckCallback(const std::optional<std::string>& words, std::function<void(bool)> callback) override;
  std::string ReviewWordsSensitive(const std::optional<std::string>& word) override;
  bool ReviewWordsSensitiveCheck(const std::optional<std::string>& word) override;

  // True once the SDK answered its start-up with status 1.
  static bool SdkReady() { return sdkReady_; }
  // The start-up JSON (it holds the app key: never logged).
  static std::string InitJson();
  // The login server's credential: {"LoginType":2,"GameId":…} and, with a stored SDK login that has
  // both, "uid", "Token" and "appId".
  static std::string AuthJson(const std::string& gameId);

  static void OnSdkLogout(const BaseModel& answer);
  static void OnSdkFeedback(const BaseModel& answer);
  static void OnSdkAnti(const BaseModel& answer);
  static void ResetStatics();

 private:
  inline static bool sdkReady_ = false;
};
