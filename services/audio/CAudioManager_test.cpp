#include "services/audio/CAudioManager.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/TempDir.h"
#include "services/audio/CB_BGMControl.h"

namespace {

using Clip = std::shared_ptr<const engine::AudioClip>;

Clip MakeClip(const std::string& name, float length = 10.0f) {
  return std::make_shared<engine::AudioClip>(engine::AudioClip{name, length});
}

class AudioTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Application::SetPersistentDataPath(dir_.path());
    engine::PlayerPrefs::Reload();
  }
  CAudioManager* MakeManager(bool withMixer = true) {
    auto* audio = engine::GameObject::Create("Audio")->AddComponent<CAudioManager>();
    if (withMixer) audio->audioMixer = CAudioManager::CreateDefaultMixer();
    return audio;
  }
  static float Param(const CAudioManager* audio, const char* name) {
    float v = 12345.0f;
    EXPECT_TRUE(audio->audioMixer->GetFloat(name, v)) << name;
    return v;
  }
  static std::vector<std::string> EffectsOfFrame(const CAudioManager* audio, int32_t frame) {
    std::vector<std::string> out;
    for (const auto& shot : audio->PlayedEffects())
      if (shot.frame == frame) out.push_back(shot.clip->name);
    return out;
  }
  engine::TempDir dir_;
};

// A stored volume drives its mixer channel at v × 80 − 80 decibels, −80 below 0 and 0 above 1;
// the setting keeps what was given.
TEST_F(AudioTest, VolumesAreStoredAsGivenAndDriveTheMixerInDecibels) {
  CAudioManager* audio = MakeManager();
  using Setter = void (CAudioManager::*)(float);
  using Getter = float (CAudioManager::*)() const;
  struct Case {
    Setter set;
    Getter get;
    const char* key;
    const char* parameter;
    float volume;
    float decibels;
  };
  const Case cases[] = {
      {&CAudioManager::SetMusicVolume, &CAudioManager::GetMusicVolume, "AudioSetting_MusicVolume", "MusicMasterVolume", 0.25f, -60.0f},
      {&CAudioManager::SetMusicVolume, &CAudioManager::GetMusicVolume, "AudioSetting_MusicVolume", "MusicMasterVolume", 0.5f, -40.0f},
      {&CAudioManager::SetSFXVolume, &CAudioManager::GetSFXVolume, "AudioSetting_SFXVolume", "SFXMasterVolume", 1.5f, 0.0f},
      {&CAudioManager::SetSFXVolume, &CAudioManager::GetSFXVolume, "AudioSetting_SFXVolume", "SFXMasterVolume", 1.0f, 0.0f},
      {&CAudioManager::SetVoiceVolume, &CAudioManager::GetVoiceVolume, "AudioSetting_VoiceVolume", "VoiceMasterVolume", -1.0f, -80.0f},
      {&CAudioManager::SetVoiceVolume, &CAudioManager::GetVoiceVolume, "AudioSetting_VoiceVolume", "VoiceMasterVolume", 0.0f, -80.0f},
  };
  for (const Case& c : cases) {
    (audio->*c.set)(c.volume);
    EXPECT_FLOAT_EQ((audio->*c.get)(), c.volume) << c.key;
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat(c.key, 99.0f), c.volume) << c.key;
    EXPECT_FLOAT_EQ(Param(audio, c.parameter), c.decibels) << c.parameter << " at " << c.volume;
  }
  EXPECT_FLOAT_EQ(CAudioManager::VolumeToDecibel(std::numeric_limits<float>::quiet_NaN()), -80.0f);

  audio->SetSFXPitch(1.25f);
  EXPECT_FLOAT_EQ(Param(audio, "SFXMasterPitch"), 1.25f);

  // Without a mixer the setting is only stored.
  CAudioManager* bare = MakeManager(false);
  bare->SetMusicVolume(0.75f);
  EXPECT_FLOAT_EQ(bare->GetMusicVolume(), 0.75f);
  bare->SetSFXPitch(2.0f);
}

// The stored volumes reach the mixer when the manager starts (a fresh device stores 1 for each)
// and again whenever the application comes back to the front.
TEST_F(AudioTest, TheStoredVolumesAreAppliedAtStartAndWhenTheApplicationRegainsFocus) {
  engine::PlayerPrefs::SetFloat("AudioSetting_MusicVolume", 0.5f);
  CAudioManager* audio = MakeManager();
  Step();
  EXPECT_FLOAT_EQ(Param(audio, "MusicMasterVolume"), -40.0f);
  EXPECT_FLOAT_EQ(Param(audio, "VoiceMasterVolume"), 0.0f);
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("AudioSetting_VoiceVolume", 99.0f), 1.0f) << "written back";
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("AudioSetting_SFXVolume", 99.0f), 1.0f) << "written back";

  audio->audioMixer->SetFloat("SFXMasterVolume", -80.0f);
  engine::PlayerPrefs::SetFloat("AudioSetting_MusicVolume", 0.75f);
  audio->OnApplicationFocus(false);
  EXPECT_FLOAT_EQ(Param(audio, "SFXMasterVolume"), -80.0f) << "losing the focus changes nothing";
  audio->OnApplicationFocus(true);
  EXPECT_FLOAT_EQ(Param(audio, "SFXMasterVolume"), 0.0f);
  EXPECT_FLOAT_EQ(Param(audio, "MusicMasterVolume"), -20.0f);
}

