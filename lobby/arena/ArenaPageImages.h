#pragma once
// The arena's host picture and background, shared by the pages that stand in front of them: the
// host comes through the per-scene cache at the picture's own size, the background by its own
// loader; each image stays as it is until its picture has loaded, then turns white (opaque).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "assets/loading/CLoadHelper.h"
#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "assets/loading/CSpriteAsset.h"
#include "engine/base/Ref.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Image.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"

namespace ArenaPageImages {

struct Loaders {
  std::shared_ptr<CPerSceneCacheQueueHelper<CSpriteAsset>>& host;
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>>& background;
};

// Starts both loads again, stopping those still under way. hostPosition places the host's picture;
// without it the picture's own "UnitDetailTransform" point places it.
inline void Load(Loaders loaders, const std::string& hostAssetId, engine::Ref<CUI_UGUIAtlasSpriteAssigner> hostImage,
                 const std::string& backgroundAssetId, engine::Ref<CUI_UGUIAtlasSpriteAssigner> backgroundImage,
                 std::optional<engine::Vector3> hostPosition = std::nullopt) {
  if (loaders.host) loaders.host->Stop();
  loaders.host = std::make_shared<CPerSceneCacheQueueHelper<CSpriteAsset>>(
      hostAssetId, [hostImage, hostPosition](std::shared_ptr<CSpriteAsset> sprite) {
        CUI_UGUIAtlasSpriteAssigner* image = hostImage.Get();
        if (!image || !sprite || !sprite->Image) return;
        image->SetSprite(sprite->Image);
        if (engine::Image* target = image->Target()) {
          if (auto* rect = dynamic_cast<engine::RectTransform*>(target->transform()))
            rect->sizeDelta({sprite->Image->rect.width, sprite->Image->rect.height});
          if (hostPosition) {
            target->transform()->localPosition(*hostPosition);
            target->transform()->localEulerAngles(engine::Vector3(0.0f, 0.0f, 0.0f));
            target->transform()->localScale(engine::Vector3(1.0f, 1.0f, 1.0f));
          } else {
            // The origin at scale one when the picture has no such point.
            const auto& point = sprite->GetPointTransform(CSpriteAsset::UNIT_DETAIL_TRANSFORM);
            target->transform()->localPosition(point.Position);
            target->transform()->localEulerAngles(point.Rotation);
            target->transform()->localScale(point.Scale);
          }
        }
        image->SetColor(engine::Color::white());
      });
  loaders.host->Load();
  if (loaders.background) loaders.background->Unload();
  loaders.background = std::make_shared<CLoadHelper<engine::SpriteAsset>>(
      backgroundAssetId, [backgroundImage](std::shared_ptr<engine::SpriteAsset> sprite) {
        CUI_UGUIAtlasSpriteAssigner* image = backgroundImage.Get();
        if (!image || !sprite || !sprite->sprite()) return;
        image->SetSprite(sprite->sprite());
        image->SetColor(engine::Color::white());
      });
  loaders.background->Load();
}

}  // namespace ArenaPageImages
