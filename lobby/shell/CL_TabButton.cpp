/*
 * Mirrors one flag onto two objects and passes presses on to a handler. A press leaves StateOn as
 * it is; the tab changes when SetState is called, which the handler itself may do.
 */
#include "lobby/shell/CL_TabButton.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_TabButton);

void CL_TabButton::SetState(bool on) {
  StateOn = on;
  if (engine::GameObject* go = On.Get()) go->SetActive(on);
  if (engine::GameObject* go = Off.Get()) go->SetActive(!on);
}

void CL_TabButton::Start() {
  if (IUI_Button* b = button.Get())
    pressSubscription_ = b->OnPressed.Add([this](IUI_Button*) {
      // A copy: the page may replace the handler while it runs.
      if (OnTabButtonEvent handler = OnPressed) handler(this, StateOn);
    });
}

void CL_TabButton::OnDestroy() {
  if (IUI_Button* b = button.Get()) b->OnPressed.Remove(pressSubscription_);
}
