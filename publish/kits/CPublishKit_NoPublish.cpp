/*
 * Carries out the login without a publisher SDK and supplies the steps and properties that derived
 * kits build on. Each step is an operation object whose Request coroutine leaves its outcome in
 * err and its getters. The server list gives the login server's address, choosing a server sets up
 * the game server, Login yields an id and pass, and the game server login uses them. Network calls
 * go through CPublishKitHooks, and an empty coroutine from there means that nothing was started.
 * The property getters at the end feed the analytics events.
 */
#include "publish/kits/CPublishKit_NoPublish.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "core/app/CGlobalManager.h"
#include "core/app/IMessageBoxes.h"
#include "core/base/CLog.h"
#include "core/base/CUtility.h"
#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "engine/base/Debug.h"
#include "engine/base/Ref.h"
#include "publish/kits/CPublishKitHooks.h"
#include "publish/kits/CPublishManager.h"
#include "publish/kits/MainConst.h"
#include "core/device/CPlayerSetting.h"

namespace {

using Kit = CPublishKit_NoPublish;
using KitHooks = CPublishKitHooks;

CPublishManager* Manager() { return CGlobalManager::Publish(); }
// Null without a manager. Calls made through this pointer reach the kit in use, so a derived kit's
// overrides answer instead of this base.
std::shared_ptr<IPublishKit> ManagerKit() { return Manager() ? Manager()->publishKit : nullptr; }

// The login server's "id" and "pass"; empty when the answer lacks them.
std::pair<std::string, std::string> ReadLoginRespond(const std::optional<std::string>& mess) {
  // The two members are read independently and only if they are strings: {"id":"7","pass":"x"}
  // gives "7" and "x", while {"id":7,"pass":"x"} gives an empty id and "x".
  std::pair<std::string, std::string> out;
  if (!mess) return out;
  nlohmann::json j = nlohmann::json::parse(*mess, nullptr, false);
  if (!j.is_object()) return out;
  if (auto it = j.find("id"); it != j.end() && it->is_string()) out.first = it->get<std::string>();
  if (auto it = j.find("pass"); it != j.end() && it->is_string()) out.second = it->get<std::string>();
  return out;
}

// Ends at once without an error, so callers can run a step that this kit does not have like any
// other.
class NPDoNothing : public IPublishKit::ISimpleOperation {
 public:
  engine::IEnumerator Request() override { co_return; }
};

// There is no SDK to ask, so the login is marked done immediately; without a manager the callback
// still gets true.
class NPLoginSdkOperation : public IPublishKit::ILoginSdkOperation {
 public:
  engine::IEnumerator Request(std::function<void(bool)> doneCallback) override {
    CPublishManager* publish = Manager();
    if (publish) publish->IsSdkLoginDone = true;
    if (doneCallback) doneCallback(publish ? publish->IsSdkLoginDone : true);
    co_return;
  }
};

// Sends the development user id to the login server and keeps the id and pass from its answer;
// both stay empty after an error.
class NPLoginOperation : public IPublishKit::ILoginOperation {
 public:
  const std::string& UserId() const override { return userId_; }
  const std::string& LoginPass() const override { return loginPass_; }
  engine::IEnumerator Request(LoginOperationParam param) override {
    auto box = Kit::ShowBox();
    auto reply = std::make_shared<KitHooks::Reply>();
    engine::IEnumerator login;
    // Without a user id the coroutine stays empty and takes the same path as a request that could
    // not start.
    if (const std::optional<std::string> serverUserId = KitHooks::LoginServerUserId()) {
      // Members in the order of the record: "id", then "code".
      const std::string credential = nlohmann::ordered_json{{"id", *serverUserId}, {"code", ""}}.dump();
      login = KitHooks::LoginServerLogin(credential, param.ServerId, reply);
    }
    if (!login) {
      err = KitHooks::ERROR_NETWORK;
      // Each way out has to dismiss the box, or the loading screen would stay up after the
      // operation ended.
      Kit::DismissBox(box);
      co_return;
    }
    // The request coroutine is moved into the yield and Request goes on when it has finished. The
    // reply is shared, so both sides can reach it across the wait.
    co_yield std::move(login);
    if (reply->isError()) {
      err = reply->err;
    } else {
      std::tie(userId_, loginPass_) = ReadLoginRespond(reply->mess);
    }
    Kit::DismissBox(box);
  }

