#include "engine/anim/Animator.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"

CLIENT_REGISTER_COMPONENT_AS(engine::Animator, "Animator");

namespace engine {
namespace {
const std::string kEmpty;
}

void Animator::AddParameter(std::string name, AnimatorControllerParameterType type) {
  parameters_.push_back({std::move(name), type});
}

void Animator::AddState(std::string name, float clipLength, std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours) {
  states_.push_back({std::move(name), clipLength, std::move(behaviours)});
}

void Animator::AddTransition(AnimatorTransition transition) { transitions_.push_back(std::move(transition)); }

void Animator::SetStateSpeedParameter(std::string_view stateName, std::string parameter) {
  const int32_t i = StateIndex(stateName);
  if (i >= 0) states_[static_cast<size_t>(i)].speedParameter = std::move(parameter);
}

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
  Debug::LogWarning("Parameter '" + std::to_string(nameHash) + "' does not exist.");
}

void Animator::Play(int32_t stateNameHash, int32_t, float normalizedTime) {
  for (size_t i = 0; i < states_.size(); ++i) {
    if (StringToHash(states_[i].name) != stateNameHash) continue;
    pending_.clear();
    Exit();
    Enter(static_cast<int32_t>(i));
    time_ = normalizedTime * states_[i].length;
    return;
  }
  Debug::LogWarning("Animator.Play: state " + std::to_string(stateNameHash) + " could not be found.");
}

Animator::Parameter* Animator::Find(std::string_view name, AnimatorControllerParameterType type) {
  for (auto& p : parameters_) {
    if (p.name == name && p.type == type) return &p;
  }
  Debug::LogWarning("Parameter '" + std::string(name) + "' does not exist.");
  return nullptr;
}

const Animator::Parameter* Animator::Find(std::string_view name, AnimatorControllerParameterType type) const {
  return const_cast<Animator*>(this)->Find(name, type);
}

void Animator::SetFloat(std::string_view n, float v) {
  if (auto* p = Find(n, AnimatorControllerParameterType::Float)) p->f = v;
}
float Animator::GetFloat(std::string_view n) const {
  auto* p = Find(n, AnimatorControllerParameterType::Float);
  return p ? p->f : 0.0f;
}
void Animator::SetInteger(std::string_view n, int32_t v) {
  if (auto* p = Find(n, AnimatorControllerParameterType::Int)) p->i = v;
}
int32_t Animator::GetInteger(std::string_view n) const {
  auto* p = Find(n, AnimatorControllerParameterType::Int);
  return p ? p->i : 0;
}
void Animator::SetBool(std::string_view n, bool v) {
  if (auto* p = Find(n, AnimatorControllerParameterType::Bool)) p->b = v;
}
bool Animator::GetBool(std::string_view n) const {
  for (const auto& p : parameters_) {
    if (p.name == n && (p.type == AnimatorControllerParameterType::Bool || p.type == AnimatorControllerParameterType::Trigger)) return p.b;
  }
  Debug::LogWarning("Parameter '" + std::string(n) + "' does not exist.");
  return false;
}
void Animator::SetTrigger(std::string_view n) {
  if (auto* p = Find(n, AnimatorControllerParameterType::Trigger)) p->b = true;
}
void Animator::ResetTrigger(std::string_view n) {
  if (auto* p = Find(n, AnimatorControllerParameterType::Trigger)) p->b = false;
}

void Animator::Play(std::string_view stateName) {
  if (StateIndex(stateName) < 0) {
    Debug::LogWarning("Animator.Play: state '" + std::string(stateName) + "' could not be found.");
    return;
  }
  pending_ = std::string(stateName);
}

int32_t Animator::StateIndex(std::string_view name) const {
  for (size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].name == name) return static_cast<int32_t>(i);
  }
  return -1;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int32_t) const {
  if (current_ < 0) return {};
  const State& s = states_[current_];
  return {s.name, s.length, s.length > 0.0f ? time_ / s.length : 0.0f};
}

const std::string& Animator::currentStateName() const { return current_ < 0 ? kEmpty : states_[current_].name; }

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

void Animator::Enter(int32_t index) {
  current_ = index;
  time_ = 0.0f;
  const AnimatorStateInfo info = GetCurrentAnimatorStateInfo();
  // A copy: a behaviour may add states or behaviours.
  auto behaviours = states_[index].behaviours;
  for (auto& b : behaviours) b->OnStateEnter(*this, info, 0);
}

void Animator::Exit() {
  if (current_ < 0) return;
  const AnimatorStateInfo info = GetCurrentAnimatorStateInfo();
  auto behaviours = states_[current_].behaviours;
  for (auto& b : behaviours) b->OnStateExit(*this, info, 0);
}

void Animator::Update() {
  Advance(updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void Animator::Advance(float deltaTime) {
  if (states_.empty()) return;
  int32_t next = -1;
  if (!pending_.empty()) {
    next = StateIndex(pending_);
    pending_.clear();
  } else if (current_ < 0) {
    next = 0;
  } else {
    for (const auto& t : transitions_) {
      if (!t.from.empty() && t.from != states_[current_].name) continue;
      int32_t to = StateIndex(t.to);
      if (to < 0 || (t.from.empty() && to == current_)) continue;
      bool all = true;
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
    Exit();
    Enter(next);
    return;
  }
  float stateSpeed = 1.0f;
  if (const std::string& param = states_[current_].speedParameter; !param.empty())
    if (const Parameter* p = Find(param, AnimatorControllerParameterType::Float)) stateSpeed = p->f;
  time_ += deltaTime * speed_ * stateSpeed;
  const AnimatorStateInfo info = GetCurrentAnimatorStateInfo();
  auto behaviours = states_[current_].behaviours;
  for (auto& b : behaviours) b->OnStateUpdate(*this, info, 0);
}

}  // namespace engine
