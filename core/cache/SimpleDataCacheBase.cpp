/*
 * Runs a component's load as a chain of coroutines: Start waits for the global manager, then for
 * the installed settings check, then forces Init.
 */
#include "core/cache/SimpleDataCacheBase.h"

#include "core/app/CGlobalManager.h"

namespace {
SimpleDataCacheBase::SettingsReady& Ready() {
  static SimpleDataCacheBase::SettingsReady ready;
  return ready;
}
}  // namespace

void SimpleDataCacheBase::SetSettingsReady(SettingsReady ready) { Ready() = std::move(ready); }

void SimpleDataCacheBase::Start() { StartCoroutine(StartTask()); }

engine::IEnumerator SimpleDataCacheBase::StartTask() {
  while (!CGlobalManager::IsInstanceExist()) co_yield nullptr;
  co_yield WaitForDependencies();
  co_yield Init(true);
}

engine::IEnumerator SimpleDataCacheBase::WaitForDependencies() {
  while (true) {
    if (Ready() && Ready()()) break;
    co_yield nullptr;
  }
}

engine::IEnumerator SimpleDataCacheBase::Init(bool forceUpdate) {
  if (initialized_ && !forceUpdate) co_return;
  co_yield LoadData();
  // Set only once LoadData has finished, so an unforced Init called during a load starts another
  // load.
  initialized_ = true;
}
