/*
 * Derives the objects' active flags from down and the button's state. LateUpdate polls that state
 * and reapplies on a change; the empty optional forces the first pass.
 */
#include "ui/widgets/CUI_UGUIButtonState.h"

CLIENT_REGISTER_COMPONENT(CUI_UGUIButtonState);

void CUI_UGUIButtonState::Apply() {
  const bool i = Interactable();
  if (auto* d = DisableState.Get()) d->SetActive(!(i && down));
  if (auto* n = NormalState.Get()) n->SetActive(i && !down);
  if (auto* p = PressedState.Get()) p->SetActive(i && down);
}

void CUI_UGUIButtonState::LateUpdate() {
  const bool i = Interactable();
  if (!interactable || *interactable != i) {
    interactable = i;
    Apply();
  }
}
