#pragma once
// The banners the wave mode plays between waves: the wave number ("2S3") and the boss wave with
// its shock wave and camera shake. Each is made from its template under the battle UI manager,
// stays inactive until played, and puts itself away once its closing steps have run.
#include <cstdint>
#include <memory>

#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {
class AudioClip;
class Animator;
class Behaviour;
}  // namespace engine

class CBUI_Wave : public engine::MonoBehaviour {
 public:
  static constexpr const char* TEMPLATE_ID = "_BattleSystemUI_Wave";
  void Start() override;
  // Shows wave curr of max (curr no larger than max); the caller waits 1 s of real time while
  // the banner closes by itself about 4 s after it came. A new call restarts the closing.
  engine::IEnumerator ShowWave(int32_t curr, int32_t max);
  void SetDisable();
  // The digits as shown.
  const std::string& WaveText() const { return m_text; }
  int32_t SfxPlays() const { return m_sfxPlays; }

  std::shared_ptr<const engine::AudioClip> sfx;

 private:
  engine::IEnumerator Closing();
  engine::Behaviour* Coll() const;
  std::string m_text;
  int32_t m_sfxPlays = 0;
};

class CBUI_Boss : public engine::MonoBehaviour {
 public:
  static constexpr const char* TEMPLATE_ID = "_BattleSystemUI_BossWave";
  void Start() override;
  // Plays the boss banner; the caller waits 3 s of real time, the banner goes about 3.8 s after
  // it came.
  engine::IEnumerator Play();
  void SetDisable();
  int32_t SfxPlays() const { return m_sfxPlays; }
  int32_t EffectStarts() const { return m_effectStarts; }

  std::shared_ptr<const engine::AudioClip> hitsfx;

 private:
  engine::IEnumerator Animation();
  engine::Behaviour* Coll() const;
  int32_t m_sfxPlays = 0;
  int32_t m_effectStarts = 0;
};
