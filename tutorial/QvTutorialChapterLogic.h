#pragma once
// One scripted lobby chapter: a component that the tutorial manager plays by its id. A concrete
// chapter overrides DoHardcodedConcreteChapterLogic with its script; everything the script places
// on the screen is recorded so the manager can clear it when the chapter ends or is skipped.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "ui/tutorial/QvTutorialBounds.h"
#include "ui/tutorial/QvTutorialRefCollector.h"

// The guide character's faces, shared by the dialogue widget and the chapters.
struct QvTutorialDialogExpressions {
  enum class EyeExpression : int32_t { Happy = 0, EyeGlass = 1, BigEye = 2 };
  enum class MouthExpression : int32_t { BigSmile = 0, OMouth = 1, SmallSmile = 2 };
  enum class BodyExpression : int32_t { Default = 0, HandTouchFace = 1 };
};

class QvTutorialButtonRef;
class QvTutorialDialogController;
class QvTutorial2DRingHintParticleController;
class QvTutorialDragLineController;
class QvTutorialEyeHintParticleController;
class QvTutorialPointingButtonFinger;
class CL_StageSelect_StageList_List;

class QvTutorialChapterLogic : public engine::MonoBehaviour {
 public:
  using EyeExpression = QvTutorialDialogExpressions::EyeExpression;
  using MouthExpression = QvTutorialDialogExpressions::MouthExpression;
  using BodyExpression = QvTutorialDialogExpressions::BodyExpression;

  // One step's settings; a step given none uses these defaults.
  struct ProcessParam {
    std::optional<std::string> DialogMessageID;
    BodyExpression bodyExpression = BodyExpression::Default;
    EyeExpression eyeExpression = EyeExpression::BigEye;
    MouthExpression mouthExpression = MouthExpression::SmallSmile;
    float waitBeforeDarken = 0.25f;
    float darkenDuration = 0.25f;
    float darkenIntensity = 0.385f;
    std::function<void()> onButtonIsReady;
    std::function<void()> onDarkenStart;
    std::function<void()> onClick;
    std::function<void(engine::Transform*)> injectActionToClonedButtonGORoot;
    std::optional<QvTutorialBounds> bounds;
  };

  std::string chapterID;
  bool skippable = true;
  // Every hint, finger, dialogue and clone a step made, newest last; destroyed at the end.
  std::vector<engine::Ref<engine::GameObject>> InstantiatedGOs;
  bool isDarkenClicked = false;

  // A step's settings: its line, waits and faces, everything else the defaults.
  static ProcessParam Param(std::optional<std::string> line, float wait = 0.25f, float darken = 0.25f,
                            EyeExpression eye = EyeExpression::BigEye, MouthExpression mouth = MouthExpression::SmallSmile,
                            BodyExpression body = BodyExpression::Default);

  static constexpr auto Fields() {
    using R = QvTutorialChapterLogic;
    return record::FieldList{CLIENT_FIELD(R, chapterID), CLIENT_FIELD(R, skippable)};
  }

  // Runs the chapter's script to its end.
  engine::IEnumerator FullProcessOneChapter();
  virtual engine::IEnumerator DoHardcodedConcreteChapterLogic() = 0;
  // Destroys what the chapter's steps recorded; the manager calls it when the chapter ends.
  void DoFinishCleanUp();

  // The registered reference of that id and class; logs and yields null without a collector.
  template <class T>
  static T* getButton(const std::string& id) {
    QvTutorialRefCollector* collector = QvTutorialRefCollector::Instance();
    if (!collector) {
      LogMissingRefCollector();
      return nullptr;
    }
    return collector->GetRef<T>(id);
  }
  // True when the reference exists, is enabled and its object is active in the scene.
  template <class T>
  static bool isButtonReady(const std::string& id) {
    T* ref = getButton<T>(id);
    return ref && ref->enabled() && ref->gameObject() && ref->gameObject()->activeInHierarchy();
  }
  // Whether the lobby sent that message; logs and answers false without a collector.
  static bool isMessageReceived(const std::string& message);

