#include "publish/kits/CPublishKit_Steam.h"

#include "core/base/CLog.h"

engine::IEnumerator CPublishKit_Steam::Init() {
  co_yield CPublishKit_Velmora::Init();
  CLog::Debug("steam publish kit initialized.", kCategory);
}
