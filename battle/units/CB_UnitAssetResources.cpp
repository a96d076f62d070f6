/*
 * Turns the ids in a CB_UnitAsset into loaded resources. Each function hands one id to the common
 * Load helper, together with the resource type it expects, and keeps nothing itself.
 */
#include "battle/units/CB_UnitAssetResources.h"

#include "assets/CAssetLoader.h"
#include "data/CB_UnitAsset.h"
#include "services/audio/CB_UnitSoundboard.h"
#include "engine/assets/Asset.h"
#include "assets/loading/CSpriteAsset.h"

namespace unitasset {
namespace {
// An empty id is answered here, without asking the loader. T appears only in the return type, so
// each caller has to name it.
template <class T>
std::shared_ptr<T> Load(const std::string& id) {
  return id.empty() ? nullptr : CAssetLoader::GetAsset<T>(id);
}
}  // namespace

std::shared_ptr<engine::SpriteAsset> CircleThumb(const CB_UnitAsset& a) { return Load<engine::SpriteAsset>(a.CircleThumbId); }
std::shared_ptr<engine::SpriteAsset> QueueIcon(const CB_UnitAsset& a) { return Load<engine::SpriteAsset>(a.QueueIconId); }
std::shared_ptr<engine::SpriteAsset> QuadThumb(const CB_UnitAsset& a) { return Load<engine::SpriteAsset>(a.QuadThumbId); }
std::shared_ptr<engine::SpriteAsset> LargeThumb(const CB_UnitAsset& a) { return Load<engine::SpriteAsset>(a.LargeThumbId); }
std::shared_ptr<engine::SpriteAsset> ShortThumb(const CB_UnitAsset& a) { return Load<engine::SpriteAsset>(a.ShortThumbId); }
std::shared_ptr<engine::SpriteAsset> TallThumb(const CB_UnitAsset& a) { return Load<engine::SpriteAsset>(a.TallThumbId); }
std::shared_ptr<CB_UnitSoundboard> SoundBoard(const CB_UnitAsset& a) { return Load<CB_UnitSoundboard>(a.SoundBoardId); }
// The full picture has the type CSpriteAsset, unlike the thumbnails, which are
// engine::SpriteAsset; the two are loaded as different types.
std::shared_ptr<CSpriteAsset> FullSpriteAsset(const CB_UnitAsset& a) { return Load<CSpriteAsset>(a.FullImageAssetId); }
}  // namespace unitasset
