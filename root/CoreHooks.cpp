/*
 * Gives core/ three callbacks that read the design settings and the screen size when they are
 * called, not at install time. Until the settings object exists, the constants come back null and
 * the readiness answer is false.
 */
#include "root/CoreHooks.h"

#include <memory>
#include <utility>

#include "core/base/CUtility.h"
#include "core/cache/SimpleDataCacheBase.h"
#include "core/device/NativeUtils.h"
#include "data/CGameSetting.h"
#include "graphics/settings/QvScreenResolution.h"

void CoreHooks::Install() {
  CUtility::SetGameConstantSource([]() -> std::shared_ptr<CSON> {
    auto settings = CGameSetting::Get();
    return settings ? settings->GameConstant : nullptr;
  });
  SimpleDataCacheBase::SetSettingsReady([] {
    auto settings = CGameSetting::Get();
    return settings && settings->IsLoaded();
  });
  NativeUtils::SetPhysicalScreenSize([] {
    return std::pair{QvScreenResolution::screenPhysicalWidthPixelCount(), QvScreenResolution::screenPhysicalHeightPixelCount()};
  });
}
