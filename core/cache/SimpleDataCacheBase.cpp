#include "core/cache/SimpleDataCacheBase.h"

#include "core/app/CGlobalManager.h"
#include "data/CGameSetting.h"

void SimpleDataCacheBase::Start() { StartCoroutine(StartTask()); }

engine::IEnumerator SimpleDataCacheBase::StartTask() {
  while (!CGlobalManager::IsInstanceExist()) co_yield nullptr;
  co_yield WaitForDependencies();
  co_yield Init(true);
}

engine::IEnumerator SimpleDataCacheBase::WaitForDependencies() {
  while (true) {
    auto settings = CGameSetting::Get();
    if (settings && settings->IsLoaded()) break;
    co_yield nullptr;
  }
}

engine::IEnumerator SimpleDataCacheBase::Init(bool forceUpdate) {
  if (initialized_ && !forceUpdate) co_return;
  co_yield LoadData();
  initialized_ = true;
}
