#pragma once
// The battle field under the defence formation page: an object made from its lobby template that
// carries a battle manager of its own and its camera rig. It sets the battle up on the season
// level's formation level with no team of its own, points the battle camera at the field and
// stands the defence there as real battle units: the stronghold and every unit the placement
// control holds, each at the control's place laid over the field's origin. The page keeps the
// placement rules; after each change it asks the field to stand the units again. Once the page
// ends the formation, the field cleans the battle up, gives the lobby its camera and views back
// and destroys itself. The page owns the loading screen around it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "battle/core/CB_Camera.h"
#include "battle/core/CGridVector.h"
#include "battle/hud/CBFI_HUD.h"
#include "core/base/CSingleton.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "graphics/scene/QvPerSceneSettingManager.h"

class CB_LevelData;
class CB_Manager;
class CL_ArenaPvP_FieldFormationControl;

class CL_ArenaPvP_FieldFormationManager : public CSingleton<CL_ArenaPvP_FieldFormationManager> {
 public:
  static constexpr const char* kTemplateId = "_LobbyPrefab_ArenaPvPFieldFormationManager";
  // Frames the battle's set-up may take before the field is given up.
  static constexpr int32_t kSetupWaitFrames = 3600;
  // The camera's target while the field is shown.
  static constexpr float kCameraX = -5.0f, kCameraY = 0.0f, kCameraZ = 4.0f;
  // The field scene's box area on which the defence's units stand.
  static constexpr const char* kSpawnAreaId = "spawnpoint_arena";
  // The listener the field holds on its units' HUDs.
  static constexpr int32_t kHudListenerId = 0x41524E41;

  // The placement control whose units the field stands; null once the page has gone.
  using ControlSource = std::function<const CL_ArenaPvP_FieldFormationControl*()>;

  engine::Ref<CB_Manager> CbManager;
  engine::Rect cameraBound;
  engine::Vector3 cameraOffsetPos, cameraOffsetRot;
  // Where the control's origin (the spawn area's centre) lies on the battle field: the scene's
  // spawn area's centre once the field stands, this value when the scene has none.
  engine::Vector2 fieldOrigin;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_ArenaPvP_FieldFormationManager, cameraBound),
                             CLIENT_FIELD(CL_ArenaPvP_FieldFormationManager, cameraOffsetPos),
                             CLIENT_FIELD(CL_ArenaPvP_FieldFormationManager, cameraOffsetRot),
                             CLIENT_FIELD(CL_ArenaPvP_FieldFormationManager, fieldOrigin)};
  }

  // Makes the field's object when none exists and runs SetUpAndShow on it; ends once the field is
  // gone. Without the template, or without a level to stand on, it ends at once with a log line.
  static engine::IEnumerator SetUp(std::string formationLevelId, ControlSource control);
  // The field's whole life; ends after the object has destroyed itself.
  engine::IEnumerator SetUpAndShow(std::string formationLevelId, ControlSource control);
  // Ends the field; the take-down runs on.
  void EndFormation() { waitForamtionEnded = true; }

  // Stands the control's defence on the field: units not yet there are spawned, those there are
  // moved to their places, and those no longer placed are taken off, as is a stronghold that was
  // swapped for the other one.
  void SyncUnits();
  // The battle unit standing for the placed unit, or -1.
  int32_t BattleUnitOf(const std::string& unitInvId) const;
  int32_t StrongHoldUnit() const { return _strongHold.second; }
  // Where the keep stands on the field, apart from the units' spawn area.
  CGridVector StrongHoldPoint() const { return _keepPoint; }
  // The battle interface the field loaded for itself (none when one was already there).
  engine::GameObject* OwnHud() const { return _ownHud.Get(); }
  // The battle stands at its formation with the defence on it.
  bool Shown() const { return _shown; }
  // The camera setting that is given back at the end, as it was found.
  const CB_Camera::CCameraSetting& SavedCameraSetting() const { return _cameraSetting; }

  // The placed unit under a screen point: its inventory id, the stronghold's as an empty id, or
  // nothing when no unit of the field stands there.
  std::optional<std::string> UnitAtScreen(engine::Vector2 screen) const;
  // A press on a battle unit, its release, and the drag between them, read from the pointer each
  // frame while the field is shown and the page takes presses: a press on a placed unit picks it
  // up (the camera's drag waits meanwhile), the unit follows the pointer over the floor, snapped,
  // and the release is the page's tap or drop. A press a screen control takes is that control's.
  bool OnUnitHudEvent(CBFI_HUD::EHudEvent event, const std::string& unitInvId, engine::Vector2 screen, int32_t touches);
  // The battle camera's control (a drag on the free field pans it) runs while the page takes
  // presses and no unit is held.
  bool ViewControlRunning() const { return _viewControlOn; }

  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void SetViewControl(bool on);
  void DragHeldUnit(engine::Vector2 screen);
  CB_Manager* Manager();
  CGridVector FieldPoint(CGridVector controlPoint) const;
  int32_t SpawnDefender(const std::string& unitId, const std::string& name, CGridVector at);
  void TakeOff(int32_t unitId);
  void Restore();
  void PutLobbyViewsAside();
  void ReadFieldPlaces(CB_LevelData& level);
  void DropOwnHud();

  ControlSource _control;
  // The lobby's views that stood in front of the field, shown again when it goes.
  std::vector<engine::Ref<engine::GameObject>> _putAside;
  // The lobby's scene graphics manager, kept off while the field's scene stands.
  engine::Ref<QvPerSceneSettingManager> _lobbyGraphics;
  CB_Camera::CCameraSetting _cameraSetting;
  engine::Ref<CB_Camera> _battleCamera;
  bool _cameraSaved = false;
  bool waitForamtionEnded = false;
  bool _shown = false;
  // Placed unit inventory id to its battle unit, and the stronghold's id with its battle unit.
  std::unordered_map<std::string, int32_t> _units;
  std::pair<std::string, int32_t> _strongHold{std::string(), -1};
  bool _viewControlOn = false;
  CGridVector _keepPoint;
  engine::Ref<engine::GameObject> _ownHud;
  bool _pointerWasDown = false;
  // The camera's control holds the press that went down on the free field.
  bool _cameraPressed = false;
  // The unit the pointer went down on (an empty id for the stronghold), until the release.
  std::optional<std::string> _pressed;
};
