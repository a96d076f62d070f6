/*
 * Checks the pitch formula on hand-made spectra, then runs both drives on real components by
 * stepping 16 ms frames. The fixture supplies a fresh component and talking group, Face builds a
 * face that the drives accept, and LipSyncVoice makes a tone with a silent tail. Starting a drive
 * runs its first pass at once, so some checks come before any step.
 */
#include "graphics/characters/Qv_ConvertAudioClipToMouthAnimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "graphics/characters/CB_UnitViewRef.h"
#include "engine/audio/WavReader.h"
#include "engine/object/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/testing/EngineFixture.h"

namespace {

using LipSyncTestMode = Qv_CharFaceAnimationController::MouthMode;

// A voice clip read through the WAV reader: `voiced` seconds of a 220 Hz tone, then `silent` seconds.
std::shared_ptr<engine::AudioClip> LipSyncVoice(double voiced, double silent) {
  engine::WavData d;
  d.frequency = 48000;
  d.channels = 1;
  // The whole clip starts as zeros and the loop overwrites only the voiced part. For 0.5 s voiced
  // and 1.5 s silent, that is 24000 tone samples out of 96000.
  d.samples.assign(static_cast<size_t>((voiced + silent) * d.frequency), 0.0f);
  for (size_t i = 0; i < static_cast<size_t>(voiced * d.frequency); ++i)
    d.samples[i] = 0.6f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 220.0 * static_cast<double>(i) / d.frequency));
  std::string error;
  return engine::WavReader::ToClip("voice", engine::WavReader::Write(d), error);
}

class LipSyncTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    lipSync = engine::GameObject::Create("LipSync")->AddComponent<Qv_ConvertAudioClipToMouthAnimation>();
    group = std::make_shared<Qv_FaceAnimation_TalkingMouthGroupData>();
  }
  // A unit's face that is set up (a view asset and a face material).
  Qv_CharFaceAnimationController* Face(const char* name) {
    engine::GameObject* root = engine::GameObject::Create(name);
    auto asset = std::make_shared<CB_UnitViewAsset>();
    asset->Faces = {{"CloseEye", "", "tex_close"}, {"SkinOnly", "", "tex_skin"}};
    root->AddComponent<CB_UnitViewRef>()->UnitViewAsset = asset;
    auto material = std::make_shared<engine::Material>();
    material->EnableKeyword("useFaceTex_ON");
    root->AddComponent<engine::MeshRenderer>()->sharedMaterial(material);
    auto* face = root->AddComponent<Qv_CharFaceAnimationController>();
    // Both drives end at once on a disabled face, so a face that failed its setup is caught here
    // and not in a later mouth check.
    EXPECT_TRUE(face->enabled());
    return face;
  }
  Qv_ConvertAudioClipToMouthAnimation* lipSync = nullptr;
  std::shared_ptr<Qv_FaceAnimation_TalkingMouthGroupData> group;
};

TEST(LipSyncPitchTest, ThePitchIsTheStrongestBinAboveTheThresholdRefinedBetweenItsNeighbours) {
  const float rate = 48000.0f;
  // 24000 Hz spread over 1024 bins gives 23.4375 Hz per bin.
  const float hzPerBin = rate / 2.0f / 1024.0f;
  // Bins that a case does not list stay at zero. The expected value is a fractional bin, turned
  // into hertz only in the comparison.
  struct Case {
    std::vector<std::pair<size_t, float>> bins;
    float expectedBin;
  } cases[] = {
      {{}, 0.0f},                                       // silence
      {{{5, 0.02f}}, 0.0f},                             // at the threshold: not a peak
      {{{0, 0.5f}, {1, 0.25f}}, 0.0f},                  // bin 0: no refinement
      {{{1023, 0.5f}, {1022, 0.25f}}, 1023.0f},         // the last bin: no refinement
      {{{10, 0.5f}, {9, 0.25f}, {11, 0.5f * 0.5f}}, 10.0f},      // even neighbours: the bin itself
      {{{10, 0.5f}, {9, 0.1f}, {11, 0.4f}}, 10.0f + 0.5f * (0.64f - 0.04f)},
      {{{20, 0.3f}, {40, 0.3f}}, 20.0f},                // equal peaks: the first wins
  };
  for (const Case& c : cases) {
    std::vector<float> spectrum(1024, 0.0f);
    for (auto [bin, v] : c.bins) spectrum[bin] = v;
    EXPECT_NEAR(Qv_ConvertAudioClipToMouthAnimation::PitchOf(spectrum, rate), c.expectedBin * hzPerBin, 1e-3f)
        << "expected bin " << c.expectedBin;
  }
}

