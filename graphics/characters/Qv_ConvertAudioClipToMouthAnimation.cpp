/*
 * Turns sound, or a plain duration, into mouth movement on one face at a time. Both start methods
 * first stop the running drive, then store the new face and launch a coroutine that writes the
 * face's mouth mode once per frame. The voice path goes from the audio source through a spectrum
 * and one pitch value to a three-frame average and a hold timer. The timed path only counts down.
 */
#include "graphics/characters/Qv_ConvertAudioClipToMouthAnimation.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/audio/AudioSettings.h"
#include "engine/audio/AudioSpectrum.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT(Qv_ConvertAudioClipToMouthAnimation);

namespace {
using LipSyncMouthMode = Qv_CharFaceAnimationController::MouthMode;

bool LipSyncFaceUsable(const Qv_CharFaceAnimationController* face) { return face && face->isActiveAndEnabled(); }
}  // namespace

void Qv_ConvertAudioClipToMouthAnimation::OnEnable() {
  CSingleton::OnEnable();
  // The vector's length sets how many bins are requested and, in PitchOf, the width of a bin.
  if (_spectrum.size() != static_cast<size_t>(QSamples)) _spectrum.assign(static_cast<size_t>(QSamples), 0.0f);
  _fSample = static_cast<float>(engine::AudioSettings::outputSampleRate());
}

void Qv_ConvertAudioClipToMouthAnimation::TakeFace(
    Qv_CharFaceAnimationController* face, std::shared_ptr<const Qv_FaceAnimation_TalkingMouthGroupData> mouthDefinesForTalk) {
  // A null face is stored as well, and the drive then ends on its first pass.
  _faceControllerToControl = engine::Ref<Qv_CharFaceAnimationController>(face);
  if (face) face->mouthDefines = std::move(mouthDefinesForTalk);
}

void Qv_ConvertAudioClipToMouthAnimation::StartPlayDummyCVToUpdateMouthAnimation(
    std::shared_ptr<const engine::AudioClip> CVClip, Qv_CharFaceAnimationController* faceControllerToControl,
    std::shared_ptr<const Qv_FaceAnimation_TalkingMouthGroupData> mouthDefinesForTalk) {
  // This must precede TakeFace, because the stored reference still names the old face, which has
  // to be put to rest.
  StopAllPlayingAnimation();
  TakeFace(faceControllerToControl, std::move(mouthDefinesForTalk));
  audioPlayer.clip(std::move(CVClip));
  // PitchDrive ends on any pass that finds the source not playing, so playback starts before the
  // coroutine.
  audioPlayer.Play();
  _coro = StartCoroutine(PitchDrive());
}

void Qv_ConvertAudioClipToMouthAnimation::PlayMouthAnimation(
    float duration, Qv_CharFaceAnimationController* faceControllerToControl,
    std::shared_ptr<const Qv_FaceAnimation_TalkingMouthGroupData> mouthDefinesForTalk) {
  StopAllPlayingAnimation();
  TakeFace(faceControllerToControl, std::move(mouthDefinesForTalk));
  _coro = StartCoroutine(TimedDrive(duration));
}

void Qv_ConvertAudioClipToMouthAnimation::StopAllPlayingAnimation() {
  if (Qv_CharFaceAnimationController* face = _faceControllerToControl.Get())
    face->currentMouthMode = LipSyncMouthMode::None;
  StopAllCoroutines();
  _coro = engine::Coroutine();
}

float Qv_ConvertAudioClipToMouthAnimation::PitchOf(const std::vector<float>& spectrum, float sampleRate) {
  const size_t bins = spectrum.size();
  if (bins == 0) return 0.0f;
  float maxV = 0.0f;
  size_t maxN = 0;
  for (size_t i = 0; i < bins; ++i)
    if (spectrum[i] > maxV && spectrum[i] > Threshold) {
      maxV = spectrum[i];
      maxN = i;
    }
  auto freqN = static_cast<float>(maxN);
  // A peak away from bin 0 has passed Threshold, so the divisions below never divide by zero. With
  // 0.1, 0.5 and 0.4 around bin 10 the ratios are 0.2 and 0.8, and the shift is 0.5 * (0.64 -
  // 0.04) = 0.3, giving bin 10.3.
  if (maxN > 0 && maxN + 1 < bins) {
    const float dL = spectrum[maxN - 1] / spectrum[maxN];
    const float dR = spectrum[maxN + 1] / spectrum[maxN];
    freqN += 0.5f * (dR * dR - dL * dL);
  }
  return freqN * (sampleRate / 2.0f) / static_cast<float>(bins);
}

void Qv_ConvertAudioClipToMouthAnimation::AnalyzeSound() {
  if (_spectrum.size() != static_cast<size_t>(QSamples)) _spectrum.assign(static_cast<size_t>(QSamples), 0.0f);
  audioPlayer.GetSpectrumData(_spectrum, 0, engine::FFTWindow::BlackmanHarris);
  PitchValue = PitchOf(_spectrum, _fSample);
}

engine::IEnumerator Qv_ConvertAudioClipToMouthAnimation::PitchDrive() {
  float timer = 0.0f;
  while (true) {
    Qv_CharFaceAnimationController* face = _faceControllerToControl.Get();
    // The end of the clip rests the mouth at once, even with hold time left.
    if (!audioPlayer.isPlaying() || !LipSyncFaceUsable(face)) {
      if (face) face->currentMouthMode = LipSyncMouthMode::None;
      co_return;
    }
    AnalyzeSound();
    audioPitchSumCache[0] = audioPitchSumCache[1];
    audioPitchSumCache[1] = audioPitchSumCache[2];
    audioPitchSumCache[2] = PitchValue;
    const float average = (audioPitchSumCache[0] + audioPitchSumCache[1] + audioPitchSumCache[2]) / 3.0f;
    // One voiced frame among three is enough: 220, 0 and 0 average about 73. The hold therefore
    // restarts for two more frames after the last voiced one.
    if (average > AS_TALK_THRESHOLD) timer = kTalkHoldSeconds;
    if (timer > 0.0f) {
      face->currentMouthMode = LipSyncMouthMode::RandomLoop;
      face->MouthRandomLoopModeTransitionSpeed = kTalkTransitionSpeed;
    } else {
      face->currentMouthMode = LipSyncMouthMode::None;
    }
    timer -= engine::Time::deltaTime();
    co_yield nullptr;
  }
}

engine::IEnumerator Qv_ConvertAudioClipToMouthAnimation::TimedDrive(float duration) {
  float timer = duration;
  bool first = true;
  while (true) {
    Qv_CharFaceAnimationController* face = _faceControllerToControl.Get();
    // The first pass skips this exit, so a zero duration reaches the branch below that rests the
    // mouth. The timer then turns negative and the next pass ends the drive.
    if (!first && timer < 0.0f) {
      if (face) face->currentMouthMode = LipSyncMouthMode::None;
      co_return;
    }
    if (!LipSyncFaceUsable(face)) {
      if (face) face->currentMouthMode = LipSyncMouthMode::None;
      co_return;
    }
    if (timer > 0.0f) {
      face->currentMouthMode = LipSyncMouthMode::RandomLoop;
      face->MouthRandomLoopModeTransitionSpeed = kTalkTransitionSpeed;
    } else if (timer == 0.0f) {
      face->currentMouthMode = LipSyncMouthMode::None;
    }
    timer -= engine::Time::deltaTime();
    first = false;
    co_yield nullptr;
  }
}
