#pragma once
// The interface of an edition's publish kit: the edition's configuration and addresses, the login
// steps as operation objects (the outside SDK's login, the login server, the game server), logout
// and exit, the server list and the choice of a game server, account management, the review of
// player-entered words, device and account properties, the new-version download and the hooks
// that send analytics events. Every kit derives from the no-publish kit, which implements all of
// it; the others override a few operations.
//
// Every operation runs on the main thread as a step task; failures are reported only in the
// operation's err.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/cson/CSON.h"
#include "engine/base/EnumNames.h"
#include "engine/loop/IEnumerator.h"
#include "core/base/COperationResult.h"
#include "publish/kits/CPublishKitData.h"

// The argument of a login. Made with a server id, it also becomes the publisher SDK's current
// server id, which the purchase and account-deletion calls send.
struct LoginOperationParam {
  LoginOperationParam() = default;
  LoginOperationParam(bool createGasAccount, std::string serverId, std::string gameId);
  // With a studio id but no game account for GameId: make one and bind it.
  bool CreateGasAccount = false;
  std::string ServerId;
  std::string GameId;
};

enum class ReviewStatus : int32_t { Pass = 0, Fail = 1, Replace = 2 };
CLIENT_ENUM(ReviewStatus, Pass, Fail, Replace);

class IPublishKit {
 public:
  // One game server of the server list. Members that the list may leave out are optional.
  struct CGameServerData {
    std::string Id;
    std::string Name;
    std::string Url;
    std::string Status;  // "maintain": under maintenance
    bool Recommend = false;
    std::string GameId;
    std::optional<std::vector<std::string>> Languages;
    std::optional<std::string> LoginServer;
    std::optional<std::string> NewsList;
    std::optional<std::string> BannerList;
    std::optional<std::string> AppDownload;
    std::optional<std::string> MaintenanceMessage;
    std::optional<std::string> VersionCheckUrl;
  };
  struct CGameServerList {
    std::vector<CGameServerData> GameServerList;
  };

  // An operation whose Request is a step task the caller waits on, then reads err and outputs.
  class ISimpleOperation : public COperationResult {
   public:
    virtual engine::IEnumerator Request() = 0;
  };
  template <class T>
  class ISimpleRespondOperation : public COperationResult {
   public:
    virtual const T& Respond() const = 0;
    virtual engine::IEnumerator Request() = 0;
  };
  class ILoginSdkOperation : public COperationResult {
   public:
    static constexpr const char* ERROR_LOGIN_CANCEL = "ERROR_LOGIN_CANCEL";
    // doneCallback is called once, with the publish manager's IsSdkLoginDone.
    virtual engine::IEnumerator Request(std::function<void(bool)> doneCallback) = 0;
  };
  class ILoginOperation : public COperationResult {
   public:
    static constexpr const char* ERROR_LOGIN_CANCEL = "ERROR_LOGIN_CANCEL";
    virtual const std::string& UserId() const = 0;
    virtual const std::string& LoginPass() const = 0;
    virtual engine::IEnumerator Request(LoginOperationParam param) = 0;

   protected:
    // The opening of an SDK edition's login: while the publish manager's SDK login is not done,
    // run the kit's SDK login (sending the logged-in event when it succeeds). Its failure becomes
    // this operation's err, a cancel as ERROR_LOGIN_CANCEL; the caller stops when isError().
    engine::IEnumerator LoginSdkIfNeeded();
  };
  class ILoginGameServerOperation : public COperationResult {
   public:
    virtual const std::string& UserId() const = 0;
    virtual engine::IEnumerator Request(std::string userId, std::string loginPass) = 0;
  };

  // The kit's own minimum of the smallest 32-bit integer: GetPropInt's answer for an unknown id.
  static constexpr int32_t kUnknownInt = INT32_MIN;

  virtual ~IPublishKit() = default;

  // The configuration; set by the edition's factory before Init.
  std::shared_ptr<CPublishKitData> PublishKitData;
  std::string AppDownloadUrl;
  std::string NewsListUrl;
  std::string BannerListUrl;
  std::string MaintenanceMessage;
  std::string VersionCheckUrl;
  // The server chosen on the title scene.
  std::optional<CGameServerData> ServerData;