// A clip sounds at most once a frame however many callers ask; the next frame it sounds again;
// different clips of one frame all sound; nothing sounds while effects are muted or without a clip.
TEST_F(AudioTest, AnEffectSoundsAtMostOnceAFrame) {
  CAudioManager* audio = MakeManager();
  const Clip click = MakeClip("click", 0.2f);
  const Clip error = MakeClip("error", 0.2f);
  Step();
  const int32_t first = engine::Time::frameCount();
  audio->PlaySFX(click);
  audio->PlaySFX(click);
  audio->PlaySFX(error);
  audio->PlaySFX(click);
  audio->PlaySFX(nullptr);
  EXPECT_EQ(EffectsOfFrame(audio, first), (std::vector<std::string>{"click", "error"}));
  EXPECT_TRUE(audio->audioSource.isPlaying());
  EXPECT_EQ(audio->audioSource.clip(), nullptr) << "one-shots leave the source's clip alone";

  Step();
  audio->PlaySFX(click);
  audio->PlaySFX(click);
  EXPECT_EQ(EffectsOfFrame(audio, engine::Time::frameCount()), (std::vector<std::string>{"click"}));

  Step();
  audio->MuteSFX(true);
  audio->PlaySFX(error);
  EXPECT_TRUE(EffectsOfFrame(audio, engine::Time::frameCount()).empty());
  audio->MuteSFX(false);
  audio->PlaySFX(error);
  EXPECT_EQ(EffectsOfFrame(audio, engine::Time::frameCount()), (std::vector<std::string>{"error"}));

  // Voice lines overlap until they are all cut.
  audio->PlayVoice(MakeClip("hello", 2.0f));
  audio->PlayVoice(MakeClip("again", 2.0f));
  audio->PlayVoice(nullptr);
  ASSERT_EQ(audio->PlayedVoices().size(), 2u);
  EXPECT_TRUE(audio->audioSource_Voice.isPlaying());
  audio->StopAllVoice();
  EXPECT_FALSE(audio->audioSource_Voice.isPlaying());
  audio->PlayVoice(MakeClip("short", 0.5f));
  EXPECT_TRUE(audio->audioSource_Voice.isPlaying());
  AdvanceRealtime(0.6);
  EXPECT_FALSE(audio->audioSource_Voice.isPlaying()) << "a line ends with its clip";
}

// A source goes to the group named exactly as asked; a name that only part-matches, a missing
// source or a missing mixer leaves the routing as it was.
TEST_F(AudioTest, SourcesAreRoutedToTheGroupNamedExactly) {
  CAudioManager* audio = MakeManager(false);
  audio->audioMixer = std::make_shared<engine::AudioMixer>(
      "Mixer", std::vector<std::string>{"MusicStory", "Music", "SFX"}, std::vector<std::pair<std::string, float>>{});
  engine::AudioSource source;
  audio->SetMatchGroup(&source, "Music");
  ASSERT_TRUE(source.outputAudioMixerGroup);
  EXPECT_EQ(source.outputAudioMixerGroup->name(), "Music") << "not the first group whose name holds the key";
  for (const char* key : {"Musi", "music", "Voice", ""}) {
    audio->SetMatchGroup(&source, key);
    EXPECT_EQ(source.outputAudioMixerGroup->name(), "Music") << key;
    EXPECT_EQ(audio->GetMatchGroup(key), nullptr) << key;
  }
  audio->SetMatchGroup(nullptr, "SFX");
  EXPECT_EQ(audio->GetMatchGroup("SFX")->name(), "SFX");
  audio->audioMixer = nullptr;
  audio->SetMatchGroup(&source, "SFX");
  EXPECT_EQ(source.outputAudioMixerGroup->name(), "Music");
  EXPECT_FALSE(audio->audioMixer) << "no crash without a mixer";
}

class MusicTest : public AudioTest {
 protected:
  CB_BGMControl* MakeMusic(const std::vector<Clip>& clips) {
    auto* music = engine::GameObject::Create("BGMControl")->AddComponent<CB_BGMControl>();
    music->SetBGM(clips);
    return music;
  }
  const std::vector<Clip> clips_{MakeClip("one", 60.0f), MakeClip("two", 60.0f), MakeClip("three", 60.0f)};
};

