/*
 * Wires up to three buttons through one shared helper, giving each the same camera hold and its
 * own event value. A press reads EventCallback and _unitInvId at that moment, so both may be set
 * after the panel has woken and changed each time it opens. Show switches the panel and its
 * buttons together; OnDestroy undoes the wiring.
 */
#include "lobby/arena/CL_ArenaPvP_FieldFormationControl_UnitPanel.h"

#include "battle/input/CBUI_ViewControl.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "ui/widgets/CUI_Transition.h"

CLIENT_REGISTER_COMPONENT(CL_ArenaPvP_FieldFormationControl_UnitPanel);

void CL_ArenaPvP_FieldFormationControl_UnitPanel::Awake() { Bind(); }

void CL_ArenaPvP_FieldFormationControl_UnitPanel::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Ref<CL_ArenaPvP_FieldFormationControl_UnitPanel> self(this);
  auto wire = [&](engine::Ref<IUI_Button>& slot, EButtonEvent event) {
    IUI_Button* button = slot.Get();
    if (!button) return;
    std::vector<int64_t> ids;
    ids.push_back(button->OnDown.Add([](IUI_Button*) {
      if (CBUI_ViewControl* view = CBUI_ViewControl::Instance()) view->StopViewControl();
    }));
    ids.push_back(button->OnUp.Add([](IUI_Button*) {
      if (CBUI_ViewControl* view = CBUI_ViewControl::Instance()) view->StartViewControl();
    }));
    // Both captures are by value: the listener outlives this call, while wire's event parameter
    // does not.
    ids.push_back(button->OnPressed.Add([self, event](IUI_Button*) {
      CL_ArenaPvP_FieldFormationControl_UnitPanel* panel = self.Get();
      if (!panel || !panel->EventCallback) return;
      // The handler may close the panel and open a page: it gets its own copy of the id.
      const std::string unit = panel->_unitInvId;
      auto callback = panel->EventCallback;
      callback(event, unit);
    }));
    // Only a button that exists gets an entry: with EditUnitBtn unset, handles_ holds two pairs of
    // three ids, so OnDestroy can index them without a size check.
    handles_.emplace_back(slot, std::move(ids));
  };
  wire(ChangeUnitBtn, EButtonEvent::CHANGE_UNIT);
  wire(EditUnitBtn, EButtonEvent::EDIT_UNIT);
  wire(RemoveUnitBtn, EButtonEvent::DELETE_UNIT);
}

void CL_ArenaPvP_FieldFormationControl_UnitPanel::Show(bool show, bool animated) {
  // The flag changes at once, so IsShow is already false while an animated hide may still be
  // playing.
  _show = show;
  if (CUI_Transition* transition = Transition.Get())
    transition->Show(show, animated);
  else
    gameObject()->SetActive(show);
  for (IUI_Button* button : {ChangeUnitBtn.Get(), EditUnitBtn.Get(), RemoveUnitBtn.Get()})
    if (button) button->SetEnable(show);
}

void CL_ArenaPvP_FieldFormationControl_UnitPanel::OnDestroy() {
  for (auto& [ref, ids] : handles_)
    if (IUI_Button* button = ref.Get()) {
      button->OnDown.Remove(ids[0]);
      button->OnUp.Remove(ids[1]);
      button->OnPressed.Remove(ids[2]);
    }
  handles_.clear();
}
