/*
 * Reads a chapter look from the text record in a data asset and turns its two stored pictures into
 * sprites that carry a name and size but no pixels. The house uses those names to load the
 * drawable sprites.
 */
#include "lobby/scene3d/CL_ExpeditionHouseUIPrefab_PerChapterDataSO.h"

#include "engine/assets/RecordText.h"
#include "engine/base/Debug.h"

namespace {

std::shared_ptr<const engine::Sprite> MakeSprite(const CL_ExpeditionHouseUIPrefab_PerChapterDataSO::StoredSprite& s) {
  if (s.name.empty()) return nullptr;
  // The null texture is what tells the house that this sprite still has to be loaded by its name.
  return std::make_shared<engine::Sprite>(engine::Sprite{s.name, {0.0f, 0.0f, s.width, s.height}, {0.5f, 0.5f}, nullptr});
}

}  // namespace

std::shared_ptr<CL_ExpeditionHouseUIPrefab_PerChapterDataSO> CL_ExpeditionHouseUIPrefab_PerChapterDataSO::FromDataAsset(
    const engine::DataAsset& data) {
  for (const auto& part : data.parts) {
    // The first part with this name decides: if it is unreadable, later parts are not tried.
    if (!part || part->name != "chapter") continue;
    Stored stored;
    std::string error;
    if (!engine::ReadRecordText(part->bytes, stored, error)) {
      engine::Debug::LogError(data.name + ": unreadable house look: " + error);
      return nullptr;
    }
    auto made = std::make_shared<CL_ExpeditionHouseUIPrefab_PerChapterDataSO>();
    made->BGImage = MakeSprite(stored.BGImage);
    made->RoadImage = MakeSprite(stored.RoadImage);
    return made;
  }
  engine::Debug::LogError(data.name + ": no house look part \"chapter\"");
  return nullptr;
}
