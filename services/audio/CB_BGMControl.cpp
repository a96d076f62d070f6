#include "services/audio/CB_BGMControl.h"

#include <string>

#include "core/base/CLog.h"
#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CB_BGMControl);

void CB_BGMControl::Play() { playing_ = clip != nullptr; }

void CB_BGMControl::FadeOutCurrentBGM() {
  ++fadeOuts_;
  if (CB_BGMControl* current = Instance()) current->playing_ = false;
}

void CB_BGMControl::SetBGMIndexAndPlay(int32_t index, float fadeTime) {
  if (playlist.empty()) {
    CLog::Warn("The music has no clips to switch to (clip " + std::to_string(index) + " asked)", "Music");
    return;
  }
  if (index < 0 || index >= static_cast<int32_t>(playlist.size())) index = 0;
  clip = playlist[static_cast<size_t>(index)];
  crossFade_ = playing_ ? (fadeTime > 0.0f ? fadeTime : 0.0f) : 0.0f;
  playing_ = clip != nullptr;
  CLog::Info("the music switches to " + (clip ? clip->name : std::string("nothing")) + " (clip " + std::to_string(index) +
                 ", cross-fade " + std::to_string(static_cast<int32_t>(crossFade_ * 1000.0f + 0.5f)) + " ms)",
             "Music");
}
