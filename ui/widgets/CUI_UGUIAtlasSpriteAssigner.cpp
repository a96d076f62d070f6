/*
 * Looks up the selected name in the atlas cache, puts the sprite on the image and then adjusts the
 * image's size and pivot. The name is kept even when nothing can be shown yet, so ValidateSprite
 * or the arrival of the atlas can fetch it later. A sprite handed in directly takes the same path
 * without the cache.
 */
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"

#include "engine/object/RectTransform.h"

CLIENT_REGISTER_COMPONENT(CUI_UGUIAtlasSpriteAssigner);

engine::Image* CUI_UGUIAtlasSpriteAssigner::Target() {
  // Looks again whenever the reference is empty, so an image added later is still found.
  if (!TargetImage) TargetImage = GetComponent<engine::Image>();
  return TargetImage.Get();
}

void CUI_UGUIAtlasSpriteAssigner::SetSpriteByName(const std::string& spriteName) {
  // Stored before any check, so a failed attempt can be repeated from it.
  SelectedSpriteName = spriteName;
  engine::Image* image = Target();
  if (!image || spriteName.empty() || !AtlasCache) {
    StopAwaitingAtlas();
    return;
  }
  SpritePtr sprite = AtlasCache->GetSprite(spriteName);
  if (sprite) StopAwaitingAtlas();
  else AwaitAtlas();
  // The wait for the atlas is already arranged here, so leaving early only keeps the present
  // picture. Once the bundles are ready, a null sprite passes on and clears the image.
  if (!sprite && !BundlesReady()) return;
  image->sprite(sprite);
  NoteFetched(sprite != nullptr);
  UpdateSizeAndPivot();
}

std::string CUI_UGUIAtlasSpriteAssigner::GetSpriteName() const {
  // The selected name wins even if the image shows another sprite.
  if (!SelectedSpriteName.empty()) return SelectedSpriteName;
  if (engine::Image* image = TargetImage.Get(); image && image->sprite()) return image->sprite()->name;
  return {};
}

void CUI_UGUIAtlasSpriteAssigner::SetSprite(SpritePtr sprite) {
  engine::Image* image = Target();
  if (!image || (!sprite && !BundlesReady())) return;
  image->sprite(std::move(sprite));
  // This sprite came from the caller, so it is not marked as fetched from the cache.
  NoteFetched(false);
  UpdateSizeAndPivot();
}

void CUI_UGUIAtlasSpriteAssigner::ShowFromAtlas(engine::GameObject* go, std::shared_ptr<CUI_SpriteAtlasCache>& cache,
                                                const char* atlasName) {
  auto* assigner = go ? go->GetComponent<CUI_UGUIAtlasSpriteAssigner>() : nullptr;
  if (!assigner) return;
  // A cache the assigner already has is kept, and the caller's then stays untouched.
  if (!assigner->AtlasCache) {
    if (!cache) cache = std::make_shared<CUI_SpriteAtlasCache>(std::make_shared<engine::SpriteAtlas>(atlasName));
    assigner->AtlasCache = cache;
  }
  assigner->ValidateSprite();
}

void CUI_UGUIAtlasSpriteAssigner::SetColor(engine::Color color) {
  if (engine::Image* image = Target()) image->color(color);
}

void CUI_UGUIAtlasSpriteAssigner::ValidateSprite() {
  if (SelectedSpriteName.empty()) return;
  engine::Image* image = Target();
  if (!image) return;
  // An image with a live sprite is left alone, which makes repeated calls cheap.
  if (!image->sprite() || FetchedSpriteReleased()) SetSpriteByName(SelectedSpriteName);
}

void CUI_UGUIAtlasSpriteAssigner::UpdateSizeAndPivot() {
  engine::Image* image = TargetImage.Get();
  if (!image || !image->sprite()) return;
  auto* rect = dynamic_cast<engine::RectTransform*>(image->transform());
  if (!rect) return;
  // For example, a 200 by 50 pixel sprite gives a size of 2 by 0.5.
  const engine::Sprite& sprite = *image->sprite();
  // The image becomes as large as the sprite's bounds (twice their extents), in world units.
  if (SetNativeSizeForImage)
    rect->sizeDelta({sprite.rect.width / kPixelsPerUnit, sprite.rect.height / kPixelsPerUnit});
  // The pivot in pixels over the bounds in pixels: the sprite's normalised pivot.
  if (UseSpritePivot) rect->pivot(sprite.pivot);
}

void CUI_UGUIAtlasSpriteAssigner::OnDestroy() {
  // The wait ends before the cache is dropped.
  StopAwaitingAtlas();
  if (engine::Image* image = TargetImage.Get()) image->sprite(nullptr);
  AtlasCache = nullptr;
}
