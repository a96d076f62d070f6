#include "publish/boot/CPrepareManager.h"

#include "assets/bundles/CAssetBundleManager.h"
#include "assets/bundles/CDownloadManager.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/base/CLog.h"
#include "publish/kits/CPublishManager.h"

void CPrepareManager::Start() {
  CGlobalManager* gm = CGlobalManager::Instance();
  if (!gm) {
    CLog::Error("CPrepareManager: no global manager");
    return;
  }
  gm->StartCoroutine(Boot());
}

engine::IEnumerator CPrepareManager::Boot() {
  if (CLoadingScreen* loading = CGlobalManager::Loading()) co_yield loading->FadeIn(CLoadingScreen::EMode::LIGHT);
  if (CPublishManager* publish = CGlobalManager::Publish()) co_yield publish->Init();
  if (CAssetBundleManager* bundles = CGlobalManager::AssetBundleManager()) {
    co_yield bundles->LoadLocalMap();
    if (CDownloadManager* download = CGlobalManager::Download()) co_yield download->WaitForCacheAll();
    // Without a content network (an edition with no patch-version address) the client runs on
    // its built-in resources: the front end would only end in its "OBB Resources Not Found!" box.
    if (CPublishManager* publish = CGlobalManager::Publish(); publish && !publish->AssetBundlePatchVersionURL().empty())
      co_yield bundles->Initialize(true);
    else
      CLog::Warn("No content network is configured: bundles are not used");
  }
  CGlobalManager* gm = CGlobalManager::Instance();
  if (!gm) co_return;
  co_yield gm->StartCoroutine(gm->LoadAssetOnEnteringGame());
  if (CGlobalManager::CTitleScene* title = CGlobalManager::Title()) title->load(false, nullptr);
}
