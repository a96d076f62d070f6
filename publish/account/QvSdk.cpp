/*
 * Holds the single account object and steers each login to one of two credential objects:
 * GasCredentials for a game-account guest, QvIdCredentials for the other login types. At start-up
 * Init loads the store, Setup reads the recorded login type, and once the game account has
 * answered, ReLogin signs the player in again. Login results pass through Recording, which stores
 * the type that the next start-up reads. Whether the studio id holds an access token decides which
 * side supplies the token for the game's login server.
 */
#include "publish/account/QvSdk.h"

#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"
#include "publish/account/QvGasCredentials.h"
#include "publish/account/QvJson.h"
#include "publish/account/QvPrefs.h"
#include "publish/account/QvReply.h"

namespace publish::account {

namespace {
std::unique_ptr<QvSdk> g_sdk;
const engine::ResetRegistry::Registration kReset_QvSdk{"QvSdk", &QvSdk::EditorStaticReset};
}  // namespace

// Null until Init has run and again after a reset; the caller gets a plain pointer and does not
// own the object.
QvSdk* QvSdk::Instance() { return g_sdk.get(); }
// Destroys the instance, so pointers handed out earlier by Init or Instance must not be used
// afterwards. The next Init builds a new one from the stored data.
void QvSdk::EditorStaticReset() { g_sdk.reset(); }

QvSdk* QvSdk::Init(const QvSdkInitParam& param, InitCallback cb) {
  if (!g_sdk) {
    auto sdk = std::make_unique<QvSdk>();
    sdk->DefaultGameId = param.DefaultGameId;
    sdk->apiRootUrl_ = param.ApiRootUrl;
    sdk->Environment = param.Environment;
    // A plain copy of the callback; it may be empty, which Message checks before calling it.
    sdk->OnMessage = param.OnMessage;
    // The store's prefix and its saved file come before any credential is read.
    QvPrefs::Environment(param.Environment);
    QvPrefs::UseConfiguredLegacyCipher();
    QvPrefs::LoadFileSave();
    sdk->GasCredentials = QvGasCredentials::LoadSavedInstance(param.DefaultGameId);
    sdk->QvIdCredentials = QvIdCredentials::LoadSavedInstance(param.DefaultGameId);
    // Published before Setup runs, so a callback that fires during Setup already finds the object
    // through Instance.
    g_sdk = std::move(sdk);
  }
  // Runs on a repeated Init as well, so the saved type is read and the relogin made again on the
  // existing object.
  return g_sdk->Setup(std::move(cb));
}

// Stores the value before raising the event, so listeners read the new state. The event fires on
// each call, even when the value has not changed.
void QvSdk::IsSdkLoggedIn(bool value) {
  sdkLoggedIn_ = value;
  OnLoginStatusChanged();
}

// Looks at the studio id's access token, not at the game account, so it is also true on a fresh
// install where nobody has logged in. The checks below all require this to be false: a name or
// provider id left without a token does not count as bound.
bool QvSdk::IsGasGuest() const { return qvreply::Blank(QvIdCredentials->AccessToken); }
bool QvSdk::IsQvIdGuest() const { return !IsGasGuest() && QvIdCredentials->IsGuest; }
bool QvSdk::IsQvIdBound() const { return !IsGasGuest() && QvIdCredentials->UserName.has_value(); }
bool QvSdk::IsFacebookBound() const { return !IsGasGuest() && QvIdCredentials->FacebookId.has_value(); }
bool QvSdk::IsGoogleBound() const { return !IsGasGuest() && QvIdCredentials->GoogleId.has_value(); }
bool QvSdk::IsAppleBound() const { return !IsGasGuest() && QvIdCredentials->AppleId.has_value(); }
bool QvSdk::IsSteamBound() const { return !IsGasGuest() && QvIdCredentials->SteamId.has_value(); }

// Start-up chain: the saved type is read first because the game-account callback branches on it.
// That callback then either finishes, when no type is recorded, or hands over to ReLogin. A failed
// game-account step is reported through Message but does not stop the relogin, so one start-up can
// report two errors.
QvSdk* QvSdk::Setup(InitCallback cb) {
  GetSavedLoginType();
  QvIdCredentials->Init(nullptr);
  GasCredentials->Init([this, cb](bool succeeded, ErrorCode code, const std::vector<std::string>& messages) {
    engine::Debug::Log(std::string("GasCredentials init success: ") + (succeeded ? "True" : "False"));
    // Set on failure too, since it means the step has finished; IsLogin cannot be true before it.
    gasInited_ = true;
    gasLoggedIn_ = succeeded;
    if (!succeeded) Message(code, messages);
    if (!CurrentLoginType) {
      if (cb) cb(IsLogin(), *this);
      // Set after the callback has returned, so during a first start-up Inited is still false
      // inside it. The relogin branch below keeps the same order.
      idInited_ = true;
      return;
    }
    // A studio-id token outranks a recorded Guest. The record is changed before ReLogin reads it,
    // so the token path is taken instead of a new game-account guest login.
    if (!IsGasGuest() && *CurrentLoginType == ClientLoginType::Guest) SaveLoginType(ClientLoginType::QvId);
    ReLogin(*CurrentLoginType, [this, cb](bool ok, ErrorCode c, const std::vector<std::string>& m) {
      if (!ok) Message(c, m);
      if (cb) cb(IsLogin(), *this);
      idInited_ = true;
    });
  });
  return this;
}

// Unlike the public login methods, this sets the logged-in state, and does so before it calls
// back. A failure leaves the recorded login type as it was, so a later start-up can try again.
void QvSdk::ReLogin(ClientLoginType type, QvResultCallback cb) {
  if (type == ClientLoginType::Guest) {
    LoginAsGasGuest([this, cb](bool ok, ErrorCode c, const std::vector<std::string>& m) {
      IsSdkLoggedIn(ok);
      if (cb) cb(ok, c, m);
    });
    return;
  }
  // The stored access token stands for every other login type; no provider sign-in is repeated.
  QvIdCredentials->LoginWithQvIdToken([this, cb](bool ok, ErrorCode c, const std::vector<std::string>& m) {
    if (!ok) {
      IsSdkLoggedIn(false);
      if (cb) cb(false, c, m);
      return;
    }
    // A valid token is not enough: the state becomes logged in only when the account's own record
    // has been fetched as well.
    QvIdCredentials->GetSelf([this, cb](bool ok2, ErrorCode c2, const std::vector<std::string>& m2) {
      IsSdkLoggedIn(ok2);
      if (cb) cb(ok2, c2, m2);
    });
  });
}

// Picks the token and the login type from the same side, so the two always match. The studio-id
// branch sends Token, although the choice itself is made on AccessToken. With nobody logged in the
// result is a Guest request with whatever token the game account holds, possibly null.
LoginGameRequest QvSdk::GetAuthObject(const Text& gameId) const {
  LoginGameRequest r;
  if (IsGasGuest()) {
    r.Token = GasCredentials->Token;
    r.LoginType = LoginType::Guest;
  } else {
    r.Token = QvIdCredentials->Token;
    r.LoginType = LoginType::QvId;
  }
  // Only a null id falls back to the default; an empty but present text is sent as it is.
  r.GameId = gameId ? *gameId : DefaultGameId;
  return r;
}

std::string QvSdk::GetAuthJson(const Text& gameId) const { return QvJson::ToJson(GetAuthObject(gameId)); }

// The game account bound to the studio id wins over the local one. The result is empty when
// neither has a user id.
std::optional<int32_t> QvSdk::GetDefaultGasUserId() const {
  if (auto b = QvIdCredentials->GetBoundDefaultGasAccount()) return b->QvGasUserId;
  return GasCredentials->UserId;
}

// Both credential objects and the recorded type are cleared before any event fires, so listeners
// see the finished logout. OnLoginStatusChanged comes first, then OnLogout.
void QvSdk::Logout() {
  QvIdCredentials->Logout();
  GasCredentials->ClearLocalSave();
  SaveLoginType(std::nullopt);
  IsSdkLoggedIn(false);
  OnLogout();
}

void QvSdk::DeleteAccount(std::function<void(bool)> cb) {
  // Shared ending for both kinds of account. On success the logout, with its events, is complete
  // before the caller hears true; on failure the caller hears false first and OnMessage follows.
  auto done = [this, cb](bool ok, ErrorCode c, const std::vector<std::string>& m) {
    if (ok) {
      Logout();
      if (cb) cb(true);
    } else {
      if (cb) cb(false);
      Message(c, m);
    }
  };
  // The name lookup also refuses a value outside the enum, which would otherwise fall into the
  // studio-id branch below.
  if (!CurrentLoginType || !enumnames::NameOf(*CurrentLoginType)) {
    engine::Debug::LogError("Can't delete account, not login or unknown ClientLoginType");
    if (cb) cb(false);
    return;
  }
  // Only Guest belongs to the game account; QvIdGuest is a studio-id account and takes the other
  // branch.
  if (*CurrentLoginType == ClientLoginType::Guest) {
    QvGasDeleteSelfRequest data;
    data.ShouldDelete = true;
    GasCredentials->DeleteAccount(std::move(data), done);
  } else {
    QvIdDeleteSelfRequest data;
    data.ShouldDelete = true;
    QvIdCredentials->DeleteAccount(std::move(data), done);
  }
}

// Wraps a login callback so that the type is saved before the caller is told, which lets the
// caller read CurrentLoginType at once. A failed login keeps the earlier record. The logged-in
// flag is not touched here.
QvResultCallback QvSdk::Recording(ClientLoginType type, QvResultCallback cb) {
  return [this, type, cb](bool ok, ErrorCode c, const std::vector<std::string>& m) {
    if (ok) SaveLoginType(type);
    if (cb) cb(ok, c, m);
  };
}

void QvSdk::LoginAsGasGuest(QvResultCallback cb) { GasCredentials->Login(Recording(ClientLoginType::Guest, std::move(cb))); }
void QvSdk::LoginAsQvIdGuest(QvResultCallback cb) {
  QvIdCredentials->GuestLogin(Recording(ClientLoginType::QvIdGuest, std::move(cb)));
}
void QvSdk::LoginWithPassword(std::string userName, std::string password, QvResultCallback cb) {
  QvIdCredentials->LoginWithPassword(std::move(userName), std::move(password), Recording(ClientLoginType::QvId, std::move(cb)));
}
void QvSdk::FacebookLogin(QvIdFacebookLoginRequest param, QvResultCallback cb) {
  QvIdCredentials->FacebookLogin(std::move(param), Recording(ClientLoginType::Facebook, std::move(cb)));
}
void QvSdk::GoogleLogin(QvIdGoogleLoginRequest param, QvResultCallback cb) {
  QvIdCredentials->GoogleLogin(std::move(param), Recording(ClientLoginType::Google, std::move(cb)));
}
void QvSdk::AppleLogin(QvIdAppleLoginRequest param, QvResultCallback cb) {
  QvIdCredentials->AppleLogin(std::move(param), Recording(ClientLoginType::Apple, std::move(cb)));
}
void QvSdk::RegisterAndBind(QvIdRegisterAndBindRequest param, QvResultCallback cb) {
  QvIdCredentials->RegisterAndBind(std::move(param), Recording(ClientLoginType::QvId, std::move(cb)));
}
// Records QvId, as LoginWithPassword and RegisterAndBind do, so these three cannot be told apart
// by the stored type. The confirm callback is passed on unchanged.
void QvSdk::PasswordLoginAndBind(QvIdLoginAndBindRequest param, QvResultCallback cb, ConfirmOverride confirm) {
  QvIdCredentials->PasswordLoginAndBind(std::move(param), Recording(ClientLoginType::QvId, std::move(cb)), std::move(confirm));
}
void QvSdk::FacebookLoginOrRegisterAndBind(QvIdFacebookRegisterAndBindRequest param, QvResultCallback cb, ConfirmOverride confirm) {
  QvIdCredentials->FacebookLoginOrRegisterAndBind(std::move(param), Recording(ClientLoginType::Facebook, std::move(cb)), std::move(confirm));
}
void QvSdk::GoogleLoginOrRegisterAndBind(QvIdGoogleRegisterAndBindRequest param, QvResultCallback cb, ConfirmOverride confirm) {
  QvIdCredentials->GoogleLoginOrRegisterAndBind(std::move(param), Recording(ClientLoginType::Google, std::move(cb)), std::move(confirm));
}
void QvSdk::AppleLoginOrRegisterAndBind(QvIdAppleRegisterAndBindRequest param, QvResultCallback cb, ConfirmOverride confirm) {
  QvIdCredentials->AppleLoginOrRegisterAndBind(std::move(param), Recording(ClientLoginType::Apple, std::move(cb)), std::move(confirm));
}
void QvSdk::SteamLoginOrRegisterAndBind(QvIdSteamRegisterAndBindRequest param, QvResultCallback cb, ConfirmOverride confirm) {
  QvIdCredentials->SteamLoginOrRegisterAndBind(std::move(param), Recording(ClientLoginType::Steam, std::move(cb)), std::move(confirm));
}
// Sends the token and game id that the game account holds at the time of the call, not
// DefaultGameId.
void QvSdk::BindQvGasAccount(QvResultCallback cb) {
  QvIdCredentials->BindQvGasAccount(GasCredentials->Token, GasCredentials->GameId, std::move(cb));
}
void QvSdk::UpdateQvIdAccount(const UpdateAccountParam& param, QvResultCallback cb) {
  QvIdCredentials->UpdateQvIdAccount(param, std::move(cb));
}
void QvSdk::GetSelf(QvResultCallback cb) { QvIdCredentials->GetSelf(std::move(cb)); }

// Overwrites CurrentLoginType with the stored value; a missing entry clears it. The entry holds
// the enum's name, not its number, so renaming an enumerator would orphan records already on
// devices.
std::optional<ClientLoginType> QvSdk::GetSavedLoginType() {
  Text name = QvPrefs::GetDevicePrefs(kCategory, "ClientLoginType", Text());
  CurrentLoginType = name ? enumnames::Parse<ClientLoginType>(*name) : std::nullopt;
  return CurrentLoginType;
}

// Updates memory and the store together and saves at once. A null type writes a null entry under
// the key instead of removing the key.
void QvSdk::SaveLoginType(std::optional<ClientLoginType> type) {
  CurrentLoginType = type;
  Text name;
  if (type)
    if (auto n = enumnames::NameOf(*type)) name = std::string(*n);
  QvPrefs::SetDevicePrefs(kCategory, "ClientLoginType", name);
  QvPrefs::Save();
}

}  // namespace publish::account
