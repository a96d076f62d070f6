#pragma once
// The login screen's own message box, with OK or with YES and NO. The first press answers; the
// box then closes, and later presses do nothing until it is set again.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Text.h"

class CUI_Transition;
class IUI_Button;

class CLoginPage_MessageBox : public engine::MonoBehaviour {
 public:
  enum class Result : int32_t { OK = 0, YES = 1, NO = 2 };
  enum class MessageBoxType : int32_t { OK = 0, YES_NO = 1 };

  engine::Ref<CUI_Transition> Transition;
  engine::Ref<IUI_Button> OkBtn;
  engine::Ref<IUI_Button> YesBtn;
  engine::Ref<IUI_Button> NoBtn;
  engine::Ref<engine::Text> messageText;

  // Shows the message with the buttons of the type; callback gets the answer.
  void Set(const std::string& message, MessageBoxType type, std::function<void(Result)> callback);
  void Show(bool show, bool animated);
  bool canPress() const { return _canPress; }

 protected:
  void Awake() override;

 private:
  void Press(Result result);

  bool _canPress = false;
  std::function<void(Result)> _callback;
};
