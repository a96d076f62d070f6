/*
 * Builds a picture asset from stored data and looks its points up by key. Points that cannot be
 * read give no asset at all, while data without a "points" part gives an asset without points.
 */
#include "story/CSpriteAsset.h"

#include "engine/assets/RecordText.h"
#include "engine/base/Debug.h"

CSpriteAsset::PointTransform& CSpriteAsset::GetPointTransform(std::string_view key) {
  for (PointTransform& p : Points)
    if (p.Key == key) return p;
  engine::Debug::LogError(name + ": key is invalid -> " + std::string(key));
  // The explicit {} makes the scale 0, not the member's default of 1. The reference returned
  // points into the vector, so a later miss can invalidate it.
  Points.push_back(PointTransform{std::string(key), {}, {}});
  return Points.back();
}

std::shared_ptr<CSpriteAsset> CSpriteAsset::FromDataAsset(const engine::DataAsset& data) {
  auto asset = std::make_shared<CSpriteAsset>();
  asset->name = data.name;
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = data.name;
  asset->Image = sprite;
  for (const auto& part : data.parts) {
    if (!part || part->name != "points") continue;
    StoredPoints stored;
    std::string error;
    if (!engine::ReadRecordText(part->bytes, stored, error)) {
      engine::Debug::LogError(data.name + ": unreadable points: " + error);
      return nullptr;
    }
    asset->Points = std::move(stored.Points);
  }
  return asset;
}
