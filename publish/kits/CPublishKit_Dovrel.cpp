/*
 * Brings up the publisher's SDK, logs the user in with it and trades the resulting uid and token
 * for the login server's user id and pass. Init registers the SDK callbacks and does not wait for
 * the start-up answer, which sets a static ready flag. The SDK login operation polls that flag
 * before it asks for a login, then stores a successful answer in CPublishKit_Data and
 * SDKConstData. The login operation runs that SDK step if needed, and AuthJson then builds its
 * credential from the stored answer. The ready flag and the stored login outlive the kit object,
 * so a reset registration clears them.
 */
#include "publish/kits/CPublishKit_Dovrel.h"

#include <nlohmann/json.hpp>

#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/base/CLog.h"
#include "core/tasks/CB_Coroutine.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/Time.h"
#include "publish/kits/CPublishKitHooks.h"
#include "publish/kits/CPublishKit_Data.h"
#include "publish/kits/CPublishManager.h"
#include "publish/kits/DVSDKHelper.h"
#include "publish/kits/MainConst.h"
#include "publish/kits/SDKConstData.h"
#include "publish/kits/TASDKConst.h"

namespace {

using Kit = CPublishKit_Dovrel;

void Log(const std::string& text) { CLog::Debug(text, Kit::kCategory); }
// The comparison is strict: a wait begun at 10.0 still goes on at 70.0 and ends at the first check
// after that.
bool TimedOut(double start) { return engine::Time::realtimeSinceStartupAsDouble() - start > Kit::kWaitSeconds; }
const char* Flag(bool b) { return b ? "True" : "False"; }

// One SDK login attempt with two waits, first for the ready flag and then for the answer. Request
// calls shared_from_this, so the object must be owned by a shared_ptr, as LoginSdk makes it.
class DovrelLoginSdkOperation : public IPublishKit::ILoginSdkOperation,
                                public std::enable_shared_from_this<DovrelLoginSdkOperation> {
 public:
  // Tells only that an answer came, good or bad; the verdict is in err and the manager's
  // IsSdkLoginDone.
  bool done = false;
  std::string userId;

  engine::IEnumerator Request(std::function<void(bool)> doneCallback) override {
    done = false;
    CPublishManager* publish = CGlobalManager::Publish();
    // Cleared before the waits, so that a timeout cannot report the success of an earlier login.
    if (publish) publish->IsSdkLoginDone = false;
    Log("wait for Dovrel Sdk init");
    const double start = engine::Time::realtimeSinceStartupAsDouble();
    // A start-up answer with a status other than 1 leaves the flag false, so this loop then runs
    // until the timeout.
    while (!Kit::SdkReady()) {
      if (TimedOut(start)) {
        CLog::Error("The publisher SDK did not report ready in time", Kit::kCategory);
        err = Kit::ERROR_TIMEOUT;
        if (doneCallback) doneCallback(false);
        co_return;
      }
      co_yield nullptr;
    }
    Log(std::string("Dovrel Sdk inited, Dovrel Sdk login start ") + Flag(done));
    userId.clear();
    CPublishKitHooks::PublisherEvent(TASDKConst::taEventSDKLoginView, {});
    // An answer that comes after the wait gave up is taken by this call and changes nothing.
    auto abandoned = std::make_shared<bool>(false);
    // This strong pointer lives in the coroutine frame and keeps the operation alive while it
    // waits. The callback holds only a weak one, so an SDK that keeps the callback does not keep a
    // finished operation.
    auto self = std::static_pointer_cast<DovrelLoginSdkOperation>(shared_from_this());
    auto onAnswer = [weak = std::weak_ptr<DovrelLoginSdkOperation>(self), abandoned](const LoginModel& model) {
      if (*abandoned) return;
      if (auto op = weak.lock()) op->OnLogin(model);
    };
    if (MainConst::Channel() == MainConst::SDKChannelType::Tap) DVSDKHelper::SDKLoginTap(onAnswer);
    else DVSDKHelper::SDKLogin(onAnswer);
    // The second wait has its own start time, so a whole request can last about 60 + 60 = 120
    // seconds.
    const double asked = engine::Time::realtimeSinceStartupAsDouble();
    while (!done) {
      if (TimedOut(asked)) {
        *abandoned = true;
        CLog::Error("The publisher SDK did not answer the login in time", Kit::kCategory);
        err = Kit::ERROR_TIMEOUT;
        break;
      }
      co_yield nullptr;
    }
    Log(std::string("Dovrel Sdk login callback done ") + Flag(done));
    // Looked up again because frames have passed since the first lookup and the manager may have
    // changed.
    publish = CGlobalManager::Publish();
    if (doneCallback) doneCallback(publish && publish->IsSdkLoginDone);
  }

  // Called from the SDK's answer while Request is polling; setting done is what ends that loop.
  void OnLogin(const LoginModel& model) {
    done = true;
    CPublishManager* publish = CGlobalManager::Publish();
    const bool ok = model.status == 1;
    if (ok) {
      userId = model.uid;
      if (publish) publish->IsSdkLoginDone = true;
      // Both holders share one object, so the credential and the readers of SDKConstData see the
      // same login.
      auto stored = std::make_shared<LoginModel>(model);
      CPublishKit_Data::Instance()->loginModel = stored;
      SDKConstData::loginModel = stored;
    } else {
      userId.clear();
      if (publish) publish->IsSdkLoginDone = false;
      // Every status but 1 is reported as a cancelled login; the SDK's own reason is not passed
      // on.
      err = ILoginSdkOperation::ERROR_LOGIN_CANCEL;
    }
    CPublishKitHooks::PublisherEvent(TASDKConst::taEventSDKLogin, {{"uid", userId}, {"success", ok}});
  }
};

class DovrelLoginOperation : public IPublishKit::ILoginOperation {
 public:
  const std::string& UserId() const override { return userId_; }
  const std::string& LoginPass() const override { return loginPass_; }

