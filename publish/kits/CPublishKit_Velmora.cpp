#include "publish/kits/CPublishKit_Velmora.h"

#include "core/app/CGlobalManager.h"
#include "core/app/IMessageBoxes.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "core/device/CPlayerPrefs.h"
#include "core/tasks/CB_Coroutine.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/loop/Time.h"
#include "publish/account/QvGasCredentials.h"
#include "publish/account/QvIdCredentials.h"
#include "publish/account/QvSdk.h"
#include "publish/kits/CPublishKitHooks.h"
#include "publish/kits/CPublishManager.h"

using publish::account::ClientLoginType;
using publish::account::ErrorCode;
using publish::account::QvSdk;
using publish::account::QvSdkInitParam;

namespace {

using Kit = CPublishKit_Velmora;

void Log(const std::string& text) { CLog::Debug(text, Kit::kCategory); }
void LogError(const std::string& text) { CLog::Error(text, Kit::kCategory); }

std::string Joined(const std::vector<std::string>& messages) {
  std::string out;
  for (size_t i = 0; i < messages.size(); ++i) out += (i ? "\n" : "") + messages[i];
  return out;
}

bool TimedOut(double start) { return engine::Time::realtimeSinceStartupAsDouble() - start > Kit::kWaitSeconds; }

// One answer of the facade, awaited frame by frame.
struct Answer {
  std::optional<bool> ok;
  ErrorCode code = ErrorCode::NoError;
  std::vector<std::string> messages;
};

publish::account::QvResultCallback Into(std::shared_ptr<Answer> answer) {
  return [answer](bool ok, ErrorCode code, const std::vector<std::string>& messages) {
    if (answer->ok) return;  // the facade answers once; a second answer changes nothing
    answer->code = code;
    answer->messages = messages;
    answer->ok = ok;
  };
}

class VelmoraLoginSdkOperation : public IPublishKit::ILoginSdkOperation {
 public:
  engine::IEnumerator Request(std::function<void(bool)> doneCallback) override {
    CPublishManager* publish = CGlobalManager::Publish();
    if (publish) publish->IsSdkLoginDone = false;
    Log("wait for velmora Sdk init");
    const double start = engine::Time::realtimeSinceStartupAsDouble();
    while (!(QvSdk::Instance() && QvSdk::Instance()->Inited())) {
      if (TimedOut(start)) {
        LogError("The account SDK did not finish its set-up in time");
        err = Kit::ERROR_TIMEOUT;
        if (doneCallback) doneCallback(false);
        co_return;
      }
      co_yield nullptr;
    }
    QvSdk* sdk = QvSdk::Instance();
    Log("velmora Sdk inited, velmora Sdk login start False");
    // The SDK login is done when the facade's login ended well, whichever login it was: the
    // set-up's relogin, or the kit's own login of the recorded type or as a guest (which leaves
    // the facade's relogin state as it was).
    bool loggedIn = sdk->IsLogin();
    if (!loggedIn) {
      // A fresh install (or a logged-out one) logs in again by the type recorded last, else as a
      // game-account guest.
      auto answer = std::make_shared<Answer>();
      std::optional<ClientLoginType> type = sdk->GetSavedLoginType();
      if (type) sdk->ReLogin(*type, Into(answer));
      else sdk->LoginAsGasGuest(Into(answer));
      const double asked = engine::Time::realtimeSinceStartupAsDouble();
      while (!answer->ok) {
        if (TimedOut(asked)) {
          answer->ok = false;
          answer->code = ErrorCode::UnknownClientError;
          answer->messages = {"The account service did not answer in time"};
        } else {
          co_yield nullptr;
        }
      }
      loggedIn = *answer->ok;
      if (!loggedIn) {
        LogError("The account SDK login failed: " + enumnames::Text(answer->code));
        Kit::HandleErrorCode(answer->code, answer->messages, nullptr);
        err = answer->code == ErrorCode::Cancel ? ILoginSdkOperation::ERROR_LOGIN_CANCEL : Kit::FAILED_TO_LOGIN;
      }
    }
    publish = CGlobalManager::Publish();
    if (publish) publish->IsSdkLoginDone = loggedIn && QvSdk::Instance();
    if (doneCallback) doneCallback(publish && publish->IsSdkLoginDone);
  }
};

class VelmoraLoginOperation : public IPublishKit::ILoginOperation {
 public:
  const std::string& UserId() const override { return userId_; }
  const std::string& LoginPass() const override { return loginPass_; }

