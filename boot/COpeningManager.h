#pragma once
// The opening cinematic, the scene a new player reaches before the lobby: it plays its timeline
// (state only in this engine), can be skipped by tapping three times within a second and
// confirming, grants the opening's progress flag, and then runs the game-progress check whose
// normal continuation enters the lobby.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/PlayableDirector.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "boot/CCinematicWatch.h"

class COpeningManager : public engine::MonoBehaviour {
 public:
  static constexpr int32_t CLICK_COUNT_TO_TRIGGER_EXIT = CCinematicWatch::CLICK_COUNT_TO_TRIGGER_EXIT;
  static constexpr float TIME_LIMIT_TOTRIGGER_EXIT = CCinematicWatch::TIME_LIMIT_TOTRIGGER_EXIT;
  // The scene's name in the build and the progress flag the opening grants.
  static constexpr const char* kSceneName = "Opening";
  static constexpr const char* kOpeningFlag = "_stage_c0_opening";
  // The length of the opening's timeline in this build's scene.
  static constexpr double kTimelineSeconds = 3.0;
  // Real seconds the opening waits for a progress check still running from the login before it
  // runs its own (a check that is running refuses a second one).
  static constexpr double kCheckWaitSeconds = 10.0;

  COpeningManager() { allClickTimeRecord.reserve(32); }

  engine::Ref<engine::PlayableDirector> playbleScript;
  engine::Ref<engine::CanvasGroup> frameCanvasGroup;
  engine::Ref<engine::GameObject> isEndTrigger;
  engine::Ref<engine::Image> masterDark;
  // Times of the taps since the scene loaded.
  std::vector<float> allClickTimeRecord;

  engine::IEnumerator SetUp();
  engine::IEnumerator realAnimPart();
  engine::IEnumerator DoExitAction(bool earlyExit);

  // Lays out the opening scene: the manager, its timeline with the end marker, the black cover.
  static void BuildScene();

 protected:
  void Start() override;

 private:
  // The game-progress check after the opening, run on the global manager so that the lobby load
  // it leads to does not stop it.
  static engine::IEnumerator CheckProgress();
};
