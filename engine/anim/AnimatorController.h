#pragma once
// Animator controllers as data: clips (length, looping, the root motion they carry, their events),
// parameters with their defaults, and layers of states that play a clip, joined by transitions on
// parameter conditions or on the end of a state's clip. An override controller plays its own clips
// in place of named clips of the controller it wraps. Controllers are content, read from YAML
// through the member declaration and checked before they are used.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/assets/DataNode.h"
#include "engine/base/EnumNames.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"

namespace engine {

struct DataAsset;

enum class AnimatorControllerParameterType : int32_t { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

// A call that a clip makes when its time passes the event's time.
struct AnimationEvent {
  float time = 0.0f;
  std::string functionName;
  std::string stringParameter;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(AnimationEvent, time), CLIENT_FIELD(AnimationEvent, functionName),
                      CLIENT_FIELD(AnimationEvent, stringParameter)};
  }
};

// A value of an object under the animator that a clip sets as it plays, along a curve over the
// clip's time: the object at path (from the animator's object; empty for that object itself) and
// the property: "alpha" of its canvas group, "anchoredPosition.x" or "anchoredPosition.y" of its
// rectangle, "localPosition.x", ".y" or ".z" of its transform (a camera's fly-through).
struct AnimationClipCurve {
  std::string path;
  std::string property;
  AnimationCurve curve;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(AnimationClipCurve, path), CLIENT_FIELD(AnimationClipCurve, property),
                             CLIENT_FIELD(AnimationClipCurve, curve)};
  }
};

class AnimationClip {
 public:
  std::string name;
  float length = 1.0f;
  bool loop = false;
  // The root's velocity in the model's own space while the clip plays (units per second).
  Vector3 averageSpeed;
  std::vector<AnimationEvent> events;
  std::vector<AnimationClipCurve> curves;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(AnimationClip, name), CLIENT_FIELD(AnimationClip, length),
                      CLIENT_FIELD(AnimationClip, loop), CLIENT_FIELD(AnimationClip, averageSpeed),
                      CLIENT_FIELD(AnimationClip, events), CLIENT_FIELD(AnimationClip, curves)};
  }
  // A clip stored on its own: the data asset's part "clip"; null (logged) when it does not read.
  static std::shared_ptr<AnimationClip> FromDataAsset(const DataAsset& data);
};

struct AnimatorCondition {
  enum class Mode : int32_t { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };
  Mode mode = Mode::If;
  std::string parameter;
  float threshold = 0.0f;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(AnimatorCondition, mode), CLIENT_FIELD(AnimatorCondition, parameter),
                      CLIENT_FIELD(AnimatorCondition, threshold)};
  }
};

struct AnimatorTransition {
  std::string from;  // empty: from any state
  std::string to;
  std::vector<AnimatorCondition> conditions;
  // Taken only once the state has played this much of its clip (normalised time), and then with
  // its conditions (which may be none).
  bool hasExitTime = false;
  float exitTime = 1.0f;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(AnimatorTransition, from), CLIENT_FIELD(AnimatorTransition, to),
                      CLIENT_FIELD(AnimatorTransition, conditions), CLIENT_FIELD(AnimatorTransition, hasExitTime),
                      CLIENT_FIELD(AnimatorTransition, exitTime)};
  }
};

class AnimatorController;

// What an animator runs: a controller, or an override of one.
class RuntimeAnimatorController {
 public:
  virtual ~RuntimeAnimatorController() = default;
  std::string name;
  // The controller whose states and parameters run.
  virtual const AnimatorController* Base() const = 0;
  // The clip that plays where the controller names clipName; null when the controller has none.
  virtual std::shared_ptr<const AnimationClip> Resolve(std::string_view clipName) const = 0;
};

