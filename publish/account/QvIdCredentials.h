#pragma once
// The player's studio id: a guest studio id tied to the device or a named account, with its
// logins (guest, token, password, providers) and account operations. Stored fields are written
// through at once under the category "QvSdk.QvId" of the credential store; bindings, provider
// ids and contact data live in memory only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "publish/account/QvRecords.h"
#include "publish/account/QvResult.h"

namespace publish::account {

// The account update a player asks for: the new values and the current password.
struct UpdateAccountParam {
  Text UserName;
  Text Email;
  Text Password;
  Text ConfirmPassword;
  Text CurrentPassword;
};

class QvIdCredentials : public std::enable_shared_from_this<QvIdCredentials> {
 public:
  static constexpr const char* kCategory = "QvSdk.QvId";

  static std::shared_ptr<QvIdCredentials> LoadSavedInstance(std::string gameId);
  static std::shared_ptr<QvIdCredentials> Instance();

  explicit QvIdCredentials(std::string defaultGameId) : defaultGameId_(std::move(defaultGameId)) {}

  // Stored; assigning them directly changes memory only.
  std::optional<int32_t> UserId;
  Text UserName;
  Text UserUuid;
  bool IsGuest = false;
  Text Token;
  Text RefreshToken;
  Text RefreshTokenExpiryTime;
  Text AccessToken;
  Text GuestId;
  // In memory only.
  std::optional<std::vector<QvGasBinding>> QvGasBindings = std::vector<QvGasBinding>{};
  Text FacebookId, GoogleId, AppleId, SteamId;
  Text Email, PhoneNumber;
  Text QvGasUsername;
  std::optional<int32_t> QvGasUserId;

  bool HasSavedAccount() const;
  bool IsLoggedIn() const { return HasSavedAccount(); }
  bool HasLocalGuestAccount() const;
  bool IsQvIdBound() const { return UserName.has_value(); }
  bool IsFacebookBound() const { return FacebookId.has_value(); }
  bool IsGoogleBound() const { return GoogleId.has_value(); }
  bool IsAppleBound() const { return AppleId.has_value(); }
  bool IsSteamBound() const { return SteamId.has_value(); }
  bool IsBoundToDefaultGame() const;
  std::optional<QvGasBinding> GetGameBinding(const Text& gameId = std::nullopt) const;
  std::optional<QvGasBinding> GetBoundDefaultGasAccount() const { return GetGameBinding(defaultGameId_); }
  const std::string& DefaultGameId() const { return defaultGameId_; }

  void Load();
  void Init(const std::function<void(bool, QvIdCredentials&)>& cb);
  void GuestLogin(QvResultCallback cb);
  void RegisterGuestAndLogin(QvResultCallback cb);
  void StartNewQvIdGuestAccount(QvResultCallback cb);
  void LoginWithQvIdToken(QvResultCallback cb);
  void LoginWithPassword(std::string userName, std::string password, QvResultCallback cb);
  void FacebookLogin(QvIdFacebookLoginRequest data, QvResultCallback cb);
  void GoogleLogin(QvIdGoogleLoginRequest data, QvResultCallback cb);
  void AppleLogin(QvIdAppleLoginRequest data, QvResultCallback cb);
  void GetSelf(QvResultCallback cb);
  void UpdateQvIdAccount(const UpdateAccountParam& param, QvResultCallback cb);
  void DeleteAccount(QvIdDeleteSelfRequest data, QvResultCallback cb);
  void Logout();
  void SetUserData(const QvIdUserResponse& data);

  // Bindings: all send the bearer token; a provider id changes only on a successful reply.
  void BindQvGasAccount(Text qvGasToken, Text gameId, QvResultCallback cb);
  void BindFacebookAccount(std::string fbAccessToken, QvResultCallback cb);
  void UnbindFacebookAccount(QvResultCallback cb);
  void BindGoogleAccount(std::string idToken, QvResultCallback cb);
  void UnbindGoogleAccount(QvResultCallback cb);
  void BindAppleAccount(std::string authCode, std::string identityToken, QvResultCallback cb);
  void UnbindAppleAccount(QvResultCallback cb);
  void BindSteamAccount(std::string authSessionTicket, std::string appId, QvResultCallback cb);
  void UnbindSteamAccount(QvResultCallback cb);
  void RegisterAndBind(QvIdRegisterAndBindRequest param, QvResultCallback cb);

  // Logs in or registers and binds the game account in one request. When the studio id is
  // already bound to another game account of this game while the device plays on a guest game
  // account, confirmOverrideSave is asked first; nothing is stored until it answers true, and a
  // false answer (or no confirmation callback) reports UnknownNetworkError with "UserCancelled".
  using ConfirmOverride = std::function<void(std::function<void(bool)> answer)>;
  void PasswordLoginAndBind(QvIdLoginAndBindRequest data, QvResultCallback cb, ConfirmOverride confirmOverrideSave);
  void FacebookLoginOrRegisterAndBind(QvIdFacebookRegisterAndBindRequest data, QvResultCallback cb, ConfirmOverride confirm);
  void GoogleLoginOrRegisterAndBind(QvIdGoogleRegisterAndBindRequest data, QvResultCallback cb, ConfirmOverride confirm);
  void AppleLoginOrRegisterAndBind(QvIdAppleRegisterAndBindRequest data, QvResultCallback cb, ConfirmOverride confirm);
  void SteamLoginOrRegisterAndBind(QvIdSteamRegisterAndBindRequest data, QvResultCallback cb, ConfirmOverride confirm);
  void Save(const std::optional<QvIdTokenResponse>& data, bool skipAccessToken = false);

 private:
  enum class Rule { Token, TokenKeepAccess, Provider };
  template <class Req, class Body>
  void SendLoginOrRegister(Body body, QvResultCallback cb, ConfirmOverride confirm);
  template <class Req, class Body, class Apply>
  void SendBind(const char* name, Body body, Apply apply, QvResultCallback cb);
  void LoginOrRegisterAndBindCallback(const std::optional<ResultOf<QvIdTokenResponse>>& reply,
                                      const std::optional<std::string>& error, QvResultCallback cb, ConfirmOverride confirm);
  template <class Req, class Body>
  void SendLogin(const char* name, Body body, Rule rule, QvResultCallback cb);

  void SetText(const char* key, Text& field, Text value);
  void SetUserId(std::optional<int32_t> value);
  void SetIsGuest(bool value);

  std::string defaultGameId_;
};

}  // namespace publish::account
