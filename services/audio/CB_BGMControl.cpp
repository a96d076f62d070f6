#include "services/audio/CB_BGMControl.h"

void CB_BGMControl::Play() { playing_ = clip != nullptr; }

void CB_BGMControl::FadeOutCurrentBGM() {
  ++fadeOuts_;
  if (CB_BGMControl* current = Instance()) current->playing_ = false;
}
