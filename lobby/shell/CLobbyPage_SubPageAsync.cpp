/*
 * Loads sub-pages on demand from template ids the caller supplies and keeps them in PageCaches,
 * keyed by the first segment of the address. LoadSubPageAndGoAsync adds the cache entry, fetches
 * the template through a pooled loader, makes and sets up the page, then navigates it; a cached
 * page skips straight to the navigation. The callbacks let the caller step in around SetUp and
 * before Go.
 */
#include "lobby/shell/CLobbyPage_SubPageAsync.h"

#include "assets/CStaticAssetLoaderPool.h"
#include "core/app/CGlobalManager.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "ui/popups/CUI_Utility.h"

namespace {
constexpr float kMinSubPageLoadSeconds = 0.5f;
}

// An entry whose load has not produced a page is passed over, so the result is null until there is
// one.
CLobbyPageBase* CLobbyPage_SubPageAsync::GetSubPage(const std::string& url) {
  for (auto& cache : PageCaches)
    if (cache.PageUrl == url && cache.IsPageExist()) return cache.Page.Get();
  return nullptr;
}

void CLobbyPage_SubPageAsync::SubPageShow(bool show, bool animated) {
  for (auto& cache : PageCaches)
    if (CLobbyPageBase* page = cache.Page.Get()) page->Show(show, animated);
}

engine::IEnumerator CLobbyPage_SubPageAsync::LoadSubPageAndGoAsync(std::string url, std::string assetId,
                                                                   std::shared_ptr<CSON> cson,
                                                                   PageCallback OnBeforeSetUp,
                                                                   PageCallback OnAfterSetUp,
                                                                   PageCallback OnBeforeGo) {
  // Named copies, not a structured binding: the lambdas below capture them.
  auto [firstPart, restPart] = CUI_URL::UrlSeparateFirst(url);
  const std::string first = firstPart;
  const std::string rest = restPart;
  engine::Ref<CLobbyPage_SubPageAsync> self(this);
  // Looked up on each use instead of keeping a pointer: a push_back for another sub-page during a
  // wait can move the entries.
  auto entryOf = [&]() -> CPageCache* {
    if (!self) return nullptr;
    for (auto& cache : self->PageCaches)
      if (cache.PageUrl == first) return &cache;
    return nullptr;
  };
  if (!entryOf()) PageCaches.push_back(CPageCache{first, nullptr});
  if (!entryOf()->IsPageExist()) {
    const float start = engine::Time::time();
    CUI_Utility* ui = CGlobalManager::UIUtility();
    std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
    auto loader = CStaticAssetLoaderPool<engine::ObjectTemplate>::Get();
    co_yield loader->GetAsset(assetId, true);
    if (loader->obj && self) {
      // Without a SubPageParent the page goes directly under the host.
      engine::GameObject* made = loader->obj->Instantiate(self->SubPageParent ? self->SubPageParent.Get()
                                                                              : self->transform());
      CLobbyPageBase* page = made ? made->GetComponent<CLobbyPageBase>() : nullptr;
      if (!page) {
        engine::Debug::LogError("[CLobbyPage_SubPageAsync] template " + assetId + " holds no lobby page");
        if (made) engine::Object::Destroy(made);
      } else if (CPageCache* entry = entryOf()) {
        entry->Page = engine::Ref<CLobbyPageBase>(page);
        page->Show(true, false);
        page->Show(false, false);
        if (OnBeforeSetUp) OnBeforeSetUp(page);
        co_yield page->SetUp();
        if (OnAfterSetUp) OnAfterSetUp(page);
      }
    }
    // Reached whether or not the asset came, so the loader goes back to its pool in both cases,
    // and only after the instance has been made from it.
    CStaticAssetLoaderPool<engine::ObjectTemplate>::Release(loader);
    while (engine::Time::time() - start < kMinSubPageLoadSeconds) co_yield nullptr;
    if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
  }
  // A page found here also proves that the host is alive, as entryOf gives null without it; self
  // is therefore valid in the Go below.
  CPageCache* entry = entryOf();
  CLobbyPageBase* page = entry ? entry->Page.Get() : nullptr;
  if (!page) co_return;
  // Runs for a cached page too, unlike the two set-up callbacks, which run only when the page is
  // made.
  if (OnBeforeGo) OnBeforeGo(page);
  page->Go(CUI_URL::CombineUrl(self->ParentUrl(), first), rest, cson);
}
