#pragma once
// One floor of the tower view: a pooled object that shows the floor's number in digit objects,
// the clear mark and the crowns of its stage (taken from the floor's own effect pool and given back
// when the floor returns to its pool), the lock of the room above the top floor and the darkening
// of a floor that is not the current one. It reports presses, releases and taps on its tap area.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/core/CB_ObjectPool.h"
#include "data/CB_ChapterData.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"

class CL_StageSelect_TowerPage_TowerManager;

// The floor's tap area: a box around the floor object, upright and facing the camera, in the
// floor's local units; presses reach the floor only while it is enabled.
struct CL_StageSelect_TowerPage_TapArea {
  bool enabled = false;
  engine::Vector3 center{0.0f, 1.7f, 0.0f};
  engine::Vector2 size{6.0f, 3.4f};
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_StageSelect_TowerPage_TapArea, center),
                             CLIENT_FIELD(CL_StageSelect_TowerPage_TapArea, size)};
  }
};

class CL_StageSelect_TowerPage_LayerManager : public CB_ObjectPoolComponent {
 public:
  static constexpr float CLICK_POS_THRESHOLD = 10.0f;

  CL_StageSelect_TowerPage_TapArea Collider;
  engine::Ref<CB_ObjectPool> EffectPool;
  std::vector<engine::Ref<engine::Transform>> NumberTrs;
  std::vector<engine::Ref<engine::Transform>> CrownTrs;
  engine::Ref<engine::Transform> ClearTrs;
  engine::Ref<engine::GameObject> Lock;
  engine::Ref<engine::GameObject> ClearBlack;
  engine::Ref<engine::GameObject> CrownBlack;
  engine::Ref<engine::GameObject> NumberBlack;
  static constexpr auto Fields() {
    using L = CL_StageSelect_TowerPage_LayerManager;
    return record::FieldList{CLIENT_FIELD(L, Collider),   CLIENT_FIELD(L, NumberTrs),  CLIENT_FIELD(L, CrownTrs),
                             CLIENT_FIELD(L, ClearTrs),   CLIENT_FIELD(L, Lock),       CLIENT_FIELD(L, ClearBlack),
                             CLIENT_FIELD(L, CrownBlack), CLIENT_FIELD(L, NumberBlack)};
  }

  std::string NumberPrefixId = "TowerNumber_{0}";
  std::string BossNumberPrefixId = "TowerBossNumber_{0}";
  std::string ClearId = "TowerClear";
  std::string BossClearId = "TowerBossClear";
  std::string CrownId = "TowerCrown";
  std::string BossClownId = "TowerBossCrown";

  std::function<void(std::shared_ptr<CB_ChapterStageData>)> OnClick;
  std::function<void(CL_StageSelect_TowerPage_LayerManager*)> OnDown;
  std::function<void(CL_StageSelect_TowerPage_LayerManager*)> OnUp;

  void SetUp(int32_t index, bool isClear, bool isBossRoom, std::shared_ptr<CB_ChapterData> chapterData,
             CL_StageSelect_TowerPage_TowerManager* towerManager);
  void ShowLock(bool show);
  void DarkenUI(bool show);
  int32_t GetIndex() const { return _index; }
  const std::shared_ptr<CB_ChapterStageData>& ChapterStageData() const { return _chapterStageData; }
  // The pooled digit, clear and crown objects the floor holds now.
  const std::vector<engine::Ref<CB_ObjectPoolComponent>>& SpawnedEffects() const { return _spawnedEffectList; }
  // True when the ray meets the floor's enabled tap area.
  bool HitTest(const engine::Ray& ray) const;

  // The pointer hooks of the tap area (screen positions in pixels).
  void PointerPressed(engine::Vector2 screen);
  void PointerReleased();
  void PointerReleasedOverSelf(engine::Vector2 screen);

  void OnSpawnedByFromPool(const CB_ObjectPool::CPoolObjectIdentity& poolIdentity) override;
  void OnReturnedToPool(CB_ObjectPool* pool) override;

 protected:
  void Awake() override;

 private:
  bool ViewShown() const;
  CB_ObjectPoolComponent* TakeEffect(const std::string& id, engine::Transform* anchor);
  void ReturnEffects();

  int32_t _index = 0;
  std::shared_ptr<CB_ChapterStageData> _chapterStageData;
  engine::Ref<CL_StageSelect_TowerPage_TowerManager> _towerManager;
  std::vector<engine::Ref<CB_ObjectPoolComponent>> _spawnedEffectList;
  engine::Vector3 _mouseDownPos;
  bool effectPoolFilled_ = false;
};
