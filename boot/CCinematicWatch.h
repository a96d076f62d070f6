#pragma once
// The watch that both story cinematics run while their timeline plays: it ends when the timeline
// switches its end marker on, and lets the player skip by tapping three times within a second and
// confirming in a YES_NO box. The timeline holds while the question is open; NO resumes it where it
// paused. A cinematic without a timeline (or without an end marker) ends at once, and one whose
// end marker never comes ends a while after its timeline's length, so a cinematic cannot hold its
// scene for ever.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/PlayableDirector.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"

class CCinematicWatch {
 public:
  static constexpr int32_t CLICK_COUNT_TO_TRIGGER_EXIT = 3;
  static constexpr float TIME_LIMIT_TOTRIGGER_EXIT = 1.0f;
  // Seconds of watching beyond the timeline's length after which the cinematic ends on its own.
  static constexpr double kEndTimeoutMargin = 10.0;

  // What one cinematic hands to the watch. The tap record belongs to the owner and is touched only
  // while the owner exists.
  struct Setup {
    engine::Ref<engine::MonoBehaviour> owner;
    engine::Ref<engine::PlayableDirector> director;
    engine::Ref<engine::GameObject> endTrigger;
    std::vector<float>* taps = nullptr;
    // The localisation id parts of the skip question.
    std::vector<std::string> skipMessage;
    // The cinematic's end, told whether the player skipped.
    std::function<engine::IEnumerator(bool skipped)> end;
  };

  // Whether the tap just recorded (the last entry) asks to skip: the third-latest tap lies less
  // than the time limit before it.
  static bool AsksToSkip(const std::vector<float>& taps);

  // The watch, one check per frame, until the end has run.
  static engine::IEnumerator Run(Setup setup);
};
