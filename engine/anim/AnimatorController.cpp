#include "engine/anim/AnimatorController.h"

#include <unordered_set>

#include "engine/anim/Animator.h"
#include "engine/app/Resources.h"
#include "engine/assets/RecordText.h"
#include "engine/base/Debug.h"

namespace engine {

std::shared_ptr<AnimationClip> AnimationClip::FromDataAsset(const DataAsset& data) {
  for (const auto& part : data.parts) {
    if (!part || part->name != "clip") continue;
    auto clip = std::make_shared<AnimationClip>();
    std::string error;
    if (!ReadRecordText(part->bytes, *clip, error)) {
      Debug::LogError(data.name + ": unreadable animation clip: " + error);
      return nullptr;
    }
    if (clip->events.size() > AnimatorController::kMaxEntries || !(clip->length >= 0.0f)) {
      Debug::LogError(data.name + ": the clip has a negative length or too many events");
      return nullptr;
    }
    clip->name = data.name;
    return clip;
  }
  return nullptr;
}

void AnimatorController::Index() {
  byName_.clear();
  for (const AnimationClip& clip : clips) byName_.emplace(clip.name, std::make_shared<const AnimationClip>(clip));
}

std::shared_ptr<const AnimationClip> AnimatorController::Resolve(std::string_view clipName) const {
  auto it = byName_.find(std::string(clipName));
  return it == byName_.end() ? nullptr : it->second;
}

std::string AnimatorController::Check() const {
  if (clips.size() > kMaxEntries || parameters.size() > kMaxEntries || layers.size() > kMaxEntries)
    return "too many clips, parameters or layers";
  if (layers.empty()) return "no layer";
  std::unordered_set<std::string> clipNames;
  for (const AnimationClip& clip : clips) {
    if (clip.name.empty()) return "a clip without a name";
    if (!(clip.length >= 0.0f)) return "the clip " + clip.name + " has a negative length";
    if (clip.events.size() > kMaxEntries) return "the clip " + clip.name + " has too many events";
    clipNames.insert(clip.name);
  }
  auto parameter = [this](const std::string& name, bool floatOnly) {
    for (const Parameter& p : parameters)
      if (p.name == name) return !floatOnly || p.type == AnimatorControllerParameterType::Float;
    return false;
  };
  for (const Layer& layer : layers) {
    const std::string where = "layer " + layer.name;
    if (layer.states.empty()) return where + " has no state";
    if (layer.states.size() > kMaxEntries || layer.transitions.size() > kMaxEntries)
      return where + " has too many states or transitions";
    std::unordered_set<std::string> states;
    for (const State& s : layer.states) {
      if (!states.insert(s.name).second) return where + ": the state " + s.name + " is there twice";
      if (!s.motion.empty() && !clipNames.count(s.motion))
        return where + ": the state " + s.name + " plays the clip " + s.motion + ", which is not there";
      if (!s.speedParameter.empty() && !parameter(s.speedParameter, true))
        return where + ": the state " + s.name + " takes its speed from " + s.speedParameter + ", no float parameter";
      for (const std::string& b : s.behaviours)
        if (!StateMachineBehaviour::IsRegistered(b))
          return where + ": the state " + s.name + " has the behaviour " + b + ", which is not known";
    }
    for (const AnimatorTransition& t : layer.transitions) {
      if (!t.from.empty() && !states.count(t.from)) return where + ": a transition from " + t.from + ", no state";
      if (!states.count(t.to)) return where + ": a transition to " + t.to + ", no state";
      for (const AnimatorCondition& c : t.conditions)
        if (!parameter(c.parameter, false))
          return where + ": a transition to " + t.to + " tests " + c.parameter + ", no parameter";
    }
  }
  return {};
}

std::shared_ptr<AnimatorController> AnimatorController::FromDataAsset(const DataAsset& data) {
  for (const auto& part : data.parts) {
    if (!part || part->name != "controller") continue;
    auto controller = std::make_shared<AnimatorController>();
    std::string error;
    if (!ReadRecordText(part->bytes, *controller, error)) {
      Debug::LogError(data.name + ": unreadable animator controller: " + error);
      return nullptr;
    }
    if (std::string refused = controller->Check(); !refused.empty()) {
      Debug::LogError(data.name + ": the animator controller cannot run: " + refused);
      return nullptr;
    }
    controller->name = data.name;
    controller->Index();
    return controller;
  }
  return nullptr;
}

AnimatorOverrideController::AnimatorOverrideController(std::shared_ptr<const RuntimeAnimatorController> controller)
    : wrapped_(std::move(controller)) {
  if (wrapped_) name = wrapped_->name + " (override)";
}

void AnimatorOverrideController::Set(const std::string& original, std::shared_ptr<const AnimationClip> clip) {
  if (clip) overrides_[original] = std::move(clip);
  else overrides_.erase(original);
}

std::shared_ptr<const AnimationClip> AnimatorOverrideController::Get(const std::string& original) const {
  auto it = overrides_.find(original);
  return it == overrides_.end() ? nullptr : it->second;
}

std::shared_ptr<const AnimationClip> AnimatorOverrideController::Resolve(std::string_view clipName) const {
  if (auto it = overrides_.find(std::string(clipName)); it != overrides_.end()) return it->second;
  return wrapped_ ? wrapped_->Resolve(clipName) : nullptr;
}

}  // namespace engine
