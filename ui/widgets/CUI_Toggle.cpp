/*
 * Changes a toggle's state and keeps it in step with its group. Set stores the new value, then
 * Apply lets the group switch the others off or puts this one back on, and only then updates the
 * graphic and tells listeners the final state. OnEnable and OnDisable join and leave the group; a
 * toggle must be registered before NotifyToggleOn, which throws for a non-member. The group calls
 * back into Set for the other toggles, so the state is written before the group is told.
 */
#include "ui/widgets/CUI_Toggle.h"

#include <algorithm>
#include <stdexcept>

#include "engine/object/GameObject.h"
#include "engine/tween/TweenShortcuts.h"
#include "ui/widgets/CUI_ToggleGroup.h"

CLIENT_REGISTER_COMPONENT(CUI_ToggleGroup);

CLIENT_REGISTER_COMPONENT(CUI_Toggle);

// Leaves the old group even when it is the same one, so enabling again puts the toggle at the end
// of the member list. With setMemberValue false the stored reference stays as it is.
void CUI_Toggle::SetToggleGroup(CUI_ToggleGroup* newGroup, bool setMemberValue) {
  if (CUI_ToggleGroup* old = m_Group.Get()) old->UnregisterToggle(this);
  if (setMemberValue) m_Group = newGroup;
  if (newGroup && isActiveAndEnabled()) newGroup->RegisterToggle(this);
  if (newGroup && m_IsOn && isActiveAndEnabled()) newGroup->NotifyToggleOn(this);
}

void CUI_Toggle::Set(bool value, bool sendCallback) {
  if (value == m_IsOn) return;
  m_IsOn = value;
  Apply(sendCallback);
}

void CUI_Toggle::Apply(bool sendCallback) {
  if (CUI_ToggleGroup* g = m_Group.Get(); g && isActiveAndEnabled()) {
    if (m_IsOn) {
      g->NotifyToggleOn(this, sendCallback);
    } else if (!g->AnyTogglesOn() && !g->allowSwitchOff()) {
      // The last one on in a group that forbids none goes back on, and a listener hears true
      // although false was asked for.
      m_IsOn = true;
      g->NotifyToggleOn(this, sendCallback);
    }
  }
  PlayEffect(toggleTransition == ToggleTransition::None);
  if (sendCallback) onValueChanged.Invoke(m_IsOn);
}

void CUI_Toggle::PlayEffect(bool instant) {
  engine::Graphic* g = graphic.Get();
  if (!g) return;
  const float alpha = m_IsOn ? 1.0f : 0.0f;
  // Otherwise an older fade would go on writing the alpha against the new one.
  if (fade_) fade_->Kill();
  fade_.reset();
  if (instant) {
    engine::Color c = g->color();
    c.a = alpha;
    g->color(c);
  } else {
    fade_ = engine::DOFade(g, alpha, 0.1f);
    if (fade_) fade_->SetUpdate(true);
  }
}

void CUI_Toggle::InternalToggle() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  Set(!m_IsOn, true);
}

void CUI_Toggle::OnPointerClick(engine::PointerEventData& eventData) {
  if (eventData.button != engine::PointerEventData::InputButton::Left) return;
  InternalToggle();
}

void CUI_Toggle::OnEnable() {
  SetToggleGroup(m_Group.Get(), false);
  PlayEffect(true);
}

void CUI_Toggle::OnDisable() {
  // Leaves the group without forgetting it, to come back when enabled again.
  if (CUI_ToggleGroup* g = m_Group.Get()) g->UnregisterToggle(this);
}

void CUI_Toggle::OnDestroy() {
  if (fade_) fade_->Kill();
  fade_.reset();
  if (CUI_ToggleGroup* g = m_Group.Get()) {
    // Unregistered first, so the group picks a remaining member if none is on.
    g->UnregisterToggle(this);
    g->EnsureValidState(false);
  }
}

void CUI_ToggleGroup::RegisterToggle(CUI_Toggle* toggle) {
  if (!toggle) return;
  std::erase_if(m_Toggles, [](const engine::Ref<CUI_Toggle>& r) { return !r; });
  if (std::none_of(m_Toggles.begin(), m_Toggles.end(), [toggle](const auto& r) { return r.Get() == toggle; }))
    m_Toggles.emplace_back(toggle);
}

void CUI_ToggleGroup::UnregisterToggle(CUI_Toggle* toggle) {
  std::erase_if(m_Toggles, [toggle](const engine::Ref<CUI_Toggle>& r) { return !r || r.Get() == toggle; });
}

void CUI_ToggleGroup::NotifyToggleOn(CUI_Toggle* toggle, bool sendCallback) {
  if (std::none_of(m_Toggles.begin(), m_Toggles.end(), [toggle](const auto& r) { return r.Get() == toggle; }))
    throw std::invalid_argument("Toggle " + (toggle ? toggle->gameObject()->name() : std::string("null")) +
                                " is not part of ToggleGroup " + gameObject()->name());
  // Set runs listeners that may register or remove toggles, so the loop walks a copy.
  const auto members = m_Toggles;
  for (const auto& r : members)
    if (CUI_Toggle* t = r.Get(); t && t != toggle) t->Set(false, sendCallback);
}

bool CUI_ToggleGroup::AnyTogglesOn() const {
  return std::any_of(m_Toggles.begin(), m_Toggles.end(), [](const auto& r) { return r && r->isOn(); });
}

std::vector<CUI_Toggle*> CUI_ToggleGroup::ActiveToggles() const {
  std::vector<CUI_Toggle*> on;
  for (const auto& r : m_Toggles)
    if (r && r->isOn()) on.push_back(r.Get());
  return on;
}

void CUI_ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  const bool keep = m_AllowSwitchOff;
  // Without this, Apply would turn the last toggle on again as soon as it went off.
  m_AllowSwitchOff = true;
  const auto members = m_Toggles;
  for (const auto& r : members)
    if (CUI_Toggle* t = r.Get()) t->Set(false, sendCallback);
  m_AllowSwitchOff = keep;
}

void CUI_ToggleGroup::EnsureValidState(bool sendCallback) {
  if (m_AllowSwitchOff || AnyTogglesOn() || m_Toggles.empty()) return;
  // The front member is the one that registered earliest among those still in the list.
  CUI_Toggle* first = m_Toggles.front().Get();
  if (!first) return;
  first->Set(true, sendCallback);
  NotifyToggleOn(first, sendCallback);
}
