/*
 * Asks one question and passes on one answer. Awake ties each button to its result, Set stores the
 * callback and opens the box, and Press answers and closes it. The _canPress flag links them: Set
 * raises it and the first press takes it down.
 */
#include "boot/CLoginPage_MessageBox.h"

#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/IUI_Button.h"

namespace {
void SetActive(const engine::Ref<IUI_Button>& button, bool active) {
  if (IUI_Button* b = button.Get()) b->gameObject()->SetActive(active);
}
}  // namespace

void CLoginPage_MessageBox::Awake() {
  engine::Ref<CLoginPage_MessageBox> self(this);
  auto wire = [&](const engine::Ref<IUI_Button>& button, Result result) {
    if (IUI_Button* b = button.Get())
      b->OnPressed.Add([self, result](IUI_Button*) {
        if (CLoginPage_MessageBox* box = self.Get()) box->Press(result);
      });
  };
  wire(OkBtn, Result::OK);
  wire(YesBtn, Result::YES);
  wire(NoBtn, Result::NO);
}

void CLoginPage_MessageBox::Press(Result result) {
  if (!_canPress) return;
  // Taken down before the callback runs, so a press raised from inside it is dropped.
  _canPress = false;
  if (_callback) {
    // A copy, because the callback may call Set and replace _callback while it runs.
    auto callback = _callback;
    callback(result);
  }
  Show(false, true);
}

void CLoginPage_MessageBox::Set(const std::string& message, MessageBoxType type, std::function<void(Result)> callback) {
  _callback = std::move(callback);
  if (engine::Text* text = messageText.Get()) text->text(message);
  const bool yesNo = type == MessageBoxType::YES_NO;
  SetActive(YesBtn, yesNo);
  SetActive(NoBtn, yesNo);
  SetActive(OkBtn, !yesNo);
  _canPress = true;
  Show(true, true);
}

void CLoginPage_MessageBox::Show(bool show, bool animated) {
  if (CUI_Transition* t = Transition.Get()) t->Show(show, animated);
}
