#include "core/device/NativeUtils.h"

#include <exception>

#include "core/base/CLog.h"
#include "engine/native/AndroidActivity.h"
#include "graphics/settings/QvScreenResolution.h"

std::pair<int32_t, int32_t> NativeUtils::GetNativeScreenSize() {
  engine::AndroidActivity& activity = engine::AndroidActivity::Current();
  if (activity.HasActivity()) {
    try {
      const auto view = activity.GetViewSize(engine::AndroidActivity::kContentViewId);
      if (view.width != 0 && view.height != 0) return {view.width, view.height};
    } catch (const std::exception& e) {
      CLog::Exception(e);
    }
  }
  return {QvScreenResolution::screenPhysicalWidthPixelCount(), QvScreenResolution::screenPhysicalHeightPixelCount()};
}
