#include "root/AssetsDataHooks.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "assets/bundles/CAssetBundleManager.h"
#include "assets/bundles/CDownloadManager.h"
#include "assets/loading/CPerSceneCache.h"
#include "data/CGameSetting.h"
#include "data/CLocalizationManager.h"
#include "engine/object/GameObject.h"
#include "services/analytics/TASDKHelper.h"
#include "ui/popups/CDownloadOverlay.h"

void AssetsDataHooks::Install() {
  CAssetBundleManager::SetEventReporter([](const std::string& name, std::map<std::string, std::string> values) {
    TASDKHelper::eventCustom(name, std::move(values));
  });
  // The download overlay is shown and hidden as a whole object; the failure box's text comes from
  // the localisation table.
  CDownloadManager::SetOverlayShower([](const engine::Ref<CDownloadOverlay>& overlay, bool show) {
    if (CDownloadOverlay* shown = overlay.Get()) shown->gameObject()->SetActive(show);
  });
  CDownloadManager::SetTextLookup([](std::string_view dottedId) { return CLocalizationManager::GetString(dottedId); });
  // The per-scene cache's limits are game constants.
  CPerSceneCache::SetGameConstantReader([]() -> std::optional<std::shared_ptr<CSON>> {
    std::shared_ptr<CGameSetting> settings = CGameSetting::Get();
    if (!settings) return std::nullopt;
    return settings->GameConstant;
  });
}