  engine::IEnumerator Request(LoginOperationParam param) override {
    // An SDK failure arrives in this operation's err, so the check below stops before a credential
    // is built.
    co_yield LoginSdkIfNeeded();
    if (isError()) co_return;
    const std::string auth = Kit::AuthJson(param.GameId);
    if (auth.empty()) {
      CLog::Warn("authStr is null or empty ()", Kit::kCategory);
      err = Kit::EMPTY_SAUTH_JSON;
      co_return;
    }
    auto answer = std::make_shared<CPublishKitHooks::Reply>();
    engine::IEnumerator login = CPublishKitHooks::LoginServerLogin(auth, param.ServerId, answer);
    // An empty coroutine means that no request could be started, and it counts as a network error.
    if (!login) {
      err = CPublishKitHooks::ERROR_NETWORK;
      co_return;
    }
    co_yield std::move(login);
    err = answer->err;
    if (answer->isError()) {
      CLog::Error("error.mess: " + answer->err, Kit::kCategory);
      co_return;
    }
    if (!answer->mess) co_return;
    // With exceptions switched off, malformed text gives a discarded value, which fails the object
    // test below instead of throwing.
    nlohmann::json reply = nlohmann::json::parse(*answer->mess, nullptr, false);
    if (!reply.is_object()) co_return;
    // The type is checked before get, which would throw on another type: {"id":5} leaves userId_
    // empty.
    if (auto it = reply.find("id"); it != reply.end() && it->is_string()) userId_ = it->get<std::string>();
    if (auto it = reply.find("pass"); it != reply.end() && it->is_string()) loginPass_ = it->get<std::string>();
  }

 private:
  std::string userId_, loginPass_;
};

class DovrelAccountManagement : public IPublishKit::ISimpleOperation {
 public:
  engine::IEnumerator Request() override {
    DVSDKHelper::SDKLogout();
    co_return;
  }
};

// The inner braces form a name and value pair, so "abc" becomes {"word":"abc"}; absent words
// become an empty string.
std::string WordJson(const std::optional<std::string>& words) { return nlohmann::json{{"word", words.value_or("")}}.dump(); }

const engine::ResetRegistry::Registration kReset_CPublishKit_Dovrel{"CPublishKit_Dovrel", [] {
                                                   CPublishKit_Dovrel::ResetStatics();
                                                   CPublishKit_Data::Clear();
                                                 }};

}  // namespace

void CPublishKit_Dovrel::ResetStatics() { sdkReady_ = false; }

std::string CPublishKit_Dovrel::InitJson() {
  // The ordered type keeps the members as inserted, where plain json would sort them by name.
  nlohmann::ordered_json j;
  j["appId"] = SDKConstData::sdkAppId();
  j["appKey"] = SDKConstData::appKey();
  j["netType"] = SDKConstData::sdkNetType();
  j["channel"] = SDKConstData::sdkChannel();
  j["debug"] = SDKConstData::sdkDebug();
  j["orientation"] = 0;
  return j.dump();
}

// The member order is part of the result, since the login test compares the whole text.
std::string CPublishKit_Dovrel::AuthJson(const std::string& gameId) {
  nlohmann::ordered_json j;
  j["LoginType"] = kLoginTypeDV;
  j["GameId"] = gameId;
  const std::shared_ptr<LoginModel>& model = CPublishKit_Data::Instance()->loginModel;
  if (model && !model->uid.empty() && !model->token.empty()) {
    j["uid"] = model->uid;
    j["Token"] = model->token;
    j["appId"] = SDKConstData::sdkAppId();
  }
  return j.dump();
}

