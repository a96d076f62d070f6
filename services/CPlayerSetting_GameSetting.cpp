#include "services/CPlayerSetting_GameSetting.h"

#include "core/device/CPlayerPrefs.h"
#include "engine/base/ResetRegistry.h"

bool CPlayerSetting_GameSetting::ReduceUIScale() { return CPlayerPrefs::GetDevicePrefs("GameSetting", "ReduceUIScale", false); }

void CPlayerSetting_GameSetting::ReduceUIScale(bool on) {
  if (ReduceUIScale() == on) return;
  CPlayerPrefs::SetDevicePrefs("GameSetting", "ReduceUIScale", on);
  OnUIScaleChanged().Invoke(UIScaleFactor());
}

float CPlayerSetting_GameSetting::UIScaleFactor() { return ReduceUIScale() ? 0.8f : 1.0f; }

engine::Event<float>& CPlayerSetting_GameSetting::OnUIScaleChanged() {
  static engine::Event<float> changed;
  return changed;
}

namespace {
const bool kUIScaleReset = engine::ResetRegistry::Add("CPlayerSetting_GameSetting.OnUIScaleChanged",
                                                      [] { CPlayerSetting_GameSetting::OnUIScaleChanged().Clear(); });
}  // namespace
