#pragma once
// A timeline player: plays a timeline of a given length on game time, at the speed of its root
// playable, and on reaching the end switches on the objects its end marker names. State only: the
// tracks a timeline would animate are not played here.
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/RecordFields.h"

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
  // The timeline's outputs by stream name, each bound to the object it drives (an animator, a
  // scene object), or unbound.
  struct Output {
    std::string streamName;
    Ref<Object> binding;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(Output, streamName)}; }
  };
  std::vector<Output> outputs;
  void SetGenericBinding(size_t output, Object* value) {
    if (output < outputs.size()) outputs[output].binding = Ref<Object>(value);
  }
  // Activation tracks: while the timeline plays, each object is active exactly in its clip's span
  // [start, end) of timeline time, objects in the same order as activationTargets.
  struct ActivationClip {
    double start = 0.0;
    double end = 0.0;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(ActivationClip, start), CLIENT_FIELD(ActivationClip, end)}; }
  };
  std::vector<Ref<GameObject>> activationTargets;
  std::vector<ActivationClip> activationClips;

  static constexpr auto Fields() {
    using D = PlayableDirector;
    return record::FieldList{CLIENT_FIELD(D, hasTimeline),       CLIENT_FIELD(D, duration),
                      CLIENT_FIELD(D, activateAtEnd),     CLIENT_FIELD(D, outputs),
                      CLIENT_FIELD(D, activationTargets), CLIENT_FIELD(D, activationClips)};
  }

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
  void ApplyActivation();

 private:
  PlayState state_ = PlayState::Paused;
  double time_ = 0.0;
  double rootSpeed_ = 1.0;
  bool reachedEnd_ = false;
};

}  // namespace engine