 private:
  std::string userId_, loginPass_;
};

class NPLoginGameServerOperation : public IPublishKit::ILoginGameServerOperation {
 public:
  const std::string& UserId() const override { return userId_; }
  engine::IEnumerator Request(std::string userId, std::string loginPass) override {
    auto box = Kit::ShowBox();
    auto reply = std::make_shared<KitHooks::Reply>();
    engine::IEnumerator login = KitHooks::GameServerLogin(std::move(userId), std::move(loginPass), reply);
    if (!login) {
      err = KitHooks::ERROR_NETWORK;
      Kit::DismissBox(box);
      co_return;
    }
    co_yield std::move(login);
    if (reply->isError()) {
      err = reply->err;
    } else if (auto kit = ManagerKit()) {
      // Asked of the manager's kit, so the log shows the channels of the edition that is running.
      CLog::Debug("Channel: " + kit->Channel() + ", App Channel: " + kit->AppChannel() + ", Pay Channel: " + kit->PayChannel());
    }
    Kit::DismissBox(box);
  }

 private:
  std::string userId_;
};

class NPLogoutOperation : public IPublishKit::ISimpleOperation {
 public:
  engine::IEnumerator Request() override {
    auto reply = std::make_shared<KitHooks::Reply>();
    engine::IEnumerator logout = KitHooks::GameServerLogout(reply);
    // If no logout can be started, the operation ends without an error.
    if (!logout) co_return;
    co_yield std::move(logout);
    err = reply->err;
  }
};

// The player confirms; on yes the game server is logged out and the application quits. A box
// closed without an answer counts as a refusal.
class NPExitOperation : public IPublishKit::ISimpleOperation {
 public:
  engine::IEnumerator Request() override {
    IMessageBoxes* boxes = CGlobalManager::MessageBoxes();
    if (!boxes) {
      err = "Cancelled";
      co_return;
    }
    // -1 means not answered yet, which works as long as no EMessageBoxResult value is negative. It
    // is shared because the box's callback may outlive this coroutine.
    auto answer = std::make_shared<int>(-1);
    engine::Ref<engine::Object> box = boxes->Ask(Kit::ExitText(), EMessageBoxType::YES_NO,
                                                 [answer](EMessageBoxResult result) { *answer = static_cast<int>(result); });
    while (*answer < 0 && boxes->IsShowing(box)) co_yield nullptr;
    // Covers both an answer of no and a box that vanished while the value was still -1.
    if (*answer != static_cast<int>(EMessageBoxResult::YES)) {
      err = "Cancelled";
      co_return;
    }
    auto loadingBox = boxes->ShowLoadingBox(ELoadingBoxMode::Instant);
    // Only a player who entered a game server has a session there to end.
    if (CPublishManager* publish = Manager(); publish && publish->IsLogined) {
      // The operation lives in this coroutine's frame, which stays in place during the yield. A
      // failed logout is only logged, and the application quits all the same.
      NPLogoutOperation logout;
      co_yield logout.Request();
      if (logout.isError()) CLog::Error("Logout error: " + logout.err);
    }
    // Looked up again, as the message boxes may have gone away while the logout ran.
    if (IMessageBoxes* still = CGlobalManager::MessageBoxes()) still->DismissLoadingBox(loadingBox);
    engine::Application::Quit(0);
  }
};

// Downloads the server list and spreads it over the login server address, the manager's kit and
// this kit's own list.
class NPGetGameServerListOperation : public IPublishKit::ISimpleRespondOperation<IPublishKit::CGameServerList> {
 public:
  explicit NPGetGameServerListOperation(std::shared_ptr<Kit> kit) : kit_(std::move(kit)) {}
  // Returns the kit's own list by reference: after a failed request it still shows the earlier
  // one, and a later success changes what the reference sees.
  const IPublishKit::CGameServerList& Respond() const override { return *kit_->GameServerList; }
  engine::IEnumerator Request() override {
    auto box = Kit::ShowBox();
    auto list = std::make_shared<KitHooks::ServerListReply>();
    // If the fetch cannot start, the reply stays without a document and becomes a network error
    // below.
    if (engine::IEnumerator fetch = KitHooks::FetchServerList(list)) co_yield std::move(fetch);
    // A failed download is the operation's error, so that callers tell it from an empty list.
    if (list->err && !list->err->empty()) err = *list->err;
    else if (!list->server) err = "ERROR_NETWORK";
    // State changes only when there is a document and no error, so a failed refresh leaves the
    // earlier addresses in place.
    if ((!list->err || list->err->empty()) && list->server) {
      KitHooks::ServerList& doc = *list->server;
      KitHooks::SetLoginServerUrl(doc.loginServer.value_or(""));
      // Falls back to the kit that made this operation when the manager has none.
      std::shared_ptr<IPublishKit> target = ManagerKit() ? ManagerKit() : kit_;
      // A member missing from the document becomes empty and replaces the earlier value, so old
      // links do not survive a refresh.
      target->AppDownloadUrl = doc.appDownload.value_or("");
      target->NewsListUrl = doc.newsList.value_or("");
      target->BannerListUrl = doc.bannerList.value_or("");
      target->MaintenanceMessage = doc.maintenanceMessage.value_or("");
      target->VersionCheckUrl = doc.versionCheckUrl.value_or("");
      kit_->GameServerList->GameServerList = std::move(doc.gameServerList);
    }
    Kit::DismissBox(box);
  }

