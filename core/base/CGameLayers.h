#pragma once
// The layers the game names beyond the engine's own. Templates name them ("layer: UIDamageNumber");
// cameras draw them by mask.
#include <cstdint>

class CGameLayers {
 public:
  // The floating numbers over units: the one layer the battle's UI camera keeps drawing over an
  // ultimate skill's camera cinematic.
  static constexpr int32_t UIDamageNumber = 9;
  // The layers the graphics sort objects into: drawn into the screen copy, into the bloom buffer
  // alone, into the planar reflection (also or only, re-rendered or replaced), the 3D UI, the
  // loading screen, the victory pose and unit models shown outside the battle field.
  static constexpr int32_t NeedScreenRenderTexture = 10;
  static constexpr int32_t ContributeToBloomBufferOnly = 11;
  static constexpr int32_t ContributeToPlanarReflectionBufferAlso_StandardReplacement = 12;
  static constexpr int32_t ContributeToPlanarReflectionBufferOnly = 13;
  static constexpr int32_t ContributeToPlanarReflectionBufferAlso_DirectReRender = 14;
  static constexpr int32_t UI3D = 15;
  static constexpr int32_t Loading = 16;
  static constexpr int32_t BattleVictory = 17;
  static constexpr int32_t CharUnit3D = 18;
  // A forged weapon's model and the effects behind it while its reveal shows over the forge.
  static constexpr int32_t WeaponQualityLotteryWeaponView = 19;
  // The tap effects' layers above the lobby's pages and above the popups (over the battle's UI they
  // take the engine's "UI" layer).
  static constexpr int32_t UIUpper = 20;
  static constexpr int32_t UIOverlay = 21;
};
