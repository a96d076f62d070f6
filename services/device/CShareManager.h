#pragma once
// Sharing a text, a link or a screenshot of the game through the device's share sheet, behind a
// small provider interface so that an edition can add providers of its own. Only providers that
// initialised share; a request for any other does nothing.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "services/device/ShareData.h"

class CShareManager : public engine::MonoBehaviour {
 public:
  std::vector<std::shared_ptr<IShareProvider>> shareProviders;
  std::map<ShareProvider, std::shared_ptr<IShareProvider>> availableShareProviders;

  ShareProvider DefaultShareProvider() const { return defaultShareProvider_; }
  void DefaultShareProvider(ShareProvider p) { defaultShareProvider_ = p; }
  // Written into the channel of every request the manager builds.
  int32_t DefaultShareType() const { return defaultShareType_; }
  void DefaultShareType(int32_t t) { defaultShareType_ = t; }

  // Registers the default provider and keeps every provider that initialises.
  void Start() override;

  void Share(const ShareData& data, ShareProvider provider);
  void Share(const ShareData& data);
  void ShareLink(std::string link, std::string title, std::string description, std::string text);
  void ShareText(std::string title, std::string description, std::string text);
  // Takes a picture of the screen three frames from now behind a silent loading box, runs
  // onScreenshotCompleted once it is taken and shares it; a failed picture is logged and the
  // player told. The task runs on the global manager (on this manager without one).
  engine::Coroutine ShareScreenshot(std::string title, std::string description, std::string text,
                                    std::function<void()> onScreenshotCompleted);

  // The tap effect, which lives above this room: whether it is on (none when there is no effect
  // object) and switching it. Left unset there is no tap effect to keep out of the picture.
  static void SetClickEffectHooks(std::function<std::optional<bool>()> isOn, std::function<void(bool)> setOn);

  // Every request handed to an available provider, oldest first (the recent past only).
  const std::vector<ShareData>& Shared() const { return shared_; }

 private:
  static engine::IEnumerator ShareScreenshotTask(ShareData data, std::function<void()> onScreenshotCompleted);
  ShareData NewRequest(const char* type) const;

  ShareProvider defaultShareProvider_ = ShareProvider::Default;
  int32_t defaultShareType_ = 99;
  std::vector<ShareData> shared_;
};
