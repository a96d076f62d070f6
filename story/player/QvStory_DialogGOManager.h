#pragma once
// The dialogue stage of the story player: a new box at the speaking position for every line with
// text, older boxes moved up, shrunk, dimmed and faded as a log above it; the log can be dragged,
// scrolled and paged (history mode, which brightens every box and darkens the scene behind), faded
// out and in by a line, and switched between the stacked log and a single box.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/EventInterfaces.h"
#include "story/player/QvStory_PrefabMasterController.h"
#include "story/player/QvStory_SingleDialogueController.h"

class QvStory_DialogGOManager : public engine::Cloneable<QvStory_DialogGOManager, engine::MonoBehaviour>,
                                public QvStory_PrefabMasterController::IDialogUpdatable,
                                public engine::IPointerDownHandler,
                                public engine::IPointerUpHandler,
                                public engine::IDragHandler {
 public:
  QvStory_DialogGOManager() = default;
  QvStory_DialogGOManager(const QvStory_DialogGOManager& other);

  bool allowUserClick = true;
  bool shouldAutoNext = false;
  float autoNextWaitTime = 1.0f;
  float textShowSpeed = 1.0f;
  engine::Event<> OnEnterHistoryMode;
  engine::Ref<QvStory_SingleDialogueController> SingleDialogueControllerTemplate;
  engine::Ref<engine::GameObject> talkAreaSpawnPos;
  engine::Ref<QvStory_CharGOManager> charGOManager;
  engine::Ref<engine::GameObject> allSpawnedDialogHolder;
  engine::Ref<engine::SpriteRenderer> draggedModeSpriteOverlay;

  static constexpr auto Fields() {
    using M = QvStory_DialogGOManager;
    return record::FieldList{CLIENT_FIELD(M, allowUserClick),    CLIENT_FIELD(M, shouldAutoNext),
                             CLIENT_FIELD(M, autoNextWaitTime),  CLIENT_FIELD(M, textShowSpeed),
                             CLIENT_FIELD(M, SingleDialogueControllerTemplate), CLIENT_FIELD(M, talkAreaSpawnPos),
                             CLIENT_FIELD(M, charGOManager),     CLIENT_FIELD(M, allSpawnedDialogHolder),
                             CLIENT_FIELD(M, draggedModeSpriteOverlay)};
  }

  std::string language;
  std::vector<engine::Ref<QvStory_SingleDialogueController>> dialogueList;
  engine::Ref<QvStory_SingleDialogueController> currentDialogGOController;
  bool isDialogPosAndColorUpdateFinished = false, isSingleDialogGOUpdateFinished = false, isAllLogMasterFadeInOutFinished = false;
  float dialogPosAndColorT01 = 0.0f;
  engine::Color currentDialogMasterColor = engine::Color::white();
  float currentDialogMasterTextAlpha = 1.0f;
  float lastClickedTime = 0.0f;
  engine::Vector2 lastClickedNormalizedPos;
  float lastClickedDialogRootLocalPosY = 0.0f;
  float colorLerpTWhenInDraggedModeCurrentValue = 0.0f;
  float lerpToSingleDialogyModeT = 1.0f;
  bool isInHistoryMode = false;
  bool isInSingleDialogMode = true;
  bool isDragging = false;
  float lastFrameReleaseDraggingVectorY = 0.0f;
  std::array<engine::Vector2, 10> dragPosHistory{};
  std::array<float, 10> dragTimeHistory{};

  void Init(const std::shared_ptr<CB_StoryData>& story, const QvStory_PrefabMasterController::Lines& lines) override;
  void StartUpdateToDialog(const std::shared_ptr<CB_StoryDialogData>& line) override;
  bool IsUpdateFinished() const override {
    return isDialogPosAndColorUpdateFinished && isSingleDialogGOUpdateFinished && isAllLogMasterFadeInOutFinished;
  }
  void EndAndCleanUp() override;
  void ForceCompleteCurrentNow();
  bool isHistoryModeOpened() const;
  void EnterHistoryModeNow();
  void StopHistoryMode(bool forceContinue);
  void SetRenderingIsVisible(bool shouldVisible);
  bool IsInHistoryMode() const { return isInHistoryMode; }
  float GetAllDialogBoxMaxWorldSpaceHeightSum() const;
  void SafeClampedSetDialogRootLocalYPos(float newY);
  float DialogRootLocalYPos() const;
  // The stack laid out at progress t (0..1) of its move after a new box.
  void UpdateAllDialogBoxUsingT01(float t);

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;

 protected:
  void Update() override;
  void LateUpdate() override;

 private:
  engine::IEnumerator LineTask(std::shared_ptr<CB_StoryDialogData> line);
  engine::IEnumerator StackLayoutTask();
  engine::IEnumerator LogFadeTask(std::shared_ptr<CB_StoryDialogData> line);
  engine::IEnumerator ReturnToNewest();
  bool wasInHistoryMode_ = false;
  std::vector<float> above_;  // per box, the height of the boxes newer than it
  engine::Coroutine returnTask_;
};
