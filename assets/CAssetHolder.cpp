/*
 * Registers the component and, on waking, has every non-null atlas cache its sprites.
 */
#include "assets/CAssetHolder.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CAssetHolder);

void CAssetHolder::Awake() {
  for (const auto& atlas : AtlasHolder)
    if (atlas) atlas->CacheAllSprite();
}
