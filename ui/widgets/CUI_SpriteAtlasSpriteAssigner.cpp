/*
 * Looks up a sprite by name in the atlas cache and puts it on a sprite renderer, keeping the name
 * so that the lookup can be repeated. SetSpriteByName begins waiting for the atlas when a lookup
 * fails, and stops when one succeeds or there is nothing to look up. ValidateSprite runs it again
 * when the renderer has no sprite or the fetched one was released.
 */
#include "ui/widgets/CUI_SpriteAtlasSpriteAssigner.h"

CLIENT_REGISTER_COMPONENT(CUI_SpriteAtlasSpriteAssigner);

// Found on first use and then kept, so a renderer set beforehand takes precedence over the one on
// this object.
engine::SpriteRenderer* CUI_SpriteAtlasSpriteAssigner::Target() {
  if (!TargetImage) TargetImage = GetComponent<engine::SpriteRenderer>();
  return TargetImage.Get();
}

void CUI_SpriteAtlasSpriteAssigner::SetSpriteByName(const std::string& spriteName) {
  // Stored ahead of every early return, so that GetSpriteName and ValidateSprite know the request
  // even when nothing could be shown.
  SelectedSpriteName = spriteName;
  engine::SpriteRenderer* target = Target();
  if (!target) return;
  if (spriteName.empty() || !AtlasCache) {
    StopAwaitingAtlas();
    target->sprite(nullptr);
    return;
  }
  SpritePtr sprite = AtlasCache->GetSprite(spriteName);
  if (sprite) StopAwaitingAtlas();
  else AwaitAtlas();
  // A failed lookup leaves a shown sprite, its fetch note and its size untouched. Only a renderer
  // that is already empty goes on with null.
  if (!sprite && target->sprite()) return;
  target->sprite(sprite);
  NoteFetched(sprite != nullptr);
  ApplySize(target);
}

std::string CUI_SpriteAtlasSpriteAssigner::GetSpriteName() const {
  if (!SelectedSpriteName.empty()) return SelectedSpriteName;
  if (engine::SpriteRenderer* target = TargetImage.Get(); target && target->sprite()) return target->sprite()->name;
  return {};
}

void CUI_SpriteAtlasSpriteAssigner::SetSprite(SpritePtr sprite) {
  engine::SpriteRenderer* target = Target();
  if (!target) return;
  target->sprite(std::move(sprite));
  // A sprite handed in directly did not come from the cache, so it is not noted as fetched.
  NoteFetched(false);
  ApplySize(target);
}

void CUI_SpriteAtlasSpriteAssigner::SetColor(engine::Color color) {
  if (engine::SpriteRenderer* target = Target()) target->color(color);
}

void CUI_SpriteAtlasSpriteAssigner::ValidateSprite() {
  if (SelectedSpriteName.empty()) return;
  engine::SpriteRenderer* target = Target();
  if (!target) return;
  if (!target->sprite() || FetchedSpriteReleased()) SetSpriteByName(SelectedSpriteName);
}

void CUI_SpriteAtlasSpriteAssigner::OnDestroy() {
  StopAwaitingAtlas();
  // Reads TargetImage rather than calling Target(), so that destruction does not search for a
  // renderer that was never used.
  if (engine::SpriteRenderer* target = TargetImage.Get()) target->sprite(nullptr);
  AtlasCache = nullptr;
}