class AnimatorController : public RuntimeAnimatorController {
 public:
  struct Parameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0.0f;
    int32_t defaultInt = 0;
    bool defaultBool = false;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(Parameter, name), CLIENT_FIELD(Parameter, type),
                        CLIENT_FIELD(Parameter, defaultFloat), CLIENT_FIELD(Parameter, defaultInt),
                        CLIENT_FIELD(Parameter, defaultBool)};
    }
  };
  struct State {
    std::string name;
    // The clip it plays, by name among the controller's clips.
    std::string motion;
    float speed = 1.0f;
    // A float parameter its speed is multiplied by; empty: none.
    std::string speedParameter;
    // Behaviours by registered type name, made new for every animator that runs the state. A
    // controller's text names one by its type alone or as {type, fields}.
    std::vector<std::string> behaviours;
    // The values each behaviour is filled with, by its place in behaviours (null: none; missing
    // at the end: none). Taken from the text by the reader, not a field of its own.
    std::vector<DataNode> behaviourFields;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(State, name), CLIENT_FIELD(State, motion), CLIENT_FIELD(State, speed),
                        CLIENT_FIELD(State, speedParameter), CLIENT_FIELD(State, behaviours)};
    }
  };
  struct Layer {
    std::string name;
    // The first state is the one entered first.
    std::vector<State> states;
    std::vector<AnimatorTransition> transitions;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(Layer, name), CLIENT_FIELD(Layer, states), CLIENT_FIELD(Layer, transitions)};
    }
  };

  std::vector<AnimationClip> clips;
  std::vector<Parameter> parameters;
  std::vector<Layer> layers;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(AnimatorController, clips), CLIENT_FIELD(AnimatorController, parameters),
                      CLIENT_FIELD(AnimatorController, layers)};
  }
  // Controllers with more clips, parameters, layers or states than this are refused.
  static constexpr size_t kMaxEntries = 256;

  const AnimatorController* Base() const override { return this; }
  std::shared_ptr<const AnimationClip> Resolve(std::string_view clipName) const override;
  // Why the controller cannot run (a state whose clip is not there, a transition to a state that is
  // not there, a condition or speed on a parameter it lacks, a behaviour nobody registered or whose
  // values do not read, no layer or an empty one); empty when it can.
  std::string Check() const;
  // Makes the clips lookable by name; the reader does this, code that builds one by hand calls it.
  void Index();
  // A controller stored as the data asset's part "controller"; null (logged) when it does not read
  // or does not check.
  static std::shared_ptr<AnimatorController> FromDataAsset(const DataAsset& data);

 private:
  std::unordered_map<std::string, std::shared_ptr<const AnimationClip>> byName_;
};

// A controller that plays other clips in place of some of the clips of the one it wraps (the
// placeholders), by the placeholder clip's name.
class AnimatorOverrideController : public RuntimeAnimatorController {
 public:
  explicit AnimatorOverrideController(std::shared_ptr<const RuntimeAnimatorController> controller);
  // The controller it wraps.
  const std::shared_ptr<const RuntimeAnimatorController>& runtimeAnimatorController() const { return wrapped_; }
  // Plays clip where the wrapped controller names original; a null clip takes the override back.
  void Set(const std::string& original, std::shared_ptr<const AnimationClip> clip);
  std::shared_ptr<const AnimationClip> Get(const std::string& original) const;
  size_t overridesCount() const { return overrides_.size(); }

  const AnimatorController* Base() const override { return wrapped_ ? wrapped_->Base() : nullptr; }
  std::shared_ptr<const AnimationClip> Resolve(std::string_view clipName) const override;

 private:
  std::shared_ptr<const RuntimeAnimatorController> wrapped_;
  std::unordered_map<std::string, std::shared_ptr<const AnimationClip>> overrides_;
};

}  // namespace engine

CLIENT_ENUM(engine::AnimatorControllerParameterType, Float, Int, Bool, Trigger);
CLIENT_ENUM(engine::AnimatorCondition::Mode, If, IfNot, Greater, Less, Equals, NotEqual);
