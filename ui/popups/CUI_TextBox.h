#pragma once
// A message with a one-line text input and OK or YES and NO buttons (names, codes). Typed
// characters of the symbol and mark categories (emoji among them) are dropped; answers carry the
// input trimmed of white space, only after the 0.3 s opening and never after Dismiss.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "ui/popups/CUI_OverlayItem.h"

namespace engine {
class Text;
class Animator;
class InputField;
}  // namespace engine
class IUI_Button;

class CUI_TextBox : public CUI_OverlayItem {
 public:
  enum class MessageBoxType : int32_t { OK = 0, YES_NO = 1 };
  enum class Result : int32_t { OK = 0, YES = 1, NO = 2 };
  using Callback = std::function<void(CUI_TextBox*, Result, const std::string&)>;

  engine::Ref<engine::Text> Message;
  engine::Ref<IUI_Button> Ok;
  engine::Ref<IUI_Button> Yes;
  engine::Ref<IUI_Button> No;
  engine::Ref<engine::InputField> InputField;
  engine::Ref<engine::Text> PlaceHolder;
  engine::Ref<engine::Animator> anim;

  void Set(const std::string& text, const std::string& placeholder, const std::string& defaultValue, MessageBoxType type,
           Callback callback);
  void Dismiss() override;
  bool isDismissed() const { return dismissed; }
  bool canPress() const { return canPress_; }
  void OnBackBtn() override;
  static char16_t OnValidateInput(const std::string& text, int32_t charIndex, char16_t addedChar);

 protected:
  void Start() override;

 private:
  engine::IEnumerator Opening();
  void Answer(Result result);
  std::string TrimmedInput() const;

  Callback _callback;
  bool canPress_ = false;
  bool dismissed = false;
  bool subscribed_ = false;
};
