/*
 * Runs a box that asks for one line of text and hands the trimmed input to a callback. Set fills
 * the box, locks it and starts Opening, which unlocks it after 0.3 s; Start wires the buttons and
 * puts the box on the overlay. Button presses and the back key all end in Answer, which checks the
 * lock. Dismiss locks the box again for good, so its dismissed flag also has to stop Opening and
 * Start when they run late.
 */
#include "ui/popups/CUI_TextBox.h"

#include "core/app/CGlobalManager.h"
#include "core/text/CTextUtils.h"
#include "engine/anim/Animator.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "ui/popups/CUI_BuiltinBoxes.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/widgets/IUI_Button.h"

namespace {
void Show(engine::Component* c, bool on) {
  if (c && c->gameObject()) c->gameObject()->SetActive(on);
}

bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Trims ASCII white space and the no-break and ideographic spaces.
std::string Trim(const std::string& s) {
  // Reports a multi-byte blank starting at byte i and stores its length in len; the comma
  // expression sets len and then yields true. Near the end of the string compare sees fewer bytes
  // and simply does not match.
  auto wideBlankAt = [&](size_t i, size_t& len) {
    if (s.compare(i, 2, "\xC2\xA0") == 0) return len = 2, true;
    if (s.compare(i, 3, "\xE3\x80\x80") == 0) return len = 3, true;
    return false;
  };
  size_t b = 0, len = 0;
  while (b < s.size()) {
    if (IsBlank(static_cast<unsigned char>(s[b]))) ++b;
    else if (wideBlankAt(b, len)) b += len;
    else break;
  }
  size_t e = s.size();
  // Going backwards, the start of a wide blank must be guessed from its length. For "x" plus an
  // ideographic space, e is 4: the test at byte 2 fails, the one at byte 1 matches and e becomes
  // 1. The check on len keeps a match from reaching past e.
  while (e > b) {
    if (IsBlank(static_cast<unsigned char>(s[e - 1]))) --e;
    else if (e - b >= 2 && wideBlankAt(e - 2, len) && len == 2) e -= 2;
    else if (e - b >= 3 && wideBlankAt(e - 3, len) && len == 3) e -= 3;
    else break;
  }
  return s.substr(b, e - b);
}
}  // namespace

void CUI_TextBox::Set(const std::string& text, const std::string& placeholder, const std::string& defaultValue,
                      MessageBoxType type, Callback callback) {
  const bool yesNo = type == MessageBoxType::YES_NO;
  Show(Yes.Get(), yesNo);
  Show(No.Get(), yesNo);
  Show(Ok.Get(), !yesNo);
  _callback = std::move(callback);
  if (Message) Message->text(text);
  if (InputField) InputField->text(defaultValue);
  if (PlaceHolder) PlaceHolder->text(placeholder);
  CUI_BuiltinBoxes::Caption(Ok.Get(), "OK");
  CUI_BuiltinBoxes::Caption(Yes.Get(), "YES");
  CUI_BuiltinBoxes::Caption(No.Get(), "NO");
  canPress_ = false;
  if (anim) anim->Play("MessageBoxIn");
  StartCoroutine(Opening());
}

engine::IEnumerator CUI_TextBox::Opening() {
  co_yield engine::WaitForSeconds(0.3f);
  // A box dismissed while it opened stays shut: it answers nobody.
  if (dismissed) co_return;
  canPress_ = true;
}

char16_t CUI_TextBox::OnValidateInput(const std::string&, int32_t, char16_t addedChar) {
  return CTextUtils::FilterSpecialChar(addedChar);
}

void CUI_TextBox::Start() {
  // A second run would add the handlers again and every press would answer twice.
  if (subscribed_) return;
  subscribed_ = true;
  if (engine::InputField* input = InputField.Get()) input->AddValidateInput(&CUI_TextBox::OnValidateInput);
  if (IUI_Button* b = Ok.Get()) b->OnPressed.Add([this](IUI_Button*) { Answer(Result::OK); });
  if (IUI_Button* b = Yes.Get()) b->OnPressed.Add([this](IUI_Button*) { Answer(Result::YES); });
  if (IUI_Button* b = No.Get()) b->OnPressed.Add([this](IUI_Button*) { Answer(Result::NO); });
  CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
  // A box dismissed in the frame it opened does not come back onto the overlay.
  if (overlay && !dismissed && !overlay->IsItemInManage(this)) overlay->AddOverlayItem(this);
}

std::string CUI_TextBox::TrimmedInput() const { return InputField ? Trim(InputField->text()) : std::string(); }

void CUI_TextBox::Answer(Result result) {
  if (!canPress_) return;
  // Without a callback the box closes itself: otherwise no press or back would take it away.
  if (!_callback) {
    Dismiss();
    return;
  }
  // The copy also keeps the function alive while it runs if it calls Set and so replaces
  // _callback.
  Callback c = _callback;  // the callback may dismiss the box
  c(this, result, TrimmedInput());
}

// Answers NO for both box types, and is ignored during the opening just like a press.
void CUI_TextBox::OnBackBtn() {
  CUI_OverlayItem::OnBackBtn();
  Answer(Result::NO);
}

void CUI_TextBox::Dismiss() {
  if (dismissed || IsPendingDestroy() || !gameObject() || gameObject()->IsPendingDestroy()) return;
  canPress_ = false;
  dismissed = true;
  if (CUI_OverlayManager* m = UIOverlayManager.Get()) m->RemoveOverlayItem(this);
  if (anim) anim->Play("MessageBoxOut");
  // The delay leaves time for the closing animation.
  engine::Object::Destroy(gameObject(), 1.0f);
}