  engine::IEnumerator Request(LoginOperationParam param) override {
    co_yield LoginSdkIfNeeded();
    if (isError()) co_return;
    QvSdk* sdk = QvSdk::Instance();
    if (!sdk) {
      err = Kit::FAILED_TO_LOGIN;
      co_return;
    }
    const publish::account::Text gameId =
        param.GameId.empty() ? publish::account::Text(sdk->DefaultGameId) : publish::account::Text(param.GameId);
    if (param.CreateGasAccount && !sdk->IsGasGuest()) {
      if (auto binding = sdk->QvIdCredentials->GetGameBinding(gameId)) {
        Log("QvId has gas binding for " + gameId.value_or("") + ", with gas id: " + std::to_string(binding->QvGasUserId));
      } else {
        Log("No game binding found, creating a new one for game id: " + gameId.value_or(""));
        bool created = false;
        co_yield CreateAndBind(gameId, &created);
        if (!created) {
          LogError("Qvid failed to create game account!");
          co_return;
        }
      }
    } else {
      Log("User is gas guest, continue login");
    }
    const std::string auth = sdk->GetAuthJson(gameId);
    if (auth.empty()) {
      LogError("authStr is null or empty ()");
      err = Kit::EMPTY_SAUTH_JSON;
      co_return;
    }
    auto reply = std::make_shared<CPublishKitHooks::Reply>();
    engine::IEnumerator login = CPublishKitHooks::LoginServerLogin(auth, param.ServerId, reply);
    if (!login) {
      err = CPublishKitHooks::ERROR_NETWORK;
      co_return;
    }
    co_yield std::move(login);
    err = reply->err;
    if (reply->isError()) {
      // The reply text is not logged: it can carry the account's data.
      LogError("error.mess: " + reply->err);
      co_return;
    }
    ReadRespond(reply->mess);
    // The title records the agreement before it logs in; a login that finds none waits for it.
    const double start = engine::Time::realtimeSinceStartupAsDouble();
    while (!Kit::LicenseAgreed()) {
      if (TimedOut(start)) {
        LogError("The user licence was not agreed to");
        err = Kit::ERROR_LICENSE_NOT_AGREED;
        userId_.clear();
        loginPass_.clear();
        co_return;
      }
      co_yield nullptr;
    }
  }

 private:
  engine::IEnumerator CreateAndBind(publish::account::Text gameId, bool* created) {
    QvSdk* sdk = QvSdk::Instance();
    auto step = [](std::shared_ptr<Answer> answer) -> engine::IEnumerator {
      const double start = engine::Time::realtimeSinceStartupAsDouble();
      while (!answer->ok) {
        if (TimedOut(start)) {
          answer->ok = false;
          answer->code = ErrorCode::UnknownClientError;
          answer->messages = {"The account service did not answer in time"};
          co_return;
        }
        co_yield nullptr;
      }
    };
    auto made = std::make_shared<Answer>();
    sdk->GasCredentials->StartNewGasAccount(gameId, Into(made));
    co_yield step(made);
    if (!*made->ok) {
      LogError("QvIdStartNewGasAccount failed: False, msg:" + Joined(made->messages));
      Kit::HandleErrorCode(made->code, made->messages, nullptr);
      err = Kit::FAILED_TO_CREATE_GAS_ACCOUNT;
      co_return;
    }
    auto bound = std::make_shared<Answer>();
    sdk->BindQvGasAccount(Into(bound));
    co_yield step(bound);
    if (!*bound->ok) {
      LogError("QvIdBindGas failed: False, msg:" + Joined(bound->messages));
      Kit::HandleErrorCode(bound->code, bound->messages, nullptr);
      err = Kit::FAILED_TO_BIND_GAS_ACCOUNT;
      co_return;
    }
    Log("QvIdBindGas success: True, msg:" + Joined(bound->messages));
    auto self = std::make_shared<Answer>();
    sdk->GetSelf(Into(self));
    co_yield step(self);
    Log(std::string("QvIdGetSelf status: ") + (*self->ok ? "True" : "False") + ", msg:" + Joined(self->messages));
    if (!*self->ok) {
      Kit::HandleErrorCode(self->code, self->messages, nullptr);
      err = Kit::FAILED_TO_LOAD_USER_INFO;
      co_return;
    }
    *created = true;
  }

