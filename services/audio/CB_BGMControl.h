#pragma once
// The background music of battles, the stage-select map and the arena page.
#include <cstdint>

class CB_BGMControl {
 public:
  // Fades out the battle, stage-select map and arena page music, whichever exist.
  static void FadeOutCurrentBGM() { ++fadeOuts_; }
  static int32_t FadeOutCount() { return fadeOuts_; }

 private:
  inline static int32_t fadeOuts_ = 0;
};
