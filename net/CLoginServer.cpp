/*
 * Posts requests to the login server, finding its address first and deciding which failures are
 * retried, shown or handed back. Post drives everything: Setup loads the server list once, the
 * request is sent, PostProcessServerResult extracts "mess", and the error text then picks the next
 * step. The _init flag marks the address as known, so later posts skip the list. A silent post
 * makes one attempt and leaves the error in the respond object.
 */
#include "net/CLoginServer.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/app/IMessageBoxes.h"
#include "core/base/CLog.h"
#include "engine/loop/Time.h"
#include "net/ServerListIns.h"
#include "publish/kits/CPublishManager.h"
#include "publish/kits/DVSDKHelper.h"
#include "data/CLocalizationManager.h"

namespace {

constexpr const char* kCategory = "CLoginServer";

std::string Localised(const std::string& category, const std::string& id) {
  // An id without a text is shown as it is, so a box is not left blank.
  std::string text = CLocalizationManager::GetString(std::vector<std::string>{category, id});
  return text.empty() ? id : text;
}

std::string Lower(std::string s) {
  // The unsigned char matters: tolower is undefined for the negative values a plain char can hold.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

void CLoginServer::SetUrl(const std::string& url) {
  SetDomain(url);
  // Setup now returns at once, so neither the server list nor GetKey runs for an address set this
  // way.
  _init = true;
}

std::shared_ptr<CLoginServer::CAPI_Login> CLoginServer::API_Login() {
  auto request = std::make_shared<CAPI_Login>();
  request->Server = this;
  request->IgnoreQueue = true;
  return request;
}

std::shared_ptr<CLoginServer::CAPI_Log> CLoginServer::API_Log() {
  auto request = std::make_shared<CAPI_Log>();
  request->Server = this;
  request->IgnoreQueue = true;
  return request;
}

engine::IEnumerator CLoginServer::Setup(std::shared_ptr<ServerRespond> respond, bool silent) {
  if (_init) co_return;
  co_yield ReSetup(respond, silent);
}

engine::IEnumerator CLoginServer::WaitForBox(std::string text, bool errorCode) {
  IMessageBoxes* boxes = CGlobalManager::MessageBoxes();
  if (!boxes) {
    CLog::Error("No message box for: " + text, kCategory);
    co_return;
  }
  // The flag is shared with the button's callback, which may live longer than this coroutine's
  // frame.
  auto pressed = std::make_shared<bool>(false);
  auto onPress = [pressed] { *pressed = true; };
  const engine::Ref<engine::Object> box = errorCode ? boxes->TellErrorCode(text, onPress) : boxes->Tell(text, onPress);
  if (!box) co_return;  // a code the player is not shown
  while (!*pressed) co_yield nullptr;
}

engine::IEnumerator CLoginServer::ReSetup(std::shared_ptr<ServerRespond>, bool silent) {
  while (true) {
    std::shared_ptr<ServerListIns> list = ServerListIns::Instance();
    co_yield list->Request();
    if (!list->err || list->err->empty()) {
      CPublishManager* publish = CGlobalManager::Publish();
      std::string kitUrl = publish && publish->publishKit ? publish->publishKit->LoginServerURL() : std::string();
      CLog::Debug("CGlobalManager.Publish.GetPublishKit().LoginServerURL = " + kitUrl, kCategory);
      // An address in the server list wins; the publish kit's is used only when the list has none.
      std::string address = list->server && list->server->loginServer ? *list->server->loginServer : kitUrl;
      SetDomain(address);
      _init = true;
      co_yield GetKey();
      co_return;
    }
    // Silent gives up after one try with _init still false, which Post checks; otherwise the loop
    // runs until the list loads.
    if (silent) co_return;
    co_yield WaitForBox(*list->err, true);
    co_yield WaitForBox("ERROR_NETWORK_RETRY", true);
  }
}

engine::IEnumerator CLoginServer::Post(std::shared_ptr<ServerRespond> respond, std::string path, Form form,
                                       bool silent) {
  respond->Server = this;
  float connectTime = engine::Time::time();
  while (true) {
    co_yield Setup(respond, silent);
    if (!_init && !respond->isError()) {
      // Without the list there is no address to send to.
      std::shared_ptr<ServerListIns> list = ServerListIns::Instance();
      // Reached only by silent posts, since a loud Setup does not return before the list has
      // loaded.
      respond->err = list->err && !list->err->empty() ? *list->err : std::string(ERROR_NETWORK);
    }
    if (!respond->isError()) {
      co_yield PreProcessServerResult(form, silent);
      // Path and form are passed without a move because a later pass may send them again.
      co_yield WebRequestPost(respond, path, form);
      co_yield PostProcessServerResult(respond, silent);
    }
    if (silent) co_return;
    // A copy, because the respond object is reset below and may need its error put back.
    const std::string err = respond->err;
    // The login request itself is excluded, so a refused login does not start another login.
    if (err == "NotLogined" && path.find("API_login") == std::string::npos) {
      respond->Reset();
      CPublishManager* publish = CGlobalManager::Publish();
      auto login = publish && publish->publishKit ? publish->publishKit->Login() : nullptr;
      if (!login) {
        respond->err = err;
        co_return;
      }
      co_yield login->Request(LoginOperationParam{});
      continue;
    }
    // Network errors are retried unseen for ten seconds: a failure after 3 s is sent again, one
    // after 12 s brings up the box.
    if (err == ERROR_NETWORK && engine::Time::time() - connectTime < 10.0f) {
      respond->Reset();
      continue;
    }
    if (err == ERROR_NETWORK) {
      co_yield WaitForBox(Localised("_ErrorCode", "ERROR_NETWORK_RETRY"), false);
      // Opens a new ten-second window. The error is still set, so the next pass sends nothing,
      // falls into the branch above, is reset there, and the pass after that sends.
      connectTime = engine::Time::time();
      continue;
    }
    if (err == "ERROR_ACCOUNT_NOT_ALLOWED") {
      // Shown once; the request ends with the error.
      co_yield WaitForBox(Localised("_ErrorCode", "ERROR_ACCOUNT_NOT_ALLOWED"), false);
      co_return;
    }
    co_return;
  }
}

engine::IEnumerator CLoginServer::PostProcessServerResult(std::shared_ptr<ServerRespond> respond, bool silent) {
  if (!silent && respond->err == "LoginExpire") {
    if (IMessageBoxes* boxes = CGlobalManager::MessageBoxes()) {
      // The box is not waited for: the post ends with LoginExpire still set, and the cookie is
      // cleared only when the player presses.
      boxes->Tell(Localised("Server", "LoginExpire"), [this] {
        ClearCookie();
        if (CGlobalManager::CPrepareScene* prepare = CGlobalManager::Prepare()) prepare->load(false, nullptr);
      });
    }
  }
  respond->mess.reset();
  if (!respond->isError() && respond->json) {
    auto it = respond->json->find("mess");
    // Anything but an object is ignored. The dump is compact, so {"a": true} is kept as
    // {"a":true}; the button test in CAPI_Login::Request relies on there being no spaces.
    if (it != respond->json->end() && it->is_object()) respond->mess = it->dump();
  }
  co_return;
}

engine::IEnumerator CLoginServer::CAPI_Login::Request(std::string authStr, std::string serverId) {
  CLoginServer* server = Server.Get();
  if (authStr.empty()) {
    CLog::Error("authStr is null or empty (" + authStr + ")", kCategory);
    err = ERROR_EMPTY_AUTH;
    co_return;
  }
  if (!server) {
    err = ERROR_NETWORK;
    co_return;
  }
  Form form{{"authStr", authStr}};
  if (!serverId.empty()) form["serverId"] = serverId;
  DVChannelModel channel = DVSDKHelper::SDKChannelInfo();
  form["channel_id"] = channel.appId;
  form["channel_name"] = channel.channel;
  auto self = std::static_pointer_cast<CAPI_Login>(shared_from_this());
  // Sent silently, so there is one attempt and no box; the caller has to deal with the error.
  co_yield server->StartCoroutine(server->Post(self, kLoginPath, std::move(form), true));
  CPublishManager* publish = CGlobalManager::Publish();
  if (!publish) co_return;
  // A reply without "mess", as after a failed login, counts as false and turns the button off.
  bool show = mess && Lower(*mess).find("\"showcustombtn\":true") != std::string::npos;
  // Listeners are called only when the value changes.
  if (show != publish->ShowCustomBtn) {
    publish->ShowCustomBtn = show;
    publish->OnChangeShowCustomBtn.Invoke();
  }
}
