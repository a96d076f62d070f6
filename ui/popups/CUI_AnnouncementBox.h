#pragma once
// A one-line banner over the screen for a server or operator announcement. A short text stands
// still and the box closes by itself after 20 s of real time; a long text scrolls right to left as
// a seamless ticker and the box closes after a number of passes, or stays until the player closes
// it. As a debug-console command, "AnnouncementBox" opens one that never closes by itself.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ui/IGameCommand.h"
#include "engine/anim/Animator.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/popups/CUI_OverlayItem.h"

class IUI_Button;

class CUI_AnnouncementBox : public CUI_OverlayItem, public IGameCommand {
 public:
  enum class Result : int32_t { EXIT = 0 };
  using Callback = std::function<void(CUI_AnnouncementBox*, Result)>;

  // The ticker moves 20 × this many units per second.
  float scrollingSpeed = 10.0f;
  // Game seconds before a long text starts to scroll.
  float preScrollingTime = 3.0f;
  engine::Ref<IUI_Button> Exit;
  engine::Ref<engine::Text> Message;
  engine::Ref<engine::RectTransform> viewPort;
  engine::Ref<engine::Animator> anim;
  bool canPress = false;
  engine::Ref<engine::RectTransform> _messageRectTransform;
  // The copy that follows the message in the ticker.
  engine::Ref<engine::Text> _cloneMessage;
  // Passes after which the box closes; -1 never.
  int32_t _loopLimit = -1;
  int32_t _loopCount = 0;
  // Real seconds a standing text stays.
  float _dismissTime = 20.0f;

  // Fills and opens the box (the UI utility calls it once the box is on the overlay stack).
  void Set(const std::string& text, Callback callback, int32_t loopCount);
  void Dismiss() override;
  void OnBackBtn() override;
  bool isDismissed() const { return dismissed_; }
  bool isScrolling() const { return scrolling_; }

  std::string CommandName() const override { return "AnnouncementBox"; }
  // Opens a box with the text that the player closes, and that never closes by itself.
  engine::IEnumerator Request(std::string command) override;
  std::string GetRespondMessage() const override { return "OK"; }
  std::optional<std::string> GetErrorMessage() const override { return std::nullopt; }

 protected:
  void Start() override;

 private:
  engine::IEnumerator Opening();
  engine::IEnumerator AutoDismiss();
  engine::IEnumerator Scroll();
  void Answer();

  Callback _callback;
  bool dismissed_ = false;
  bool scrolling_ = false;
};
