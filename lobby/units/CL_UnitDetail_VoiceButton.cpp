/*
 * Connects a button press to the callback given for one voice. Setup stores that callback and
 * writes the localized label, while Start subscribes to the button, and a press runs through Press
 * to the stored callback. The callback is looked up only at the press, so Setup may come before or
 * after Start and may be repeated.
 */
#include "lobby/units/CL_UnitDetail_VoiceButton.h"

#include <algorithm>

#include "data/CLocalizationManager.h"

CLIENT_REGISTER_COMPONENT(CL_UnitDetail_VoiceButton);

namespace {
const std::string kNoLabel;
}

std::string CL_UnitDetail_VoiceButton::LabelId(const std::string& clipLabel) {
  std::string id = clipLabel;
  id.erase(std::remove(id.begin(), id.end(), ' '), id.end());
  return "Lobby.TeamFormation.UnitDetail.Voice_" + id;
}

void CL_UnitDetail_VoiceButton::Start() {
  // Each copy of the list's first button subscribes to its own button.
  subscription_ = 0;
  // The handler checks this Ref at each press, so a press after the component is gone does
  // nothing.
  engine::Ref<CL_UnitDetail_VoiceButton> self(this);
  if (IUI_Button* b = Button.Get())
    subscription_ = b->OnPressed.Add([self](IUI_Button*) {
      if (CL_UnitDetail_VoiceButton* v = self.Get()) v->Press();
    });
}

void CL_UnitDetail_VoiceButton::OnDestroy() {
  // Zero means Start found no button, so there is nothing to remove.
  if (subscription_)
    if (IUI_Button* b = Button.Get()) b->OnPressed.Remove(subscription_);
}

void CL_UnitDetail_VoiceButton::Press() {
  if (_callBack) _callBack();
}

void CL_UnitDetail_VoiceButton::Setup(const std::string& clipLabel, std::function<void()> callBack) {
  _callBack = std::move(callBack);
  SetLabel(CLocalizationManager::GetString(LabelId(clipLabel)));
}

void CL_UnitDetail_VoiceButton::SetLabel(const std::string& text) {
  if (engine::Text* label = btnLabel.Get()) label->text(text);
}

void CL_UnitDetail_VoiceButton::SetLocked(bool locked) {
  if (engine::GameObject* mark = Locked.Get()) mark->SetActive(locked);
}

// Without a lock mark this is false, even after SetLocked(true).
bool CL_UnitDetail_VoiceButton::IsLocked() const {
  const engine::GameObject* mark = Locked.Get();
  return mark && mark->activeSelf();
}

const std::string& CL_UnitDetail_VoiceButton::Label() const {
  const engine::Text* label = btnLabel.Get();
  return label ? label->text() : kNoLabel;
}
