/*
 * Multiplies a grey chosen by the tension level with the tint shared by the graphics effect
 * controller and applies the product to the gathered sprites on each Update. A level change only
 * stores the grey; the painting waits for the next Update.
 */
#include "lobby/lottery/scene/QvWeapomLottery_EnviDarkenByTensionLevel.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "lobby/lottery/scene/QvWeaponLotteryGraphicsEffectController.h"

CLIENT_REGISTER_COMPONENT(QvWeapomLottery_EnviDarkenByTensionLevel);

float QvWeapomLottery_EnviDarkenByTensionLevel::DarkenOf(int32_t level) {
  // Level 0 gives 1.0, level 1 gives 0.625, and level 2 or more gives 0.25; a negative level
  // counts as 0.
  return 1.0f - 0.75f * std::clamp(0.5f * static_cast<float>(level), 0.0f, 1.0f);
}

void QvWeapomLottery_EnviDarkenByTensionLevel::Start() {
  allSpriteRenderer = Gather(gameObject());
  QvWeaponLottery_AbstractTensionLevelVisualUser::Start();
}

void QvWeapomLottery_EnviDarkenByTensionLevel::Instance_OnTensionLevelChange(int32_t level) {
  const float k = DarkenOf(level);
  colorTintByTensionLevel = engine::Color(k, k, k, 1.0f);
}

void QvWeapomLottery_EnviDarkenByTensionLevel::Update() {
  const auto* g = QvWeaponLotteryGraphicsEffectController::Instance();
  const engine::Color f = g ? g->AllSpriteFinalTintColor : engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
  const engine::Color& c = colorTintByTensionLevel;
  Apply(allSpriteRenderer, engine::Color(c.r * f.r, c.g * f.g, c.b * f.b, c.a * f.a));
}
