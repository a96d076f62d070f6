/*
 * Runs the wave and boss banners as timed coroutines. For each, one coroutine is awaited by the
 * caller and a second, started on the banner itself, handles the sound, the press block and the
 * final hiding, so the caller moves on while the banner is still closing. Waits are in real time,
 * so a changed time scale does not stretch them.
 */
#include "battle/hud/CBUI_WaveBanners.h"

#include <algorithm>
#include <string>

#include "battle/hud/CBUI_BattleScreenEffects.h"
#include "battle/hud/CBUI_ScreenHelpers.h"
#include "core/app/CGlobalManager.h"
#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/audio/CAudioManager.h"
#include "ui/widgets/CUI_UGUITextView.h"

CLIENT_REGISTER_COMPONENT(CBUI_Wave);
CLIENT_REGISTER_COMPONENT(CBUI_Boss);

namespace {
// What stands for the banner's collider: the screen block that swallows presses while it plays.
engine::Behaviour* BlockOf(const engine::Component* owner) {
  return CBUI_Utility::Part<engine::Image>(owner, "Block");
}

// Accepts null, so a template without a block still plays.
void Enable(engine::Behaviour* behaviour, bool on) {
  if (behaviour) behaviour->enabled(on);
}

// Counts the request before looking for a clip or an audio manager, so the count rises even when
// nothing can be heard.
void PlaySfx(const std::shared_ptr<const engine::AudioClip>& clip, int32_t& plays) {
  ++plays;
  if (!clip || !CGlobalManager::IsInstanceExist()) return;
  if (CAudioManager* audio = CGlobalManager::AudioManager()) audio->PlaySFX(clip);
}
}  // namespace

// ---- wave banner

void CBUI_Wave::Start() { transform()->localPosition(engine::Vector3{0.0f, 0.0f, 10.0f}); }

engine::Behaviour* CBUI_Wave::Coll() const { return BlockOf(this); }

engine::IEnumerator CBUI_Wave::ShowWave(int32_t curr, int32_t max) {
  // Wave 5 of 3 is shown as 3 of 3.
  curr = std::min(curr, max);
  Enable(Coll(), true);
  // The object is activated before Closing starts, as a coroutine needs an active object to run
  // on.
  gameObject()->SetActive(true);
  m_text = std::to_string(curr) + "S" + std::to_string(max);
  // The digits in the banner's sprite font, or in a plain text where the template has no sprites.
  if (CUI_UGUITextView* wave = CBUI_Utility::Part<CUI_UGUITextView>(this, "Wave")) wave->SetText(m_text, true);
  // A plain text has no sprite for the "S" that the sprite font draws as the separator.
  if (engine::Text* wave = CBUI_Utility::Part<engine::Text>(this, "Wave"))
    wave->text(std::to_string(curr) + "/" + std::to_string(max));
  if (engine::Animator* anim = GetComponent<engine::Animator>()) anim->Play("WaveInOut");
  engine::Debug::Log("[Wave] the wave banner comes in: " + std::to_string(curr) + "/" + std::to_string(max));
  // Ends the Closing of an earlier call, which would otherwise hide this newer banner too soon. It
  // stops whatever this component runs, so ShowWave itself must be run by another component.
  StopAllCoroutines();
  StartCoroutine(Closing());
  co_yield engine::WaitForSecondsRealtime(1.0f);
}

// The sound comes at 0.21 s, the block goes at 1.01 s and the banner at 4.01 s.
engine::IEnumerator CBUI_Wave::Closing() {
  co_yield engine::WaitForSecondsRealtime(0.21f);
  PlaySfx(sfx, m_sfxPlays);
  co_yield engine::WaitForSecondsRealtime(0.8f);
  Enable(Coll(), false);
  co_yield engine::WaitForSecondsRealtime(3.0f);
  gameObject()->SetActive(false);
}

void CBUI_Wave::SetDisable() {
  Enable(Coll(), false);
  gameObject()->SetActive(false);
}

// ---- boss banner

void CBUI_Boss::Start() { transform()->localPosition(engine::Vector3{0.0f, 0.0f, 10.0f}); }

engine::Behaviour* CBUI_Boss::Coll() const { return BlockOf(this); }

engine::IEnumerator CBUI_Boss::Play() {
  gameObject()->SetActive(true);
  StartCoroutine(Animation());
  co_yield engine::WaitForSecondsRealtime(3.0f);
}

// The effects start at 0.5 s, the block goes at 0.8 s and the banner at 3.8 s, after the 3 s that
// Play holds its caller.
engine::IEnumerator CBUI_Boss::Animation() {
  Enable(Coll(), true);
  if (engine::Animator* anim = GetComponent<engine::Animator>()) {
    anim->enabled(true);
    anim->Play("BossUI");
  }
  PlaySfx(hitsfx, m_sfxPlays);
  co_yield engine::WaitForSecondsRealtime(0.5f);
  // Counted once per run, whether or not the template has the effect parts.
  ++m_effectStarts;
  if (auto* wave = CBUI_Utility::Part<CB_VictorySpawnShockWave>(this, "ShockWave")) wave->VfxStartNow();
  if (auto* shake = CBUI_Utility::Part<CB_VictoryCameraShack>(this, "CameraShake")) shake->VfxStartNow();
  co_yield engine::WaitForSecondsRealtime(0.3f);
  Enable(Coll(), false);
  co_yield engine::WaitForSecondsRealtime(3.0f);
  gameObject()->SetActive(false);
}

void CBUI_Boss::SetDisable() {
  Enable(Coll(), false);
  gameObject()->SetActive(false);
}
