/*
 * Clicks, submits and the setters all end in Set. It applies the group's rule, stores the state,
 * updates the mark, then has the group switch the others off through their own Set. Toggles
 * register and unregister themselves as they join, leave or are destroyed.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/ToggleGroup.h"

CLIENT_REGISTER_COMPONENT_AS(engine::Toggle, "Toggle");

namespace engine {

void Toggle::UpdateGraphic() {
  if (GameObject* mark = graphic.Get()) mark->SetActive(isOn_);
}

Toggle::~Toggle() {
  if (ToggleGroup* g = group_.Get()) g->Unregister(this);
}

void Toggle::group(ToggleGroup* g) {
  if (ToggleGroup* old = group_.Get()) old->Unregister(this);
  group_ = g;
  if (g) {
    g->Register(this);
    if (isOn_) g->NotifyOn(this);
  }
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button == PointerEventData::InputButton::Left) Flip();
}

void Toggle::Flip() {
  if (!IsInteractable()) return;
  Set(!isOn_, true);
}

void Toggle::Set(bool value, bool notify) {
  if (value == isOn_) return;
  ToggleGroup* g = group_.Get();
  // The last toggle on in a group that does not allow all off stays on.
  if (!value && g && g->enabled() && !g->allowSwitchOff()) {
    bool another = false;
    for (auto& t : g->toggles())
      if (t && t.Get() != this && t->isOn_) another = true;
    if (!another) return;
  }
  // Stored before NotifyOn, so a toggle being switched off finds this one on and passes the check
  // above.
  isOn_ = value;
  UpdateGraphic();
  // The others raise onValueChanged before this one does, even when notify is false.
  if (value && g && g->enabled()) g->NotifyOn(this);
  if (notify) onValueChanged.Invoke(isOn_);
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return t && t->isOn(); });
}
void ToggleGroup::SetAllTogglesOff() {
  bool keep = allowSwitchOff_;
  // Lifts the check in Set that would keep an enabled group's last toggle on.
  allowSwitchOff_ = true;
  for (auto t : toggles_)
    if (t) t->isOn(false);
  allowSwitchOff_ = keep;
}
void ToggleGroup::Register(Toggle* t) {
  std::erase_if(toggles_, [](const Ref<Toggle>& r) { return !r; });
  if (std::none_of(toggles_.begin(), toggles_.end(), [t](const Ref<Toggle>& r) { return r.Get() == t; }))
    toggles_.emplace_back(t);
}
void ToggleGroup::Unregister(Toggle* t) {
  std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return !r || r.Get() == t; });
}
void ToggleGroup::NotifyOn(Toggle* on) {
  // A copy, because onValueChanged listeners run inside the loop and may change toggles_.
  auto list = toggles_;
  for (auto& t : list)
    if (t && t.Get() != on && t->isOn()) t->isOn(false);
}

}  // namespace engine
