#pragma once
// The player's game settings that the UI and the battle follow: the reduced UI scale, auto play
// and the aiming helps.
#include <cstdint>
#include <optional>

#include "engine/base/Event.h"

class CPlayerSetting_GameSetting {
 public:
  // Whether the UI is drawn smaller (group "GameSetting", key "ReduceUIScale", device scope). Until
  // the player chooses, tablets and desktops draw it smaller and phones do not. Read once per run
  // and kept in ReduceUIScaleCache.
  static bool ReduceUIScale();
  // Keeps and stores the choice, then raises OnUIScaleChanged with the new factor.
  static void ReduceUIScale(bool on);
  static inline std::optional<bool> ReduceUIScaleCache;
  // 0.8 while the reduced UI scale is on, else 1.
  static float UIScaleFactor();
  static engine::Event<float>& OnUIScaleChanged();

  // Auto play of the player's battle turns (player scope, the same value as
  // CPlayerSetting::GameSetting::GameAutoMode): 0 off, 1 on; off until chosen.
  static int32_t GameAutoMode();
  static void GameAutoMode(int32_t mode);
  // Whether auto play uses a charged skill first; true until turned off.
  static bool GameAutoMode_UseSkill();
  static void GameAutoMode_UseSkill(bool on);
  // Whether a card may move the unit first so that it reaches its target; true until turned off.
  static bool AutoMove();
  static void AutoMove(bool on);
  // Whether a chosen move is confirmed at once; off until turned on.
  static bool AutoMoveConfirm();
  static void AutoMoveConfirm(bool on);
  // Whether the battle's auto play keeps running while the chat screen is open; true until turned
  // off.
  static bool AutoWhenChatOpen();
  static void AutoWhenChatOpen(bool on);
  // Whether aiming snaps to the nearest target; true until turned off.
  static bool SnapNearestTarget();
  static void SnapNearestTarget(bool on);
  // Whether the camera zooms out while a card is aimed; off until turned on.
  static bool ZoomOutOnCardSelect();
  static void ZoomOutOnCardSelect(bool on);
  // Whether the battle controls show the chosen weapon's details; off until turned on.
  static bool ShowWeaponInfoInControl();
  static void ShowWeaponInfoInControl(bool on);
  // The battle camera's zoom and heading settings, 0 to 2 each (player scope); 0 until chosen.
  static int32_t CameraHeight();
  static void CameraHeight(int32_t setting);
  static int32_t CameraRot();
  static void CameraRot(int32_t setting);
};
