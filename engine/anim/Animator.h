#pragma once
// Animation state machines as state: parameters, states with their clip length and attached
// behaviours, transitions on parameter conditions, and the current state with its time. No pose
// is computed. An animator advances in its object's update.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {

class Animator;

enum class AnimatorControllerParameterType : int32_t { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorStateInfo {
  std::string name;
  float length = 0.0f;          // of the state's clip, in seconds
  float normalizedTime = 0.0f;  // time in the state over the clip's length
  bool IsName(std::string_view n) const { return name == n; }
};

// Logic attached to a state; the animator calls it as the state is entered, updated and left.
class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo, int32_t layerIndex) {}
  virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& stateInfo, int32_t layerIndex) {}
  virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& stateInfo, int32_t layerIndex) {}
};

struct AnimatorCondition {
  enum class Mode : int32_t { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };
  Mode mode = Mode::If;
  std::string parameter;
  float threshold = 0.0f;
};

struct AnimatorTransition {
  std::string from;  // empty: from any state
  std::string to;
  std::vector<AnimatorCondition> conditions;
};

// The clock an animator runs on: game time, the physics step (game time here) or unscaled time.
enum class AnimatorUpdateMode : int32_t { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };

// What an animator does while its model is not seen: animate anyway, skip only the moves of the
// model's transforms, or stop. Headless, nothing is ever unseen: the mode is state its owners set.
enum class AnimatorCullingMode : int32_t { AlwaysAnimate = 0, CullUpdateTransforms = 1, CullCompletely = 2 };

class Animator : public MonoBehaviour {
 public:
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;
  // A template lists the states by name with their clip lengths, the one entered first first.
  static constexpr auto Fields() { return std::tuple{CLIENT_FIELD(Animator, states_).Key("states")}; }

  void AddParameter(std::string name, AnimatorControllerParameterType type);
  // The first state added is the one entered first.
  void AddState(std::string name, float clipLength, std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours = {});
  void AddTransition(AnimatorTransition transition);
  // The state's playback speed is multiplied by this float parameter (which may be negative, to
  // play the state backwards).
  void SetStateSpeedParameter(std::string_view stateName, std::string parameter);

  // A stable hash of a state or parameter name.
  static int32_t StringToHash(std::string_view name);

  // Unknown parameters, or parameters of another type, are logged and left alone.
  void SetFloat(std::string_view name, float value);
  void SetFloat(int32_t nameHash, float value);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int32_t value);
  int32_t GetInteger(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);

  // Switches to the state at the next update.
  void Play(std::string_view stateName);
  // Enters the state (by name hash) at once, at the normalised time; the same state restarts.
  void Play(int32_t stateNameHash, int32_t layer, float normalizedTime);
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int32_t layerIndex = 0) const;
  // Empty before the first update.
  const std::string& currentStateName() const;
  float speed() const { return speed_; }
  void speed(float value) { speed_ = value; }

  // Advances by the frame's time (the update hook calls this with the scaled delta).
  void Advance(float deltaTime);

 protected:
  void Update() override;

 private:
  struct Parameter {
    std::string name;
    AnimatorControllerParameterType type;
    float f = 0.0f;
    int32_t i = 0;
    bool b = false;
  };
  struct State {
    static constexpr auto Fields() { return std::tuple{CLIENT_FIELD(State, name), CLIENT_FIELD(State, length)}; }
    std::string name;
    float length = 0.0f;
    std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;
    std::string speedParameter;
  };
  Parameter* Find(std::string_view name, AnimatorControllerParameterType type);
  const Parameter* Find(std::string_view name, AnimatorControllerParameterType type) const;
  int32_t StateIndex(std::string_view name) const;
  bool Holds(const AnimatorCondition& c) const;
  void Enter(int32_t index);
  void Exit();

  std::vector<Parameter> parameters_;
  std::vector<State> states_;
  std::vector<AnimatorTransition> transitions_;
  int32_t current_ = -1;
  std::string pending_;
  float time_ = 0.0f;
  float speed_ = 1.0f;
};

}  // namespace engine
