#pragma once
// Moves a speaking unit's mouth while its voice sounds, with no timing data in the voice files:
// the voice clip plays on an analysis source of this component, the pitch of what plays is
// estimated every frame from its spectrum, and the face switches between the talking loop and no
// mouth override. A second drive moves the mouth for a fixed time, for text without voice.
#include <array>
#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "core/base/CSingleton.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"
#include "graphics/characters/Qv_CharFaceAnimationController.h"

class Qv_ConvertAudioClipToMouthAnimation : public CSingleton<Qv_ConvertAudioClipToMouthAnimation> {
 public:
  static constexpr int32_t QSamples = 1024;
  static constexpr float Threshold = 0.02f;
  static constexpr float AS_TALK_THRESHOLD = 0.01f;
  // The mouth keeps moving this long after the last voiced frame.
  static constexpr float kTalkHoldSeconds = 0.5625f;
  static constexpr float kTalkTransitionSpeed = 3.0f;

  // The analysis source: it plays the voice to be read (the callers play the audible copy).
  engine::AudioSource audioPlayer;
  engine::Ref<Qv_CharFaceAnimationController> _faceControllerToControl;
  engine::Coroutine _coro;
  std::array<float, 3> audioPitchSumCache{};
  float PitchValue = 0.0f;
  std::vector<float> _spectrum;
  float _fSample = 0.0f;

  void StartPlayDummyCVToUpdateMouthAnimation(std::shared_ptr<const engine::AudioClip> CVClip,
                                              Qv_CharFaceAnimationController* faceControllerToControl,
                                              std::shared_ptr<const Qv_FaceAnimation_TalkingMouthGroupData> mouthDefinesForTalk);
  void PlayMouthAnimation(float duration, Qv_CharFaceAnimationController* faceControllerToControl,
                          std::shared_ptr<const Qv_FaceAnimation_TalkingMouthGroupData> mouthDefinesForTalk);
  void StopAllPlayingAnimation();
  // One pitch estimate from the analysis source's spectrum now, into `PitchValue`.
  void AnalyzeSound();
  // The pitch in hertz of a spectrum of `bins` bins over half of `sampleRate`: the strongest bin
  // above `Threshold` (the first of equals), refined between its neighbours; 0 when none is above.
  static float PitchOf(const std::vector<float>& spectrum, float sampleRate);

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Qv_ConvertAudioClipToMouthAnimation, PitchValue)};
  }

 protected:
  void OnEnable() override;
  void OnDisable() override { StopAllPlayingAnimation(); }

 private:
  engine::IEnumerator PitchDrive();
  engine::IEnumerator TimedDrive(float duration);
  // Remembers the face and hands it the talking group.
  void TakeFace(Qv_CharFaceAnimationController* face,
                std::shared_ptr<const Qv_FaceAnimation_TalkingMouthGroupData> mouthDefinesForTalk);
};
