#pragma once
// The kit of the edition without an outside account service, and the base of every other kit: it
// logs in to the login server with the login-server user id, fetches the server list, chooses a
// game server, logs in to and out of it, downloads the new-version link, answers the device and
// account properties, sends the login, rename and create-role analytics events, and accepts every
// word. Its login-server credential is a development login: the local login server accepts it only
// when it runs in development mode.
#include <memory>
#include <optional>
#include <string>

#include "publish/kits/IPublishKit.h"

class CPublishKit_NoPublish : public IPublishKit, public std::enable_shared_from_this<CPublishKit_NoPublish> {
 public:
  // The question before the application quits: the localised text of kExitTextId, this text
  // where the tables have none.
  static constexpr const char* kExitTextId = "Title.ExitGameConfirm";
  static constexpr const char* kExitText = "确定要退出游戏吗？";
  static std::string ExitText();
  static constexpr const char* kInvalidServerId = "Invalid server id";

  // The server list; its inner list is replaced by each successful download.
  std::shared_ptr<CGameServerList> GameServerList = std::make_shared<CGameServerList>();
  // The chosen server; none at start.
  std::optional<CGameServerData> GameServerData;

  engine::IEnumerator Init() override { co_return; }
  std::shared_ptr<ILoginSdkOperation> LoginSdk() override;
  std::shared_ptr<ILoginOperation> Login() override;
  std::shared_ptr<ILoginGameServerOperation> LoginGameServer() override;
  std::shared_ptr<ISimpleOperation> Logout() override;
  std::shared_ptr<ISimpleOperation> Exit() override;
  std::shared_ptr<ISimpleRespondOperation<CGameServerList>> GetGameServerList() override;
  std::shared_ptr<ISimpleOperation> SetGameServer(std::string id) override;
  std::shared_ptr<ISimpleOperation> OpenAccountManagement() override;
  std::shared_ptr<ISimpleOperation> ShowUserLicense() override;
  bool ReviewNickname(const std::string&, const std::string&, const std::string&) override { return true; }
  bool ReviewWords(const std::string&) override { return true; }
  std::pair<ReviewStatus, std::string> ReviewWordsDetailed(const std::string&) override { return {ReviewStatus::Pass, ""}; }
  void ReviewWordsDetailedCallback(const std::optional<std::string>& words, std::function<void(std::string)> callback) override {
    if (callback) callback(words.value_or(""));
  }
  void ReviewWordsDetailedCheckCallback(const std::optional<std::string>&, std::function<void(bool)> callback) override {
    if (callback) callback(true);
  }
  std::string ReviewWordsSensitive(const std::optional<std::string>& word) override { return word.value_or(""); }
  bool ReviewWordsSensitiveCheck(const std::optional<std::string>&) override { return false; }
  std::string GetPropString(const std::string& id) override;
  int32_t GetPropInt(const std::string& id) override;
  CSON::CSONPtr GetPropCSON(const std::string& id) override;
  bool PlayerIsGuest() override { return false; }
  engine::IEnumerator DownloadNewVersion() override;
  std::map<std::string, std::string> GetProductList() override { return {}; }
  void OpenWebView(const std::string& url) override;
  void CloseWebView() override {}
  void OnLogEvent_LoginUIReached() override;
  void OnLogEvent_Logined(CSON::CSONPtr parameters) override;
  void OnLogEvent_NameModified(const std::string& content, const std::string& type, bool result,
                               const std::string& oldName) override;
  // The chosen server's address; empty while none is chosen.
  std::string GameServerURL() override { return GameServerData ? GameServerData->Url : std::string(); }

  // The platform key of the download list: "Tap", "HYKB" or "Android" on the phone by the SDK
  // channel, "iOS", "Windows" on Windows, else empty.
  static std::string PlatformKey();
  // The device's local IPv4 address, from a datagram socket connected to 1.1.1.1:65530 (which
  // sends nothing); empty on failure.
  static std::string LocalAddress();

  // Shows a delayed loading box, when there is a UI; its id for DismissBox.
  static std::optional<int32_t> ShowBox();
  static void DismissBox(std::optional<int32_t> id);
};