  void ReadRespond(const std::optional<std::string>& mess) {
    if (!mess) return;
    CSON::CSONPtr reply;
    try {
      reply = CSON::FromJSON(*mess);
    } catch (const std::exception&) {
      return;
    }
    userId_ = reply->GetString("id").value_or("");
    loginPass_ = reply->GetString("pass").value_or("");
  }

  std::string userId_, loginPass_;
};

class VelmoraDoNothing : public IPublishKit::ISimpleOperation {
 public:
  engine::IEnumerator Request() override { co_return; }
};

}  // namespace

engine::IEnumerator CPublishKit_Velmora::Init() {
  auto box = ShowBox();
  Log("Start velmora publish kit init.");
  Log("Start QvSdk Init");
  const std::string root = PublishKitData ? PublishKitData->AccountServerURL() : std::string();
  const std::string environment = PublishKitData ? PublishKitData->ServerCode : std::string();
  QvSdkInitParam param(DefaultGameId(), root, environment, [](ErrorCode code, const std::vector<std::string>& messages) {
    HandleErrorCode(code, messages, nullptr);
  });
  QvSdk::Init(param, [box](bool success, QvSdk& sdk) {
    if (logoutSubscription_) sdk.OnLogout.Remove(logoutSubscription_);
    logoutSubscription_ = sdk.OnLogout.Add(&CPublishKit_Velmora::OnLogout);
    Log(std::string("QvSdk Init Done! Success: ") + (success ? "True" : "False"));
    DismissBox(box);
  });
  Log("velmora publish kit initialized.");
  co_return;
}

std::shared_ptr<IPublishKit::ILoginSdkOperation> CPublishKit_Velmora::LoginSdk() {
  return std::make_shared<VelmoraLoginSdkOperation>();
}
std::shared_ptr<IPublishKit::ILoginOperation> CPublishKit_Velmora::Login() { return std::make_shared<VelmoraLoginOperation>(); }
std::shared_ptr<IPublishKit::ISimpleOperation> CPublishKit_Velmora::OpenAccountManagement() {
  return std::make_shared<VelmoraDoNothing>();
}
std::shared_ptr<IPublishKit::ISimpleOperation> CPublishKit_Velmora::ShowUserLicense() {
  return std::make_shared<VelmoraDoNothing>();
}

void CPublishKit_Velmora::OnLogout() {
  if (CPublishManager* publish = CGlobalManager::Publish()) publish->IsSdkLoginDone = false;
}

bool CPublishKit_Velmora::LicenseAgreed() {
  return engine::PlayerPrefs::GetInt("toggle_privateAgreeBtn", -1) == 1 ||
         CPlayerPrefs::GetDevicePrefs("-1", "AgreedUserLicense", false);
}

std::optional<std::string> CPublishKit_Velmora::ErrorBoxText(ErrorCode code, const std::optional<std::vector<std::string>>& messages) {
  const std::optional<std::string_view> name = enumnames::NameOf(code);
  const std::string nameText = name ? std::string(*name) : std::string();
  const std::string text = name ? CPublishKitHooks::LocalizedText("QvSdk.ErrorCode." + nameText) : std::string();
  const bool unknown = code == ErrorCode::UnknownError || code == ErrorCode::UnknownClientError ||
                       code == ErrorCode::UnknownNetworkError || code == ErrorCode::UnknownServerError;
  const bool ignored = code == ErrorCode::Cancel || code == ErrorCode::NoError;
  // An empty list gives the player nothing to read: it counts as no messages.
  const bool given = messages.has_value() && !messages->empty();
  if (!text.empty() && given && unknown) return text + "\n" + Joined(*messages);
  if (!text.empty()) return text;
  if (given && unknown) return nameText + "\n" + Joined(*messages);
  if (ignored) return std::nullopt;
  if (!given) return nameText;
  return nameText + "\n" + Joined(*messages);
}

void CPublishKit_Velmora::HandleErrorCode(ErrorCode code, const std::optional<std::vector<std::string>>& messages,
                                          std::function<void()> callback) {
  std::optional<std::string> text = ErrorBoxText(code, messages);
  if (!text) return;
  IMessageBoxes* boxes = CGlobalManager::MessageBoxes();
  if (!boxes) {
    LogError("No message box for the account error " + enumnames::Text(code));
    return;
  }
  boxes->Tell(*text, [callback] {
    if (callback) callback();
  });
}
