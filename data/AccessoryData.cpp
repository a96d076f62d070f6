/*
 * Collects the asset ids an accessory needs for a given mode, adding to the caller's set without
 * clearing it, so several accessories can share one set.
 */
#include "data/AccessoryData.h"

#include "data/CB_UnitAssetDatabase.h"

void AccessoryData::GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& ids) {
  if (Type == "Skin2D") {
    // For a 2D skin, Asset is the key of a unit asset record and is not itself added. Without the
    // database or the record, the set stays as it was.
    auto database = CB_UnitAssetDatabase::Get();
    std::shared_ptr<CB_UnitAsset> a = database ? database->GetUnitAsset(Asset) : nullptr;
    if (!a) return;
    switch (mode) {
      case EDependencyMode::PREVIEW:
        ids.insert({a->CircleThumbId, a->QuadThumbId});
        break;
      case EDependencyMode::INSTANCE:
        ids.insert({a->CircleThumbId, a->SoundBoardId});
        break;
      case EDependencyMode::BATTLE:
        ids.insert({a->LargeThumbId, a->QueueIconId, a->CircleThumbId, a->SoundBoardId, a->FullImageAssetId});
        break;
      case EDependencyMode::FULL:
        ids.insert({a->QuadThumbId, a->FullImageAssetId, a->TallThumbId, a->ShortThumbId, a->SoundBoardId, a->LargeThumbId,
                    a->QueueIconId, a->CircleThumbId});
        break;
    }
    return;
  }
  // A 3D skin, a worn model, a unit frame: the one asset, except for a preview.
  if (mode != EDependencyMode::PREVIEW) ids.insert(Asset);
}
