/*
 * Fills one buff slot and drives its alpha. Animate starts a fade by setting timer, Update counts
 * it down in real time and writes the alpha, and the coroutine merely waits for the end. Show and
 * Hide put timer back to -1, which keeps Update from overwriting their alpha and lets a waiting
 * Animate finish.
 */
#include "battle/hud/CBFI_HUD_Buff.h"

#include <algorithm>
#include <cmath>

#include "assets/loading/CSpriteAsset.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT(CBFI_HUD_Buff);

void CBFI_HUD_Buff::Set(const CB_Buff::CIcon& buffIcon) {
  if (engine::Image* image = icon.Get()) {
    std::shared_ptr<const engine::Sprite> sprite = buffIcon.Icon ? buffIcon.Icon->Image : nullptr;
    // The slot stands for a sprite renderer: with no sprite it draws nothing (never a blank
    // block of the slot's colour), and the buff's count still shows.
    image->enabled(sprite != nullptr);
    image->sprite(std::move(sprite));
  }
  const bool ticks = buffIcon.DurationType == CB_Buff::CIcon::EDurationType::Tick;
  engine::Text* shown = ticks ? TickText.Get() : Text.Get();
  engine::Text* other = ticks ? Text.Get() : TickText.Get();
  if (shown) {
    shown->text(buffIcon.text);
    shown->gameObject()->SetActive(true);
  }
  // If both refs name the same text, it must stay on.
  if (other && other != shown) other->gameObject()->SetActive(false);
}

// The icon is tinted white, and both texts take the colour of Text, or white without it.
void CBFI_HUD_Buff::ApplyAlpha(float alpha) {
  if (engine::Image* image = icon.Get()) image->color(engine::Color(1.0f, 1.0f, 1.0f, alpha));
  engine::Text* main = Text.Get();
  const engine::Color base = main ? main->color() : engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
  const engine::Color tinted(base.r, base.g, base.b, alpha);
  if (main) main->color(tinted);
  if (engine::Text* ticks = TickText.Get()) ticks->color(tinted);
}

void CBFI_HUD_Buff::Show() {
  timer = -1.0f;
  ApplyAlpha(1.0f);
}

void CBFI_HUD_Buff::Hide() {
  timer = -1.0f;
  ApplyAlpha(0.0f);
}

// Progress 0.25 gives (1 - 0.25) * 2 = 1.5. The result is 1 or more from about 0.15 to 0.85, and
// nothing here clamps it.
float CBFI_HUD_Buff::FadeAlpha(float progress) {
  const float d = std::fabs(progress - 0.5f);
  return (1.0f - (2.0f * d) * (2.0f * d)) * 2.0f;
}

engine::IEnumerator CBFI_HUD_Buff::Animate() {
  timer = timerMax = FADE_SECONDS;
  ApplyAlpha(0.0f);
  // The slot may be destroyed while the coroutine waits, so it is looked up again after each
  // yield.
  engine::Ref<CBFI_HUD_Buff> self(this);
  while (true) {
    co_yield engine::WaitForEndOfFrame();
    CBFI_HUD_Buff* slot = self.Get();
    if (!slot || slot->timer <= 0.0f || !slot->gameObject()->activeInHierarchy()) break;
  }
}

void CBFI_HUD_Buff::Update() {
  if (timer <= 0.0f) return;
  // Stopping at exactly 0 makes the last progress 1, which leaves the slot at alpha 0.
  timer = std::max(timer - engine::Time::unscaledDeltaTime(), 0.0f);
  ApplyAlpha(FadeAlpha(1.0f - timer / timerMax));
}
