#pragma once
// The rotating white, gold and blue flares behind a revealed item or unit, each switched on or off
// (their turning is their own, authored with them).
#include <tuple>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"

class QvUGUI_RotateFlareVfx : public engine::Cloneable<QvUGUI_RotateFlareVfx, engine::MonoBehaviour> {
 public:
  engine::Ref<engine::GameObject> whiteFlare;
  engine::Ref<engine::GameObject> goldFlare;
  engine::Ref<engine::GameObject> blueFlare;

  void Set(bool enableWhiteFlare, bool enableBlueFlare, bool enableGoldFlare);
  bool White() const { return white_; }
  bool Blue() const { return blue_; }
  bool Gold() const { return gold_; }

  static constexpr auto Fields() {
    using F = QvUGUI_RotateFlareVfx;
    return record::FieldList{CLIENT_FIELD(F, whiteFlare), CLIENT_FIELD(F, goldFlare), CLIENT_FIELD(F, blueFlare)};
  }

 private:
  bool white_ = false;
  bool blue_ = false;
  bool gold_ = false;
};
