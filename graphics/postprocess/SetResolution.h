#pragma once
// Asks for its screen size once, when it starts (through the game's screen-size rule).
#include <cstdint>

#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

class SetResolution : public engine::MonoBehaviour {
 public:
  int32_t width = 960;
  int32_t height = 540;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(SetResolution, width), CLIENT_FIELD(SetResolution, height)}; }

 protected:
  void Start() override;
};
