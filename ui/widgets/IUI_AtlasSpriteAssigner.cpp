#include "ui/widgets/IUI_AtlasSpriteAssigner.h"

#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/CGlobalManager.h"

bool IUI_AtlasSpriteAssigner_Single::BundlesReady() {
  CAssetBundleManager* abm = CGlobalManager::AssetBundleManager();
  return abm && abm->IsInitialized();
}
