#pragma once
// Clip animation without a state machine: a component holding named clips, one of them the default,
// that plays one clip at a time from its start. A clip that does not loop stops when its length has
// passed. As with the animator, no pose is computed: the playing clip and its time are the state.
// The events the playing clip passes call the operations they name on the components of this
// object (see ComponentMessages): a clip's own events with no object, and the component's object
// events, which belong to a clip by name and hand over an object of the template.
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/Object.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {

// An event of a clip, by the clip's name, whose call hands over an object. Clips are shared
// records that cannot hold an object of a template, so these stand beside them in the component.
struct AnimationObjectEvent {
  std::string clip;
  float time = 0.0f;
  std::string functionName;
  Ref<Object> objectReferenceParameter;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(AnimationObjectEvent, clip), CLIENT_FIELD(AnimationObjectEvent, time),
                             CLIENT_FIELD(AnimationObjectEvent, functionName),
                             CLIENT_FIELD(AnimationObjectEvent, objectReferenceParameter)};
  }
};

class Animation : public MonoBehaviour {
 public:
  // The default clip, by name: what Play() plays, and what plays on waking when asked to.
  std::string clip;
  bool playAutomatically = false;
  std::vector<AnimationClip> clips;
  std::vector<AnimationObjectEvent> objectEvents;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Animation, clip), CLIENT_FIELD(Animation, playAutomatically),
                             CLIENT_FIELD(Animation, clips), CLIENT_FIELD(Animation, objectEvents)};
  }

  // The clip of that name; null when the component holds none.
  const AnimationClip* GetClip(std::string_view name) const;
  // Plays the default clip from its start; false (logged) when there is none.
  bool Play();
  // Plays the named clip from its start; an unknown name is logged and nothing changes.
  bool Play(std::string_view name);
  void Stop();
  bool isPlaying() const { return !playing_.empty(); }
  bool IsPlaying(std::string_view name) const { return !playing_.empty() && playing_ == name; }
  // The playing clip's name (empty when stopped) and its time in seconds since it started.
  const std::string& playingClip() const { return playing_; }
  float time() const { return time_; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  std::string playing_;
  float time_ = 0.0f;
};

}  // namespace engine