 private:
  std::shared_ptr<Kit> kit_;
};

// Stores the chosen server id, finds its entry in the downloaded list and has the game server set
// up again for it. The list must therefore be fetched first.
class NPSetGameServerOperation : public IPublishKit::ISimpleOperation {
 public:
  NPSetGameServerOperation(std::shared_ptr<Kit> kit, std::string id) : kit_(std::move(kit)), id_(std::move(id)) {}
  engine::IEnumerator Request() override {
    if (id_.empty()) {
      err = Kit::kInvalidServerId;
      co_return;
    }
    // GetPropString("server") reads this stored id back.
    CPlayerSetting::LastServerId(id_);
    for (const auto& entry : kit_->GameServerList->GameServerList)
      if (entry.Id == id_) {
        kit_->GameServerData = entry;
        break;
      }
    // With no server data there is nothing to set up, and the operation ends without an error.
    if (!kit_->GameServerData) co_return;
    if (engine::IEnumerator setup = KitHooks::GameServerReSetup()) co_yield std::move(setup);
  }

 private:
  std::shared_ptr<Kit> kit_;
  std::string id_;
};

}  // namespace

// The returned id belongs to this one box and must be handed to DismissBox; it is empty when there
// are no message boxes.
std::optional<int32_t> CPublishKit_NoPublish::ShowBox() {
  IMessageBoxes* boxes = CGlobalManager::MessageBoxes();
  return boxes ? boxes->ShowLoadingBox(ELoadingBoxMode::Delayed) : std::nullopt;
}

void CPublishKit_NoPublish::DismissBox(std::optional<int32_t> id) {
  if (IMessageBoxes* boxes = CGlobalManager::MessageBoxes()) boxes->DismissLoadingBox(id);
}

std::shared_ptr<IPublishKit::ILoginSdkOperation> CPublishKit_NoPublish::LoginSdk() { return std::make_shared<NPLoginSdkOperation>(); }
std::shared_ptr<IPublishKit::ILoginOperation> CPublishKit_NoPublish::Login() { return std::make_shared<NPLoginOperation>(); }
std::shared_ptr<IPublishKit::ILoginGameServerOperation> CPublishKit_NoPublish::LoginGameServer() {
  return std::make_shared<NPLoginGameServerOperation>();
}
std::shared_ptr<IPublishKit::ISimpleOperation> CPublishKit_NoPublish::Logout() { return std::make_shared<NPLogoutOperation>(); }
std::string CPublishKit_NoPublish::ExitText() {
  // The localized text wins, and the built-in one is used when the lookup gives nothing.
  std::string text = KitHooks::LocalizedText(kExitTextId);
  return text.empty() ? std::string(kExitText) : text;
}

std::shared_ptr<IPublishKit::ISimpleOperation> CPublishKit_NoPublish::Exit() { return std::make_shared<NPExitOperation>(); }
std::shared_ptr<IPublishKit::ISimpleRespondOperation<IPublishKit::CGameServerList>> CPublishKit_NoPublish::GetGameServerList() {
  // The operation shares ownership of the kit, so the kit stays alive during the request. This
  // requires the kit itself to be held by a shared_ptr.
  return std::make_shared<NPGetGameServerListOperation>(shared_from_this());
}
std::shared_ptr<IPublishKit::ISimpleOperation> CPublishKit_NoPublish::SetGameServer(std::string id) {
  return std::make_shared<NPSetGameServerOperation>(shared_from_this(), std::move(id));
}
std::shared_ptr<IPublishKit::ISimpleOperation> CPublishKit_NoPublish::OpenAccountManagement() { return std::make_shared<NPDoNothing>(); }
std::shared_ptr<IPublishKit::ISimpleOperation> CPublishKit_NoPublish::ShowUserLicense() { return std::make_shared<NPDoNothing>(); }

