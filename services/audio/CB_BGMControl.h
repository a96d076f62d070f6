#pragma once
// The background music of a scene (the title, battles, the stage-select map, the arena page): the
// scene that has music carries one control, the current one is the singleton. Music is state
// only: the clip and whether it plays.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/base/CSingleton.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/RecordFields.h"

class CB_BGMControl : public CSingleton<CB_BGMControl> {
 public:
  // A template carries the control with no fields: the battle's music comes from its level.
  static constexpr auto Fields() { return record::FieldList{}; }

  std::shared_ptr<const engine::AudioClip> clip;
  // The clips played one after the other (a battle's music); the first becomes the clip.
  std::vector<std::shared_ptr<const engine::AudioClip>> playlist;

  void SetBGM(std::vector<std::shared_ptr<const engine::AudioClip>> clips) {
    playlist = std::move(clips);
    clip = playlist.empty() ? nullptr : playlist.front();
  }

  // Starts the music source from the start of its clip (nothing without a clip).
  void Play();
  // Switches to the playlist's clip of that index (the first clip when the index is out of range)
  // and plays it: a cross-fade over fadeTime seconds when music was playing, else a start. Music
  // is state only, so the switch is at once; the fade's length is what a listener would hear.
  void SetBGMIndexAndPlay(int32_t index, float fadeTime);
  // The length of the last switch's cross-fade (0 when the switch started the music).
  float CrossFadeTime() const { return crossFade_; }
  bool IsPlaying() const { return playing_; }
  // The music's volume: set at once, or the target of a fade (music is state only, so a fade ends
  // at its target).
  void SetVolume(float volume, bool anim) {
    (void)anim;
    volume_ = volume;
  }
  float Volume() const { return volume_; }

  // Fades out the current music, whichever control plays it.
  static void FadeOutCurrentBGM();
  static int32_t FadeOutCount() { return fadeOuts_; }

 private:
  bool playing_ = false;
  float volume_ = 1.0f;
  float crossFade_ = 0.0f;
  inline static int32_t fadeOuts_ = 0;
};
