/*
 * Turns the "stage" part of a data asset into scenery: the text is read into a plain Stored
 * record, checked, and then copied into the shared object. The first part of that name decides,
 * and no later one is tried if it fails. Each failure logs the asset's name and returns null.
 */
#include "ui/presentations/CL_StageQuickClearFullScreenUGUI_StageData.h"

#include "engine/assets/RecordText.h"
#include "engine/base/Debug.h"

std::shared_ptr<CL_StageQuickClearFullScreenUGUI_StageData> CL_StageQuickClearFullScreenUGUI_StageData::FromDataAsset(
    const engine::DataAsset& data) {
  for (const auto& part : data.parts) {
    if (!part || part->name != "stage") continue;
    Stored stored;
    std::string error;
    if (!engine::ReadRecordText(part->bytes, stored, error)) {
      engine::Debug::LogError(data.name + ": unreadable quick-clear scenery: " + error);
      return nullptr;
    }
    // Each list is checked by itself: 1024 pictures pass, 1025 refuse the whole asset.
    if (stored.ObjectSpriteList.size() > kMaxSprites || stored.RoadSpriteList.size() > kMaxSprites) {
      engine::Debug::LogError(data.name + ": too many quick-clear pictures");
      return nullptr;
    }
    auto made = std::make_shared<CL_StageQuickClearFullScreenUGUI_StageData>();
    made->randomGapMin = stored.randomGapMin;
    made->randomGapMax = stored.randomGapMax;
    made->spawnYOffset = stored.spawnYOffset;
    // The stored size becomes the sprite's rect, the field from which SetPiece sizes a picture.
    auto sprites = [](const std::vector<StoredSprite>& from, std::vector<std::shared_ptr<const engine::Sprite>>& to) {
      for (const StoredSprite& s : from)
        to.push_back(std::make_shared<engine::Sprite>(engine::Sprite{s.name, {0.0f, 0.0f, s.width, s.height}, {0.5f, 0.5f}, nullptr}));
    };
    sprites(stored.ObjectSpriteList, made->ObjectSpriteList);
    sprites(stored.RoadSpriteList, made->RoadSpriteList);
    return made;
  }
  engine::Debug::LogError(data.name + ": no quick-clear scenery part \"stage\"");
  return nullptr;
}
