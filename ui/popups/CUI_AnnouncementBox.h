#pragma once
// The one-line banner that carries a server announcement: its text, how many ticker passes it
// shows, and the close action that tells its callback EXIT (the callback decides whether it goes).
// Presses count only 0.3 s after opening and never after Dismiss.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/ui/Text.h"
#include "ui/popups/CUI_OverlayItem.h"

class IUI_Button;

class CUI_AnnouncementBox : public CUI_OverlayItem {
 public:
  enum class Result : int32_t { EXIT = 0 };
  using Callback = std::function<void(CUI_AnnouncementBox*, Result)>;

  engine::Ref<engine::Text> Message;
  engine::Ref<IUI_Button> Exit;

  // Fills and opens the box; the text is followed by the six-blank gap of the ticker.
  void Set(const std::string& text, Callback callback, int32_t loopCount);
  void Dismiss() override;
  void OnBackBtn() override;
  // The close button's press.
  void OnExitPressed();

  bool canPress() const { return canPress_; }
  bool isDismissed() const { return dismissed_; }
  int32_t loopLimit() const { return _loopLimit; }

 protected:
  void Start() override;

 private:
  engine::IEnumerator Opening();
  void Answer();

  Callback _callback;
  bool canPress_ = false;
  bool dismissed_ = false;
  int32_t _loopLimit = -1;
};
