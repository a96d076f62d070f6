#pragma once
// A timeline player: plays a timeline of a given length on game time, at the speed of its root
// playable, and on reaching the end switches on the objects its end marker names. State only: the
// tracks a timeline would animate are not played here.
#include <vector>

#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {

class PlayableDirector : public Cloneable<PlayableDirector, MonoBehaviour> {
 public:
  enum class PlayState : int32_t { Paused = 0, Playing = 1 };

  // The timeline's length in seconds; no timeline is bound while hasTimeline is false.
  bool hasTimeline = false;
  double duration = 0.0;
  // Switched on when the timeline reaches its end.
  std::vector<Ref<GameObject>> activateAtEnd;

  // From the start, or on from where a pause left it. Nothing without a timeline.
  void Play();
  void Pause() { state_ = PlayState::Paused; }
  void Resume();
  PlayState state() const { return state_; }
  double time() const { return time_; }
  void time(double seconds) { time_ = seconds < 0.0 ? 0.0 : seconds; }
  // The speed of the timeline's root playable: 0 holds it where it is while it plays.
  double rootSpeed() const { return rootSpeed_; }
  void rootSpeed(double speed) { rootSpeed_ = speed; }
  bool reachedEnd() const { return reachedEnd_; }

 protected:
  void Update() override;

 private:
  PlayState state_ = PlayState::Paused;
  double time_ = 0.0;
  double rootSpeed_ = 1.0;
  bool reachedEnd_ = false;
};

}  // namespace engine
