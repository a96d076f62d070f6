#pragma once
// The quick-clear presentation over the darkened frame: the party walks in on an endless road in
// front of scrolling scenery, one enemy per obtained item runs in, is hit, bounces away and drops
// the item's icon, and a finish panel closes the scene by itself. A held key or touch runs the
// play ten times faster; the game's time scale is back at 1 whenever the play ends, also when the
// presentation goes away mid-play.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assets/loading/CLoadHelper.h"
#include "engine/assets/Asset.h"
#include "engine/assets/AssetRef.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/Event.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/Component.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/presentations/CL_StageQuickClearFullScreenUGUI_BGObjectRenderer.h"
#include "ui/presentations/CL_StageQuickClearFullScreenUGUI_FrameAnimator.h"
#include "ui/presentations/CL_StageQuickClearFullScreenUGUI_ItemAnimator.h"
#include "ui/presentations/CL_StageQuickClearFullScreenUGUI_RoadRenderer.h"
#include "ui/presentations/CL_StageQuickClearFullScreenUGUI_StageData.h"
#include "ui/presentations/QvScreenDarkenOverlayUGUIPrefabAbstractUser.h"

class CL_StageQuickClearFullScreenUGUIMasterPrefabController
    : public engine::Cloneable<CL_StageQuickClearFullScreenUGUIMasterPrefabController, engine::MonoBehaviour> {
 public:
  struct SingleItemData {
    std::string itemIconSpriteID;
    bool isImportantItem = false;
  };
  struct AllData {
    std::vector<SingleItemData> allItemsData;
    bool shouldShowCorvale = false;
    std::string chapterEnviID;
  };
  using IconLoader = CLoadHelper<engine::SpriteAsset>;
  static constexpr float kTimeScaleHeld = 10.0f;

  CL_StageQuickClearFullScreenUGUIMasterPrefabController() = default;
  // A copy made from a template starts without handlers, loaders or a play.
  CL_StageQuickClearFullScreenUGUIMasterPrefabController(const CL_StageQuickClearFullScreenUGUIMasterPrefabController& other);

  engine::Event<> OnAllFinished;
  AllData _DataCache;
  std::vector<std::shared_ptr<const engine::Sprite>> allItemsSprite;
  std::shared_ptr<CL_StageQuickClearFullScreenUGUI_StageData> currentStageData;
  bool allowTimeControl = false;
  std::vector<std::shared_ptr<IconLoader>> tmpList;
  std::vector<engine::Ref<CL_StageQuickClearFullScreenUGUI_FrameAnimator>> allChars;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::AssetRef<engine::AudioClip> sfxOnHitMonster;
  engine::AssetRef<engine::AudioClip> sfxOnFinish;
  engine::Ref<QvScreenDarkenOverlayUGUIPrefabAbstractUser> abstractBase;
  engine::Ref<engine::RectTransform> movableChars;
  engine::Ref<engine::Behaviour> corvale;
  engine::Ref<CL_StageQuickClearFullScreenUGUI_FrameAnimator> hitEffectTemplate;
  engine::Ref<engine::Transform> VFXSpawnRoot;
  engine::Ref<engine::Transform> EnemySpawnRoot;
  engine::Ref<engine::Transform> itemSpawnRoot;
  engine::Ref<engine::Transform> BGObjectSpawnRoot;
  engine::Ref<engine::Transform> RoadSpawnRoot;
  std::vector<engine::Ref<engine::RectTransform>> enemyTemplates;
  engine::Ref<CL_StageQuickClearFullScreenUGUI_ItemAnimator> itemTemplate;
  engine::Ref<CL_StageQuickClearFullScreenUGUI_RoadRenderer> roadTemplate;
  engine::Ref<CL_StageQuickClearFullScreenUGUI_BGObjectRenderer> BGObjectTemplate;
  engine::Ref<engine::RectTransform> BGAndRoadMoveGroup;
  engine::Ref<engine::CanvasGroup> AllCharRoot;
  engine::Ref<engine::CanvasGroup> InActionRoot;
  engine::Ref<engine::CanvasGroup> FinishUIRoot;

  static constexpr auto Fields() {
    using C = CL_StageQuickClearFullScreenUGUIMasterPrefabController;
    return record::FieldList{CLIENT_FIELD(C, allChars),          CLIENT_FIELD(C, canvasGroup),
                             CLIENT_FIELD(C, sfxOnHitMonster),   CLIENT_FIELD(C, sfxOnFinish),
                             CLIENT_FIELD(C, abstractBase),      CLIENT_FIELD(C, movableChars),
                             CLIENT_FIELD(C, corvale),           CLIENT_FIELD(C, hitEffectTemplate),
                             CLIENT_FIELD(C, VFXSpawnRoot),      CLIENT_FIELD(C, EnemySpawnRoot),
                             CLIENT_FIELD(C, itemSpawnRoot),     CLIENT_FIELD(C, BGObjectSpawnRoot),
                             CLIENT_FIELD(C, RoadSpawnRoot),     CLIENT_FIELD(C, enemyTemplates),
                             CLIENT_FIELD(C, itemTemplate),      CLIENT_FIELD(C, roadTemplate),
                             CLIENT_FIELD(C, BGObjectTemplate),  CLIENT_FIELD(C, BGAndRoadMoveGroup),
                             CLIENT_FIELD(C, AllCharRoot),       CLIENT_FIELD(C, InActionRoot),
                             CLIENT_FIELD(C, FinishUIRoot)};
  }

  // Plays the record (or queues it behind the play that runs).
  void PlayNow(const AllData& data);

  // Whether a key, a mouse button or a touch is held now.
  static bool AnyInputHeld();

 protected:
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::IEnumerator InitAndLoadDataAndOnPreFadein();
  engine::IEnumerator RealAnimation();
  engine::IEnumerator TimeControl();
  engine::IEnumerator EnemyRun(engine::Ref<engine::RectTransform> enemy, size_t item);
  void Hit(engine::RectTransform* enemy, size_t item);
  void CleanUp();
  void EndTimeControl(bool restore);

  std::shared_ptr<engine::Tween> scrollTween_;
  bool timeScaleTouched_ = false;
  int forwarder_ = 0;
};
