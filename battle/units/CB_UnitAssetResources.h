#pragma once
// The resources a unit asset names, each asked of the asset loader on every read (the record keeps
// no reference): its thumbnails and queue icon, its voice soundboard and its full-body picture. An
// empty id, or an id that names nothing, reads as null.
#include <memory>

class CB_UnitAsset;
class CB_UnitSoundboard;
class CSpriteAsset;
namespace engine {
class SpriteAsset;
}

namespace unitasset {
std::shared_ptr<engine::SpriteAsset> CircleThumb(const CB_UnitAsset& asset);
std::shared_ptr<engine::SpriteAsset> QueueIcon(const CB_UnitAsset& asset);
std::shared_ptr<engine::SpriteAsset> QuadThumb(const CB_UnitAsset& asset);
std::shared_ptr<engine::SpriteAsset> LargeThumb(const CB_UnitAsset& asset);
std::shared_ptr<engine::SpriteAsset> ShortThumb(const CB_UnitAsset& asset);
std::shared_ptr<engine::SpriteAsset> TallThumb(const CB_UnitAsset& asset);
std::shared_ptr<CB_UnitSoundboard> SoundBoard(const CB_UnitAsset& asset);
std::shared_ptr<CSpriteAsset> FullSpriteAsset(const CB_UnitAsset& asset);
}  // namespace unitasset
