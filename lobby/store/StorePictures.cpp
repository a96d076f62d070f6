/*
 * Loads pictures into UI images and fades them in over 0.3 seconds. Both functions make the image
 * clear, start the load and leave the rest to a callback, which looks the image up again because
 * it may be gone by then. They differ in how a caller cancels: through the returned loader or
 * through a shared flag.
 */
#include "lobby/store/StorePictures.h"

#include <algorithm>

#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "engine/tween/TweenShortcuts.h"
#include "assets/loading/CSpriteAsset.h"

namespace storepictures {

std::shared_ptr<CLoadHelper<engine::SpriteAsset>> LoadBackground(engine::Ref<engine::Image> image, const std::string& spriteId) {
  engine::Image* shown = image.Get();
  if (spriteId.empty() || !shown) return nullptr;
  // White with zero alpha also removes any tint, and the later fade changes the alpha alone.
  shown->color(engine::Color(1, 1, 1, 0));
  auto loader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(spriteId, [image](std::shared_ptr<engine::SpriteAsset> asset) {
    engine::Image* target = image.Get();
    if (!target || !asset) return;
    target->sprite(asset->sprite());
    engine::DOFade(target, 1.0f, 0.3f);
  });
  loader->Load();
  return loader;
}

std::shared_ptr<bool> ShowPlacedPicture(engine::Ref<engine::Image> image, const std::string& assetId, const std::string& pointKey,
                                        std::function<void(const std::shared_ptr<CSpriteAsset>&)> loaded,
                                        std::function<void(const std::shared_ptr<CSpriteAsset>&)> shownThen) {
  engine::Image* shown = image.Get();
  if (assetId.empty() || !shown) return nullptr;
  shown->color(engine::Color(1, 1, 1, 0));
  // Owned by both the caller and the callback, so it stays valid whichever goes first.
  auto alive = std::make_shared<bool>(true);
  CPerSceneCacheQueueHelper<CSpriteAsset> request(
      assetId, [alive, image, pointKey, loaded = std::move(loaded), after = std::move(shownThen)](std::shared_ptr<CSpriteAsset> asset) {
        engine::Image* target = image.Get();
        // A dropped, failed or orphaned answer stops here, before either caller callback runs.
        if (!*alive || !target || !asset) return;
        if (loaded) loaded(asset);
        target->sprite(asset->Image);
        engine::DOFade(target, 1.0f, 0.3f);
        // The key is looked for first, so GetPointTransform is asked only for a point that exists.
        const bool placed = std::any_of(asset->Points.begin(), asset->Points.end(),
                                        [&](const CSpriteAsset::PointData& p) { return p.Key == pointKey; });
        if (placed) {
          const CSpriteAsset::PointData& point = asset->GetPointTransform(pointKey);
          target->transform()->localPosition(point.Position);
          target->transform()->localScale(point.Scale);
          target->transform()->localEulerAngles(point.Rotation);
        }
        target->enabled(true);
        if (after) after(asset);
      });
  request.Load();
  return alive;
}

}  // namespace storepictures
