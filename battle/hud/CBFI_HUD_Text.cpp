/*
 * Holds one line of text and its shown flag, with at most one timed hide pending.
 */
#include "battle/hud/CBFI_HUD_Text.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"

CLIENT_REGISTER_COMPONENT(CBFI_HUD_Text);

void CBFI_HUD_Text::SetText(const std::string& t, float timeShowing) {
  shown_ = true;
  // Otherwise an earlier line's timer would hide the new one too soon.
  if (hide_) StopCoroutine(hide_);
  hide_ = {};
  text_ = timeShowing == 0.0f ? std::string() : t;
  if (timeShowing > 0.0f) hide_ = StartCoroutine(HideLater(engine::Ref<CBFI_HUD_Text>(this), timeShowing));
}

engine::IEnumerator CBFI_HUD_Text::HideLater(engine::Ref<CBFI_HUD_Text> self, float seconds) {
  co_yield engine::WaitForSeconds(seconds);
  // The component may be destroyed during the wait, so it is looked up again.
  if (CBFI_HUD_Text* text = self.Get()) {
    text->shown_ = false;
    text->hide_ = {};
  }
}
