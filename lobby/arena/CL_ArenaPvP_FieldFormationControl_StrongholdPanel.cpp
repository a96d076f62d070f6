/*
 * Wires the stronghold panel's single button once, on waking, and reports its presses through
 * EventCallback. Pressing down stops the battle camera's view control and letting go starts it
 * again; a completed press hands on the stored unit id. Show switches the panel and its button
 * together, and OnDestroy takes the listeners off.
 */
#include "lobby/arena/CL_ArenaPvP_FieldFormationControl_StrongholdPanel.h"

#include "battle/input/CBUI_ViewControl.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "ui/widgets/CUI_Transition.h"

CLIENT_REGISTER_COMPONENT(CL_ArenaPvP_FieldFormationControl_StrongholdPanel);

void CL_ArenaPvP_FieldFormationControl_StrongholdPanel::Awake() { Bind(); }

void CL_ArenaPvP_FieldFormationControl_StrongholdPanel::Bind() {
  if (bound_) return;
  bound_ = true;
  IUI_Button* button = ChangeUnitBtn.Get();
  if (!button) return;
  engine::Ref<CL_ArenaPvP_FieldFormationControl_StrongholdPanel> self(this);
  handles_.push_back(button->OnDown.Add([](IUI_Button*) {
    if (CBUI_ViewControl* view = CBUI_ViewControl::Instance()) view->StopViewControl();
  }));
  handles_.push_back(button->OnUp.Add([](IUI_Button*) {
    if (CBUI_ViewControl* view = CBUI_ViewControl::Instance()) view->StartViewControl();
  }));
  handles_.push_back(button->OnPressed.Add([self](IUI_Button*) {
    CL_ArenaPvP_FieldFormationControl_StrongholdPanel* panel = self.Get();
    if (!panel || !panel->EventCallback) return;
    const std::string unit = panel->_unitInvId;
    // A copy is called, so a handler that replaces EventCallback does not destroy the function
    // while it runs.
    auto callback = panel->EventCallback;
    callback(EButtonEvent::CHANGE_STRONGHOLD, unit);
  }));
}

void CL_ArenaPvP_FieldFormationControl_StrongholdPanel::Show(bool show, bool animated) {
  _show = show;
  if (CUI_Transition* transition = Transition.Get())
    transition->Show(show, animated);
  else
    gameObject()->SetActive(show);
  if (IUI_Button* button = ChangeUnitBtn.Get()) button->SetEnable(show);
}

void CL_ArenaPvP_FieldFormationControl_StrongholdPanel::OnDestroy() {
  // Bind stores no handles when the button is unset, so the size check keeps these indexes in
  // range; they follow the order of registration.
  if (IUI_Button* button = ChangeUnitBtn.Get(); button && handles_.size() == 3) {
    button->OnDown.Remove(handles_[0]);
    button->OnUp.Remove(handles_[1]);
    button->OnPressed.Remove(handles_[2]);
  }
  handles_.clear();
}
