/*
 * Turns a data asset into a picture with placement points and face patches, then answers lookups
 * on them by key. FromDataAsset walks the parts once, and the order of the picture and points
 * parts does not matter. Lookups scan the vectors from the front, so the first of two equal keys
 * wins. Only GetPointTransform changes the asset after loading.
 */
#include "assets/loading/CSpriteAsset.h"

#include "engine/assets/RecordText.h"
#include "engine/base/Debug.h"
#include "engine/render/ImageConversion.h"

// The reference points into Points. A later call with a missing key appends and may reallocate the
// vector, so don't hold the reference across such a call.
CSpriteAsset::PointData& CSpriteAsset::GetPointTransform(std::string_view key) {
  for (PointData& p : Points)
    if (p.Key == key) return p;
  engine::Debug::LogError(name + ": key is invalid -> " + std::string(key));
  PointData neutral;
  // Storing the key lets the next lookup find this point, so the error is not logged again.
  neutral.Key = std::string(key);
  Points.push_back(std::move(neutral));
  return Points.back();
}

bool CSpriteAsset::HasKey(std::string_view key) const {
  for (const PointData& p : Points)
    if (p.Key == key) return true;
  return false;
}

// The pointer goes into AllPatchImages and holds only while that vector is unchanged.
const CSpriteAsset::PatchImageData* CSpriteAsset::GetPatchImageData(std::string_view faceId) const {
  for (const PatchImageData& p : AllPatchImages)
    if (p.Key == faceId) return &p;
  engine::Debug::LogError("key is invalid -> " + std::string(faceId));
  return nullptr;
}

const std::vector<std::string>& CSpriteAsset::AllKeys() {
  static const std::vector<std::string> keys{
      STORY_FACE_TOP_RIGHT,    STORY_FACE_CENTER,      STORY_TRANSFORM,  UNIT_DETAIL_TRANSFORM,
      UNIT_DETAIL_LIVE2D_TRANSFORM, CUT_IN_TRANSFORM, DAILY_LOGIN_TRANSFORM, LOTTERY_LIST_TRANSFORM,
      EVENT_ENTRY_PAGE,        COSTUME_STORE_TRANSFORM, COSTUME_STORE_LIVE2D_TRANSFORM, STORE_PACK_TRANSFORM};
  return keys;
}

std::shared_ptr<CSpriteAsset> CSpriteAsset::FromDataAsset(const engine::DataAsset& data) {
  auto asset = std::make_shared<CSpriteAsset>();
  asset->name = data.name;
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = data.name;
  // Image is a pointer to const on the same sprite, so what is filled in below through the local
  // pointer shows up there too.
  asset->Image = sprite;
  for (const auto& part : data.parts) {
    if (!part) continue;
    if (part->name == PICTURE_PART) {
      // The picture's own pixels. One that does not decode leaves the picture blank: the screens
      // that show it keep their empty state.
      std::string why;
      std::shared_ptr<engine::Texture2D> texture = engine::ImageConversion::DecodePNG(part->bytes, kMaxPictureSide, why);
      if (!texture) {
        engine::Debug::LogError(data.name + ": unreadable picture: " + why);
        continue;
      }
      // The rect is read from the texture before the move on the next line empties the pointer.
      sprite->rect = engine::Rect(0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
      sprite->texture = std::move(texture);
      continue;
    }
    if (part->name != "points") continue;
    Stored stored;
    std::string error;
    if (!engine::ReadRecordText(part->bytes, stored, error)) {
      engine::Debug::LogError(data.name + ": unreadable points: " + error);
      // Unlike a bad picture, bad points drop the whole asset. A data asset with no points part
      // still loads, with empty lists.
      return nullptr;
    }
    asset->Points = std::move(stored.Points);
    asset->AllPatchImages = std::move(stored.AllPatchImages);
    asset->useLive2DForFullImage = stored.useLive2DForFullImage;
    asset->live2DPrefabLoadID = std::move(stored.live2DPrefabLoadID);
    asset->livePrefab2DTransformPosition = stored.livePrefab2DTransformPosition;
    asset->livePrefab2DTransformScale = stored.livePrefab2DTransformScale;
  }
  return asset;
}
