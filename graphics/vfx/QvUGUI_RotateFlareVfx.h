#pragma once
// The rotating white, blue and gold flares behind a revealed item or unit, each switched on or off.
#include "engine/object/MonoBehaviour.h"

class QvUGUI_RotateFlareVfx : public engine::Cloneable<QvUGUI_RotateFlareVfx, engine::MonoBehaviour> {
 public:
  void SetOnOff(bool white, bool blue, bool gold) {
    white_ = white;
    blue_ = blue;
    gold_ = gold;
  }
  bool White() const { return white_; }
  bool Blue() const { return blue_; }
  bool Gold() const { return gold_; }

 private:
  bool white_ = false;
  bool blue_ = false;
  bool gold_ = false;
};
