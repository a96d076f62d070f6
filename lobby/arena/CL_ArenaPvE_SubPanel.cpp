/*
 * Opens and closes a panel over the lobby, moving the shell's menus the opposite way. The exit
 * button and the dark screen both lead to the same Show(false, true) as a caller's close.
 */
#include "lobby/arena/CL_ArenaPvE_SubPanel.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "lobby/shell/CL_TopBackBtn.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "ui/widgets/CUI_Transition.h"

CLIENT_REGISTER_COMPONENT(CL_ArenaPvE_SubPanel);

void CL_ArenaPvE_SubPanel::Show(bool show, bool animated) {
  _show = show;
  // Without a transition the panel's own object is switched on or off at once.
  if (CUI_Transition* transition = Transition.Get())
    transition->Show(show, animated);
  else
    gameObject()->SetActive(show);
  // The shell's own controls would sit over the panel: they leave while it is open.
  CLobbyManager* lobby = CLobbyManager::Instance();
  // Without a lobby only the panel itself changes.
  if (!lobby) return;
  if (CL_TopMenu* top = lobby->TopMenu.Get()) {
    top->Show(!show, true);
    if (CL_TopBackBtn* back = top->BackButton.Get()) back->Show(!show, true);
  }
  if (CL_BottomMenu* bottom = lobby->BottomMenu.Get()) bottom->ShowMenuButton(!show, true);
}

void CL_ArenaPvE_SubPanel::OnEnable() {
  // Binds once, at the first enable. Both button refs must be set by then, since the flag stops a
  // later enable from picking them up.
  if (bound_) return;
  bound_ = true;
  engine::Ref<CL_ArenaPvE_SubPanel> self(this);
  auto close = [self](IUI_Button*) {
    if (CL_ArenaPvE_SubPanel* panel = self.Get()) panel->Show(false, true);
  };
  if (IUI_Button* b = ExitBtn.Get()) exitHandle_ = b->OnPressed.Add(close);
  if (IUI_Button* b = BlackScreenBtn.Get()) blackHandle_ = b->OnPressed.Add(close);
}

void CL_ArenaPvE_SubPanel::OnDestroy() {
  if (IUI_Button* b = ExitBtn.Get(); b && exitHandle_) b->OnPressed.Remove(exitHandle_);
  if (IUI_Button* b = BlackScreenBtn.Get(); b && blackHandle_) b->OnPressed.Remove(blackHandle_);
  exitHandle_ = blackHandle_ = 0;
}