  virtual engine::IEnumerator Init() = 0;
  virtual std::shared_ptr<ILoginSdkOperation> LoginSdk() = 0;
  virtual std::shared_ptr<ILoginOperation> Login() = 0;
  virtual std::shared_ptr<ILoginGameServerOperation> LoginGameServer() = 0;
  virtual std::shared_ptr<ISimpleOperation> Logout() = 0;
  virtual std::shared_ptr<ISimpleOperation> Exit() = 0;
  virtual std::shared_ptr<ISimpleRespondOperation<CGameServerList>> GetGameServerList() = 0;
  virtual std::shared_ptr<ISimpleOperation> SetGameServer(std::string id) = 0;
  virtual std::shared_ptr<ISimpleOperation> OpenAccountManagement() = 0;
  virtual std::shared_ptr<ISimpleOperation> ShowUserLicense() = 0;
  virtual bool ReviewNickname(const std::string& nickname, const std::string& type, const std::string& oldName) = 0;
  virtual bool ReviewWords(const std::string& words) = 0;
  virtual std::pair<ReviewStatus, std::string> ReviewWordsDetailed(const std::string& words) = 0;
  virtual void ReviewWordsDetailedCallback(const std::optional<std::string>& words,
                                           std::function<void(std::string)> callback) = 0;
  virtual void ReviewWordsDetailedCheckCallback(const std::optional<std::string>& words,
                                                std::function<void(bool)> callback) = 0;
  virtual std::string ReviewWordsSensitive(const std::optional<std::string>& word) = 0;
  virtual bool ReviewWordsSensitiveCheck(const std::optional<std::string>& word) = 0;
  // Empty text, kUnknownInt and an empty object for ids the kit does not know.
  virtual std::string GetPropString(const std::string& id) = 0;
  virtual int32_t GetPropInt(const std::string& id) = 0;
  virtual CSON::CSONPtr GetPropCSON(const std::string& id) = 0;
  virtual bool PlayerIsGuest() = 0;
  virtual engine::IEnumerator DownloadNewVersion() = 0;
  virtual std::map<std::string, std::string> GetProductList() = 0;
  virtual void OpenWebView(const std::string& url) = 0;
  virtual void CloseWebView() = 0;

  // The server-list address: the configuration's format with the server code, the build version
  // and the platform name; empty without a configuration.
  virtual std::string GameServerListURL();
  // The chosen game server's address (here: the configuration's fixed one).
  virtual std::string GameServerURL();
  virtual std::string LoginServerURL();
  // The run-time content root when one is set, else the configuration's.
  virtual std::string AssetBundleURL();
  virtual void AssetBundleURL(std::string url) { _AssetBundleURL = std::move(url); }
  virtual std::string BuildVersion();
  virtual std::string BuildNumber();
  virtual std::string DefaultGameId() { return "vostrel"; }
  virtual std::string AppChannel() { return GetPropString("app_channel"); }
  virtual std::string PayChannel() { return GetPropString("pay_channel"); }
  virtual std::string Channel() { return GetPropString("channel"); }
  virtual std::string AssetBundlePatchVersionURL();
  virtual int32_t HostNum() { return hostNum_; }
  virtual void HostNum(int32_t value) { hostNum_ = value; }
  virtual std::string HostName() { return hostName_; }
  virtual void HostName(std::string value) { hostName_ = std::move(value); }
  virtual void OnLogEvent_LoginUIReached() = 0;
  virtual void OnLogEvent_Logined(CSON::CSONPtr parameters) = 0;
  virtual void OnLogEvent_NameModified(const std::string& content, const std::string& type, bool result,
                                       const std::string& oldName) = 0;
  // Sends the analytics event CreateRole with the parameters.
  virtual void OnCreateRole(CSON::CSONPtr parameters);
  virtual void FetchIDFAPermission() {}
  // Adopts the chosen server's languages and addresses; an address the server names (also an
  // empty one) replaces the kit's, a missing one keeps it.
  virtual void ApplyServerData(const std::optional<CGameServerData>& serverData);

  // The patch-version document's address, with "?t=" and the local time in whole minutes since
  // the start of year 1, so that each minute gives a new address.
  std::string GetAssetBundlePatchVersionURL(const std::string& serverCode, const std::string& patchVersionName);
  std::string GetAssetBundlePatchVersionURL(const std::string& patchVersionName);
  // Minutes since 0001-01-01 of the device's local time; a test may fix the clock.
  static int64_t LocalMinutesSinceYearOne();
  static void SetLocalClockForTests(std::function<int64_t()> minutes);

 protected:
  std::string _AssetBundleURL;

 private:
  int32_t hostNum_ = 0;
  std::string hostName_;
};
