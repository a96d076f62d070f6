/*
 * Serves the game settings from the preference store, with the UI scale also cached in memory and
 * announced through an event. Most switches are read through DeviceOverPlayer and written to the
 * device scope, so a switch once set on a device no longer follows the player's value there. Auto
 * mode is delegated to CPlayerSetting::GameSetting, and the camera settings stay in the player
 * scope.
 */
#include "services/CPlayerSetting_GameSetting.h"

#include "core/device/CPlayerPrefs.h"
#include "core/device/DeviceTypeChecker.h"
#include "engine/base/ResetRegistry.h"
#include "core/device/CPlayerSetting.h"

bool CPlayerSetting_GameSetting::ReduceUIScale() {
  // The optional tells "not read yet" from a cached false, so a stored false does not cause
  // another read of the store.
  if (ReduceUIScaleCache) return *ReduceUIScaleCache;
  // Large screens fit the layout at a smaller scale; a phone needs every pixel of it.
  const DeviceType type = DeviceTypeChecker::GetDeviceType();
  const bool largeScreen = type == DeviceType::Tablet || type == DeviceType::PC;
  // The screen type only supplies the default; a stored choice wins over it.
  ReduceUIScaleCache = CPlayerPrefs::GetDevicePrefs("GameSetting", "ReduceUIScale", largeScreen);
  return *ReduceUIScaleCache;
}

void CPlayerSetting_GameSetting::ReduceUIScale(bool on) {
  // The cache is set before the event is raised, so UIScaleFactor below, and a listener that asks
  // for it, get the new factor. The event is raised even when the value has not changed.
  ReduceUIScaleCache = on;
  CPlayerPrefs::SetDevicePrefs("GameSetting", "ReduceUIScale", on);
  OnUIScaleChanged().Invoke(UIScaleFactor());
}

float CPlayerSetting_GameSetting::UIScaleFactor() { return ReduceUIScale() ? 0.8f : 1.0f; }

engine::Event<float>& CPlayerSetting_GameSetting::OnUIScaleChanged() {
  // Created on first use, so it exists whichever source file's static initialisers run first.
  static engine::Event<float> changed;
  return changed;
}

// One stored value serves the HUD's auto button and the battle's input alike.
int32_t CPlayerSetting_GameSetting::GameAutoMode() {
  return CPlayerSetting::GameSetting::GameAutoMode() == CPlayerSetting::GameSetting::EAutoMode::AUTO ? 1 : 0;
}
void CPlayerSetting_GameSetting::GameAutoMode(int32_t mode) {
  // Only 1 turns auto mode on; a mode of 2 is passed on as NON_AUTO and then reads back as 0.
  CPlayerSetting::GameSetting::GameAutoMode(mode == 1 ? CPlayerSetting::GameSetting::EAutoMode::AUTO
                                                      : CPlayerSetting::GameSetting::EAutoMode::NON_AUTO);
}

namespace {
// The aiming helps keep a device value with the player's value as its default.
bool DeviceOverPlayer(const char* key, bool defaultValue) {
  // The player's value is looked up first and becomes the default of the device lookup. With a
  // default of true, a player value of false and no device value, the result is false; once the
  // device holds true, the result is true.
  return CPlayerPrefs::GetDevicePrefs("GameSetting", key, CPlayerPrefs::GetPlayerPrefs("GameSetting", key, defaultValue));
}
}  // namespace

bool CPlayerSetting_GameSetting::GameAutoMode_UseSkill() { return DeviceOverPlayer("GameAutoMode_UseSkill", true); }
void CPlayerSetting_GameSetting::GameAutoMode_UseSkill(bool on) {
  CPlayerPrefs::SetDevicePrefs("GameSetting", "GameAutoMode_UseSkill", on);
}
bool CPlayerSetting_GameSetting::AutoMove() { return DeviceOverPlayer("AutoMove", true); }
void CPlayerSetting_GameSetting::AutoMove(bool on) { CPlayerPrefs::SetDevicePrefs("GameSetting", "AutoMove", on); }
bool CPlayerSetting_GameSetting::AutoMoveConfirm() { return DeviceOverPlayer("AutoMoveConfirm", false); }
void CPlayerSetting_GameSetting::AutoMoveConfirm(bool on) {
  CPlayerPrefs::SetDevicePrefs("GameSetting", "AutoMoveConfirm", on);
}
bool CPlayerSetting_GameSetting::AutoWhenChatOpen() { return DeviceOverPlayer("AutoWhenChatOpen", true); }
void CPlayerSetting_GameSetting::AutoWhenChatOpen(bool on) {
  CPlayerPrefs::SetDevicePrefs("GameSetting", "AutoWhenChatOpen", on);
}
bool CPlayerSetting_GameSetting::SnapNearestTarget() { return DeviceOverPlayer("SnapNearestTarget", true); }
void CPlayerSetting_GameSetting::SnapNearestTarget(bool on) {
  CPlayerPrefs::SetDevicePrefs("GameSetting", "SnapNearestTarget", on);
}
bool CPlayerSetting_GameSetting::ZoomOutOnCardSelect() { return DeviceOverPlayer("ZoomOutOnCardSelect", false); }
void CPlayerSetting_GameSetting::ZoomOutOnCardSelect(bool on) {
  CPlayerPrefs::SetDevicePrefs("GameSetting", "ZoomOutOnCardSelect", on);
}
bool CPlayerSetting_GameSetting::ShowWeaponInfoInControl() { return DeviceOverPlayer("ShowWeaponInfoInControl", false); }
void CPlayerSetting_GameSetting::ShowWeaponInfoInControl(bool on) {
  CPlayerPrefs::SetDevicePrefs("GameSetting", "ShowWeaponInfoInControl", on);
}

int32_t CPlayerSetting_GameSetting::CameraHeight() {
  // The camera settings skip DeviceOverPlayer: they are read and written in the player scope
  // alone, and the setters pass the number on without a range check.
  return CPlayerPrefs::GetPlayerPrefs("GameSetting", "CameraHeight", int32_t{0});
}
void CPlayerSetting_GameSetting::CameraHeight(int32_t setting) {
  CPlayerPrefs::SetPlayerPrefs("GameSetting", "CameraHeight", setting);
}
int32_t CPlayerSetting_GameSetting::CameraRot() { return CPlayerPrefs::GetPlayerPrefs("GameSetting", "CameraRot", int32_t{0}); }
void CPlayerSetting_GameSetting::CameraRot(int32_t setting) { CPlayerPrefs::SetPlayerPrefs("GameSetting", "CameraRot", setting); }

namespace {
// Registered during static initialisation. A reset drops the listeners and empties the cache, so
// the next ReduceUIScale reads the store again.
const bool kUIScaleReset = engine::ResetRegistry::Add("CPlayerSetting_GameSetting.OnUIScaleChanged", [] {
  CPlayerSetting_GameSetting::OnUIScaleChanged().Clear();
  CPlayerSetting_GameSetting::ReduceUIScaleCache.reset();
});
}  // namespace
