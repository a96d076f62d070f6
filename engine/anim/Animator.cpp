/*
 * Runs layered state machines, built from a stored controller or by hand, and writes the current
 * clips' curves to transforms and canvas groups. Update chooses the delta and Advance hands it to
 * AdvanceLayer for one layer after another. In a frame a layer either changes state through Exit
 * and Enter, or moves its time on, raises events, samples curves and updates its behaviours.
 * Layers share one set of parameters, so a trigger used up by one layer is gone for the later
 * ones. Behaviours and listeners may alter the machine or destroy the animator, which is why the
 * code copies and checks again around calls to them.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/anim/StateBehaviourFields.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/object/ComponentMessages.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/object/Transform.h"
#include "engine/ui/CanvasGroup.h"

CLIENT_REGISTER_COMPONENT_AS(engine::Animator, "Animator");

namespace engine {
namespace {
// currentStateName returns a reference, so the empty answer needs a string that outlives the call.
const std::string kEmpty;

std::map<std::string, StateMachineBehaviour::Factory>& Behaviours() {
  // Built on first use, so a registration made during static initialisation in another source file
  // already finds the table.
  static std::map<std::string, StateMachineBehaviour::Factory> table;
  return table;
}
}  // namespace

void StateMachineBehaviour::Register(std::string typeName, Factory factory) {
  // Registering a name a second time replaces the earlier factory.
  Behaviours()[std::move(typeName)] = std::move(factory);
}

std::shared_ptr<StateMachineBehaviour> StateMachineBehaviour::Create(const std::string& typeName) {
  auto it = Behaviours().find(typeName);
  // An empty factory is treated like an unknown type, because calling an empty std::function would
  // throw.
  if (it == Behaviours().end() || !it->second) {
    Debug::LogError("No state behaviour of the type " + typeName);
    return nullptr;
  }
  return it->second();
}

bool StateMachineBehaviour::IsRegistered(const std::string& typeName) { return Behaviours().count(typeName) > 0; }

// Returned by reference so that a caller can install the source; until then it is empty, and Awake
// reports a named controller as not there.
Animator::ControllerSource& Animator::ControllerLoader() {
  static ControllerSource source;
  return source;
}

void Animator::Awake() {
  // Template states are used only when no controller is named and nothing has been added by hand,
  // so they never mix with another machine.
  if (!states.empty() && controller.empty() && layers_.empty())
    for (const TemplateState& s : states) {
      AddState(s.name, s.length);
      if (!s.curves.empty() || s.loop) {
        // The state's clip is shared as const, so it is copied, changed and put back. States
        // without curves or looping keep the plain clip from AddState.
        auto clip = std::make_shared<AnimationClip>(*HandLayer().states.back().clip);
        clip->curves = s.curves;
        clip->loop = s.loop;
        HandLayer().states.back().clip = std::move(clip);
      }
      if (!s.speedParameter.empty()) {
        // A parameter is added only when the name is free. If the name belongs to another type,
        // StateSpeed finds no Float under it and the state runs at its own speed.
        if (!HasParameter(s.speedParameter)) AddParameter(s.speedParameter, AnimatorControllerParameterType::Float);
        SetStateSpeedParameter(s.name, s.speedParameter);
      }
    }
  // A controller that was set in code before waking wins over the one named in the template.
  if (controller.empty() || controller_) return;
  const ControllerSource& source = ControllerLoader();
  std::shared_ptr<const RuntimeAnimatorController> found = source ? source(controller.id) : nullptr;
  if (!found) {
    Debug::LogError("The animator of " + (gameObject() ? gameObject()->name() : std::string("?")) +
                    " names the controller " + controller.id + ", which is not there");
    return;
  }
  runtimeAnimatorController(std::move(found));
}

// Parts added by hand go to the first layer, which is created when the first of them arrives. With
// a controller in place, that is the controller's own first layer.
Animator::Layer& Animator::HandLayer() {
  if (layers_.empty()) layers_.emplace_back();
  return layers_.front();
}

void Animator::AddParameter(std::string name, AnimatorControllerParameterType type) {
  parameters_.push_back({std::move(name), type});
}

void Animator::AddState(std::string name, float clipLength, std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  clip->length = clipLength;
  // The hash is taken here because the next statement moves the name away.
  const int32_t hash = StringToHash(name);
  HandLayer().states.push_back({std::move(name), hash, std::move(clip), 1.0f, std::move(behaviours), {}});
}

void Animator::AddTransition(AnimatorTransition transition) { HandLayer().transitions.push_back(std::move(transition)); }

void Animator::SetStateSpeedParameter(std::string_view stateName, std::string parameter) {
  Layer& layer = HandLayer();
  const int32_t i = StateIndex(layer, stateName);
  // An unknown state name is passed over without a log entry.
  if (i >= 0) layer.states[static_cast<size_t>(i)].speedParameter = std::move(parameter);
}

// Rebuilds parameters and layers from the controller's base. The new sets are made beside the old
// ones and moved in at the end, because the old values and places are still read along the way. No
// enter or exit callbacks run here.
void Animator::runtimeAnimatorController(std::shared_ptr<const RuntimeAnimatorController> controller) {
  // Only compared, never dereferenced: the assignment below may release the controller that owns
  // it.
  const AnimatorController* oldBase = controller_ ? controller_->Base() : nullptr;
  controller_ = std::move(controller);
  const AnimatorController* base = controller_ ? controller_->Base() : nullptr;
  // Null is a valid way to clear the animator and passes quietly; a controller without a base
  // clears it too, but is logged.
  if (!base) {
    if (controller_) Debug::LogError("The animator controller " + controller_->name + " wraps no controller");
    controller_.reset();
    parameters_.clear();
    layers_.clear();
    return;
  }
  // The same machine under other clips keeps its place; another machine starts afresh.
  const bool sameMachine = base == oldBase;
  std::vector<Parameter> parameters;
  for (const auto& p : base->parameters) {
    // Starts from the controller's default. On the same machine a parameter of equal name and type
    // keeps its current value, so a clip swap does not lose a set trigger or float.
    Parameter made{p.name, p.type, p.defaultFloat, p.defaultInt, p.defaultBool};
    if (sameMachine)
      if (const Parameter* old = Find(p.name, p.type)) made = *old;
    parameters.push_back(std::move(made));
  }
  std::vector<Layer> layers;
  for (size_t l = 0; l < base->layers.size(); ++l) {
    const AnimatorController::Layer& source = base->layers[l];
    Layer layer;
    layer.transitions = source.transitions;
    for (const auto& s : source.states) {
      // The motion is resolved through the controller and not through its base, so a wrapper can
      // supply a different clip for the same state.
      State state{s.name, StringToHash(s.name), controller_->Resolve(s.motion), s.speed, {}, s.speedParameter};
      for (size_t i = 0; i < s.behaviours.size(); ++i) {
        const std::string& type = s.behaviours[i];
        std::shared_ptr<StateMachineBehaviour> b = StateMachineBehaviour::Create(type);
        // A state whose behaviour cannot be made still works, only without that behaviour. Fields
        // are matched by the position in the type list, so the index counts skipped entries as
        // well.
        if (!b) continue;
        // A controller that checked has values that read; one built by hand may not.
        std::string error;
        if (i < s.behaviourFields.size() && !StateBehaviourFields::Read(type, *b, s.behaviourFields[i], error))
          Debug::LogError("The state " + s.name + " cannot set its behaviour " + type + ": " + error);
        state.behaviours.push_back(std::move(b));
      }
      layer.states.push_back(std::move(state));
    }
    if (sameMachine && l < layers_.size()) {
      const Layer& old = layers_[l];
      if (old.current >= 0) {
        // The place is found by name in the new layer, and the time is carried over in seconds,
        // not as a share: 0.5 s is halfway through a 1 s clip but a quarter of a 2 s one.
        const int32_t at = StateIndex(layer, old.states[static_cast<size_t>(old.current)].name);
        if (at >= 0) {
          layer.current = at;
          layer.time = old.time;
          // The running state's behaviours carry on: they hold what they have seen of it.
          layer.states[static_cast<size_t>(at)].behaviours = old.states[static_cast<size_t>(old.current)].behaviours;
        }
      }
      // A Play by name that has not been served yet survives the swap, since it is stored as a
      // name and not as an index.
      layer.pending = old.pending;
    }
    layers.push_back(std::move(layer));
  }
  parameters_ = std::move(parameters);
  layers_ = std::move(layers);
}

// The unsigned arithmetic wraps by definition, and reading bytes as unsigned char gives the same
// hash whether or not char is signed on the platform.
int32_t Animator::StringToHash(std::string_view name) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int32_t>(h);
}

void Animator::SetFloat(int32_t nameHash, float value) {
  for (auto& p : parameters_) {
    if (p.type != AnimatorControllerParameterType::Float || StringToHash(p.name) != nameHash) continue;
    p.f = value;
    return;
  }
  // Only the hash is known here, so the warning shows the number in place of a name.
  Debug::LogWarning("Parameter '" + std::to_string(nameHash) + "' does not exist.");
}

// Switches at once, calling exit and enter behaviours before it returns, whereas Play by name
// waits for the layer's next advance.
void Animator::Play(int32_t stateNameHash, int32_t layerIndex, float normalizedTime) {
  if (layerIndex < 0 || static_cast<size_t>(layerIndex) >= layers_.size()) {
    Debug::LogWarning("Animator.Play: layer " + std::to_string(layerIndex) + " is not there.");
    return;
  }
  Layer& layer = layers_[static_cast<size_t>(layerIndex)];
  for (size_t i = 0; i < layer.states.size(); ++i) {
    if (layer.states[i].hash != stateNameHash) continue;
    // Drops an earlier queued request, which would otherwise replace this state on the next
    // advance.
    layer.pending.clear();
    Exit(layerIndex);
    Enter(layerIndex, static_cast<int32_t>(i));
    const float length = layer.states[i].clip ? layer.states[i].clip->length : 0.0f;
    // Must follow Enter, which sets the time to 0. A normalizedTime of 0.5 in a 2 s clip starts at
    // 1 s; a state without a clip starts at 0.
    layer.time = normalizedTime * length;
    // Enter has sampled the clip's start, so the curves are applied again for the requested time.
    SampleCurves(layerIndex);
    return;
  }
  Debug::LogWarning("Animator.Play: state " + std::to_string(stateNameHash) + " could not be found.");
}

// Name and type must both match, so SetBool does not reach a trigger of the same name. With
// duplicates the first one added is used.
Animator::Parameter* Animator::Find(std::string_view name, AnimatorControllerParameterType type) {
  for (auto& p : parameters_) {
    if (p.name == name && p.type == type) return &p;
  }
  return nullptr;
}

const Animator::Parameter* Animator::Find(std::string_view name, AnimatorControllerParameterType type) const {
  // Shares the search with the other overload; the lookup changes nothing and the result becomes
  // const again.
  return const_cast<Animator*>(this)->Find(name, type);
}

namespace {
// A missing parameter is only warned about: setters then do nothing and getters return 0 or false.
void Missing(std::string_view name) { Debug::LogWarning("Parameter '" + std::string(name) + "' does not exist."); }
}  // namespace

bool Animator::HasParameter(std::string_view name) const {
  for (const auto& p : parameters_)
    if (p.name == name) return true;
  return false;
}

void Animator::SetFloat(std::string_view n, float v) {
  if (auto* p = Find(n, AnimatorControllerParameterType::Float)) p->f = v;
  else Missing(n);
}
float Animator::GetFloat(std::string_view n) const {
  auto* p = Find(n, AnimatorControllerParameterType::Float);
  if (!p) Missing(n);
  return p ? p->f : 0.0f;
}
void Animator::SetInteger(std::string_view n, int32_t v) {
  if (auto* p = Find(n, AnimatorControllerParameterType::Int)) p->i = v;
  else Missing(n);
}
int32_t Animator::GetInteger(std::string_view n) const {
  auto* p = Find(n, AnimatorControllerParameterType::Int);
  if (!p) Missing(n);
  return p ? p->i : 0;
}
void Animator::SetBool(std::string_view n, bool v) {
  if (auto* p = Find(n, AnimatorControllerParameterType::Bool)) p->b = v;
  else Missing(n);
}
bool Animator::GetBool(std::string_view n) const {
  for (const auto& p : parameters_) {
    // Reading accepts triggers as well as bools, so a caller can see whether a trigger is still
    // waiting.
    if (p.name == n && (p.type == AnimatorControllerParameterType::Bool || p.type == AnimatorControllerParameterType::Trigger)) return p.b;
  }
  Missing(n);
  return false;
}
void Animator::SetTrigger(std::string_view n) {
  // The trigger stays set across frames until a transition that names it is taken or ResetTrigger
  // clears it.
  if (auto* p = Find(n, AnimatorControllerParameterType::Trigger)) p->b = true;
  else Missing(n);
}
void Animator::ResetTrigger(std::string_view n) {
  if (auto* p = Find(n, AnimatorControllerParameterType::Trigger)) p->b = false;
  else Missing(n);
}

void Animator::Play(std::string_view stateName) {
  if (layers_.empty() || StateIndex(layers_.front(), stateName) < 0) {
    Debug::LogWarning("Animator.Play: state '" + std::string(stateName) + "' could not be found.");
    return;
  }
  // Only the first layer is addressed. The name waits until the next advance, and a later call
  // before then replaces it.
  layers_.front().pending = std::string(stateName);
}

int32_t Animator::StateIndex(const Layer& layer, std::string_view name) {
  for (size_t i = 0; i < layer.states.size(); ++i) {
    if (layer.states[i].name == name) return static_cast<int32_t>(i);
  }
  return -1;
}

AnimatorStateInfo Animator::InfoOf(const Layer& layer) const {
  if (layer.current < 0) return {};
  const State& s = layer.states[static_cast<size_t>(layer.current)];
  const float length = s.clip ? s.clip->length : 0.0f;
  // The normalized time is not wrapped: a looping 1 s clip after 2.5 s reports 2.5. Without a
  // length it is 0.
  return {s.name, s.hash, length, length > 0.0f ? layer.time / length : 0.0f, StateSpeed(s), s.clip && s.clip->loop};
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int32_t layerIndex) const {
  if (layerIndex < 0 || static_cast<size_t>(layerIndex) >= layers_.size()) return {};
  return InfoOf(layers_[static_cast<size_t>(layerIndex)]);
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int32_t layerIndex) const {
  if (layerIndex < 0 || static_cast<size_t>(layerIndex) >= layers_.size()) return {};
  const Layer& layer = layers_[static_cast<size_t>(layerIndex)];
  if (layer.current < 0) return {};
  const State& s = layer.states[static_cast<size_t>(layer.current)];
  if (!s.clip) return {};
  // States are not blended, so there is a single clip and it carries the full weight.
  return {AnimatorClipInfo{s.clip, 1.0f}};
}

const std::string& Animator::currentStateName() const {
  if (layers_.empty() || layers_.front().current < 0) return kEmpty;
  return layers_.front().states[static_cast<size_t>(layers_.front().current)].name;
}

// The first parameter with the name decides, whatever its type. Numbers are compared as floats, so
// an Int of 3 is greater than a threshold of 2.5. An unknown name fails the condition, even for
// IfNot.
bool Animator::Holds(const AnimatorCondition& c) const {
  for (const auto& p : parameters_) {
    if (p.name != c.parameter) continue;
    const float v = p.type == AnimatorControllerParameterType::Float ? p.f
                    : p.type == AnimatorControllerParameterType::Int ? static_cast<float>(p.i)
                                                                     : (p.b ? 1.0f : 0.0f);
    switch (c.mode) {
      case AnimatorCondition::Mode::If: return p.b;
      case AnimatorCondition::Mode::IfNot: return !p.b;
      case AnimatorCondition::Mode::Greater: return v > c.threshold;
      case AnimatorCondition::Mode::Less: return v < c.threshold;
      case AnimatorCondition::Mode::Equals: return v == c.threshold;
      case AnimatorCondition::Mode::NotEqual: return v != c.threshold;
    }
  }
  return false;
}

// The state's own speed times its Float parameter: 2 with a parameter of 0.5 gives 1, and a
// parameter of 0 holds the state still. Without such a parameter the own speed stands.
float Animator::StateSpeed(const State& s) const {
  float speed = s.speed;
  if (!s.speedParameter.empty())
    if (const Parameter* p = Find(s.speedParameter, AnimatorControllerParameterType::Float)) speed *= p->f;
  return speed;
}

void Animator::Enter(int32_t layerIndex, int32_t index) {
  Layer& layer = layers_[static_cast<size_t>(layerIndex)];
  // The state and its time are set before the behaviours run, so the info they receive, and
  // anything they ask the animator, describes the new state.
  layer.current = index;
  layer.time = 0.0f;
  const AnimatorStateInfo info = InfoOf(layer);
  // A copy: a behaviour may add states or behaviours.
  auto behaviours = layer.states[static_cast<size_t>(index)].behaviours;
  for (auto& b : behaviours) b->OnStateEnter(*this, info, layerIndex);
  // Objects are shown and hidden only for a machine that has template states and names no
  // controller, and only by its first layer.
  if (layerIndex == 0 && !states.empty() && controller.empty()) ShowTemplateObjects(info.name);
  SampleCurves(layerIndex);
}

// Applies the current clip's curves at the layer's time. The index and state are checked again
// because callers come here after callbacks that may have changed the layers.
void Animator::SampleCurves(int32_t layerIndex) {
  if (layerIndex < 0 || static_cast<size_t>(layerIndex) >= layers_.size()) return;
  const Layer& layer = layers_[static_cast<size_t>(layerIndex)];
  if (layer.current < 0) return;
  const std::shared_ptr<const AnimationClip>& clip = layer.states[static_cast<size_t>(layer.current)].clip;
  Transform* root = gameObject() ? transform() : nullptr;
  if (!clip || clip->curves.empty() || !root) return;
  float t = layer.time;
  if (clip->loop && clip->length > 0.0f) {
    // fmod keeps the sign, so time running backwards needs the correction: in a 1 s clip 2.25
    // becomes 0.25, and -0.25 becomes 0.75.
    t = std::fmod(t, clip->length);
    if (t < 0.0f) t += clip->length;
  } else {
    // A clip that does not loop holds its end pose. The inner max keeps the upper bound from
    // falling below 0, for which std::clamp is undefined.
    t = std::clamp(t, 0.0f, std::max(clip->length, 0.0f));
  }
  for (const AnimationClipCurve& c : clip->curves) {
    Transform* at = c.path.empty() || c.path == "." ? root : root->Find(c.path);
    // A path that leads nowhere skips its own curve; the others still apply.
    if (!at) continue;
    const float v = c.curve.Evaluate(t);
    if (c.property == "alpha") {
      if (auto* group = at->gameObject()->GetComponent<CanvasGroup>()) group->alpha(v);
    } else if (c.property == "blocksRaycasts" || c.property == "interactable") {
      // A switch of a canvas group: on from one half up.
      if (auto* group = at->gameObject()->GetComponent<CanvasGroup>()) {
        if (c.property == "blocksRaycasts") group->blocksRaycasts(v >= 0.5f);
        else group->interactable(v >= 0.5f);
      }
    } else if (c.property == "anchoredPosition.x" || c.property == "anchoredPosition.y") {
      auto* rect = dynamic_cast<RectTransform*>(at);
      if (!rect) continue;
      // The two axes come as separate curves, so the current position is read first and the other
      // axis is written back unchanged.
      Vector2 p = rect->anchoredPosition();
      (c.property.back() == 'x' ? p.x : p.y) = v;
      rect->anchoredPosition(p);
    } else if (c.property == "localScale") {
      // Besides the properties the clip's curve record names: a uniform scale of the object's
      // transform, for a beat or a pop (its depth scaled alike).
      at->localScale(Vector3(v, v, v));
    } else if (c.property.size() == 15 && c.property.starts_with("localPosition.")) {
      // A transform's own place on one axis (a camera's fly-through, a prop's bob).
      Vector3 p = at->localPosition();
      // The prefix has 14 characters and the size test asks for 15, so exactly one letter follows;
      // whatever is not x or y counts as z.
      const char axis = c.property.back();
      (axis == 'x' ? p.x : axis == 'y' ? p.y : p.z) = v;
      at->localPosition(p);
    } else if (c.property.size() == 18 && c.property.starts_with("localEulerAngles.")) {
      // A transform's turn about one of its own axes, in degrees (a body that falls over).
      Vector3 e = at->localEulerAngles();
      // As for the position: 17 characters of prefix and one axis letter make 18.
      const char axis = c.property.back();
      (axis == 'x' ? e.x : axis == 'y' ? e.y : e.z) = v;
      at->localEulerAngles(e);
    }
  }
}

// Goes through the paths of every template state, so entering one state also hides what the others
// show. If Idle shows Glow and Run shows Dust, entering Run turns Glow off and Dust on. A path
// listed by both stays on, and objects no state lists are left alone.
void Animator::ShowTemplateObjects(const std::string& stateName) {
  Transform* root = transform();
  if (!root) return;
  const TemplateState* entered = nullptr;
  for (const TemplateState& s : states)
    if (s.name == stateName) entered = &s;
  auto shownNow = [entered](const std::string& path) {
    return entered && std::find(entered->shows.begin(), entered->shows.end(), path) != entered->shows.end();
  };
  for (const TemplateState& s : states)
    for (const std::string& path : s.shows)
      if (Transform* t = root->Find(path)) t->gameObject()->SetActive(shownNow(path));
}

// Tells the current state's behaviours that it ends. The current index stays as it is, so they
// still see the old state; Enter replaces it afterwards. A layer that has not entered a state yet
// has nothing to leave.
void Animator::Exit(int32_t layerIndex) {
  Layer& layer = layers_[static_cast<size_t>(layerIndex)];
  if (layer.current < 0) return;
  const AnimatorStateInfo info = InfoOf(layer);
  auto behaviours = layer.states[static_cast<size_t>(layer.current)].behaviours;
  for (auto& b : behaviours) b->OnStateExit(*this, info, layerIndex);
}

void Animator::Update() {
  // Unscaled time lets an animator go on while the game's time scale is 0.
  Advance(updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void Animator::Advance(float deltaTime) {
  // The layer count is read again on each turn, because a callback in one layer may change how
  // many there are.
  for (size_t l = 0; l < layers_.size(); ++l) AdvanceLayer(static_cast<int32_t>(l), deltaTime);
}

// A requested state comes first, then the initial state, then the transitions. A frame that
// changes state ends there: the new state's time starts to run on the next advance.
void Animator::AdvanceLayer(int32_t layerIndex, float deltaTime) {
  Layer* layer = &layers_[static_cast<size_t>(layerIndex)];
  if (layer->states.empty()) return;
  int32_t next = -1;
  if (!layer->pending.empty()) {
    next = StateIndex(*layer, layer->pending);
    layer->pending.clear();
  } else if (layer->current < 0) {
    next = 0;
  } else {
    const State& now = layer->states[static_cast<size_t>(layer->current)];
    const float length = now.clip ? now.clip->length : 0.0f;
    // A state without length counts as finished, so an exit time of up to 1 does not hold it back.
    const float normalized = length > 0.0f ? layer->time / length : 1.0f;
    for (const auto& t : layer->transitions) {
      // An empty from matches any state. The transitions are tried in order and the first that
      // passes is taken, so their order is their priority.
      if (!t.from.empty() && t.from != now.name) continue;
      int32_t to = StateIndex(*layer, t.to);
      // A transition from any state does not lead back into the current one, or it would restart
      // that state on every frame its conditions hold. One that names the state as its source may.
      if (to < 0 || (t.from.empty() && to == layer->current)) continue;
      // An exit time of 0.9 on a 2 s clip waits until 1.8 s. Since the value is not wrapped, a
      // looping state stays past it in later cycles.
      if (t.hasExitTime && normalized < t.exitTime) continue;
      bool all = true;
      // A transition without conditions passes here, so its exit time alone can decide.
      for (const auto& c : t.conditions) all = all && Holds(c);
      if (!all) continue;
      // The triggers a transition uses are consumed by it.
      for (const auto& c : t.conditions) {
        for (auto& p : parameters_) {
          if (p.name == c.parameter && p.type == AnimatorControllerParameterType::Trigger) p.b = false;
        }
      }
      next = to;
      break;
    }
  }
  if (next >= 0) {
    Exit(layerIndex);
    Enter(layerIndex, next);
    return;
  }
  const State& state = layer->states[static_cast<size_t>(layer->current)];
  // A delta of 0.1 with animator speed 2 and state speed 0.5 gives a step of 0.1 s. A negative
  // speed runs the clip backwards, and then no events are raised.
  const float step = deltaTime * speed_ * StateSpeed(state);
  const float before = layer->time;
  layer->time += step;
  const float after = layer->time;
  // Copies: a listener or behaviour may change the machine (even swap the controller).
  const std::shared_ptr<const AnimationClip> clip = state.clip;
  auto behaviours = state.behaviours;
  // If a behaviour takes over the movement, the animator leaves its own root motion out, so the
  // object is not moved twice.
  const bool motionTaken = std::any_of(behaviours.begin(), behaviours.end(), [](const auto& b) { return b->TakesOverStateMove(); });
  if (motionTaken) {
    const AnimatorStateInfo moving = InfoOf(*layer);
    const Ref<Animator> self(this);
    for (auto& b : behaviours)
      if (b->TakesOverStateMove()) {
        b->OnStateMove(*this, moving, layerIndex);
        if (!self.Get()) return;
      }
    // The behaviour may have swapped the controller, so the layer is fetched again instead of
    // trusting the old pointer.
    if (static_cast<size_t>(layerIndex) >= layers_.size()) return;
    layer = &layers_[static_cast<size_t>(layerIndex)];
    if (layer->current < 0) return;
  } else if (clip && applyRootMotion && layerIndex == 0 && clip->averageSpeed != Vector3()) {
    // The clip's speed is in the object's own directions, so it is turned by the rotation first: 2
    // units per second over a step of 0.1 moves it 0.2 the way it faces.
    if (Transform* t = gameObject() ? transform() : nullptr)
      t->localPosition(t->localPosition() + t->localRotation() * (clip->averageSpeed * step));
  }
  if (clip && !clip->events.empty() && clip->length > 0.0f && step > 0.0f) {
    // Events in (before, after], cycle by cycle for a looping clip; a clip that has played out
    // raises nothing more.
    const float length = clip->length;
    // From 0.9 to 2.4 in a looping 1 s clip, cycles 0 to 2 are walked. A clip that does not loop
    // has only cycle 0, so once it has played out, first lies beyond last and the loop does not
    // run. The cap of 64 cycles bounds a very long step.
    const float first = std::floor(before / length);
    const float last = clip->loop ? std::floor(after / length) : 0.0f;
    for (float cycle = std::max(first, 0.0f); cycle <= last && cycle - first < 64.0f; cycle += 1.0f)
      for (const AnimationEvent& e : clip->events) {
        const float at = cycle * length + e.time;
        if (at > before && at <= after) {
          const Ref<Animator> self(this);
          // Listeners on the animator hear the event before the object's components do, and either
          // may destroy the animator, hence a check after both.
          onAnimationEvent.Invoke(e);
          if (!self.Get()) return;
          // A stored controller's clips name no objects: the operation gets none.
          ComponentMessages::Send(gameObject(), e.functionName, nullptr);
          // A receiver may have destroyed this animator's object.
          if (!self.Get()) return;
        }
      }
  }
  // Event receivers may have replaced the layers, so the pointer is renewed before it is used
  // again.
  if (static_cast<size_t>(layerIndex) >= layers_.size()) return;
  layer = &layers_[static_cast<size_t>(layerIndex)];
  if (layer->current < 0) return;
  SampleCurves(layerIndex);
  // Taken after the events, so the behaviours see the layer's time and state as they are now, with
  // the curves already applied.
  const AnimatorStateInfo info = InfoOf(*layer);
  for (auto& b : behaviours) b->OnStateUpdate(*this, info, layerIndex);
}

}  // namespace engine
