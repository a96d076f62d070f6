/*
 * Builds the cache on the first request that finds none and has an atlas name, before the base
 * method looks for the sprite.
 */
#include "ui/widgets/CUI_UGUINamedAtlasSpriteAssigner.h"

#include "assets/loading/CUI_SpriteAtlasCache.h"

CLIENT_REGISTER_COMPONENT(CUI_UGUINamedAtlasSpriteAssigner);

void CUI_UGUINamedAtlasSpriteAssigner::SetSpriteByName(const std::string& spriteName) {
  if (!AtlasCache && !AtlasName.empty())
    AtlasCache = std::make_shared<CUI_SpriteAtlasCache>(std::make_shared<engine::SpriteAtlas>(AtlasName));
  CUI_UGUIAtlasSpriteAssigner::SetSpriteByName(spriteName);
}