TEST_F(LipSyncTest, AVoiceMovesTheMouthUntilAHoldTimeAfterItFallsSilentAndEndsWithTheClip) {
  Qv_CharFaceAnimationController* face = Face("Unit");
  lipSync->StartPlayDummyCVToUpdateMouthAnimation(LipSyncVoice(0.5, 1.5), face, group);
  EXPECT_EQ(face->mouthDefines, group);
  StepFrames(4);  // the analysis window (2048 samples) is full of voice
  // At an output rate of 48000, 220 Hz falls between bins 9 and 10, and the tolerance is about
  // half a bin.
  EXPECT_NEAR(lipSync->PitchValue, 220.0f, 12.0f);
  EXPECT_EQ(face->currentMouthMode, LipSyncTestMode::RandomLoop);
  EXPECT_EQ(face->MouthRandomLoopModeTransitionSpeed, 3.0f);
  // The last frame whose window of three pitches averages above the threshold, and the first
  // frame after it with the mouth at rest.
  int lastVoiced = -1, firstRest = -1;
  // A hundred frames last 1.6 s, which together with the four before them stays inside the 2 s
  // clip. The rest seen here thus comes from the hold running out, not from the clip ending.
  for (int frame = 0; frame < 100 && firstRest < 0; ++frame) {
    Step();
    const auto& w = lipSync->audioPitchSumCache;
    if ((w[0] + w[1] + w[2]) / 3.0f > Qv_ConvertAudioClipToMouthAnimation::AS_TALK_THRESHOLD) lastVoiced = frame;
    if (face->currentMouthMode == LipSyncTestMode::None) firstRest = frame;
  }
  ASSERT_GE(lastVoiced, 0);
  ASSERT_GT(firstRest, lastVoiced);
  const float held = static_cast<float>(firstRest - lastVoiced) * 0.016f;
  // The timer starts at 0.5625 on the last voiced frame and loses 0.016 per frame. After 35 frames
  // 0.0025 is left and the mouth still moves; frame 36 rests it, so 0.576 s is measured. The upper
  // bound allows for that one frame of rounding up.
  EXPECT_GE(held, 0.5625f);
  EXPECT_LT(held, 0.5625f + 0.017f);
  StepFrames(120);  // past the clip's end
  EXPECT_FALSE(lipSync->audioPlayer.isPlaying());
  EXPECT_EQ(face->currentMouthMode, LipSyncTestMode::None);
}

TEST_F(LipSyncTest, ANewVoiceStopsTheOldOneAndAFaceSwitchedOffEndsTheDrive) {
  Qv_CharFaceAnimationController* first = Face("First");
  Qv_CharFaceAnimationController* second = Face("Second");
  lipSync->StartPlayDummyCVToUpdateMouthAnimation(LipSyncVoice(2.0, 0.0), first, group);
  StepFrames(3);
  ASSERT_EQ(first->currentMouthMode, LipSyncTestMode::RandomLoop);
  lipSync->StartPlayDummyCVToUpdateMouthAnimation(LipSyncVoice(2.0, 0.0), second, group);
  // No frame has been stepped since the second start, so this rest comes from the stop inside the
  // start call.
  EXPECT_EQ(first->currentMouthMode, LipSyncTestMode::None) << "the old face is put to rest first";
  StepFrames(3);
  EXPECT_EQ(first->currentMouthMode, LipSyncTestMode::None);
  EXPECT_EQ(second->currentMouthMode, LipSyncTestMode::RandomLoop);
  // The drive notices the disabled face on its next pass, writes the rest mode and returns.
  second->enabled(false);
  Step();
  EXPECT_EQ(second->currentMouthMode, LipSyncTestMode::None);
  second->enabled(true);
  // Only a few frames of the 2 s clip have played, so the source is still sounding. The mouth
  // stays at rest because enabling the face does not start a new coroutine.
  StepFrames(3);
  EXPECT_EQ(second->currentMouthMode, LipSyncTestMode::None) << "the drive has ended";
}

TEST_F(LipSyncTest, TheTimedDriveTalksForItsDurationAndAZeroDurationRestsAtOnce) {
  Qv_CharFaceAnimationController* face = Face("Unit");
  // A mode that neither drive writes is set first, so the None below proves that the first pass
  // wrote it. The component holds no face yet, so the stop at the start of PlayMouthAnimation
  // cannot be the cause.
  face->currentMouthMode = LipSyncTestMode::Single;
  lipSync->PlayMouthAnimation(0.0f, face, group);
  EXPECT_EQ(face->currentMouthMode, LipSyncTestMode::None);
  Step();
  EXPECT_EQ(face->currentMouthMode, LipSyncTestMode::None);

  lipSync->PlayMouthAnimation(0.1f, face, group);
  EXPECT_EQ(face->currentMouthMode, LipSyncTestMode::RandomLoop);
  int talking = 0;
  for (int i = 0; i < 20; ++i) {
    Step();
    if (face->currentMouthMode == LipSyncTestMode::RandomLoop) ++talking;
  }
  // The pass inside the start call leaves 0.084 on the timer. The six steps that follow see 0.084,
  // 0.068, 0.052, 0.036, 0.020 and 0.004, all above zero; the seventh sees -0.012 and ends the
  // drive.
  EXPECT_EQ(talking, 6) << "0.1 s in frames of 16 ms";
  EXPECT_EQ(face->currentMouthMode, LipSyncTestMode::None);
  lipSync->PlayMouthAnimation(5.0f, face, group);
  lipSync->StopAllPlayingAnimation();
  EXPECT_EQ(face->currentMouthMode, LipSyncTestMode::None);
  // A drive still alive would write RandomLoop again on these frames, since nearly all of its 5 s
  // remain.
  StepFrames(3);
  EXPECT_EQ(face->currentMouthMode, LipSyncTestMode::None);
}

}  // namespace
