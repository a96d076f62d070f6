/*
 * Registers the display names of the game's layers with the engine while statics are being
 * initialised. The constants give the layer numbers and the strings are what name lookups match,
 * so the two must stay paired.
 */
#include "core/base/CGameLayers.h"

#include "engine/object/LayerMask.h"

namespace {
// Named before any template is read: templates and masks refer to the layers by these names.
bool NameAll() {
  using L = CGameLayers;
  bool ok = engine::LayerMask::Define(L::UIDamageNumber, "UIDamageNumber");
  // The &= does not short-circuit: after one failed definition the remaining names are still
  // registered, and only the combined result turns false.
  ok &= engine::LayerMask::Define(L::NeedScreenRenderTexture, "NeedScreenRenderTexture");
  ok &= engine::LayerMask::Define(L::ContributeToBloomBufferOnly, "ContributeToBloomBufferOnly");
  ok &= engine::LayerMask::Define(L::ContributeToPlanarReflectionBufferAlso_StandardReplacement,
                                  "ContributeToPlanarReflectionBufferAlso_StandardReplacement");
  ok &= engine::LayerMask::Define(L::ContributeToPlanarReflectionBufferOnly, "ContributeToPlanarReflectionBufferOnly");
  ok &= engine::LayerMask::Define(L::ContributeToPlanarReflectionBufferAlso_DirectReRender,
                                  "ContributeToPlanarReflectionBufferAlso_DirectReRender");
  // The string differs from the constant because an identifier cannot start with a digit; lookups
  // need "3DUI".
  ok &= engine::LayerMask::Define(L::UI3D, "3DUI");
  ok &= engine::LayerMask::Define(L::Loading, "Loading");
  ok &= engine::LayerMask::Define(L::BattleVictory, "BattleVictory");
  ok &= engine::LayerMask::Define(L::CharUnit3D, "CharUnit3D");
  ok &= engine::LayerMask::Define(L::WeaponQualityLotteryWeaponView, "WeaponQualityLotteryWeaponView");
  ok &= engine::LayerMask::Define(L::UIUpper, "UIUpper");
  ok &= engine::LayerMask::Define(L::UIOverlay, "UIOverlay");
  return ok;
}
// Initialising this constant is what runs the registration; no explicit call is needed.
const bool kNamed = NameAll();
}  // namespace