  // Highlights one real button above the darkened screen and lets only it be pressed; ends at
  // the press. T is the reference class the button is registered under.
  template <class T>
  engine::IEnumerator ButtonBlockClick(std::string highlightButtonID, ProcessParam param) {
    return ButtonBlockClickOf(&LookUpAs<T>, &FindInCopyAs<T>, std::move(highlightButtonID), std::move(param));
  }
  template <class T>
  engine::IEnumerator ButtonBlockClick(std::string highlightButtonID) {
    return ButtonBlockClick<T>(std::move(highlightButtonID), ProcessParam());
  }
  // A dialogue over the darkened screen, ended by a press anywhere once it has been shown.
  engine::IEnumerator FullScreenBlockClick(ProcessParam param);
  engine::IEnumerator FullScreenBlockClick() { return FullScreenBlockClick(ProcessParam()); }
  // Points at a unit of the unit selection page once the page is up, its list scrolled to the
  // top; the copy of the unit's button shows no happiness mark.
  engine::IEnumerator UnitSelectPageCharBlockClick_SortByObtainOrderAscending(std::string buttonID,
                                                                             std::optional<std::string> dialogID);
  // Blocks input (nothing darkened) for that many seconds.
  engine::IEnumerator fullScreenInputBlockWait(float waitDuration);
  engine::IEnumerator startDarkenScreenAndWaitForComplete(float darkenDuration);

  // A live copy of the button, drawn above the darkening and following the real one; the
  // copy's reference, or null when the button is not registered.
  template <class T>
  T* SpawnOverlayButton(const std::string& buttonID, std::function<void(engine::Transform*)> inject = nullptr) {
    return dynamic_cast<T*>(SpawnOverlayButtonOf(&LookUpAs<T>, &FindInCopyAs<T>, buttonID, std::move(inject)));
  }
  // The smallest box round the button's rectangles (pointer targets first, every graphic when
  // none is) and its sprites; the reference's own rectangle when it has neither.
  static QvTutorialBounds findSmallestFullContainBoundOfButton(QvTutorialButtonRef* button);
  static std::vector<std::optional<QvTutorialBounds>> GetListOfBoundsFromTutorialButton(
      QvTutorialButtonRef* button, bool circleIncludeNonRaycastGraphicAreaAlso);

  // The drag hint between two points of the trail root; the chapter destroys it itself.
  QvTutorialDragLineController* SpawnDraglineGO(engine::Vector2 from, engine::Vector2 to);
  QvTutorial2DRingHintParticleController* SpawnCircleButtonParticleRing(const QvTutorialBounds& area);
  QvTutorialEyeHintParticleController* SpawnEyeHintParticleFromCenter(const QvTutorialBounds& area);
  QvTutorialPointingButtonFinger* SpawnFinger(const QvTutorialBounds& area);
  // Null, and nothing made, without a line id or when the line has no text.
  QvTutorialDialogController* SpawnDialogController(const QvTutorialBounds& area, const std::optional<std::string>& lineId,
                                                    EyeExpression eye, MouthExpression mouth, BodyExpression body,
                                                    bool shouldShowNextArrow);
  void SetDarkenClickedToTrue() { isDarkenClicked = true; }

  static void SetLayerRecursively(engine::GameObject* object, int32_t layer);
  // Opens a lobby page, animated.
  static void goToURL(const std::string& url);
  // Makes the unit selection page open sorted by date obtained, oldest first.
  static void UpdateUnitSelectPrefabSortByObtainOrderAscending();
  // The stage select page's list on show, or null while any link to it is missing.
  static CL_StageSelect_StageList_List* GetCurrentStageList();
  // Holds the stage list on show at that normalised height (0 bottom, 1 top) every frame once it
  // is ready, and never ends by itself: start it beside the script on the step scheduler, which
  // drops it at the next scene change.
  static engine::IEnumerator moveChapterScrollToTargetNormalizedYPos(float normalizeYPos);

 private:
  using ButtonLookup = QvTutorialButtonRef* (*)(const std::string&);
  using CopyLookup = QvTutorialButtonRef* (*)(engine::GameObject*, const std::string&);
  template <class T>
  static QvTutorialButtonRef* LookUpAs(const std::string& id) {
    return getButton<T>(id);
  }
  template <class T>
  static QvTutorialButtonRef* FindInCopyAs(engine::GameObject* root, const std::string& id) {
    for (T* ref : root->GetComponentsInChildren<T>(false))
      if (ref->ID == id) return ref;
    return nullptr;
  }
  static bool IsReady(QvTutorialButtonRef* ref);
  engine::IEnumerator ButtonBlockClickOf(ButtonLookup lookup, CopyLookup inCopy, std::string highlightButtonID,
                                         ProcessParam param);
  QvTutorialButtonRef* SpawnOverlayButtonOf(ButtonLookup lookup, CopyLookup inCopy, const std::string& buttonID,
                                            std::function<void(engine::Transform*)> inject);
  // Instantiates a widget template by id under a root marker and records it.
  engine::GameObject* SpawnWidget(const char* templateId, engine::Transform* parent, bool record);
  static void LogMissingRefCollector();
  int darkenClickHandler_ = 0;
};