// Answers the textual properties first and turns to the numeric ones for the rest: "vip_level"
// becomes "0", and an id unknown to both becomes an empty string.
std::string CPublishKit_NoPublish::GetPropString(const std::string& id) {
  const std::string playerId = KitHooks::PlayerId().value_or(std::string());
  if (id == "account_id" || id == "old_accountid") return playerId;
  // Player "7" on host 3 gives "7_3"; without a player id the result starts with the underscore.
  if (id == "role_id") return playerId + "_" + std::to_string(HostNum());
  if (id == "role_name") return KitHooks::PlayerName().value_or(std::string());
  if (id == "server") return CPlayerSetting::LastServerId();
  if (id == "server_name") return HostName();
  if (id == "app_ver" || id == "app_base_ver") return engine::Application::version();
  if (id == "engine_ver") return engine::Application::engineVersion();
  if (id == "device_model") return engine::SystemInfo::deviceModel();
  if (id == "device_id") return engine::SystemInfo::deviceUniqueIdentifier();
  if (id == "os_name") return CUtility::GetOSName();
  if (id == "os_ver") return engine::SystemInfo::operatingSystem();
  if (id == "network") return CUtility::GetNetworkType();
  if (id == "country_code") return "CN";
  if (id == "channel" || id == "app_channel" || id == "pay_channel") return "Dovrel";
  if (id == "time") return std::to_string(CUtility::GetCurrentUnixTimeStamp());
  if (id == "ip") return LocalAddress();
  // Known ids without a value here; answering them now keeps them from the numeric lookup below.
  if (id == "imei" || id == "ipv6" || id == "mac_addr" || id == "last_operation") return std::string();
  std::shared_ptr<IPublishKit> kit = ManagerKit();
  // Goes through the manager's kit, so numbers that a derived kit defines are found too.
  const int32_t n = kit ? kit->GetPropInt(id) : GetPropInt(id);
  // kUnknownInt is reserved for "no such property", so no property may use it as a real value.
  return n == kUnknownInt ? std::string() : std::to_string(n);
}

// "server" is the host number here, while the textual getter gives the stored server id for the
// same name. Level and experience are 0 until there is a player.
int32_t CPublishKit_NoPublish::GetPropInt(const std::string& id) {
  if (id == "server") return HostNum();
  if (id == "device_height") return engine::Screen::height();
  if (id == "device_width") return engine::Screen::width();
  if (id == "role_level") return KitHooks::PlayerLevel().value_or(0);
  if (id == "role_exp") return KitHooks::PlayerExp().value_or(0);
  if (id == "vip_level" || id == "money_sum" || id == "exp_sum") return 0;
  if (id == "is_emulator") return 0;  // the desktop is a real device
  return kUnknownInt;
}

CSON::CSONPtr CPublishKit_NoPublish::GetPropCSON(const std::string& id) {
  CSON::CSONPtr out = CSON::New();
  if (id == "location") {
    // The coordinates are sent as text, not as numbers; other ids give an object without members.
    out->SetString("longitude", std::string("0.0"));
    out->SetString("latitude", std::string("0.0"));
  }
  return out;
}

// Gives the key for the download document. The channel matters only on Android, and platforms not
// listed give an empty key, so the search normally moves on to "def".
std::string CPublishKit_NoPublish::PlatformKey() {
  switch (engine::Application::platform()) {
    case engine::RuntimePlatform::Android:
      switch (MainConst::Channel()) {
        case MainConst::SDKChannelType::Tap: return "Tap";
        case MainConst::SDKChannelType::HYKB: return "HYKB";
        default: return "Android";
      }
    case engine::RuntimePlatform::IPhonePlayer: return "iOS";
    case engine::RuntimePlatform::WindowsPlayer:
    case engine::RuntimePlatform::WindowsEditor: return "Windows";
    default: return std::string();
  }
}

// Finds the IPv4 address of the interface that outgoing traffic would use. Behind a router this is
// the machine's address in the local network.
std::string CPublishKit_NoPublish::LocalAddress() {
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    CLog::Error("Cannot open a datagram socket for the local address");
    return std::string();
  }
  std::string out;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(65530);
  ::inet_pton(AF_INET, "1.1.1.1", &to.sin_addr);
  sockaddr_in local{};
  socklen_t len = sizeof local;
  char text[INET_ADDRSTRLEN] = {};
  // Connecting a datagram socket sends no packet; it only makes the system pick a route and with
  // it a local address, which getsockname then reads. The order is fixed, as before the connect
  // there is no chosen address to read.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) == 0 &&
      ::inet_ntop(AF_INET, &local.sin_addr, text, sizeof text)) {
    out = text;
  } else {
    CLog::Error("Cannot find the local address");
  }
  ::close(fd);
  return out;
}

