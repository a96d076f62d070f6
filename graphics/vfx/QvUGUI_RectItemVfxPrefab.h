#pragma once
// The glow-and-flare effect of a revealed item or unit: set up as important or not, with or
// without a fading flare, and played. Its look comes with its template; it keeps what it was
// asked as state.
#include <cstdint>

#include "engine/object/MonoBehaviour.h"

class QvUGUI_RectItemVfxPrefab : public engine::Cloneable<QvUGUI_RectItemVfxPrefab, engine::MonoBehaviour> {
 public:
  void SetUp(bool isImportant, bool shouldFadeFlare) {
    isImportant_ = isImportant;
    fadeFlare_ = shouldFadeFlare;
  }
  void PlayAnim() { ++plays_; }

  bool IsImportant() const { return isImportant_; }
  bool FadesFlare() const { return fadeFlare_; }
  int32_t PlayCount() const { return plays_; }

 private:
  bool isImportant_ = false;
  bool fadeFlare_ = false;
  int32_t plays_ = 0;
};
