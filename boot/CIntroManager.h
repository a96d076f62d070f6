#pragma once
// The intro cinematic that opens the story in a battle stage's scene: a field buff of the stage
// plays it and waits for its end. The player may skip it by tapping three times within a second
// and confirming. A battle stage's intro template carries it, so the stage's intro mode can start it
// and hear its end.
#include <cstdint>
#include <vector>

#include "battle/modes/CB_FieldBuff_Scripted.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Event.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "boot/CCinematicWatch.h"

class CIntroManager : public engine::Cloneable<CIntroManager, engine::MonoBehaviour>, public CB_FieldBuff_Intro::IIntroPlayer {
 public:
  static constexpr int32_t CLICK_COUNT_TO_TRIGGER_EXIT = CCinematicWatch::CLICK_COUNT_TO_TRIGGER_EXIT;
  static constexpr float TIME_LIMIT_TOTRIGGER_EXIT = CCinematicWatch::TIME_LIMIT_TOTRIGGER_EXIT;

  CIntroManager() { allClickTimeRecord.reserve(32); }

  engine::Event<> OnFinish;
  engine::Ref<engine::PlayableDirector> playbleScript;
  engine::Ref<engine::CanvasGroup> frameCanvasGroup;
  engine::Ref<engine::GameObject> isEndTrigger;
  engine::Ref<engine::Image> darkenOverlayBlack;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::GameObject> allRoot;
  // Times of the taps since the scene loaded.
  std::vector<float> allClickTimeRecord;

  static constexpr auto Fields() {
    using M = CIntroManager;
    return record::FieldList{CLIENT_FIELD(M, playbleScript),      CLIENT_FIELD(M, frameCanvasGroup),
                             CLIENT_FIELD(M, isEndTrigger),       CLIENT_FIELD(M, darkenOverlayBlack),
                             CLIENT_FIELD(M, canvasGroup),        CLIENT_FIELD(M, allRoot)};
  }

  // Plays the intro; OnFinish is raised when it has ended.
  void PlayNow() override;
  engine::Event<>& FinishEvent() override { return OnFinish; }
  engine::IEnumerator SetUp();
  // Watches the timeline until its end marker shows or the player skips.
  engine::IEnumerator realAnimPart();
  engine::IEnumerator fadeOutAll(bool earlyExit);

 protected:
  void Awake() override;
};
