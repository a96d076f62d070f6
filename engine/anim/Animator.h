#pragma once
// Animation state machines as state: parameters, layers of states with their clip and attached
// behaviours, transitions on parameter conditions or on a clip's end, the current state of each
// layer with its time, the clip events a state passes, and the root motion of the playing clip
// when the animator applies it. No pose is computed. An animator advances in its object's update.
// It runs a controller (or an override of one) given by code or named by its template; states
// and parameters added by hand make up a controller of its own.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/assets/AssetRef.h"
#include "engine/base/Event.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {

class Animator;

struct AnimatorStateInfo {
  std::string name;
  int32_t shortNameHash = 0;
  float length = 0.0f;          // of the state's clip, in seconds
  float normalizedTime = 0.0f;  // time in the state over the clip's length
  float speed = 1.0f;
  bool loop = false;
  bool IsName(std::string_view n) const { return name == n; }
};

struct AnimatorClipInfo {
  std::shared_ptr<const AnimationClip> clip;
  float weight = 1.0f;
};

// Logic attached to a state; the animator calls it as the state is entered, updated and left.
class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo, int32_t layerIndex) {}
  virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& stateInfo, int32_t layerIndex) {}
  virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& stateInfo, int32_t layerIndex) {}
  // A behaviour that takes over its state's motion says so here: while such a state plays, the
  // animator applies none of its clip's root motion and calls OnStateMove at each update instead,
  // which may move the object as it likes (or not at all).
  virtual bool TakesOverStateMove() const { return false; }
  virtual void OnStateMove(Animator& animator, const AnimatorStateInfo& stateInfo, int32_t layerIndex) {}

  using Factory = std::function<std::shared_ptr<StateMachineBehaviour>()>;
  // Behaviours that controllers name, by type name: one registration line beside each class.
  static void Register(std::string typeName, Factory factory);
  // A new behaviour of that type; null (logged) for a name nobody registered.
  static std::shared_ptr<StateMachineBehaviour> Create(const std::string& typeName);
  static bool IsRegistered(const std::string& typeName);
};

#define CLIENT_REGISTER_STATE_BEHAVIOUR(Type)                                                   \
  static const bool client_state_behaviour_registered_##Type = [] {                             \
    ::engine::StateMachineBehaviour::Register(#Type, [] { return std::make_shared<Type>(); }); \
    return true;                                                                                \
  }()

// The clock an animator runs on: game time, the physics step (game time here) or unscaled time.
enum class AnimatorUpdateMode : int32_t { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };

// What an animator does while its model is not seen: animate anyway, skip only the moves of the
// model's transforms, or stop. Headless, nothing is ever unseen: the mode is state its owners set.
enum class AnimatorCullingMode : int32_t { AlwaysAnimate = 0, CullUpdateTransforms = 1, CullCompletely = 2 };

class Animator : public MonoBehaviour {
 public:
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;
  // Whether the playing clip's root motion moves this object (in its own facing).
  bool applyRootMotion = false;
  // The controller a template names; resolved through the controller source when the animator wakes.
  AssetRef<AnimatorController> controller;

