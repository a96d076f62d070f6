#pragma once
// An outline effect of a UI graphic: the colour and offset of the outline drawn around it. State
// only; a renderer reads it.
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/object/Behaviour.h"

namespace engine {

class Outline : public Cloneable<Outline, Behaviour> {
 public:
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Outline, effectColor_).Key("effectColor"),
                      CLIENT_FIELD(Outline, effectDistance_).Key("effectDistance")};
  }
  Color effectColor() const { return effectColor_; }
  void effectColor(Color value) { effectColor_ = value; }
  Vector2 effectDistance() const { return effectDistance_; }
  void effectDistance(Vector2 value) { effectDistance_ = value; }

 private:
  Color effectColor_{0.0f, 0.0f, 0.0f, 0.5f};
  Vector2 effectDistance_{1.0f, -1.0f};
};

}  // namespace engine