engine::IEnumerator CPublishKit_NoPublish::DownloadNewVersion() {
  auto box = ShowBox();
  auto reply = std::make_shared<KitHooks::Reply>();
  // Copied, because a server list request can replace AppDownloadUrl while this download is
  // waiting.
  const std::string listUrl = AppDownloadUrl;
  if (engine::IEnumerator get = KitHooks::LoginServerGet(listUrl, reply)) co_yield std::move(get);
  else reply->err = KitHooks::ERROR_NETWORK;
  DismissBox(box);
  // The ordered type keeps the document's own order, which the first-entry fallback below depends
  // on. Bad text gives a discarded value instead of an exception.
  nlohmann::ordered_json doc = nlohmann::ordered_json::parse(reply->text, nullptr, false);
  // One value that is not a string refuses the whole document, since the get calls below would
  // throw on it.
  bool texts = doc.is_object();
  if (texts)
    for (const auto& [k, v] : doc.items()) texts = texts && v.is_string();
  if (reply->text.empty() || !texts) {
    engine::Debug::Log("Get download list error: " + reply->err + " " + listUrl);
    co_return;
  }
  const std::string platform = PlatformKey();
  std::string address;
  bool found = false;
  // The most specific key comes first: app channel, then platform, then "def". With only "def" and
  // "Android" present, an Android device gets the "Android" address.
  for (const std::string& key : {GetPropString("app_channel"), platform, std::string("def")}) {
    if (auto it = doc.find(key); it != doc.end()) {
      address = it->get<std::string>();
      found = true;
      break;
    }
  }
  if (!found) {
    CLog::Error("Failed to get App download link! Using the first one");
    // An empty object has no first entry, so the address stays empty and fails the https test
    // below.
    if (!doc.empty()) address = doc.begin()->get<std::string>();
  }
  engine::Debug::LogError("platform = " + platform);
  engine::Debug::LogError("downloadUrl = " + address);
  // Only a secure address is opened: the document comes from the network.
  if (address.rfind("https://", 0) == 0) engine::Application::OpenURL(address);
  else CLog::Error("The download address is not https; not opened");
}

void CPublishKit_NoPublish::OpenWebView(const std::string& url) {
  if (url.rfind("https://", 0) == 0) engine::Application::OpenURL(url);
  else CLog::Error("Only https addresses are opened");
  // Runs whether or not the address was opened, so no loading box is left standing.
  if (IMessageBoxes* boxes = CGlobalManager::MessageBoxes()) boxes->DismissAllLoadingBox();
}

void CPublishKit_NoPublish::OnLogEvent_LoginUIReached() {
  CSON::CSONPtr p = CSON::New();
  for (const char* k : {"mac_addr", "device_model", "app_ver"}) p->SetString(k, GetPropString(k));
  // The current time goes out under the event's own name for it.
  p->SetString("reach_login_time", GetPropString("time"));
  KitHooks::Analytics(CAnalyticsEventType::LoginUI, p);
}

// Builds the login event from the kit's properties and not from the object passed in. In this kit
// "account_id" and "user_id" both carry the player id.
void CPublishKit_NoPublish::OnLogEvent_Logined(CSON::CSONPtr) {
  CSON::CSONPtr p = CSON::New();
  p->SetString("mac_addr", GetPropString("mac_addr"));
  p->SetInt("device_height", GetPropInt("device_height"));
  p->SetInt("device_width", GetPropInt("device_width"));
  for (const char* k : {"device_model", "os_name", "os_ver"}) p->SetString(k, GetPropString(k));
  p->SetString("udid", std::string());
  for (const char* k : {"account_id", "role_id", "role_name", "app_ver"}) p->SetString(k, GetPropString(k));
  p->SetString("login_time", GetPropString("time"));
  p->SetString("user_id", KitHooks::PlayerId().value_or(std::string()));
  p->SetString("user_name", KitHooks::PlayerName().value_or(std::string()));
  // A fixed text, not the host name that GetPropString("server_name") would give.
  p->SetString("server_name", std::string("DevelopmentServer"));
  KitHooks::Analytics(CAnalyticsEventType::Login, p);
}

void CPublishKit_NoPublish::OnLogEvent_NameModified(const std::string& content, const std::string& type, bool,
                                                    const std::string& oldName) {
  CSON::CSONPtr p = CSON::New();
  p->SetString("role_name", content);
  p->SetString("before_name", oldName);
  p->SetString("reason", type);
  // The event keeps both of these fields, although a rename has no values for them.
  p->SetString("role_sex", std::string());
  p->SetString("before_sex", std::string());
  KitHooks::Analytics(CAnalyticsEventType::Rename, p);
}