engine::IEnumerator CPublishKit_Dovrel::Init() {
  Log("[CPublishKit_Dovrel] init");
  DVSDKHelper::SDKInit(InitJson(), [](const BaseModel& answer) {
    sdkReady_ = answer.status == 1;
    engine::Debug::Log(std::string("dv sdk init status = ") + Flag(sdkReady_));
  });
  // The three handlers are static functions that hold no kit; each finds the manager, if it needs
  // it, when it is called.
  DVSDKHelper::SDKLogoutRegister(&CPublishKit_Dovrel::OnSdkLogout);
  DVSDKHelper::SDKFeedbackCallback(&CPublishKit_Dovrel::OnSdkFeedback);
  DVSDKHelper::SDKAnti(&CPublishKit_Dovrel::OnSdkAnti);
  co_yield CPublishKit_NoPublish::Init();
  CPublishKitHooks::PublisherEvent(TASDKConst::taEventSDKInit, {{"sdk", "DVSDK"}});
  Log("[CPublishKit_Dovrel] dovrel publish kit initialized.");
}

void CPublishKit_Dovrel::OnSdkLogout(const BaseModel&) {
  CPublishManager* publish = CGlobalManager::Publish();
  if (!publish) return;
  publish->IsSdkLoginDone = false;
  // A player already in the game is sent back through the prepare scene; otherwise a new SDK login
  // starts at once.
  if (publish->IsLogined) {
    if (CGlobalManager::CPrepareScene* prepare = CGlobalManager::Prepare()) prepare->load(true, nullptr);
    return;
  }
  if (std::shared_ptr<IPublishKit> kit = publish->publishKit) {
    auto login = kit->LoginSdk();
    // The operation is a parameter, not a capture: the coroutine frame copies parameters, while
    // captures would die with this temporary lambda at the end of the statement.
    publish->StartCoroutine([](std::shared_ptr<IPublishKit::ILoginSdkOperation> op) -> engine::IEnumerator {
      co_yield op->Request([](bool) {});
    }(login));
  }
}

void CPublishKit_Dovrel::OnSdkFeedback(const BaseModel& answer) {
  CPublishManager* publish = CGlobalManager::Publish();
  if (!publish) return;
  publish->ShowCustomBtnBubble = answer.status > 0;
  // Sent for each answer, even when the value did not change.
  publish->OnChangeShowCustomBtnBubble.Invoke();
}

void CPublishKit_Dovrel::OnSdkAnti(const BaseModel& answer) {
  CPublishKitHooks::PublisherEvent(TASDKConst::taEventSDKRealNameOK, {});
  if (answer.status == 21) engine::Debug::LogError("可以进入游戏了");
}

std::shared_ptr<IPublishKit::ILoginSdkOperation> CPublishKit_Dovrel::LoginSdk() {
  CLog::Warn("Doing SDK login request...", kCategory);
  return std::make_shared<DovrelLoginSdkOperation>();
}
std::shared_ptr<IPublishKit::ILoginOperation> CPublishKit_Dovrel::Login() { return std::make_shared<DovrelLoginOperation>(); }
std::shared_ptr<IPublishKit::ISimpleOperation> CPublishKit_Dovrel::OpenAccountManagement() {
  return std::make_shared<DovrelAccountManagement>();
}

void CPublishKit_Dovrel::ReviewWordsDetailedCallback(const std::optional<std::string>& words,
                                                     std::function<void(std::string)> callback) {
  // The callback is copied into the lambda because the answer may come after this method returns.
  // It is tested first, since calling an empty std::function throws.
  DVSDKHelper::SDKSensitiveWord(WordJson(words), [callback](const SensitiveWordModel& answer) {
    if (callback) callback(answer.word);
  });
}

void CPublishKit_Dovrel::ReviewWordsDetailedCheckCallback(const std::optional<std::string>& words,
                                                          std::function<void(bool)> callback) {
  DVSDKHelper::SDKSensitiveWordCheck(WordJson(words), [callback](const BaseModel& answer) {
    if (callback) callback(answer.status == 1);
  });
}

// This and the next method return their answer directly and pass the bare word, not the JSON that
// the callback forms send.
std::string CPublishKit_Dovrel::ReviewWordsSensitive(const std::optional<std::string>& word) {
  return DVSDKHelper::SDKSensitiveWord2(word.value_or(""));
}
bool CPublishKit_Dovrel::ReviewWordsSensitiveCheck(const std::optional<std::string>& word) {
  return DVSDKHelper::SDKSensitiveWordCheck2(word.value_or(""));
}
