#pragma once
// The kit of the editions that log in through the studio's own account service: the login-server
// credential is the authentication text of the account SDK (QvSdk). Its SDK login waits for the
// SDK's set-up and then logs in through the facade (the account recorded last, else a guest
// account), so that the login server receives a real token. On request the login makes and binds
// a game account for a studio-id user who has none for the game. The SDK's error codes become
// message boxes.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "publish/account/QvResult.h"
#include "publish/kits/CPublishKit_NoPublish.h"

class CPublishKit_Velmora : public CPublishKit_NoPublish {
 public:
  static constexpr const char* kCategory = "CPublishKit_Velmora";
  static constexpr const char* FAILED_TO_CREATE_GAS_ACCOUNT = "FAILED_TO_CREATE_GAS_ACCOUNT";
  static constexpr const char* FAILED_TO_BIND_GAS_ACCOUNT = "FAILED_TO_BIND_GAS_ACCOUNT";
  static constexpr const char* FAILED_TO_LOAD_USER_INFO = "FAILED_TO_LOAD_USER_INFO";
  static constexpr const char* EMPTY_SAUTH_JSON = "EMPTY_SAUTH_JSON";
  static constexpr const char* FAILED_TO_LOGIN = "FAILED_TO_LOGIN";
  static constexpr const char* ERROR_LICENSE_NOT_AGREED = "ERROR_LICENSE_NOT_AGREED";
  static constexpr const char* ERROR_TIMEOUT = "ERROR_TIMEOUT";
  // Every wait of the kit (set-up, a facade answer, the licence) ends after this many seconds of
  // real time with an error.
  static constexpr double kWaitSeconds = 60.0;

  std::string DefaultGameId() override { return "vostrel"; }
  engine::IEnumerator Init() override;
  std::shared_ptr<ILoginSdkOperation> LoginSdk() override;
  std::shared_ptr<ILoginOperation> Login() override;
  std::shared_ptr<ISimpleOperation> OpenAccountManagement() override;
  std::shared_ptr<ISimpleOperation> ShowUserLicense() override;

  // The message box of an account-SDK error: the localised text of "QvSdk.ErrorCode.<name>", the
  // code's name, and the messages, by the rules of the kit; none for Cancel and NoError.
  static void HandleErrorCode(publish::account::ErrorCode code, const std::optional<std::vector<std::string>>& messages,
                              std::function<void()> callback);
  // The text HandleErrorCode shows; none when it shows no box.
  static std::optional<std::string> ErrorBoxText(publish::account::ErrorCode code,
                                                 const std::optional<std::vector<std::string>>& messages);
  // The account SDK logged the user out.
  static void OnLogout();
  // Whether the player has agreed to the user licence: the title's agreement toggle, or the
  // device preference "AgreedUserLicense" of group "-1".
  static bool LicenseAgreed();

 private:
  inline static int logoutSubscription_ = 0;
};
