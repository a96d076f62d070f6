/*
 * Loads one unit picture at a time: Set stops the previous load, hides the image and starts a new
 * load, whose callback fades the picture in and places it.
 */
#include "lobby/events/pages/CL_StageSelect_EventShopCharItem.h"

#include "data/CB_UnitAsset.h"
#include "core/base/CLog.h"
#include "data/CDatabase.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_EventShopCharItem);

void CL_StageSelect_EventShopCharItem::OnDestroy() {
  if (spLoader) spLoader->Stop();
  spLoader.reset();
}

void CL_StageSelect_EventShopCharItem::Set(const std::string& unitId) {
  if (spLoader) spLoader->Stop();
  spLoader.reset();
  currentUnitId = unitId;
  std::shared_ptr<CB_Database_UnitData> unit = CDatabase::Unit().GetData(unitId);
  CUI_UGUIAtlasSpriteAssigner* assigner = CharImage.Get();
  engine::Image* image = assigner ? assigner->Target() : nullptr;
  // Made transparent before the unit is checked, so an unknown unit does not leave the earlier
  // picture standing.
  if (image) image->color({1, 1, 1, 0});
  if (!unit) {
    CLog::Warn("Event shop: no unit " + unitId + " for the character picture");
    return;
  }
  std::shared_ptr<CB_UnitAsset> asset = unit->UnitAsset();
  const std::string pictureId = asset ? asset->FullImageAssetId : std::string();
  // The load can finish after this component is gone, so the callback holds a Ref and looks it up
  // again instead of using this.
  engine::Ref<CL_StageSelect_EventShopCharItem> self(this);
  spLoader = std::make_shared<CPerSceneCacheQueueHelper<CSpriteAsset>>(pictureId, [self](std::shared_ptr<CSpriteAsset> picture) {
    CL_StageSelect_EventShopCharItem* item = self.Get();
    if (!item || !picture) return;
    CUI_UGUIAtlasSpriteAssigner* a = item->CharImage.Get();
    engine::Image* target = a ? a->Target() : nullptr;
    if (!target) return;
    a->SetSprite(picture->Image);
    if (auto tween = engine::DOFade(target, 1.0f, 0.3f)) tween->SetUpdate(true);
    // Position, scale and rotation come from the picture asset itself, so each picture can be
    // framed differently.
    const CSpriteAsset::PointData& point = picture->GetPointTransform("UnitDetailTransform");
    engine::Transform* t = a->transform();
    t->localPosition(point.Position);
    t->localScale(point.Scale);
    t->localEulerAngles(point.Rotation);
  });
  spLoader->Load();
}
