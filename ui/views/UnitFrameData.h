#pragma once
// A frame skin of unit portraits: the tall and the default thumbnail, and the team card's front,
// back and bar, drawn in place of the rarity frame. Stored as a text asset (YAML) that names the
// sprites by asset id.
#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/base/RecordFields.h"

struct UnitFrameData {
  std::string ThumbTall, ThumbDefault;
  // The full card's front, back and stamina bar skins of the team cards.
  std::string FullFront, FullBack, FullBar;

  static constexpr auto Fields() {
    using U = UnitFrameData;
    return record::FieldList{CLIENT_FIELD(U, ThumbTall), CLIENT_FIELD(U, ThumbDefault), CLIENT_FIELD(U, FullFront),
                             CLIENT_FIELD(U, FullBack), CLIENT_FIELD(U, FullBar)};
  }

  // Null, with the error logged, when the text is missing or unreadable.
  static std::shared_ptr<UnitFrameData> FromText(const engine::TextFile* text);
};
