#pragma once
// The device's game account: a guest account of one game identified by a client user id and
// secret that the device makes for itself. Makes and registers that identity, logs it in and
// renews its tokens, deletes it at the service and forgets it on the device. Every stored field
// is written through at once under the category "QvSdk.QvGas" of the credential store.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "publish/account/QvRecords.h"
#include "publish/account/QvResult.h"

namespace publish::account {

class QvGasCredentials : public std::enable_shared_from_this<QvGasCredentials> {
 public:
  static constexpr const char* kCategory = "QvSdk.QvGas";

  static std::shared_ptr<QvGasCredentials> LoadSavedInstance(std::string gameId);
  static std::shared_ptr<QvGasCredentials> Instance();

  explicit QvGasCredentials(std::string defaultGameId) : defaultGameId_(std::move(defaultGameId)) {}

  // Fields as stored; assigning them directly changes memory only.
  Text ClientUserId;
  Text ClientUserSecret;
  std::optional<int32_t> UserId;
  Text UserName;
  Text Token;
  Text RefreshToken;
  Text RefreshTokenExpiryTime;
  std::optional<bool> IsGuest;
  Text GameId;

  bool HasLocalGuestAccount() const;
  bool HasOnlineGuestAccount() const;
  bool IsLoggedIn() const;
  const std::string& DefaultGameId() const { return defaultGameId_; }

  void Load();
  void Init(QvResultCallback cb);
  void Login(QvResultCallback cb);
  void StartNewGasAccount(QvResultCallback cb) { StartNewGasAccount(std::nullopt, std::move(cb)); }
  void StartNewGasAccount(Text gameId, QvResultCallback cb);
  void DeleteAccount(QvGasDeleteSelfRequest data, QvResultCallback cb);
  void ClearLocalSave();

 private:
  void RefreshGasLogin(QvResultCallback cb);
  void LoginWithSecret(QvResultCallback cb);
  void RegisterGasGuest(const Text& clientUserId, const Text& clientUserSecret, QvResultCallback cb);
  void Save(const std::optional<QvGasTokenResponse>& data);

  void SetText(const char* key, Text& field, Text value);
  void SetUserId(std::optional<int32_t> value);
  void SetIsGuest(std::optional<bool> value);

  std::string defaultGameId_;
  bool loggedIn_ = false;
};

}  // namespace publish::account
