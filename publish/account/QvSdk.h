#pragma once
// The account SDK's single entry point. Init makes the one instance from a QvSdkInitParam, loads
// the credential store under the environment's prefix and the two credential objects, and logs
// the player in again by the login type recorded last. Every login is handed to a credential
// object; on success the facade records its login type. GetAuthJson builds the text the game's
// own login server accepts. Everything runs on the main loop; every operation answers once.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/EnumNames.h"
#include "engine/base/Event.h"
#include "publish/account/QvIdCredentials.h"
#include "publish/account/QvRecords.h"
#include "publish/account/QvResult.h"

namespace publish::account {

class QvGasCredentials;

enum class ClientLoginType : int32_t { Guest = 0, QvId = 1, Facebook = 2, Google = 3, Apple = 4, QvIdGuest = 5, Steam = 6 };

}  // namespace publish::account

CLIENT_ENUM(publish::account::ClientLoginType, Guest, QvId, Facebook, Google, Apple, QvIdGuest, Steam);

namespace publish::account {

struct QvSdkInitParam {
  using MessageCallback = std::function<void(ErrorCode, const std::vector<std::string>&)>;
  QvSdkInitParam(std::string defaultGameId, std::string apiRootUrl, std::string environment, MessageCallback onMessage)
      : DefaultGameId(std::move(defaultGameId)), ApiRootUrl(std::move(apiRootUrl)), Environment(std::move(environment)),
        OnMessage(std::move(onMessage)) {}
  const std::string DefaultGameId;
  const std::string ApiRootUrl;
  const std::string Environment;
  const MessageCallback OnMessage;
};

class QvSdk {
 public:
  using InitCallback = std::function<void(bool loggedIn, QvSdk& sdk)>;

  static constexpr const char* kCategory = "QvSdk";

  // Makes the instance when there is none, then runs Setup with the callback. A later call keeps
  // the instance and its credentials and ignores the new record.
  static QvSdk* Init(const QvSdkInitParam& param, InitCallback cb);
  static QvSdk* Instance();
  // Forgets the instance (application start, tests).
  static void EditorStaticReset();

  std::string DefaultGameId;
  const std::string& ApiRootUrl() const { return apiRootUrl_; }
  void ApiRootUrl(std::string url) { apiRootUrl_ = std::move(url); }
  std::string Environment;
  QvSdkInitParam::MessageCallback OnMessage;
  std::shared_ptr<QvGasCredentials> GasCredentials;
  std::shared_ptr<publish::account::QvIdCredentials> QvIdCredentials;
  std::optional<ClientLoginType> CurrentLoginType;
  engine::Event<> OnLoginStatusChanged;
  engine::Event<> OnLogout;

  bool IsSdkLoggedIn() const { return sdkLoggedIn_; }
  void IsSdkLoggedIn(bool value);
  bool IsGasLoggedIn() const { return gasLoggedIn_; }
  bool Inited() const { return gasInited_ && idInited_; }
  bool IsLogin() const { return sdkLoggedIn_ && gasInited_; }
  bool IsGasGuest() const;
  bool IsQvIdGuest() const;
  bool IsGuest() const { return IsQvIdGuest() || IsGasGuest(); }
  bool IsQvIdBound() const;
  bool IsFacebookBound() const;
  bool IsGoogleBound() const;
  bool IsAppleBound() const;
  bool IsSteamBound() const;

  QvSdk* Setup(InitCallback cb);
  void ReLogin(ClientLoginType type, QvResultCallback cb);
  std::string GetAuthJson(const Text& gameId = std::nullopt) const;
  LoginGameRequest GetAuthObject(const Text& gameId = std::nullopt) const;
  std::optional<int32_t> GetDefaultGasUserId() const;
  void Logout();
  // Answers false at once (with an error line) when nobody is logged in.
  void DeleteAccount(std::function<void(bool)> cb);

  void LoginAsGasGuest(QvResultCallback cb);
  void LoginAsQvIdGuest(QvResultCallback cb);
  void LoginWithPassword(std::string userName, std::string password, QvResultCallback cb);
  void FacebookLogin(QvIdFacebookLoginRequest param, QvResultCallback cb);
  void GoogleLogin(QvIdGoogleLoginRequest param, QvResultCallback cb);
  void AppleLogin(QvIdAppleLoginRequest param, QvResultCallback cb);
  using ConfirmOverride = QvIdCredentials::ConfirmOverride;
  void RegisterAndBind(QvIdRegisterAndBindRequest param, QvResultCallback cb);
  void PasswordLoginAndBind(QvIdLoginAndBindRequest param, QvResultCallback cb, ConfirmOverride confirmOverrideSave);
  void FacebookLoginOrRegisterAndBind(QvIdFacebookRegisterAndBindRequest param, QvResultCallback cb, ConfirmOverride confirm);
  void GoogleLoginOrRegisterAndBind(QvIdGoogleRegisterAndBindRequest param, QvResultCallback cb, ConfirmOverride confirm);
  void AppleLoginOrRegisterAndBind(QvIdAppleRegisterAndBindRequest param, QvResultCallback cb, ConfirmOverride confirm);
  void SteamLoginOrRegisterAndBind(QvIdSteamRegisterAndBindRequest param, QvResultCallback cb, ConfirmOverride confirm);

  // Plain forwards to the studio id; no login type is recorded.
  void BindQvGasAccount(QvResultCallback cb);
  void BindFacebookAccount(std::string fbAccessToken, QvResultCallback cb) { QvIdCredentials->BindFacebookAccount(std::move(fbAccessToken), std::move(cb)); }
  void UnbindFacebookAccount(QvResultCallback cb) { QvIdCredentials->UnbindFacebookAccount(std::move(cb)); }
  void BindGoogleAccount(std::string idToken, QvResultCallback cb) { QvIdCredentials->BindGoogleAccount(std::move(idToken), std::move(cb)); }
  void UnbindGoogleAccount(QvResultCallback cb) { QvIdCredentials->UnbindGoogleAccount(std::move(cb)); }
  void BindAppleAccount(std::string authCode, std::string identityToken, QvResultCallback cb) {
    QvIdCredentials->BindAppleAccount(std::move(authCode), std::move(identityToken), std::move(cb));
  }
  void UnbindAppleAccount(QvResultCallback cb) { QvIdCredentials->UnbindAppleAccount(std::move(cb)); }
  void BindSteamAccount(std::string authSessionTicket, std::string appId, QvResultCallback cb) {
    QvIdCredentials->BindSteamAccount(std::move(authSessionTicket), std::move(appId), std::move(cb));
  }
  void UnbindSteamAccount(QvResultCallback cb) { QvIdCredentials->UnbindSteamAccount(std::move(cb)); }
  void UpdateQvIdAccount(const UpdateAccountParam& param, QvResultCallback cb);
  void GetSelf(QvResultCallback cb);

  std::optional<ClientLoginType> GetSavedLoginType();
  void SaveLoginType(std::optional<ClientLoginType> type);

 private:
  QvResultCallback Recording(ClientLoginType type, QvResultCallback cb);
  void Message(ErrorCode code, const std::vector<std::string>& messages) const {
    if (OnMessage) OnMessage(code, messages);
  }

  std::string apiRootUrl_;
  bool gasInited_ = false;
  bool idInited_ = false;
  bool sdkLoggedIn_ = false;
  bool gasLoggedIn_ = false;
};

}  // namespace publish::account
