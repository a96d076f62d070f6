#pragma once
// A list of sprites with text ids, looked up by id (a buff's icon, the pictures of an event
// page). Sprites are named by their asset id; ids need not be unique. Stored as a data asset whose
// part "board" holds the list as record text.
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/app/Resources.h"
#include "engine/base/RecordFields.h"

class CSpriteBoard {
 public:
  struct SpriteboardData {
    std::string Id;
    std::string Sprite;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(SpriteboardData, Id), CLIENT_FIELD(SpriteboardData, Sprite)}; }
  };
  std::vector<SpriteboardData> SpriteBoard;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CSpriteBoard, SpriteBoard)}; }

  // Boards of more entries are refused.
  static constexpr size_t kMaxEntries = 4096;
  static std::shared_ptr<CSpriteBoard> FromDataAsset(const engine::DataAsset& data);

  // The sprite of the first entry of that id, or none.
  std::optional<std::string> GetASpriteById(const std::string& id) const;
  // Every entry of that id, in list order.
  std::vector<const SpriteboardData*> GetAllSpriteById(const std::string& id) const;
  // The sprite of one entry of that id, drawn uniformly from the engine's shared generator (never
  // the battle's), or none.
  std::optional<std::string> GetRandomSpriteById(const std::string& id) const;
};
