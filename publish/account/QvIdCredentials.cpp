#include "publish/account/QvIdCredentials.h"

#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"
#include "engine/base/Uuid.h"
#include "publish/account/QvCoroutineRunner.h"
#include "publish/account/QvGasCredentials.h"
#include "publish/account/QvPrefs.h"
#include "publish/account/QvReply.h"
#include "publish/account/QvRequests.h"
#include "publish/account/QvSdk.h"
#include "publish/account/QvUtils.h"

namespace publish::account {

using qvreply::Answer;
using qvreply::Blank;
using qvreply::NetworkFailure;
using qvreply::Trace;

namespace {

std::shared_ptr<QvIdCredentials> g_instance;
const engine::ResetRegistry::Registration kReset_QvIdCredentials{"QvIdCredentials", [] { g_instance.reset(); }};

Text Stored(const char* key) { return QvPrefs::GetDevicePrefs(QvIdCredentials::kCategory, key, Text()); }

}  // namespace

std::shared_ptr<QvIdCredentials> QvIdCredentials::LoadSavedInstance(std::string gameId) {
  g_instance = std::make_shared<QvIdCredentials>(std::move(gameId));
  g_instance->Load();
  return g_instance;
}

std::shared_ptr<QvIdCredentials> QvIdCredentials::Instance() { return g_instance; }

bool QvIdCredentials::HasSavedAccount() const { return !Blank(AccessToken); }
bool QvIdCredentials::HasLocalGuestAccount() const { return !Blank(GuestId); }

bool QvIdCredentials::IsBoundToDefaultGame() const { return GetGameBinding(defaultGameId_).has_value(); }

std::optional<QvGasBinding> QvIdCredentials::GetGameBinding(const Text& gameId) const {
  const std::string wanted = gameId ? *gameId : defaultGameId_;
  if (!QvGasBindings) return std::nullopt;
  for (const auto& b : *QvGasBindings)
    if (b.GameId == wanted) return b;
  return std::nullopt;
}

void QvIdCredentials::SetText(const char* key, Text& field, Text value) {
  field = std::move(value);
  QvPrefs::SetDevicePrefs(kCategory, key, field);
}

void QvIdCredentials::SetUserId(std::optional<int32_t> value) {
  UserId = value;
  QvPrefs::SetDevicePrefs(kCategory, "UserId", value ? Text(std::to_string(*value)) : Text());
}

void QvIdCredentials::SetIsGuest(bool value) {
  IsGuest = value;
  QvPrefs::SetDevicePrefs(kCategory, "IsGuest", value);
}

void QvIdCredentials::Load() {
  UserId = QvUtils::ParseInt32(Stored("UserId"));
  UserName = Stored("UserName");
  UserUuid = Stored("UserUuid");
  Token = Stored("Token");
  RefreshToken = Stored("RefreshToken");
  Text expiry = Stored("RefreshTokenExpiryTime");
  RefreshTokenExpiryTime = expiry && QvUtils::IsDateTimeWithOffset(*expiry) ? expiry : std::nullopt;
  AccessToken = Stored("AccessToken");
  GuestId = Stored("GuestId");
  if (!GuestId) SetText("GuestId", GuestId, engine::Uuid::NewV4());
}

void QvIdCredentials::Init(const std::function<void(bool, QvIdCredentials&)>& cb) {
  engine::Debug::Log(std::string("HasSavedAccount: ") + (HasSavedAccount() ? "True" : "False"));
  if (cb) cb(true, *this);
}

void QvIdCredentials::GuestLogin(QvResultCallback cb) {
  if (!Blank(AccessToken)) {
    engine::Debug::Log("Already logged in, just use existing token");
    if (cb) cb(true, ErrorCode::NoError, {});
  } else if (Blank(GuestId)) {
    engine::Debug::Log("No local guest account, creating one");
    StartNewQvIdGuestAccount(std::move(cb));
  } else {
    engine::Debug::Log("HasLocalGuestAccount, using local guest account");
    RegisterGuestAndLogin(std::move(cb));
  }
}

void QvIdCredentials::StartNewQvIdGuestAccount(QvResultCallback cb) {
  engine::Debug::Log("StartNewQvIdGuestAccount");
  Logout();
  SetText("GuestId", GuestId, engine::Uuid::NewV4());
  RegisterGuestAndLogin(std::move(cb));
}

template <class Req, class Body>
void QvIdCredentials::SendLogin(const char* name, Body body, Rule rule, QvResultCallback cb) {
  auto req = std::make_shared<Req>();
  auto self = shared_from_this();
  req->Callback = [self, cb, rule, name](auto& r) {
    Trace(name, r);
    if (!r.Data) return NetworkFailure(cb, r.Error);
    if (r.Data->Data) {
      self->Save(r.Data->Data, rule == Rule::TokenKeepAccess);
    } else if (rule == Rule::Provider) {
      // A provider login that brings no tokens did not log anyone in.
      if (cb) cb(false, static_cast<ErrorCode>(r.Data->Code), r.Data->Messages);
      return;
    }
    Answer(cb, r);
  };
  QvCoroutineRunner::HandleCoroutine(req->Request(std::move(body)));
}

void QvIdCredentials::RegisterGuestAndLogin(QvResultCallback cb) {
  QvIdGuestRegisterRequest body;
  body.GuestId = GuestId;
  SendLogin<IdRegisterGuestRequest>("IdRegisterGuestRequest", std::move(body), Rule::Token, std::move(cb));
}

void QvIdCredentials::LoginWithQvIdToken(QvResultCallback cb) {
  QvIdTokenLoginRequest body;
  body.UserUuid = UserUuid;
  body.AccessToken = AccessToken;
  SendLogin<IdTokenLoginRequest>("IdTokenLoginRequest", std::move(body), Rule::TokenKeepAccess, std::move(cb));
}

void QvIdCredentials::LoginWithPassword(std::string userName, std::string password, QvResultCallback cb) {
  QvIdLoginRequest body;
  body.UserName = std::move(userName);
  body.Password = std::move(password);
  SendLogin<IdLoginRequest>("IdLoginRequest", std::move(body), Rule::Token, std::move(cb));
}

void QvIdCredentials::FacebookLogin(QvIdFacebookLoginRequest data, QvResultCallback cb) {
  SendLogin<IdFacebookLoginRequest>("IdFacebookLoginRequest", std::move(data), Rule::Provider, std::move(cb));
}

void QvIdCredentials::GoogleLogin(QvIdGoogleLoginRequest data, QvResultCallback cb) {
  SendLogin<IdGoogleLoginRequest>("IdGoogleLoginRequest", std::move(data), Rule::Provider, std::move(cb));
}

void QvIdCredentials::AppleLogin(QvIdAppleLoginRequest data, QvResultCallback cb) {
  SendLogin<IdAppleLoginRequest>("IdAppleLoginRequest", std::move(data), Rule::Provider, std::move(cb));
}

void QvIdCredentials::GetSelf(QvResultCallback cb) {
  auto req = std::make_shared<IdGetSelfRequest>();
  req->AuthToken = Token.value_or("");
  auto self = shared_from_this();
  req->Callback = [self, cb](auto& r) {
    Trace("IdGetSelfRequest", r);
    if (!r.Data) {
      NetworkFailure(cb, r.Error);
      // The reply text is not logged: it may carry the player's account record.
      engine::Debug::LogError("Failed to get self: " + r.Error.value_or(""));
      engine::Debug::LogError("req.ResponseCode: " + std::to_string(r.ResponseCode));
      engine::Debug::LogError("UserId: " + (self->UserId ? std::to_string(*self->UserId) : std::string()));
      return;
    }
    if (r.Data->Data) self->SetUserData(*r.Data->Data);
    Answer(cb, r);
  };
  QvCoroutineRunner::HandleCoroutine(req->Request());
}

void QvIdCredentials::UpdateQvIdAccount(const UpdateAccountParam& param, QvResultCallback cb) {
  UpdateQvIdAccountRequest body;
  body.UserName = param.UserName;
  body.CurrentPassword = param.CurrentPassword;
  body.Password = param.Password;
  body.ConfirmPassword = param.ConfirmPassword;
  body.Email = param.Email;
  auto req = std::make_shared<IdUpdateQvIdAccountRequest>();
  req->AuthToken = Token.value_or("");
  auto self = shared_from_this();
  req->Callback = [self, cb](auto& r) {
    Trace("IdUpdateQvIdAccountRequest", r);
    if (r.Data && r.Data->Succeeded && r.Data->Data) self->SetUserData(*r.Data->Data);
    Answer(cb, r);
  };
  QvCoroutineRunner::HandleCoroutine(req->Request(std::move(body)));
}

void QvIdCredentials::DeleteAccount(QvIdDeleteSelfRequest data, QvResultCallback cb) {
  auto req = std::make_shared<IdDeleteSelfRequest>();
  req->AuthToken = Token.value_or("");
  req->Callback = [cb](auto& r) {
    Trace("IdDeleteSelfRequest", r);
    Answer(cb, r);
  };
  QvCoroutineRunner::HandleCoroutine(req->Request(std::move(data)));
}

void QvIdCredentials::Logout() {
  SetText("Token", Token, std::nullopt);
  SetUserId(std::nullopt);
  SetText("UserUuid", UserUuid, std::nullopt);
  SetText("UserName", UserName, std::nullopt);
  SetText("RefreshToken", RefreshToken, std::nullopt);
  SetText("RefreshTokenExpiryTime", RefreshTokenExpiryTime, std::nullopt);
  SetText("AccessToken", AccessToken, std::nullopt);
  SetText("GuestId", GuestId, std::nullopt);
  SetIsGuest(false);
  QvGasBindings.reset();
  AppleId.reset();
  GoogleId.reset();
  FacebookId.reset();
  SteamId.reset();
}

void QvIdCredentials::SetUserData(const QvIdUserResponse& data) {
  Email = data.Email;
  PhoneNumber = data.PhoneNumber;
  FacebookId = data.FacebookId;
  AppleId = data.AppleId;
  GoogleId = data.GoogleId;
  SteamId = data.SteamId;
  QvGasBindings = data.QvGasBindings;
  // The service's custom user name is the studio id's name; its own user name is the uuid.
  SetText("UserName", UserName, data.CustomUserName);
  SetText("UserUuid", UserUuid, data.UserName);
  SetIsGuest(data.IsGuest);
  SetText("GuestId", GuestId, data.GuestId);
}

void QvIdCredentials::Save(const std::optional<QvIdTokenResponse>& data, bool skipAccessToken) {
  engine::Debug::Log("Saving QvIdTokenResponse data");
  if (!data) {
    engine::Debug::Log("QvIdTokenResponse data is null!");
    return;
  }
  SetText("Token", Token, data->Token);
  SetUserId(data->UserId);
  SetText("UserUuid", UserUuid, data->UserUuid);
  SetText("UserName", UserName, data->UserName);
  SetIsGuest(data->IsGuest);
  SetText("RefreshToken", RefreshToken, data->RefreshToken);
  SetText("RefreshTokenExpiryTime", RefreshTokenExpiryTime, data->RefreshTokenExpiryTime);
  if (!skipAccessToken) SetText("AccessToken", AccessToken, data->AccessToken);
  QvGasBindings = data->QvGasBindings;
  QvPrefs::Save();
}

template <class Req, class Body, class Apply>
void QvIdCredentials::SendBind(const char* name, Body body, Apply apply, QvResultCallback cb) {
  auto req = std::make_shared<Req>();
  req->AuthToken = Token.value_or("");
  auto self = shared_from_this();
  req->Callback = [self, cb, apply, name](auto& r) {
    Trace(name, r);
    if (r.Data && r.Data->Succeeded) apply(*self, r.Data->Data);
    Answer(cb, r);
  };
  QvCoroutineRunner::HandleCoroutine(req->Request(std::move(body)));
}

void QvIdCredentials::BindQvGasAccount(Text qvGasToken, Text gameId, QvResultCallback cb) {
  auto req = std::make_shared<IdBindGasRequest>();
  req->AuthToken = Token.value_or("");
  auto self = shared_from_this();
  req->Callback = [self, cb](auto& r) {
    Trace("BindQvGasAccount", r);
    // Taken whatever Succeeded says; the binding list changes only with the next GetSelf.
    if (r.Data && r.Data->Data) {
      self->QvGasUsername = r.Data->Data->QvGasUserName;
      self->QvGasUserId = r.Data->Data->QvGasUserId;
    }
    Answer(cb, r);
  };
  BindQvGasRequest body;
  body.QvGasToken = std::move(qvGasToken);
  body.GameId = std::move(gameId);
  QvCoroutineRunner::HandleCoroutine(req->Request(std::move(body)));
}

void QvIdCredentials::BindFacebookAccount(std::string fbAccessToken, QvResultCallback cb) {
  BindFacebookRequest body;
  body.FBAccessToken = std::move(fbAccessToken);
  SendBind<IdBindFacebookRequest>("IdBindFacebookRequest", std::move(body),
      [](QvIdCredentials& s, const std::optional<BindFacebookResponse>& d) { if (d) s.FacebookId = d->FacebookId; }, std::move(cb));
}
void QvIdCredentials::UnbindFacebookAccount(QvResultCallback cb) {
  SendBind<IdUnbindFacebookRequest>("IdUnbindFacebookRequest", UnbindFacebookRequest{},
      [](QvIdCredentials& s, const auto&) { s.FacebookId.reset(); }, std::move(cb));
}
void QvIdCredentials::BindGoogleAccount(std::string idToken, QvResultCallback cb) {
  BindGoogleRequest body;
  body.IdToken = std::move(idToken);
  SendBind<IdBindGoogleRequest>("IdBindGoogleRequest", std::move(body),
      [](QvIdCredentials& s, const std::optional<BindGoogleResponse>& d) { if (d) s.GoogleId = d->GoogleId; }, std::move(cb));
}
void QvIdCredentials::UnbindGoogleAccount(QvResultCallback cb) {
  SendBind<IdUnbindGoogleRequest>("IdUnbindGoogleRequest", UnbindGoogleRequest{},
      [](QvIdCredentials& s, const auto&) { s.GoogleId.reset(); }, std::move(cb));
}
void QvIdCredentials::BindAppleAccount(std::string authCode, std::string identityToken, QvResultCallback cb) {
  BindAppleRequest body;
  body.AuthCode = std::move(authCode);
  body.IdentityToken = std::move(identityToken);
  SendBind<IdBindAppleRequest>("IdBindAppleRequest", std::move(body),
      [](QvIdCredentials& s, const std::optional<BindAppleResponse>& d) { if (d) s.AppleId = d->AppleId; }, std::move(cb));
}
void QvIdCredentials::UnbindAppleAccount(QvResultCallback cb) {
  SendBind<IdUnbindAppleRequest>("IdUnbindAppleRequest", UnbindAppleRequest{},
      [](QvIdCredentials& s, const auto&) { s.AppleId.reset(); }, std::move(cb));
}
void QvIdCredentials::BindSteamAccount(std::string authSessionTicket, std::string appId, QvResultCallback cb) {
  BindSteamRequest body;
  body.AuthSessionTicket = std::move(authSessionTicket);
  body.SteamAppId = std::move(appId);
  SendBind<IdBindSteamRequest>("IdBindSteamRequest", std::move(body),
      [](QvIdCredentials& s, const std::optional<BindSteamResponse>& d) { if (d) s.SteamId = d->SteamId; }, std::move(cb));
}
void QvIdCredentials::UnbindSteamAccount(QvResultCallback cb) {
  SendBind<IdUnbindSteamRequest>("IdUnbindSteamRequest", UnbindSteamRequest{},
      [](QvIdCredentials& s, const auto&) { s.SteamId.reset(); }, std::move(cb));
}

void QvIdCredentials::RegisterAndBind(QvIdRegisterAndBindRequest param, QvResultCallback cb) {
  auto req = std::make_shared<IdRegisterAndBindRequest>();
  req->AuthToken = Token.value_or("");
  auto self = shared_from_this();
  req->Callback = [self, cb](auto& r) {
    Trace("IdRegisterAndBindRequest", r);
    if (r.Data && r.Data->Data) self->Save(r.Data->Data);
    Answer(cb, r);
  };
  QvCoroutineRunner::HandleCoroutine(req->Request(std::move(param)));
}

template <class Req, class Body>
void QvIdCredentials::SendLoginOrRegister(Body body, QvResultCallback cb, ConfirmOverride confirm) {
  auto req = std::make_shared<Req>();
  auto self = shared_from_this();
  req->Callback = [self, cb, confirm](auto& r) { self->LoginOrRegisterAndBindCallback(r.Data, r.Error, cb, confirm); };
  QvCoroutineRunner::HandleCoroutine(req->Request(std::move(body)));
}

void QvIdCredentials::LoginOrRegisterAndBindCallback(const std::optional<ResultOf<QvIdTokenResponse>>& reply,
                                                     const std::optional<std::string>& error, QvResultCallback cb,
                                                     ConfirmOverride confirm) {
  engine::Debug::Log("T: " + error.value_or(""));
  if (!reply) return NetworkFailure(cb, error);
  if (!reply->Data) {
    if (cb) cb(false, static_cast<ErrorCode>(reply->Code), reply->Messages);
    return;
  }
  const QvIdTokenResponse& data = *reply->Data;
  std::optional<QvGasBinding> binding;
  for (const auto& b : data.QvGasBindings)
    if (b.GameId == defaultGameId_) {
      binding = b;
      break;
    }
  // The facade's game account, the one the device plays on.
  QvSdk* sdk = QvSdk::Instance();
  auto gas = sdk ? sdk->GasCredentials : QvGasCredentials::Instance();
  const bool givesUpLocalGuest = binding && gas && (!gas->UserId || *gas->UserId != binding->QvGasUserId) &&
                                 gas->IsGuest.value_or(false);
  auto accept = [self = shared_from_this(), data, cb, succeeded = reply->Succeeded, code = reply->Code,
                 messages = reply->Messages](bool goOn) {
    if (!goOn) {
      if (cb) cb(false, ErrorCode::UnknownNetworkError, {"UserCancelled"});
      return;
    }
    self->Save(data);
    if (cb) cb(succeeded, static_cast<ErrorCode>(code), messages);
  };
  if (!givesUpLocalGuest) return accept(true);
  engine::Debug::Log("This account is already bound to another game account. Are you sure you want to login with this "
                     "account? You will lose your current local guest account!");
  // Without a confirmation callback nobody agreed: the local guest account is kept.
  if (!confirm) return accept(false);
  // The answer may come in a later frame, and only once.
  auto once = std::make_shared<bool>(false);
  confirm([accept, once](bool goOn) {
    if (*once) return;
    *once = true;
    accept(goOn);
  });
}

void QvIdCredentials::PasswordLoginAndBind(QvIdLoginAndBindRequest data, QvResultCallback cb, ConfirmOverride confirm) {
  SendLoginOrRegister<IdLoginAndBindRequest>(std::move(data), std::move(cb), std::move(confirm));
}
void QvIdCredentials::FacebookLoginOrRegisterAndBind(QvIdFacebookRegisterAndBindRequest data, QvResultCallback cb, ConfirmOverride confirm) {
  SendLoginOrRegister<IdFacebookLoginOrRegisterAndBindRequest>(std::move(data), std::move(cb), std::move(confirm));
}
void QvIdCredentials::GoogleLoginOrRegisterAndBind(QvIdGoogleRegisterAndBindRequest data, QvResultCallback cb, ConfirmOverride confirm) {
  SendLoginOrRegister<IdGoogleLoginOrRegisterAndBindRequest>(std::move(data), std::move(cb), std::move(confirm));
}
void QvIdCredentials::AppleLoginOrRegisterAndBind(QvIdAppleRegisterAndBindRequest data, QvResultCallback cb, ConfirmOverride confirm) {
  SendLoginOrRegister<IdAppleLoginOrRegisterAndBindRequest>(std::move(data), std::move(cb), std::move(confirm));
}
void QvIdCredentials::SteamLoginOrRegisterAndBind(QvIdSteamRegisterAndBindRequest data, QvResultCallback cb, ConfirmOverride confirm) {
  SendLoginOrRegister<IdSteamLoginOrRegisterAndBindRequest>(std::move(data), std::move(cb), std::move(confirm));
}

}  // namespace publish::account