  // States a template lists by name and clip length, the one entered first first: the animator's
  // own controller when the template names none. No pose is computed, so what a state's clip
  // would show stands in `shows`: objects under the animator (paths from its object) that are
  // active exactly while that state plays; an object that some state names is hidden in the others.
  // A state's clip may set values along curves as it plays (see AnimationClipCurve), and its speed
  // may follow a float parameter of that name, made with the state (0 until it is set). A looping
  // state's clip starts over at its end (its curves wrap, its events come round again, its
  // normalised time runs past 1); otherwise it holds its last values.
  struct TemplateState {
    std::string name;
    float length = 0.0f;
    std::vector<std::string> shows;
    std::vector<AnimationClipCurve> curves;
    std::string speedParameter;
    bool loop = false;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(TemplateState, name),   CLIENT_FIELD(TemplateState, length),
                               CLIENT_FIELD(TemplateState, shows),  CLIENT_FIELD(TemplateState, curves),
                               CLIENT_FIELD(TemplateState, speedParameter), CLIENT_FIELD(TemplateState, loop)};
    }
  };
  std::vector<TemplateState> states;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Animator, controller), CLIENT_FIELD(Animator, applyRootMotion),
                      CLIENT_FIELD(Animator, states)};
  }
  // Where the controllers that templates name come from; the program that holds the content sets
  // it. Unset, or null from it, a named controller is logged as missing.
  using ControllerSource = std::function<std::shared_ptr<const RuntimeAnimatorController>(const std::string& id)>;
  static ControllerSource& ControllerLoader();

  // ---- Building a controller of its own by hand (layer 0) ----
  void AddParameter(std::string name, AnimatorControllerParameterType type);
  // The first state added is the one entered first.
  void AddState(std::string name, float clipLength, std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours = {});
  void AddTransition(AnimatorTransition transition);
  // The state's playback speed is multiplied by this float parameter (which may be negative, to
  // play the state backwards).
  void SetStateSpeedParameter(std::string_view stateName, std::string parameter);

  // ---- The controller ----
  // Runs the controller (or override). Parameters the new one shares by name and type keep their
  // values and each layer stays in the state of the same name (at its time), so an override that
  // swaps clips does not restart the machine; anything else starts from the controller's defaults
  // and first states. Null leaves an animator with nothing to run.
  void runtimeAnimatorController(std::shared_ptr<const RuntimeAnimatorController> controller);
  const std::shared_ptr<const RuntimeAnimatorController>& runtimeAnimatorController() const { return controller_; }
  int32_t layerCount() const { return static_cast<int32_t>(layers_.size()); }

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
  bool HasParameter(std::string_view name) const;

  // Switches layer 0 to the state at the next update.
  void Play(std::string_view stateName);
  // Enters the state (by name hash) of the layer at once, at the normalised time; the same state
  // restarts. A layer or state that is not there is logged and nothing changes.
  void Play(int32_t stateNameHash, int32_t layer, float normalizedTime);
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int32_t layerIndex = 0) const;
  // The clips the layer's current state plays (one, at full weight; none before the first update).
  std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int32_t layerIndex) const;
  // Transitions are taken at once: a layer is never between two states.
  bool IsInTransition(int32_t) const { return false; }
  // Layer 0's state; empty before the first update.
  const std::string& currentStateName() const;
  float speed() const { return speed_; }
  void speed(float value) { speed_ = value; }

  // Raised for every clip event a playing state passes, in time order.
  Event<const AnimationEvent&> onAnimationEvent;

  // Advances by the frame's time (the update hook calls this with the scaled delta).
  void Advance(float deltaTime);

 protected:
  void Awake() override;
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
    std::string name;
    int32_t hash = 0;
    std::shared_ptr<const AnimationClip> clip;
    float speed = 1.0f;
    std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;
    std::string speedParameter;
  };
  struct Layer {
    std::vector<State> states;
    std::vector<AnimatorTransition> transitions;
    int32_t current = -1;
    std::string pending;
    float time = 0.0f;
  };
  Parameter* Find(std::string_view name, AnimatorControllerParameterType type);
  const Parameter* Find(std::string_view name, AnimatorControllerParameterType type) const;
  static int32_t StateIndex(const Layer& layer, std::string_view name);
  bool Holds(const AnimatorCondition& c) const;
  void Enter(int32_t layer, int32_t index);
  // The template states' shown objects for the state entered on the hand-built layer.
  void ShowTemplateObjects(const std::string& stateName);
  // Sets what the layer's current clip's curves give at the layer's time (held at the clip's ends
  // unless it loops).
  void SampleCurves(int32_t layer);
  void Exit(int32_t layer);
  void AdvanceLayer(int32_t layer, float deltaTime);
  AnimatorStateInfo InfoOf(const Layer& layer) const;
  float StateSpeed(const State& s) const;
  Layer& HandLayer();

  std::shared_ptr<const RuntimeAnimatorController> controller_;
  std::vector<Parameter> parameters_;
  std::vector<Layer> layers_;
  float speed_ = 1.0f;
};

}  // namespace engine
