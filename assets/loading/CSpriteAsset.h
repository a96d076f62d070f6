#pragma once
// A character's full picture with named placement points (where, how turned and how large each
// screen shows it), the face patches the story lays over it, and whether an animated picture
// stands in for it where a screen can show one. Stored as a data asset whose part "points" holds
// the record text below and whose part "png", when there is one, holds the picture as a PNG image.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/Resources.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/render/Sprite.h"

class CSpriteAsset {
 public:
  static constexpr const char* STORY_FACE_TOP_RIGHT = "StoryFaceTopRight";
  static constexpr const char* STORY_FACE_CENTER = "StoryFaceCenter";
  static constexpr const char* STORY_TRANSFORM = "StoryTransform";
  static constexpr const char* UNIT_DETAIL_TRANSFORM = "UnitDetailTransform";
  static constexpr const char* UNIT_DETAIL_LIVE2D_TRANSFORM = "UnitDetailLive2DTransform";
  static constexpr const char* CUT_IN_TRANSFORM = "BattleUltCutInTransform";
  static constexpr const char* DAILY_LOGIN_TRANSFORM = "DailyLoginTransform";
  static constexpr const char* LOTTERY_LIST_TRANSFORM = "LotteryListTransform";
  static constexpr const char* EVENT_ENTRY_PAGE = "EventEntryPage";
  static constexpr const char* COSTUME_STORE_TRANSFORM = "CostumeStoreTransform";
  static constexpr const char* COSTUME_STORE_LIVE2D_TRANSFORM = "CostumeStoreLive2DTransform";
  static constexpr const char* STORE_PACK_TRANSFORM = "StorePackTransform";
  // The part that carries the picture's pixels, and the longest side a picture may have.
  static constexpr const char* PICTURE_PART = "png";
  static constexpr int32_t kMaxPictureSide = 2048;

  struct PointData {
    std::string Key;
    engine::Vector3 Position;
    engine::Vector3 Rotation;  // Euler angles, degrees
    engine::Vector3 Scale{1.0f, 1.0f, 1.0f};
    static const std::vector<std::string>& AllKeys() { return CSpriteAsset::AllKeys(); }
    static constexpr auto Fields() {
      using P = PointData;
      return record::FieldList{CLIENT_FIELD(P, Key), CLIENT_FIELD(P, Position), CLIENT_FIELD(P, Rotation), CLIENT_FIELD(P, Scale)};
    }
  };
  using PointTransform = PointData;
  struct PatchImageData {
    std::string Key;           // the face id a story line names
    std::string pivotPosKey;   // the point the patch sits on
    std::string imageIDToLoad; // the sprite asset of the patch
    static const std::vector<std::string>& AllKeys() { return CSpriteAsset::AllKeys(); }
    static constexpr auto Fields() {
      using P = PatchImageData;
      return record::FieldList{CLIENT_FIELD(P, Key), CLIENT_FIELD(P, pivotPosKey), CLIENT_FIELD(P, imageIDToLoad)};
    }
  };
  // The stored form of everything but the picture, which is the asset's own.
  struct Stored {
    std::vector<PointData> Points;
    std::vector<PatchImageData> AllPatchImages;
    bool useLive2DForFullImage = false;
    std::string live2DPrefabLoadID;
    engine::Vector3 livePrefab2DTransformPosition;
    engine::Vector3 livePrefab2DTransformScale{1.0f, 1.0f, 1.0f};
    static constexpr auto Fields() {
      using S = Stored;
      return record::FieldList{CLIENT_FIELD(S, Points), CLIENT_FIELD(S, AllPatchImages), CLIENT_FIELD(S, useLive2DForFullImage),
                               CLIENT_FIELD(S, live2DPrefabLoadID), CLIENT_FIELD(S, livePrefab2DTransformPosition),
                               CLIENT_FIELD(S, livePrefab2DTransformScale)};
    }
  };

  std::string name;
  std::shared_ptr<const engine::Sprite> Image;
  std::vector<PointData> Points;
  std::vector<PatchImageData> AllPatchImages;
  bool useLive2DForFullImage = false;
  std::string live2DPrefabLoadID;
  engine::Vector3 livePrefab2DTransformPosition;
  engine::Vector3 livePrefab2DTransformScale{1.0f, 1.0f, 1.0f};

  // The point of that key, never none: a missing key is logged once and answered with a neutral
  // point the asset keeps from then on.
  PointData& GetPointTransform(std::string_view key);
  bool HasKey(std::string_view key) const;
  // The patch of that face id, or null (logged).
  const PatchImageData* GetPatchImageData(std::string_view faceId) const;
  // The twelve point keys, in authoring order.
  static const std::vector<std::string>& AllKeys();

  static std::shared_ptr<CSpriteAsset> FromDataAsset(const engine::DataAsset& data);
};
