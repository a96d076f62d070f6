#include "publish/kits/DVSDKHelper.h"

#include "core/app/CGlobalManager.h"
#include "publish/kits/CPublishManager.h"

std::string DVSDKHelper::GetBundleVersion() {
  CPublishManager* publish = CGlobalManager::Publish();
  return publish && publish->publishKit ? publish->publishKit->BuildVersion() : std::string();
}
