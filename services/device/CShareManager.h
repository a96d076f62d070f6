#pragma once
// Sharing through the device's share sheet. The share sheet is the platform's: here each share
// handed to it is recorded, so what the player would have shared can be read back.
#include <functional>
#include <string>
#include <vector>

#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

class CShareManager : public engine::MonoBehaviour {
 public:
  static constexpr const char* kScreenshotFile = "share_screenshot.png";
  struct SharedImage {
    std::string imagePath;
    std::string title;
    std::string description;
    std::string text;
  };

  // Captures the screen three frames from now (behind a silent loading box), calls onCaptured
  // once the picture is taken and hands it to the share sheet; a failed capture is logged and the
  // player told.
  void ShareScreenshot(std::string title, std::string description, std::string text,
                       std::function<void()> onCaptured);
  // Hands a text, without a picture, to the share sheet.
  void ShareText(std::string title, std::string description, std::string text);
  // What went to the share sheet, oldest first.
  const std::vector<SharedImage>& Shared() const { return shared_; }

 private:
  engine::IEnumerator ShareScreenshotTask(std::string title, std::string description, std::string text,
                                          std::function<void()> onCaptured);
  std::vector<SharedImage> shared_;
};
