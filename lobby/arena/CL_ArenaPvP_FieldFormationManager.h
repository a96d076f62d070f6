#pragma once
// The battle field under the defence formation page: an object made from its lobby template that
// carries a battle manager of its own, its camera rig, the field's menu and the action panels of a
// tapped unit and of the stronghold. It sets the battle up on the season
// level's formation level with no team of its own, points the battle camera at the field and
// stands the defence there as real battle units: the stronghold and every unit the placement
// control holds, each at the control's place laid over the field's origin. The page keeps the
// placement rules; after each change it asks the field to stand the units again. Once the page
// ends the formation, the field cleans the battle up, gives the lobby its camera and views back
// and destroys itself. The page owns the loading screen around it. The menu (folded out and in by
// its own button) adds a unit below the limit of four, answers traps with a box, swaps the
// stronghold and starts the practice; a tapped unit's panel and the stronghold's hang under that
// unit HUD's info panel, so they stand by the unit on screen, and the unit shows its info button.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "battle/core/CB_Camera.h"
#include "core/math/CGridVector.h"
#include "battle/hud/CBFI_HUD.h"
#include "core/base/CSingleton.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "graphics/scene/QvPerSceneSettingManager.h"

class CB_LevelData;
class CSON;
class CB_Manager;
class CL_ArenaPvP_FieldFormationControl;
class CL_ArenaPvP_FieldFormationControl_StrongholdPanel;
class CL_ArenaPvP_FieldFormationControl_UnitPanel;
class CUI_Transition;
class IUI_Button;
namespace PVP {
struct PVPDefenseHouse_Unit;
}  // namespace PVP
namespace engine {
class Animator;
}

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
  // Assets the field loads at the same time before its units stand.
  static constexpr int32_t kPreloadAtOnce = 8;

  // The placement control whose units the field stands; null once the page has gone.
  using ControlSource = std::function<CL_ArenaPvP_FieldFormationControl*()>;
  // The page's answers to the field's menu and panels. The control's record lives with the page,
  // so a unit's removal is the page's to carry out as well.
  struct Param {
    std::function<void()> OnChangeStringHold;
    std::function<void(const std::string&)> OnChangeUnit;
    std::function<void(const std::string&)> OnEditUnit;
    std::function<void(const std::string&)> OnRemoveUnit;
    std::function<void()> OnAddUnit;
    std::function<void()> OnTestPlay;
  };
  static constexpr size_t kMaxUnits = 4;

  engine::Ref<CB_Manager> CbManager;
  engine::Ref<IUI_Button> MenuButton, AddUnitButton, AddTrapButton, ChangeStrongholdButton, TestButton;
  // Folds the menu out and in through its bool "Expand".
  engine::Ref<engine::Animator> MenuAnimator;
  // Shows and hides the field's own screen controls.
  engine::Ref<CUI_Transition> Transition;
  engine::Ref<CL_ArenaPvP_FieldFormationControl_UnitPanel> UnitPanel;
  engine::Ref<CL_ArenaPvP_FieldFormationControl_StrongholdPanel> StrongholdPanel;
  static const int32_t ExpandMenuParam;
  engine::Rect cameraBound;
  engine::Vector3 cameraOffsetPos, cameraOffsetRot;
  // Where the control's origin (the spawn area's centre) lies on the battle field: the scene's
  // spawn area's centre once the field stands, this value when the scene has none.
  engine::Vector2 fieldOrigin;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_ArenaPvP_FieldFormationManager, MenuButton),
                             CLIENT_FIELD(CL_ArenaPvP_FieldFormationManager, AddUnitButton),
                             CLIENT_FIELD(CL_ArenaPvP_FieldFormationManager, AddTrapButton),
                             CLIENT_FIELD(CL_ArenaPvP_FieldFormationManager, ChangeStrongholdButton),
                             CLIENT_FIELD(CL_ArenaPvP_FieldFormationManager, TestButton),
                             CLIENT_FIELD(CL_ArenaPvP_FieldFormationManager, MenuAnimator),
                             CLIENT_FIELD(CL_ArenaPvP_FieldFormationManager, Transition),
                             CLIENT_FIELD(CL_ArenaPvP_FieldFormationManager, UnitPanel),
                             CLIENT_FIELD(CL_ArenaPvP_FieldFormationManager, StrongholdPanel),
                             CLIENT_FIELD(CL_ArenaPvP_FieldFormationManager, cameraBound),
                             CLIENT_FIELD(CL_ArenaPvP_FieldFormationManager, cameraOffsetPos),
                             CLIENT_FIELD(CL_ArenaPvP_FieldFormationManager, cameraOffsetRot),
                             CLIENT_FIELD(CL_ArenaPvP_FieldFormationManager, fieldOrigin)};
  }

  // Makes the field's object when none exists and runs SetUpAndShow on it; ends once the field is
  // gone. Without the template, or without a level to stand on, it ends at once with a log line.
  static engine::IEnumerator SetUp(std::string formationLevelId, ControlSource control, Param param);
  // The field's whole life; ends after the object has destroyed itself.
  engine::IEnumerator SetUpAndShow(std::string formationLevelId, ControlSource control, Param pageParam);
  // Ends the field; the take-down runs on.
  void EndFormation() { waitForamtionEnded = true; }

  // Stands the control's defence on the field: units not yet there are spawned, those there are
  // moved to their places, and those no longer placed are taken off, as is a stronghold that was
  // swapped for the other one. A newcomer stands once its assets are loaded: an added unit loads
  // its own; a swap (a replaced unit, a changed stronghold) empties the asset cache, unloads what
  // nothing uses and loads what the whole defence needs.
  void SyncUnits();
  // A swap or an added unit is still loading its assets.
  bool Preloading() const { return _preloading; }
  // The battle unit standing for the placed unit, or -1.
  int32_t BattleUnitOf(const std::string& unitInvId) const;
  int32_t StrongHoldUnit() const { return _strongHold.second; }
  const std::shared_ptr<CSON>& DefenseUnitRecord() const { return DefenseUnitTemplate; }
  const std::shared_ptr<CSON>& StrongHoldUnitRecord() const { return StrongHoldUnitTemplate; }
  // Takes a battle unit off the field: its buffs detached, its hit points 0, killed; its view is
  // destroyed once the battle's queued steps have played.
  void KillUnitObject(int32_t unitId);
  // Where the keep stands on the field, apart from the units' spawn area.
  CGridVector StrongHoldPoint() const { return _keepPoint; }
  // The battle interface the field loaded for itself (none when one was already there).
  engine::GameObject* OwnHud() const { return _ownHud.Get(); }
  // The battle stands at its formation with the defence on it.
  bool Shown() const { return _shown; }
  // Shows or hides the field's screen controls (the menu; an open panel is put away on hiding).
  void Show(bool show, bool animated);
  bool UIShown() const { return _uiShown; }

  // The menu's buttons: the add button refuses a fifth unit with a box, the trap button always
  // answers that traps are not out yet, the stronghold button swaps the keep, the test button
  // starts the practice, and the menu button folds the actions out and in.
  void OnAddUnitButton();
  void OnAddTrapButton();
  void OnChangeStrongholdButton();
  void OnTestButton();
  void OnMenuButton();
  bool MenuExpanded() const { return _expandMenu; }

  // The panel of a placed unit, opened under its HUD's info panel with the unit's info button
  // shown; false when the unit stands nowhere on the field. Closing hides it (and the info button).
  bool OpenUnitPanel(const std::string& unitInvId);
  bool OpenStrongholdPanel();
  void CloseUnitPanel(bool animated);
  void CloseStrongholdPanel(bool animated);
  // The unit whose panel is open (empty when none), and whether the stronghold's is.
  std::string PanelUnit() const;
  bool StrongholdPanelShown() const;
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
  // From now on the control's places are tested against the battle's blocks and units.
  void UseBattleCollision();
  // The assets of every placed unit (its unit data with the defence skill, its weapon cards'
  // actions) and of the stronghold, in their battle and preview modes.
  std::vector<std::string> DefenceAssetIds() const;
  // The same for one placed unit, and for the stronghold.
  void AddUnitAssetIds(const PVP::PVPDefenseHouse_Unit& entry, std::unordered_set<std::string>& needed) const;
  static void AddStrongholdAssetIds(const std::string& unitId, std::unordered_set<std::string>& needed);
  // Stands the control's defence as it is, its assets loaded already.
  void SyncUnitsNow();
  engine::IEnumerator PreloadThenSync(bool swap, std::vector<std::string> ids);
  void Restore();
  void PutLobbyViewsAside();
  void ReadFieldPlaces(CB_LevelData& level);
  // The level's spawn records of the defence's units and of its stronghold, read as the arena
  // reads a match's level, with the defence as it stands merged over the level's parameters.
  void ReadUnitTemplates(CB_LevelData& level);
  void DropOwnHud();
  void BindMenu();
  void ApplyMenu();
  // Both panels back under the field's own object, keeping their place on screen: a unit that is
  // taken off takes its HUD with it.
  void ReturnPanels();
  void OnUnitPanelEvent(int32_t event, const std::string& unitInvId);
  void ShowInfoButton(int32_t unitId, bool show);

  ControlSource _control;
  Param _param;
  bool _expandMenu = false;
  bool _uiShown = false;
  bool _menuBound = false;
  // The unit whose info button the open panel showed (a battle unit id), -1 when none.
  int32_t _infoUnit = -1;
  std::vector<std::pair<engine::Ref<IUI_Button>, int64_t>> _menuHandles;
  // The lobby's views that stood in front of the field, shown again when it goes.
  std::vector<engine::Ref<engine::GameObject>> _putAside;
  // The lobby's scene graphics manager, kept off while the field's scene stands.
  engine::Ref<QvPerSceneSettingManager> _lobbyGraphics;
  CB_Camera::CCameraSetting _cameraSetting;
  engine::Ref<CB_Camera> _battleCamera;
  bool _cameraSaved = false;
  bool waitForamtionEnded = false;
  // Set once a visit's set-up starts on this field; the field goes away when that visit ends.
  bool _visitStarted = false;
  bool _shown = false;
  // Placed unit inventory id to its battle unit, and the stronghold's id with its battle unit.
  std::unordered_map<std::string, int32_t> _units;
  std::pair<std::string, int32_t> _strongHold{std::string(), -1};
  // The spawn records the level gives a defence unit and the stronghold (their side, behaviour
  // and the stronghold's level); a unit is stood with them.
  std::shared_ptr<CSON> DefenseUnitTemplate;
  std::shared_ptr<CSON> StrongHoldUnitTemplate;
  bool _viewControlOn = false;
  bool _preloading = false;
  bool _syncAfterPreload = false;
  CGridVector _keepPoint;
  engine::Ref<engine::GameObject> _ownHud;
  bool _pointerWasDown = false;
  // The camera's control holds the press that went down on the free field.
  bool _cameraPressed = false;
  // The unit the pointer went down on (an empty id for the stronghold), until the release.
  std::optional<std::string> _pressed;
};
