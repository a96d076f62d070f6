#include "services/device/CShareManager.h"

#include "services/analytics/AnalyticsSink.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "core/app/CGlobalManager.h"
#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/render/ScreenCapture.h"
#include "ui/popups/CUI_Utility.h"

void CShareManager::ShareText(std::string title, std::string description, std::string text) {
  shared_.push_back({"", std::move(title), std::move(description), std::move(text)});
}

void CShareManager::ShareScreenshot(std::string title, std::string description, std::string text,
                                    std::function<void()> onCaptured) {
  StartCoroutine(ShareScreenshotTask(std::move(title), std::move(description), std::move(text), std::move(onCaptured)));
}

engine::IEnumerator CShareManager::ShareScreenshotTask(std::string title, std::string description, std::string text,
                                                       std::function<void()> onCaptured) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  const std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Slient) : std::nullopt;
  for (int i = 0; i < 3; ++i) co_yield nullptr;
  const std::filesystem::path path = std::filesystem::path(engine::Application::persistentDataPath()) / kScreenshotFile;
  std::error_code ec;
  std::filesystem::remove(path, ec);
  engine::ScreenCapture::CaptureScreenshot(kScreenshotFile);
  // The capture is written at the end of the frame.
  co_yield nullptr;
  const bool captured = std::filesystem::is_regular_file(path, ec);
  if (onCaptured) onCaptured();
  if (ui) ui->DismissLoadingBox(box);
  if (!captured) {
    engine::Debug::LogError("Failed get saved screenshot! Stop sharing");
    if (ui) ui->MessageBoxLocalizationKey("Lobby.Lottery.Share.FailedToScreenshot");
    co_return;
  }
  AnalyticsSink::Write("share", "share", {{"imagePath", path.string()}, {"title", title}, {"description", description}, {"text", text}});
  shared_.push_back({path.string(), std::move(title), std::move(description), std::move(text)});
}
