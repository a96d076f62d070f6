#include "publish/account/QvGasCredentials.h"

#include <charconv>

#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"
#include "engine/base/Uuid.h"
#include "publish/account/QvCoroutineRunner.h"
#include "publish/account/QvPrefs.h"
#include "publish/account/QvReply.h"
#include "publish/account/QvRequests.h"
#include "publish/account/QvUtils.h"

namespace publish::account {

using qvreply::Answer;
using qvreply::Blank;
using qvreply::Trace;

namespace {

std::shared_ptr<QvGasCredentials> g_instance;
const engine::ResetRegistry::Registration kReset_QvGasCredentials{"QvGasCredentials", [] { g_instance.reset(); }};

Text Stored(const char* key) { return QvPrefs::GetDevicePrefs(QvGasCredentials::kCategory, key, Text()); }

}  // namespace

std::shared_ptr<QvGasCredentials> QvGasCredentials::LoadSavedInstance(std::string gameId) {
  g_instance = std::make_shared<QvGasCredentials>(std::move(gameId));
  g_instance->Load();
  return g_instance;
}

std::shared_ptr<QvGasCredentials> QvGasCredentials::Instance() { return g_instance; }

bool QvGasCredentials::HasLocalGuestAccount() const { return !Blank(ClientUserId); }
bool QvGasCredentials::HasOnlineGuestAccount() const { return !Blank(UserName); }
bool QvGasCredentials::IsLoggedIn() const { return loggedIn_ && !Blank(UserName); }

void QvGasCredentials::Load() {
  ClientUserId = Stored("ClientUserId");
  ClientUserSecret = Stored("ClientUserSecret");
  UserId = QvUtils::ParseInt32(Stored("UserId"));
  UserName = Stored("UserName");
  Token = Stored("Token");
  RefreshToken = Stored("RefreshToken");
  Text expiry = Stored("RefreshTokenExpiryTime");
  RefreshTokenExpiryTime = expiry && QvUtils::IsDateTimeWithOffset(*expiry) ? expiry : std::nullopt;
  Text guest = Stored("IsGuest");
  IsGuest = guest == "True" ? std::optional<bool>(true) : guest == "False" ? std::optional<bool>(false) : std::nullopt;
  GameId = Stored("GameId");
  loggedIn_ = false;
}

void QvGasCredentials::SetText(const char* key, Text& field, Text value) {
  field = std::move(value);
  QvPrefs::SetDevicePrefs(kCategory, key, field);
}

void QvGasCredentials::SetUserId(std::optional<int32_t> value) {
  UserId = value;
  QvPrefs::SetDevicePrefs(kCategory, "UserId", value ? Text(std::to_string(*value)) : Text());
}

void QvGasCredentials::SetIsGuest(std::optional<bool> value) {
  IsGuest = value;
  QvPrefs::SetDevicePrefs(kCategory, "IsGuest", value ? Text(*value ? "True" : "False") : Text());
}

void QvGasCredentials::Init(QvResultCallback cb) {
  engine::Debug::Log(std::string("HasLocalGuestAccount: ") + (HasLocalGuestAccount() ? "True" : "False"));
  engine::Debug::Log(std::string("HasOnlineGuestAccount: ") + (HasOnlineGuestAccount() ? "True" : "False"));
  if (!Blank(UserName)) {
    RefreshGasLogin(std::move(cb));
    return;
  }
  if (cb) cb(true, ErrorCode::NoError, {});
}

void QvGasCredentials::Login(QvResultCallback cb) {
  if (loggedIn_ && !Blank(UserName)) {
    if (cb) cb(true, ErrorCode::NoError, {});
  } else if (!Blank(UserName)) {
    RefreshGasLogin(std::move(cb));
  } else if (Blank(ClientUserId)) {
    StartNewGasAccount(defaultGameId_, std::move(cb));
  } else {
    // An identity whose registration reply was lost: register the same one again.
    RegisterGasGuest(ClientUserId, ClientUserSecret, std::move(cb));
  }
}

void QvGasCredentials::RefreshGasLogin(QvResultCallback cb) {
  auto req = std::make_shared<GasRefreshTokenRequest>();
  auto self = shared_from_this();
  req->Callback = [self, cb](auto& r) {
    Trace("GasRefreshTokenRequest", r);
    if (r.Data && r.Data->Succeeded) {
      if (r.Data->Data) self->Save(r.Data->Data);
      self->loggedIn_ = true;
      if (cb) cb(true, static_cast<ErrorCode>(r.Data->Code), r.Data->Messages);
      return;
    }
    // A refused refresh falls back to the user name and secret; only that login is reported.
    self->LoginWithSecret(cb);
  };
  QvCoroutineRunner::HandleCoroutine(req->Request(QvRefreshTokenRequest{Token, RefreshToken}));
}

void QvGasCredentials::LoginWithSecret(QvResultCallback cb) {
  auto req = std::make_shared<GasLoginRequest>();
  auto self = shared_from_this();
  req->Callback = [self, cb](auto& r) {
    Trace("GasLoginRequest", r);
    if (r.Data && r.Data->Succeeded) {
      if (r.Data->Data) self->Save(r.Data->Data);
      self->loggedIn_ = true;
    } else {
      self->loggedIn_ = false;
    }
    Answer(cb, r);
  };
  QvCoroutineRunner::HandleCoroutine(req->Request(QvGasTokenRequest{UserName, ClientUserSecret}));
}

void QvGasCredentials::StartNewGasAccount(Text gameId, QvResultCallback cb) {
  if (!gameId || gameId->empty()) gameId = defaultGameId_;
  ClearLocalSave();
  SetText("GameId", GameId, gameId);
  SetText("ClientUserId", ClientUserId, engine::Uuid::NewV4());
  SetText("ClientUserSecret", ClientUserSecret, QvUtils::GetMd5Hash(engine::Uuid::NewV4()));
  RegisterGasGuest(ClientUserId, ClientUserSecret, std::move(cb));
}

void QvGasCredentials::RegisterGasGuest(const Text& clientUserId, const Text& clientUserSecret, QvResultCallback cb) {
  GuestRegisterRequest body;
  body.ClientUserId = clientUserId;
  body.ClientUserSecret = clientUserSecret;
  body.DeviceId = QvUtils::GetDeviceId();
  body.LoginChannel = QvUtils::GetLoginChannel();
  body.Platform = QvUtils::GetPlatform();
  body.GameId = GameId;
  auto req = std::make_shared<GasRegisterGuestRequest>();
  auto self = shared_from_this();
  req->Callback = [self, cb](auto& r) {
    Trace("GasRegisterGuestRequest", r);
    if (r.Data && r.Data->Succeeded) {
      self->loggedIn_ = true;
      if (r.Data->Data) self->Save(r.Data->Data);
    }
    Answer(cb, r);
  };
  QvCoroutineRunner::HandleCoroutine(req->Request(std::move(body)));
}

void QvGasCredentials::ClearLocalSave() {
  SetText("Token", Token, std::nullopt);
  SetUserId(std::nullopt);
  SetText("UserName", UserName, std::nullopt);
  SetText("RefreshToken", RefreshToken, std::nullopt);
  SetText("RefreshTokenExpiryTime", RefreshTokenExpiryTime, std::nullopt);
  SetIsGuest(std::nullopt);
  SetText("GameId", GameId, std::nullopt);
  SetText("ClientUserId", ClientUserId, std::nullopt);
  SetText("ClientUserSecret", ClientUserSecret, std::nullopt);
  loggedIn_ = false;
}

void QvGasCredentials::DeleteAccount(QvGasDeleteSelfRequest data, QvResultCallback cb) {
  if (!data.Token) data.Token = Token;
  auto req = std::make_shared<GasDeleteSelfRequest>();
  req->Callback = [cb](auto& r) {
    Trace("GasDeleteSelfRequest", r);
    Answer(cb, r);
  };
  QvCoroutineRunner::HandleCoroutine(req->Request(std::move(data)));
}

void QvGasCredentials::Save(const std::optional<QvGasTokenResponse>& data) {
  engine::Debug::Log("Saving QvGasTokenResponse data");
  if (!data) {
    engine::Debug::Log("QvGasTokenResponse data is null!");
    return;
  }
  SetText("Token", Token, data->Token);
  SetUserId(data->UserId);
  SetText("UserName", UserName, data->UserName);
  SetText("RefreshToken", RefreshToken, data->RefreshToken);
  SetText("RefreshTokenExpiryTime", RefreshTokenExpiryTime, data->RefreshTokenExpiryTime);
  SetIsGuest(data->IsGuest);
  SetText("GameId", GameId, data->GameId);
}

}  // namespace publish::account
