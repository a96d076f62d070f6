#include "assets/bundles/CDownloadManager.h"

engine::IEnumerator CDownloadManager::WaitForCacheAll() {
  while (cachingAll_) co_yield nullptr;
}
