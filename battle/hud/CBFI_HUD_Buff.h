#pragma once
// One buff icon slot of a unit's field HUD: the buff's picture with its count (ticks in a text of
// their own), shown fully, hidden, or faded in and out while several icons take turns.
#include "battle/buffs/CB_Buff.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class CBFI_HUD_Buff : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> Text;
  engine::Ref<engine::Text> TickText;
  // Seconds left and in all of the running fade; −1 while none runs.
  float timer = -1.0f;
  float timerMax = -1.0f;

  static constexpr float FADE_SECONDS = 1.5f;

  // The picture, and the count in the text its duration kind reads in (ticks apart).
  void Set(const CB_Buff::CIcon& buffIcon);
  void Show();
  void Hide();
  // A fade in and out over 1.5 s of real time; the task ends with the fade, or once the slot is
  // gone or switched off.
  engine::IEnumerator Animate();
  // The alpha of a fade at its progress p (0 to 1): 0 at both ends, 2 at the middle.
  static float FadeAlpha(float progress);

  void Update() override;

  static constexpr auto Fields() {
    using C = CBFI_HUD_Buff;
    return record::FieldList{CLIENT_FIELD(C, icon), CLIENT_FIELD(C, Text), CLIENT_FIELD(C, TickText)};
  }

 private:
  void ApplyAlpha(float alpha);
};
