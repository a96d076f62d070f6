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
#include "story/tutorial/QvTutorialRefCollector.h"

// The guide character's faces, shared by the dialogue widget and the chapters.
struct QvTutorialDialogExpressions {
  enum class EyeExpression : int32_t { Happy = 0, EyeGlass = 1, BigEye = 2 };
  enum class MouthExpression : int32_t { BigSmile = 0, OMouth = 1, SmallSmile = 2 };
  enum class BodyExpression : int32_t { Default = 0, HandTouchFace = 1 };
};

// An axis-aligned box in the coordinates of the user-interface layer.
struct QvTutorialBounds {
  engine::Vector3 center{};
  engine::Vector3 extents{};
};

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

  static void SetLayerRecursively(engine::GameObject* object, int32_t layer);
  // Opens a lobby page, animated.
  static void goToURL(const std::string& url);
  // Makes the unit selection page open sorted by date obtained, oldest first.
  static void UpdateUnitSelectPrefabSortByObtainOrderAscending();

 private:
  static void LogMissingRefCollector();
};
