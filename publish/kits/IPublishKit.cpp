#include "publish/kits/IPublishKit.h"

#include <chrono>
#include <ctime>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/text/CompositeFormat.h"
#include "engine/app/Application.h"
#include "engine/base/ResetRegistry.h"
#include "publish/kits/CPublishKitHooks.h"
#include "publish/kits/CPublishManager.h"
#include "publish/kits/SDKConstData.h"

namespace {

std::function<int64_t()>& LocalClock() {
  static std::function<int64_t()> clock;
  return clock;
}
const engine::ResetRegistry::Registration kReset_IPublishKit{"IPublishKit.clock", [] { LocalClock() = nullptr; }};

// A format filled leniently: an address format from the configuration never throws.
std::string Fill(const std::string& format, const std::string& a, const std::string& b, const std::string& c) {
  const CompositeFormat::Value values[] = {a, b, c};
  return CompositeFormat::FormatLenient(format, values);
}

// The running platform's name, as the content network's folders are named.
std::string KitPlatformName() { return engine::Application::PlatformName(engine::Application::platform()); }

}  // namespace

LoginOperationParam::LoginOperationParam(bool createGasAccount, std::string serverId, std::string gameId)
    : CreateGasAccount(createGasAccount), ServerId(std::move(serverId)), GameId(std::move(gameId)) {
  if (!ServerId.empty()) SDKConstData::serverId = ServerId;
}

engine::IEnumerator IPublishKit::ILoginOperation::LoginSdkIfNeeded() {
  CPublishManager* publish = CGlobalManager::Publish();
  std::shared_ptr<IPublishKit> kit = publish ? publish->publishKit : nullptr;
  if (!publish || publish->IsSdkLoginDone || !kit) co_return;
  auto sdkLogin = kit->LoginSdk();
  std::weak_ptr<IPublishKit> weakKit = kit;
  auto onDone = [weakKit](bool ok) {
    if (auto k = weakKit.lock(); k && ok) k->OnLogEvent_Logined(CSON::New());
  };
  auto request = sdkLogin->Request(onDone);
  co_yield CB_Coroutine::StartNewCoroutine(std::move(request));
  if (sdkLogin->isError())
    err = sdkLogin->err == ILoginSdkOperation::ERROR_LOGIN_CANCEL ? ERROR_LOGIN_CANCEL : sdkLogin->err;
}

std::string IPublishKit::GameServerListURL() {
  if (!PublishKitData) return std::string();
  return Fill(PublishKitData->GameServerListURL, PublishKitData->ServerCode, PublishKitData->BuildVersion,
              KitPlatformName());
}

std::string IPublishKit::GameServerURL() { return PublishKitData ? PublishKitData->GameServerURL : std::string(); }
std::string IPublishKit::LoginServerURL() { return PublishKitData ? PublishKitData->LoginServerURL : std::string(); }

std::string IPublishKit::AssetBundleURL() {
  if (!_AssetBundleURL.empty()) return _AssetBundleURL;
  return PublishKitData ? PublishKitData->AssetBundleURL : std::string();
}

std::string IPublishKit::BuildVersion() { return PublishKitData ? PublishKitData->BuildVersion : std::string(); }
std::string IPublishKit::BuildNumber() { return PublishKitData ? PublishKitData->BuildNumber : std::string("0"); }

std::string IPublishKit::AssetBundlePatchVersionURL() {
  if (!PublishKitData) return std::string();
  return GetAssetBundlePatchVersionURL(PublishKitData->ServerCode, PublishKitData->AssetBundlePatchVersionName);
}

std::string IPublishKit::GetAssetBundlePatchVersionURL(const std::string& serverCode, const std::string& name) {
  std::string format = PublishKitData ? PublishKitData->AssetBundlePatchVersionURL : std::string();
  // An edition without a content network has no patch-version document.
  if (format.empty()) return std::string();
  return Fill(format, serverCode, name, KitPlatformName()) + "?t=" +
         std::to_string(LocalMinutesSinceYearOne());
}

std::string IPublishKit::GetAssetBundlePatchVersionURL(const std::string& name) {
  return GetAssetBundlePatchVersionURL(PublishKitData ? PublishKitData->ServerCode : std::string(), name);
}

int64_t IPublishKit::LocalMinutesSinceYearOne() {
  if (LocalClock()) return LocalClock()();
  // 62135596800 seconds lie between 0001-01-01 and 1970-01-01.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const int64_t seconds = static_cast<int64_t>(now) + local.tm_gmtoff + 62135596800LL;
  return seconds / 60;
}

void IPublishKit::SetLocalClockForTests(std::function<int64_t()> minutes) { LocalClock() = std::move(minutes); }

void IPublishKit::OnCreateRole(CSON::CSONPtr parameters) {
  CPublishKitHooks::Analytics(CAnalyticsEventType::CreateRole, std::move(parameters));
}

void IPublishKit::ApplyServerData(const std::optional<CGameServerData>& serverData) {
  if (!serverData) {
    CLog::Error("ServerData is null!");
    return;
  }
  CPublishKitHooks::ServerLanguages(serverData->Languages);
  if (serverData->LoginServer) CPublishKitHooks::SetLoginServerUrl(*serverData->LoginServer);
  if (serverData->NewsList) NewsListUrl = *serverData->NewsList;
  if (serverData->AppDownload) AppDownloadUrl = *serverData->AppDownload;
  if (serverData->BannerList) BannerListUrl = *serverData->BannerList;
  if (serverData->MaintenanceMessage) MaintenanceMessage = *serverData->MaintenanceMessage;
  if (serverData->VersionCheckUrl) VersionCheckUrl = *serverData->VersionCheckUrl;
}
