/*
 * Polls the button each frame for a change of its enabled state; between changes the pointer
 * handlers pick the sprite, as long as interactable is true.
 */
#include "ui/widgets/CUI_UGUIButtonSprite.h"

CLIENT_REGISTER_COMPONENT(CUI_UGUIButtonSprite);

void CUI_UGUIButtonSprite::Update() {
  engine::Button* b = button.Get();
  // With no disabled sprite the poll stops here, so interactable keeps its value and the pointer
  // looks go on.
  if (!b || !DisabledSprite) return;
  if (b->interactable() == interactable) return;
  interactable = b->interactable();
  Show(interactable ? NormalSprite : DisabledSprite);
}

void CUI_UGUIButtonSprite::OnPointerEnter(engine::PointerEventData&) {
  if (interactable && HighlightedSprite) Show(HighlightedSprite);
}
void CUI_UGUIButtonSprite::OnPointerExit(engine::PointerEventData&) {
  if (interactable) Show(NormalSprite);
}
void CUI_UGUIButtonSprite::OnPointerDown(engine::PointerEventData&) {
  if (!interactable) return;
  entered = true;
  if (PressedSprite) Show(PressedSprite);
}
void CUI_UGUIButtonSprite::OnPointerUp(engine::PointerEventData&) {
  if (!interactable || !entered) return;
  entered = false;
  Show(NormalSprite);
}
