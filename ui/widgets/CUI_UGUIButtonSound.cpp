/*
 * Turns each pointer event into one sound request, passing the sound id together with the clip
 * resolved at that moment. An up sounds only after a down has set entered, which the up then
 * clears.
 */
#include "ui/widgets/CUI_UGUIButtonSound.h"

#include "assets/CAssetResolver.h"
#include "engine/assets/ComponentRegistry.h"
#include "ui/widgets/CUI_ButtonSound.h"

CLIENT_REGISTER_COMPONENT(CUI_UGUIButtonSound);

void CUI_UGUIButtonSound::OnPointerClick(engine::PointerEventData&) {
  CUI_ButtonSound::Play(ButtonClickSoundId, CAssetResolver::Get(ButtonClick));
}
void CUI_UGUIButtonSound::OnPointerDown(engine::PointerEventData&) {
  entered = true;
  CUI_ButtonSound::Play(ButtonDownSoundId, CAssetResolver::Get(ButtonDown));
}
void CUI_UGUIButtonSound::OnPointerUp(engine::PointerEventData&) {
  if (!entered) return;
  entered = false;
  CUI_ButtonSound::Play(ButtonUpSoundId, CAssetResolver::Get(ButtonUp));
}
