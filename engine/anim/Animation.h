#pragma once
// Clip animation without a state machine: a component holding named clips, one of them the default,
// that plays one clip at a time from its start. A clip that does not loop stops when its length has
// passed. As with the animator, no pose is computed: the playing clip and its time are the state.
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {

class Animation : public MonoBehaviour {
 public:
  // The default clip, by name: what Play() plays, and what plays on waking when asked to.
  std::string clip;
  bool playAutomatically = false;
  std::vector<AnimationClip> clips;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Animation, clip), CLIENT_FIELD(Animation, playAutomatically),
                             CLIENT_FIELD(Animation, clips)};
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
