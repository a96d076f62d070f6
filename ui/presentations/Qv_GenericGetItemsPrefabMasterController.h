#pragma once
// The items-got presentation: over a blurred and darkened screen a title fades in and the items
// pop in one by one, ten at a time in one or two centred rows. A tap hurries the batch that
// appears (it never skips it); a tap after a batch shows the next ten or closes after the last.
// Lists asked for while one plays follow it in order, each ending with its own OnFinish.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "core/base/CSingleton.h"
#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "ui/presentations/Qv_GenericGetItemsPrefabSingleItemRootController.h"
#include "ui/widgets/CUI_UGUIButton.h"

class Qv_GenericGetItemsPrefabMasterController : public CSingleton<Qv_GenericGetItemsPrefabMasterController> {
 public:
  using SingleItemInfo = Qv_GenericGetItemsPrefabSingleItemRootController::SingleItemInfo;
  static constexpr float heightOffset = 120.0f;
  static constexpr float smallestOffsetSize = 125.0f;
  static constexpr int32_t kBatchSize = 10;
  static constexpr const char* FORCE_60FPS_ID = "GenericGetItem";

  engine::Event<> OnFinish;
  bool shouldTriggerAutoBlurBG = true;
  engine::Ref<engine::Camera> camera;
  engine::Ref<engine::CanvasGroup> allContentUGUICanvausGroup;
  engine::Ref<engine::CanvasGroup> titleCanvasGroup;
  std::vector<engine::Ref<engine::Outline>> outlines;
  engine::Ref<engine::Image> clickableBGDarken;
  engine::Ref<CUI_UGUIButton> clickableBGDarkenAsButton;
  engine::Ref<Qv_GenericGetItemsPrefabSingleItemRootController> singleItemRendererTemplate;
  engine::Ref<engine::Transform> itemsSpawnRoot;
  engine::Ref<engine::GameObject> allRoot;
  engine::AssetRef<engine::AudioClip> eachItemSFX;
  engine::AssetRef<engine::AudioClip> pageStartSFX;
  std::vector<SingleItemInfo> allDataCache;
  bool isRunning = false;
  std::vector<engine::Ref<engine::GameObject>> allSpawnedGOs;
  bool originalIsBlurring = false;

  // The template's references (the sound clips are not template data).
  static constexpr auto Fields() {
    using Q = Qv_GenericGetItemsPrefabMasterController;
    return record::FieldList{CLIENT_FIELD(Q, shouldTriggerAutoBlurBG),   CLIENT_FIELD(Q, camera),
                      CLIENT_FIELD(Q, allContentUGUICanvausGroup), CLIENT_FIELD(Q, titleCanvasGroup),
                      CLIENT_FIELD(Q, outlines),                  CLIENT_FIELD(Q, clickableBGDarken),
                      CLIENT_FIELD(Q, clickableBGDarkenAsButton), CLIENT_FIELD(Q, singleItemRendererTemplate),
                      CLIENT_FIELD(Q, itemsSpawnRoot),            CLIENT_FIELD(Q, allRoot),
                      CLIENT_FIELD(Q, eachItemSFX),               CLIENT_FIELD(Q, pageStartSFX)};
  }

  // Plays the list, or queues it behind the run in progress.
  void PlayNow(std::vector<SingleItemInfo> items);
  size_t QueuedRuns() const { return queue_.size(); }

  // Where item `index` of a batch of `total` stands.
  static engine::Vector3 GetItemLocalPos(int32_t index, int32_t total);
  static float getSingleRowLocalPosX(int32_t count, int32_t index);

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  engine::IEnumerator Run();
  void Begin(std::vector<SingleItemInfo> items);
  void EndRun();
  int SubscribePress(std::shared_ptr<bool> flag);
  void Unsubscribe(int handler);

  std::deque<std::vector<SingleItemInfo>> queue_;
  bool requested60_ = false;
};
