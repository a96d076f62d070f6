/*
 * Passes a press of the off look's button to the group and then to the page, and swaps the two
 * looks when the group changes the selection.
 */
#include "ui/widgets/CUI_TabButton.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CUI_TabButton);

void CUI_TabButton::Start() {
  if (IUI_Button* b = OffStateButton.Get()) {
    engine::Ref<CUI_TabButton> self(this);
    b->OnPressed.Add([self](IUI_Button*) {
      if (self) self->Press();
    });
  }
}

void CUI_TabButton::Press() {
  // Copies: a callback may replace itself.
  if (auto tab = OnTabPressed) tab(this);
  // Runs whatever the group decided, so the page hears of a press even when the tab change was
  // refused.
  if (auto page = OnPressed) page(this);
}

void CUI_TabButton::SetState(bool on) {
  if (engine::GameObject* g = OnState.Get()) g->SetActive(on);
  if (engine::GameObject* g = OffState.Get()) g->SetActive(!on);
  // Called after both looks are switched, and on every SetState, even when the state is the same
  // as before.
  if (auto changed = OnStateChanged) changed(on);
}