// A track change while music plays fades to silence and restarts the new track at full volume
// after the fade on the real clock; a second change cancels the pending restart; a change with no
// fade, or while nothing plays, is at once; an index past the list's end chooses the first clip.
TEST_F(MusicTest, ATrackChangeFadesOutAndRestartsAfterTheFade) {
  CB_BGMControl* music = MakeMusic(clips_);
  EXPECT_FALSE(music->IsPlaying()) << "not playing on awake unless told";
  EXPECT_TRUE(music->BGMAudioSource.loop);

  music->SetBGMIndexAndPlay(5, 0.3f);
  EXPECT_EQ(music->BGMAudioSource.clip()->name, "one");
  EXPECT_TRUE(music->BGMAudioSource.isPlaying()) << "nothing played: started at once";
  EXPECT_FALSE(music->IsRestartPending());

  music->SetBGMIndexAndPlay(1, 0.3f);
  EXPECT_EQ(music->BGMAudioSource.clip()->name, "two");
  EXPECT_TRUE(music->IsRestartPending());
  EXPECT_FLOAT_EQ(music->ToVolume, 0.0f);
  // Game time is paused: the restart waits on the real clock only.
  Step(0.0f, 0.1);
  Step(0.016f, 0.1);
  EXPECT_LT(music->Volume(), 1.0f) << "fading out";
  EXPECT_TRUE(music->IsRestartPending());
  // A second change inside the fade cancels the first restart and starts its own.
  music->SetBGMIndexAndPlay(2, 0.3f);
  EXPECT_EQ(music->BGMAudioSource.clip()->name, "three");
  Step(0.016f, 0.15);
  EXPECT_TRUE(music->IsRestartPending()) << "0.25 s after the first change, 0.15 s after the second";
  Step(0.016f, 0.2);
  EXPECT_FALSE(music->IsRestartPending());
  EXPECT_FLOAT_EQ(music->Volume(), 1.0f);
  EXPECT_FLOAT_EQ(music->ToVolume, 1.0f);
  EXPECT_TRUE(music->BGMAudioSource.isPlaying());
  EXPECT_EQ(music->BGMAudioSource.clip()->name, "three");

  music->SetVolume(0.4f, false);
  music->SetBGMIndexAndPlay(0, 0.0f);
  EXPECT_FALSE(music->IsRestartPending()) << "no fade: at once";
  EXPECT_EQ(music->BGMAudioSource.clip()->name, "one");
  EXPECT_FLOAT_EQ(music->Volume(), 1.0f);

  music->SetBGMIndexAndPlay(-1, 0.3f);
  EXPECT_EQ(music->BGMAudioSource.clip()->name, "one") << "a negative index keeps the clip";
}

// An animated volume change falls over several frames and ends exactly at its target.
TEST_F(MusicTest, AnAnimatedVolumeChangeFadesAndSnapsToItsTarget) {
  CB_BGMControl* music = MakeMusic(clips_);
  music->SetVolume(0.2f, true);
  EXPECT_FLOAT_EQ(music->Volume(), 1.0f);
  int frames = 0;
  float last = music->Volume();
  while (music->Volume() != 0.2f && frames < 200) {
    Step(0.016f);
    EXPECT_LT(music->Volume(), last);
    EXPECT_GE(music->Volume(), 0.2f);
    last = music->Volume();
    ++frames;
  }
  EXPECT_EQ(music->Volume(), 0.2f);
  EXPECT_GT(frames, 5);

  // Every music fades out before a scene change; nothing is stopped.
  music->Play();
  CB_BGMControl::FadeOutCurrentBGM();
  EXPECT_FLOAT_EQ(music->ToVolume, 0.0f);
  EXPECT_TRUE(music->IsPlaying());
}

// Absent clips are dropped; a list of only absent clips empties the list and keeps the clip; an
// empty list leaves the clip as it is on a track change.
TEST_F(MusicTest, AbsentClipsChangeNothing) {
  CB_BGMControl* music = MakeMusic({nullptr, clips_[1], nullptr, clips_[2]});
  ASSERT_EQ(music->BGM.size(), 2u);
  EXPECT_EQ(music->BGMAudioSource.clip()->name, "two");
  music->SetBGM(Clip{});
  EXPECT_EQ(music->BGM.size(), 2u);
  music->SetBGM(std::vector<Clip>{nullptr, nullptr});
  EXPECT_TRUE(music->BGM.empty());
  EXPECT_EQ(music->BGMAudioSource.clip()->name, "two");
  music->SetBGMIndex(1);
  music->SetBGMIndexAndPlay(1, 0.0f);
  EXPECT_EQ(music->BGMAudioSource.clip()->name, "two");
  music->SetBGM(clips_[0]);
  ASSERT_EQ(music->BGM.size(), 1u);
  EXPECT_EQ(music->BGMAudioSource.clip()->name, "one");
  CB_BGMControl::FadeOutCurrentBGM();
  engine::Object::DestroyImmediate(music->gameObject());
  CB_BGMControl::FadeOutCurrentBGM();  // no music, no stage select, no arena: nothing happens
}

}  // namespace
