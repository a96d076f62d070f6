#pragma once
// The tower view: a stack of floors, one per stage of the tower chapter, seen by a camera rig
// that the player drags up and down. Only the floors near the current one exist (taken from a
// pool and given back as the rig moves); the rig follows its target smoothly, settles on the
// nearest floor after a drag and can be moved to a floor at once or with a glide. The player's
// current team stands in the scene.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "battle/core/CB_ObjectPool.h"
#include "data/CB_ChapterData.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RawImage.h"
#include "graphics/scene/QvPerSceneSettingManager.h"
#include "ui/widgets/IUI_AnimatedElement.h"
#include "ui/widgets/IUI_Button.h"

class CL_StageSelect_TowerPage_LayerManager;

class CL_StageSelect_TowerPage_TowerManager : public engine::MonoBehaviour, public IUI_AnimatedElement {
 public:
  using Callback = std::function<void(std::shared_ptr<CB_ChapterStageData>)>;
  struct ScrollBounds {
    engine::Vector3 min;
    engine::Vector3 max;
  };
  static constexpr float kHideDelay = 0.4f;
  static constexpr float kFloorDragThreshold = 10.0f;

  engine::Ref<engine::Transform> CameraRoot;
  engine::Ref<engine::Camera> Camera;
  engine::Ref<IUI_Button> ScrollViewDetector;
  engine::Ref<engine::Transform> content;
  std::vector<engine::Ref<engine::Transform>> unitPos;
  // Where the page shows what the camera sees, under its own overlay: the camera draws into a
  // picture of the screen's size that this image shows.
  engine::Ref<engine::RawImage> ViewImage;
  int32_t PreSpawnCount = 2;
  float TowerHeight = 3.55f;
  float Sensitivity = 30.0f;
  float WheelSensitivity = 10.0f;
  float SnapWaitTime = 0.5f;
  float SnapDuration = 2.0f;
  static constexpr auto Fields() {
    using T = CL_StageSelect_TowerPage_TowerManager;
    return record::FieldList{CLIENT_FIELD(T, CameraRoot),    CLIENT_FIELD(T, Camera),        CLIENT_FIELD(T, ScrollViewDetector),
                             CLIENT_FIELD(T, content),       CLIENT_FIELD(T, unitPos),       CLIENT_FIELD(T, ViewImage),
                             CLIENT_FIELD(T, PreSpawnCount),
                             CLIENT_FIELD(T, TowerHeight),   CLIENT_FIELD(T, Sensitivity),   CLIENT_FIELD(T, WheelSensitivity),
                             CLIENT_FIELD(T, SnapWaitTime),  CLIENT_FIELD(T, SnapDuration)};
  }

  // The scene's graphics settings while the tower shows; the scene's own come back when it goes.
  std::shared_ptr<QvPerSceneSettingScriptableObject> setting;

  // Set while the stage detail or the locked room's message is open: the wheel does nothing then.
  bool isStageDetail = false;

  // Prepares the view for the chapter and places the player's current team; run once.
  engine::IEnumerator Setup(std::shared_ptr<CB_ChapterData> chapterData, Callback callback);
  bool IsShow() const override { return isShow_; }
  // True once the set-up has moved the view out of the page's canvas to the scene's root.
  bool Detached() const { return detached_; }
  void Show(bool show, bool anim) override;

  void MoveToIndex(int32_t index, bool anim);
  engine::IEnumerator SnapToNearestTower();
  engine::IEnumerator SnapToTowerIndex(int32_t towerIndex);
  void SpawnTower();
  void UpdateTowerIndex();
  engine::Vector3 GetCameraPosition(int32_t index) const;
  ScrollBounds GetScrollViewBound();
  engine::Vector3 GetScrollViewPosition(engine::Vector2 screenPoint) const;
  void StartScrollViewControl();
  void StopScrollViewControl();
  engine::Vector3 CameraRootPosition() const;
  void CameraRootPosition(engine::Vector3 value);
  int32_t TowerIndex() const { return _towerIndex; }
  void TowerIndex(int32_t value);

  // The presses of the detector: on a floor whose tap area is under the pointer they go to that
  // floor, elsewhere they drag the tower.
  void DetectorDown();
  void DetectorUp();

  // What tests and the page read.
  const std::map<int32_t, engine::Ref<CL_StageSelect_TowerPage_LayerManager>>& SpawnedTower() const { return _spawnedTower; }
  CL_StageSelect_TowerPage_LayerManager* SpawnedFloor(int32_t index) const;
  const std::shared_ptr<CB_ChapterData>& ChapterData() const { return _ChapterData; }
  engine::Vector3 CameraBuffer() const { return _cameraBuffer; }
  bool IsScrollControlRunning() const { return scrollControlRunning_; }
  bool IsGliding() const { return snapCoroutine_ && !snapCoroutine_.IsDone(); }
  bool IsDragging() const { return _isDragging; }
  const std::vector<engine::Ref<engine::GameObject>>& TeamModels() const { return teamModels_; }
  CB_ObjectPool* TowerPool() const { return towerPool.Get(); }
  // The floor's template id: the ground below the bottom, the stage's own (or the default) for a
  // stage floor, the default for the locked room above the top.
  static std::string FloorTemplateId(const CB_ChapterData* chapter, int32_t index);
  static bool IsBossTemplate(const std::string& templateId);

 protected:
  void Awake() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Bind();
  void StopSnap();
  void OnFloorTapped(CL_StageSelect_TowerPage_LayerManager* floor);
  engine::Vector2 PointerPosition() const;
  float WheelAxis() const;
  CL_StageSelect_TowerPage_LayerManager* FloorUnderPointer() const;

  engine::Ref<CB_ObjectPool> towerPool;
  engine::Coroutine snapCoroutine_;
  std::shared_ptr<engine::Tween> hideTween_;
  engine::Vector3 _cameraBuffer;
  int32_t _towerIndex = -1;
  int32_t _lastIndex = -1;
  bool _isDragging = false;
  bool _mouseScrolling = false;
  bool _scrollViewDown = false;
  bool _towerDown = false;
  bool scrollControlRunning_ = false;
  engine::Vector3 _camStartPos;
  engine::Vector3 _scrollViewPos;
  engine::Vector3 _towerDownPos;
  ScrollBounds _bounds;
  std::map<int32_t, engine::Ref<CL_StageSelect_TowerPage_LayerManager>> _spawnedTower;
  Callback _callback;
  std::shared_ptr<CB_ChapterData> _ChapterData;
  bool isShow_ = false;
  bool detached_ = false;
  bool bound_ = false;
  int32_t downHandle_ = 0;
  int32_t upHandle_ = 0;
  engine::Ref<CL_StageSelect_TowerPage_LayerManager> pressedFloor_;
  std::shared_ptr<engine::RenderTexture> viewTarget_;
  std::shared_ptr<engine::Texture2D> viewPicture_;
  int32_t postRenderHandle_ = 0;
  // What the tower's setting replaced, kept while the tower shows.
  bool keptSceneSetting_ = false;
  std::shared_ptr<QvPerSceneSettingScriptableObject> keptSetting_;
  bool keptFadeOut_ = true;
  std::vector<engine::Ref<engine::GameObject>> teamModels_;
};
