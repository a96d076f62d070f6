/*
 * Builds share requests and passes them to a provider chosen by name. ShareLink, ShareText and the
 * screenshot task fill a ShareData and end in Share, which records the request and calls the
 * provider; the default one opens the native share sheet and writes an analytics event. Start must
 * have run first, because it fills the map of available providers that Share looks in. The
 * screenshot path is a coroutine that hides the tap effect through two static hooks while the
 * picture is taken.
 */
#include "services/device/CShareManager.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "core/app/CGlobalManager.h"
#include "core/app/IMessageBoxes.h"
#include "core/base/CLog.h"
#include "core/device/CScreenshotCapture.h"
#include "engine/base/Debug.h"
#include "services/analytics/AnalyticsSink.h"

namespace {
constexpr const char* kShareCategory = "CShareManager";
constexpr size_t kKeptShares = 256;

// The hook lives in a function-local static, so it is constructed on first use and can be set
// during static initialization of another source file.
std::function<std::optional<bool>()>& ClickEffectIsOnHook() {
  static std::function<std::optional<bool>()> hook;
  return hook;
}
std::function<void(bool)>& SetClickEffectOnHook() {
  static std::function<void(bool)> hook;
  return hook;
}
// None means either that no hook is set or that the hook reports no effect object; callers treat
// both alike.
std::optional<bool> ClickEffectIsOn() {
  const auto& hook = ClickEffectIsOnHook();
  return hook ? hook() : std::nullopt;
}
void SetClickEffectOn(bool on) {
  if (const auto& hook = SetClickEffectOnHook()) hook(on);
}

}  // namespace

void CShareManager::SetClickEffectHooks(std::function<std::optional<bool>()> isOn, std::function<void(bool)> setOn) {
  ClickEffectIsOnHook() = std::move(isOn);
  SetClickEffectOnHook() = std::move(setOn);
}

std::string ShareData::ToJson() const {
  // The ordered variant keeps the fields in the order written here, where the plain json type
  // would sort them by key.
  nlohmann::ordered_json j = {{"ChannelId", ChannelId},
                              {"Scope", Scope},
                              {"Type", Type},
                              {"Title", Title},
                              {"Description", Description},
                              {"ImageURL", ImageURL},
                              {"ImageFilePath", ImageFilePath},
                              {"VideoFilePath", VideoFilePath},
                              {"ImageThumbFilePath", ImageThumbFilePath},
                              {"Text", Text},
                              {"Link", Link},
                              {"TargetList", TargetList},
                              {"Platform", Platform}};
  return j.dump();
}

void DefaultShareProvider::Share(const ShareData& data) {
  CLog::Debug("Sharing with DefaultShareProvider", kShareCategory);
  // Starts from a fresh object, so files added for an earlier share are not sent again.
  nativeShare = engine::NativeShare();
  nativeShare.SetSubject(data.Title).SetTitle(data.Title).SetText(data.Text);
  if (data.Type == ShareData::TYPE_LINK) nativeShare.SetText(data.Link);
  else if (data.Type == ShareData::TYPE_IMAGE) nativeShare.AddFile(data.ImageFilePath);
  else if (data.Type == ShareData::TYPE_VIDEO) nativeShare.AddFile(data.VideoFilePath);
  nativeShare.Share();
  nlohmann::ordered_json files = nlohmann::ordered_json::array();
  for (const auto& f : nativeShare.Files()) files.push_back(f.path);
  AnalyticsSink::Write("share", "share",
                       {{"type", data.Type}, {"title", nativeShare.Title()}, {"text", nativeShare.Text()}, {"files", files}});
}

void CShareManager::Start() {
  defaultShareProvider_ = ShareProvider::Default;
  // The leading :: is needed: inside the class, DefaultShareProvider names the accessor methods
  // and hides the provider type.
  shareProviders.push_back(std::make_shared<::DefaultShareProvider>());
  // A provider whose Init returns false stays in shareProviders but is never put in the map. If
  // two report the same name, the later one replaces the earlier.
  for (const auto& p : shareProviders)
    if (p && p->Init()) availableShareProviders[p->ProviderName()] = p;
}

void CShareManager::Share(const ShareData& data, ShareProvider provider) {
  CLog::Debug("CShareManager Share: " + data.ToJson(), kShareCategory);
  auto it = availableShareProviders.find(provider);
  // Returns before the request is recorded, so Shared lists only requests that reached a provider.
  if (it == availableShareProviders.end() || !it->second) return;
  // Dropping half at once keeps the erase rare: at 256 entries the oldest 128 go, and the new one
  // makes 129.
  if (shared_.size() >= kKeptShares) shared_.erase(shared_.begin(), shared_.begin() + kKeptShares / 2);
  shared_.push_back(data);
  it->second->Share(data);
}

