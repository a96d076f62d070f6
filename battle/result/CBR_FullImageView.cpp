/*
 * Loads a unit's full-length sprite asynchronously and puts it on two images, the picture and its
 * shadow, under one placed node. Awake shifts the frame once for the screen's aspect and disables
 * both images; SetUnitFullImage is a coroutine that enables them only once a load has delivered an
 * asset. Child lookups run afresh on each use and give null for a missing part, whose step is then
 * skipped.
 */
#include "battle/result/CBR_FullImageView.h"

#include <algorithm>

#include "data/CB_UnitData.h"
#include "data/CB_UnitAsset.h"
#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "data/CDatabase.h"
#include "engine/app/Screen.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/object/Transform.h"
#include "engine/ui/Image.h"
#include "assets/loading/CSpriteAsset.h"

CLIENT_REGISTER_COMPONENT(CBR_FullImageView);

namespace {
constexpr const char* kPoint = "UnitDetailTransform";
constexpr float kWideAspect = 1.7777778f;
}  // namespace

float CBR_FullImageView::FramePosition(float screenWidth, float screenHeight) {
  const float aspect = screenHeight > 0.0f ? screenWidth / screenHeight : kWideAspect;
  // Clamped at 0 so narrower screens stay at -440. Worked: 2400x1080 has aspect 2.222, r is 0.25,
  // and the result is -240 - 440 = -680.
  const float r = std::max(0.0f, aspect / kWideAspect - 1.0f);
  return r * -960.0f - 440.0f;
}

engine::RectTransform* CBR_FullImageView::Frame() const {
  engine::Transform* t = transform() ? transform()->Find("AspectFix") : nullptr;
  return dynamic_cast<engine::RectTransform*>(t);
}

engine::Transform* CBR_FullImageView::CharDefined() const {
  return transform() ? transform()->Find("AspectFix/Char") : nullptr;
}

engine::Image* CBR_FullImageView::ImageAt(const char* path) const {
  engine::Transform* t = transform() ? transform()->Find(path) : nullptr;
  return t ? t->gameObject()->GetComponent<engine::Image>() : nullptr;
}

void CBR_FullImageView::Awake() {
  if (engine::RectTransform* frame = Frame()) {
    const engine::Vector2 at = frame->anchoredPosition();
    // Replaces x alone; the frame keeps the y it was laid out with.
    frame->anchoredPosition(engine::Vector2(
        FramePosition(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())), at.y));
  }
  // Nothing shows until a picture is loaded.
  for (const char* path : {"AspectFix/Char/Image", "AspectFix/Char/Shadow"})
    if (engine::Image* image = ImageAt(path)) image->enabled(false);
}

engine::IEnumerator CBR_FullImageView::SetUnitFullImage(std::shared_ptr<CB_UnitData> unitData, std::string unitId) {
  std::shared_ptr<CB_UnitData> record = unitId.empty() ? std::move(unitData) : CDatabase::Unit().GetUnitDataWithLevel(unitId, nullptr);
  if (!record) {
    engine::Debug::LogError("dataBaseUnitDataObject is null!");
    co_return;
  }
  auto asset = record->UnitAsset();
  if (!asset || asset->FullImageAssetId.empty()) {
    engine::Debug::LogError(record->m_id + " can't loadCharSpriteAssetAndSprite");
    co_return;
  }
  // The callback owns a share of this slot, so its write stays valid even if the coroutine's frame
  // is gone by then.
  auto loaded = std::make_shared<std::shared_ptr<CSpriteAsset>>();
  CPerSceneCacheQueueHelper<CSpriteAsset> request(asset->FullImageAssetId,
                                                  [loaded](std::shared_ptr<CSpriteAsset> a) { *loaded = std::move(a); });
  request.Load();
  while (!request.IsLoadEnded()) co_yield nullptr;
  const std::shared_ptr<CSpriteAsset>& picture = *loaded;
  // A load can end without an asset; the images then keep their earlier state, disabled unless a
  // previous call filled them.
  if (!picture) co_return;
  for (const char* path : {"AspectFix/Char/Image", "AspectFix/Char/Shadow"})
    if (engine::Image* image = ImageAt(path)) {
      image->sprite(picture->Image);
      image->enabled(true);
    }
  // Placing the parent moves picture and shadow together, and the local values leave the frame's
  // aspect shift intact.
  if (engine::Transform* placed = CharDefined()) {
    const CSpriteAsset::PointTransform& point = picture->GetPointTransform(kPoint);
    placed->localPosition(point.Position);
    placed->localEulerAngles(point.Rotation);
    placed->localScale(point.Scale);
  }
}

// Requires the image to be enabled too, so a sprite present before any load does not count.
bool CBR_FullImageView::HasPicture() const {
  engine::Image* image = ImageAt("AspectFix/Char/Image");
  return image && image->enabled() && image->sprite() != nullptr;
}
