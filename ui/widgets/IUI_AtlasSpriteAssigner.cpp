/*
 * Keeps at most one subscription to the atlas manager's loaded event per assigner, recorded as an
 * id and a weak manager pointer; id 0 means none.
 */
#include "ui/widgets/IUI_AtlasSpriteAssigner.h"

#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/CGlobalManager.h"
#include "engine/base/Ref.h"

bool IUI_AtlasSpriteAssigner_Single::BundlesReady() {
  CAssetBundleManager* abm = CGlobalManager::AssetBundleManager();
  return abm && abm->IsInitialized();
}

void IUI_AtlasSpriteAssigner_Single::AwaitAtlas() {
  const std::string atlasName = AtlasCache && AtlasCache->Atlas ? AtlasCache->Atlas->name() : std::string();
  const auto& manager = SpriteAtlasExManager::Instance();
  if (!manager->AtlasMayArrive(atlasName)) {
    StopAwaitingAtlas();
    return;
  }
  // A repeat call under the same manager keeps the existing subscription, so one arrival sets the
  // sprite once.
  if (atlasWait_.id && atlasWait_.from.lock() == manager) return;
  atlasWait_.from = manager;
  atlasWait_.id = manager->OnAtlasLoaded().Add([self = engine::Ref<IUI_AtlasSpriteAssigner_Single>(this)](const std::string& loaded) {
    IUI_AtlasSpriteAssigner_Single* assigner = self.Get();
    // Compares with the atlas the cache holds now, which may differ from the one at subscription.
    if (!assigner || !assigner->AtlasCache || !assigner->AtlasCache->Atlas || assigner->AtlasCache->Atlas->name() != loaded)
      return;
    assigner->SetSpriteByName(assigner->GetSpriteName());
  });
}

void IUI_AtlasSpriteAssigner_Single::StopAwaitingAtlas() {
  if (!atlasWait_.id) return;
  // With the manager gone there is nothing to unsubscribe from, so only the record is cleared.
  if (auto manager = atlasWait_.from.lock()) manager->OnAtlasLoaded().Remove(atlasWait_.id);
  atlasWait_.id = 0;
  atlasWait_.from.reset();
}
