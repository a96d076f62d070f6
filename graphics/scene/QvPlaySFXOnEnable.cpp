/*
 * Plays the configured sound on enabling; the phase is tested first, so during set-up a missing
 * global manager is not even logged.
 */
#include "graphics/scene/QvPlaySFXOnEnable.h"

#include "assets/CAssetResolver.h"
#include "core/app/CGlobalManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "graphics/scene/IQvBattleView.h"
#include "services/audio/CAudioManager.h"

CLIENT_REGISTER_COMPONENT(QvPlaySFXOnEnable);

void QvPlaySFXOnEnable::OnEnable() {
  if (IQvBattleView::CurrentPhase() == IQvBattleView::EPhase::SetUp) return;
  if (!CGlobalManager::IsInstanceExist()) {
    engine::Debug::Log("CGlobalManager not found, abort play SFX");
    return;
  }
  // Without an audio manager nothing plays and nothing is logged.
  if (CAudioManager* audio = CGlobalManager::AudioManager()) audio->PlaySFX(CAssetResolver::Get(audioToPlay));
}
