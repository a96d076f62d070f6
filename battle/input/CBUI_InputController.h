#pragma once
// The battle's input action map: registered with the input manager while a battle scene exists,
// masked while overlays or story scenes play. Handles the actions no single widget owns (camera
// reset and cancel) and keeps the per-frame flags that tell the field HUD whether a click may
// still start a move this frame.
#include <memory>
#include <string>
#include <vector>

#include "core/base/CLog.h"
#include "core/base/CSingleton.h"

class CBUI_InputController : public CSingleton<CBUI_InputController> {
 public:
  static constexpr const char* ActionMapBattleControl = "BattleControl";
  static constexpr const char* ActionCameraZoom = "CameraZoom";
  static constexpr const char* ActionCameraPan = "CameraPan";
  static constexpr const char* ActionCameraRotate = "CameraRotate";
  static constexpr const char* ActionEndTurn = "EndTurn";
  static constexpr const char* ActionSpeedUp = "SpeedUp";
  static constexpr const char* ActionSlowDown = "SlowDown";
  static constexpr const char* ActionShowUnitDetail = "ShowUnitDetail";
  static constexpr const char* ActionResetCamera = "ResetCamera";
  static constexpr const char* ActionAutoMode = "AutoMode";
  static constexpr const char* ActionUltimate = "Ultimate";
  static constexpr const char* ActionCancel = "Cancel";
  static constexpr const char* ActionDiscard = "Discard";
  static constexpr const char* ActionMove = "Move";
  static constexpr const char* ActionMenu = "Menu";

  static const std::vector<std::string>& BattleInputMaps();

  // "Ultimate" below 1, else "Card1", "Card2" and so on.
  static std::string GetCardActionName(int32_t index);

  // Whether a click on the field may start a move in this frame.
  bool CanMoveThisFrame() const;
  static void DisableAllInput();
  static void EnableAllInput();

  bool SkipCancelThisFrame() const { return _skipCancelThisFrame; }
  void SkipCancelThisFrame(bool value) { _skipCancelThisFrame = value; }
  bool WasMovingThisFrame() const { return _wasMovingThisFrame; }
  void WasMovingThisFrame(bool value) { _wasMovingThisFrame = value; }
  bool WasDiscardingThisFrame() const { return _wasDiscardingThisFrame; }
  void WasDiscardingThisFrame(bool value) { _wasDiscardingThisFrame = value; }
  bool WasSelectingCardThisFrame() const { return _wasSelectingCardThisFrame; }
  void WasSelectingCardThisFrame(bool value) { _wasSelectingCardThisFrame = value; }

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<CLogger> _logger = CLogManager::GetLogger("CBUI_InputController", CLog::LogLevel::Debug);
  bool _registered = false;
  bool _skipCancelThisFrame = false;
  bool _wasMovingThisFrame = false;
  bool _wasDiscardingThisFrame = false;
  bool _wasSelectingCardThisFrame = false;
};
