#pragma once
// A placeholder of the deck count by unit class kept by card bar templates; it does nothing.
#include <cstdint>
#include <string>

#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

class CBUI_DeckCount_Class : public engine::MonoBehaviour {
 public:
  std::string Class;
  int32_t CardCount = 0;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CBUI_DeckCount_Class, Class), CLIENT_FIELD(CBUI_DeckCount_Class, CardCount)};
  }
};