void CShareManager::Share(const ShareData& data) {
  CLog::Debug("Using DefaultShareProvider: " + enumnames::Text(defaultShareProvider_), kShareCategory);
  CLog::Debug("ShareData: " + data.ToJson(), kShareCategory);
  Share(data, defaultShareProvider_);
}

ShareData CShareManager::NewRequest(const char* type) const {
  ShareData data;
  data.ChannelId = defaultShareType_;
  data.Type = type;
  return data;
}

namespace {
// Requests go through the global manager's share manager, as every page's do.
CShareManager* Target(CShareManager* self) {
  CShareManager* global = CGlobalManager::IsInstanceExist() ? CGlobalManager::Share() : nullptr;
  return global ? global : self;
}
}  // namespace

void CShareManager::ShareLink(std::string link, std::string title, std::string description, std::string text) {
  CLog::Debug("Sharing TYPE_LINK", kShareCategory);
  ShareData data = NewRequest(ShareData::TYPE_LINK);
  data.Title = std::move(title);
  data.Description = std::move(description);
  data.Text = std::move(text);
  data.Link = std::move(link);
  Target(this)->Share(data);
}

void CShareManager::ShareText(std::string title, std::string description, std::string text) {
  CLog::Debug("Sharing TYPE_TEXT_ONLY", kShareCategory);
  ShareData data = NewRequest(ShareData::TYPE_TEXT_ONLY);
  data.Title = std::move(title);
  data.Description = std::move(description);
  data.Text = std::move(text);
  Target(this)->Share(data);
}

engine::Coroutine CShareManager::ShareScreenshot(std::string title, std::string description, std::string text,
                                                 std::function<void()> onScreenshotCompleted) {
  ShareData data = NewRequest(ShareData::TYPE_IMAGE);
  data.Title = std::move(title);
  data.Description = std::move(description);
  data.Text = std::move(text);
  const CScreenshotCapture& capture = CScreenshotCapture::Instance();
  // The paths are read before the picture is taken, so the request relies on the capture writing
  // to these same places.
  data.ImageURL = capture.SavedPath();
  data.ImageFilePath = capture.SavedPath();
  data.ImageThumbFilePath = capture.ThumbnailSavedPath();
  // The task is static and gets its data by value, so it does not depend on this manager staying
  // alive while the global one runs it.
  engine::MonoBehaviour* host = CGlobalManager::IsInstanceExist() ? static_cast<engine::MonoBehaviour*>(CGlobalManager::Instance()) : nullptr;
  if (!host) host = this;
  return host->StartCoroutine(ShareScreenshotTask(std::move(data), std::move(onScreenshotCompleted)));
}

engine::IEnumerator CShareManager::ShareScreenshotTask(ShareData data, std::function<void()> onScreenshotCompleted) {
  IMessageBoxes* ui = CGlobalManager::MessageBoxes();
  // The loading box may not exist, either without a message box service or because none was given,
  // so its id stays optional until it is dismissed.
  const std::optional<int32_t> box = ui ? ui->ShowLoadingBox(ELoadingBoxMode::Slient) : std::nullopt;
  // No tap particle may show in the picture: the effect goes off for the capture and back to
  // what it was afterwards.
  const std::optional<bool> effectState = ClickEffectIsOn();
  // The default of true matters only if an effect object first appears during the capture: there
  // was no state to remember, so it is switched on.
  const bool effectWasOn = effectState.value_or(true);
  if (effectState) SetClickEffectOn(false);
  for (int i = 0; i < 3; ++i) co_yield nullptr;
  CScreenshotCapture& capture = CScreenshotCapture::Instance();
  engine::IEnumerator take = capture.CoTakeScreenshot(true, true);
  co_yield std::move(take);
  // Copied before the callback runs, so nothing the callback does with the shared capture object
  // can change the result judged below.
  const bool failed = capture.Failed();
  // Asks again instead of using effectState, as the effect object may have gone during the yielded
  // frames.
  if (ClickEffectIsOn()) SetClickEffectOn(effectWasOn);
  if (onScreenshotCompleted) onScreenshotCompleted();
  // Fetched again because the pointer from before the yields may no longer be valid. The box is
  // dismissed on success and failure alike, before any error message is shown.
  ui = CGlobalManager::MessageBoxes();
  if (ui) ui->DismissLoadingBox(box);
  if (failed) {
    engine::Debug::LogError("Failed get saved screenshot! Stop sharing");
    if (ui) ui->TellLocalizationKey("Lobby.Lottery.Share.FailedToScreenshot");
    co_return;
  }
  CLog::Debug("Start sharing screenshot", kShareCategory);
  if (CShareManager* share = CGlobalManager::Share()) share->Share(data);
}
