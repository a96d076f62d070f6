/*
 * Switches a slot's frame between its two looks by turning objects on and off; Reset, which also
 * runs on Awake, gives the blank state that callers fill afterwards.
 */
#include "lobby/presentations/Qv_DailyLoginPrefabFrameRenderer.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(Qv_DailyLoginPrefabFrameRenderer);

void Qv_DailyLoginPrefabFrameRenderer::Reset() {
  SetMode(Mode::NormalMode);
  SetNormalModeFrameText("");
}

void Qv_DailyLoginPrefabFrameRenderer::SetMode(Mode mode) {
  // Both roots go off before the chosen one goes on, so a change of mode can't leave the two looks
  // showing together.
  if (auto* normal = ModeNormalRoot.Get()) normal->SetActive(false);
  if (auto* day28 = Mode28DayRoot.Get()) day28->SetActive(false);
  if (auto* root = (mode == Mode::NormalMode ? ModeNormalRoot : Mode28DayRoot).Get()) root->SetActive(true);
}

void Qv_DailyLoginPrefabFrameRenderer::SetNormalModeFrameText(const std::string& text) {
  if (auto* t = frameText.Get()) t->text(text);
}

void Qv_DailyLoginPrefabFrameRenderer::Set28DayModeFrameText(int32_t day) {
  if (auto* t = frameTextFor28DayMode.Get()) t->text(std::to_string(day));
}

void Qv_DailyLoginPrefabFrameRenderer::Set28DayModeIsImportantItem(bool important) {
  if (auto* highlighted = frameImageFor28DayModeForImportantItem.Get()) highlighted->enabled(important);
  if (auto* plain = frameImageFor28DayMode.Get()) plain->enabled(!important);
}
