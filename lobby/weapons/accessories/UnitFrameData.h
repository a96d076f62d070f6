#pragma once
// A frame skin of unit portraits: the tall and the default thumbnail drawn in place of the rarity
// frame. Stored as a text asset (YAML) that names the two sprites by asset id.
#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/base/RecordFields.h"

struct UnitFrameData {
  std::string ThumbTall, ThumbDefault;

  static constexpr auto Fields() {
    using U = UnitFrameData;
    return record::FieldList{CLIENT_FIELD(U, ThumbTall), CLIENT_FIELD(U, ThumbDefault)};
  }

  // Null, with the error logged, when the text is missing or unreadable.
  static std::shared_ptr<UnitFrameData> FromText(const engine::TextFile* text);
};
