#include "ui/widgets/CUI_UGUIButtonSound.h"

#include "ui/widgets/CUI_ButtonSound.h"

void CUI_UGUIButtonSound::OnPointerClick(engine::PointerEventData&) { CUI_ButtonSound::Play(ButtonClickSoundId, ButtonClick); }
void CUI_UGUIButtonSound::OnPointerDown(engine::PointerEventData&) {
  entered = true;
  CUI_ButtonSound::Play(ButtonDownSoundId, ButtonDown);
}
void CUI_UGUIButtonSound::OnPointerUp(engine::PointerEventData&) {
  if (!entered) return;
  entered = false;
  CUI_ButtonSound::Play(ButtonUpSoundId, ButtonUp);
}
