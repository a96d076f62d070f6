/*
 * Loads a sprite board from a data asset and answers lookups by scanning the list from the front,
 * so list order decides which duplicate comes first. Ids are compared exactly, including case.
 */
#include "graphics/boards/CSpriteBoard.h"

#include "engine/assets/RecordText.h"
#include "engine/base/Debug.h"
#include "engine/base/Random.h"

std::optional<std::string> CSpriteBoard::GetASpriteById(const std::string& id) const {
  for (const SpriteboardData& entry : SpriteBoard)
    if (entry.Id == id) return entry.Sprite;
  return std::nullopt;
}

// The pointers lead into SpriteBoard, so they hold only while the board lives and its list is
// unchanged.
std::vector<const CSpriteBoard::SpriteboardData*> CSpriteBoard::GetAllSpriteById(const std::string& id) const {
  std::vector<const SpriteboardData*> found;
  for (const SpriteboardData& entry : SpriteBoard)
    if (entry.Id == id) found.push_back(&entry);
  return found;
}

std::optional<std::string> CSpriteBoard::GetRandomSpriteById(const std::string& id) const {
  const std::vector<const SpriteboardData*> found = GetAllSpriteById(id);
  if (found.empty()) return std::nullopt;
  // The upper bound is exclusive: two matches give index 0 or 1.
  return found[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(found.size())))]->Sprite;
}

// An asset without a "board" part gives an empty board; null means unreadable text or more than
// 4096 entries.
std::shared_ptr<CSpriteBoard> CSpriteBoard::FromDataAsset(const engine::DataAsset& data) {
  auto board = std::make_shared<CSpriteBoard>();
  for (const auto& part : data.parts) {
    if (!part || part->name != "board") continue;
    std::string error;
    if (!engine::ReadRecordText(part->bytes, *board, error)) {
      engine::Debug::LogError(data.name + ": unreadable sprite board: " + error);
      return nullptr;
    }
    if (board->SpriteBoard.size() > kMaxEntries) {
      engine::Debug::LogError(data.name + ": too many sprite board entries");
      return nullptr;
    }
  }
  return board;
}
