#pragma once
// The small battle scene that the lobby turns into while the player places a team's units on a
// field: the scene object holds a battle manager and its camera, runs the battle's own formation
// step on a placement level with the team, and tears everything down again, handing back one
// position offset per place (or none when the player left). While it places, the lobby refuses
// every page change; the first refused change ends the placement as left.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/core/CB_Camera.h"
#include "core/math/CGridVector.h"
#include "core/base/CSingleton.h"
#include "core/cson/CSON.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"

class CB_Manager;
class CB_BGMControl;
class QvPerSceneSettingScriptableObject;

class CL_FieldFormationPage : public CSingleton<CL_FieldFormationPage> {
 public:
  static constexpr const char* kTemplateId = "_LobbyPrefab_FieldFormationManager";
  static constexpr const char* kLevelId = "_level_FieldFormation";
  // Frames the battle manager's set-up may take before the placement is given up.
  static constexpr int32_t kSetupWaitFrames = 3600;

  // The offsets, one per place in place order, or none when the player left.
  using Callback = std::function<void(std::optional<std::vector<CGridVector>>)>;

  engine::Ref<engine::Transform> Wrap3D;
  engine::Ref<CB_Manager> CbManager;
  engine::Vector3 fadeOutCenter;
  engine::Vector2 fadeOutX, fadeOutY, fadeOutZ;
  float fadeOutRange = 0.0f;
  engine::Rect cameraBound;
  engine::Vector3 cameraOffsetPos, cameraOffsetRot;
  // The graphics setting the scene shows while placing, by name; empty keeps the scene's own.
  std::string SceneSettingObject;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_FieldFormationPage, Wrap3D),       CLIENT_FIELD(CL_FieldFormationPage, fadeOutCenter),
                      CLIENT_FIELD(CL_FieldFormationPage, fadeOutX),     CLIENT_FIELD(CL_FieldFormationPage, fadeOutY),
                      CLIENT_FIELD(CL_FieldFormationPage, fadeOutZ),     CLIENT_FIELD(CL_FieldFormationPage, fadeOutRange),
                      CLIENT_FIELD(CL_FieldFormationPage, cameraBound),  CLIENT_FIELD(CL_FieldFormationPage, cameraOffsetPos),
                      CLIENT_FIELD(CL_FieldFormationPage, cameraOffsetRot),
                      CLIENT_FIELD(CL_FieldFormationPage, SceneSettingObject)};
  }

  // Makes the scene object when none exists and runs SetUpAndShow on it; ends once the placement
  // is over and the object is gone. Without the template the callback hears that nothing was
  // placed, so the caller is never left waiting.
  static engine::IEnumerator SetUp(int32_t teamIndex, Callback callback);
  // The placement itself, on the scene object; ends after the object has destroyed itself.
  engine::IEnumerator SetUpAndShow(int32_t teamIndex, Callback callback);
  // Registered with the lobby while placing: refuses every page change, and the first one after
  // placing began ends the placement as left.
  bool prePageChangeCallback(const std::string& url, const std::shared_ptr<CSON>& cson);

  // What tests and the client's run read.
  bool CanExit() const { return canExit; }
  bool Exited() const { return exited; }

  void Awake() override;
  void OnDestroy() override;

 private:
  CB_Manager* Manager();
  engine::IEnumerator ReleaseUnused();
  void Restore();

  CB_Camera::CCameraSetting _cameraSetting;
  bool _cameraSaved = false;
  bool canExit = false;
  bool exited = false;
  bool waitForamtionEnded = false;
  Callback _callback;
  std::optional<std::vector<CGridVector>> _result;
  int32_t _preChangeHandle = -1;
  engine::Ref<CB_BGMControl> _music;
  std::shared_ptr<QvPerSceneSettingScriptableObject> _savedSceneSetting;
  // The lobby scene's shape fade-out box and distance while the field is up.
  struct SavedFadeout {
    engine::Vector3 center;
    engine::Vector2 x, y, z;
    float distance = 0.0f;
  };
  SavedFadeout _savedFadeout;
  bool _sceneSettingSaved = false;
  void ShowLobbyAgain();  // the lobby's interface and 3D room, hidden while placing, shown again
  std::vector<engine::Ref<engine::GameObject>> _hiddenLobby3D;  // the lobby room's roots hidden while placing
  bool _lobbyUiHidden = false;  // the lobby shell canvas was drawn before placing and is given back
  std::string _fieldScene;
};
