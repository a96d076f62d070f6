/*
 * Turns the text parts of data assets into animation clips and animator controllers, and finds the
 * clip that a state's motion name stands for. Controller text is parsed into a tree, behaviour
 * values are split off it, the rest is read as a record, and the values are put back by position.
 * Check then has to pass before Index builds the name table that Resolve searches. An override
 * controller wraps another one and answers Resolve from its own table first. Loading failures come
 * back as a logged message and a null pointer.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <unordered_set>

#include "engine/anim/Animator.h"
#include "engine/anim/StateBehaviourFields.h"
#include "engine/app/Resources.h"
#include "engine/assets/RecordText.h"
#include "engine/base/Debug.h"

namespace engine {

// The first part named "clip" decides the result: if it fails to read, later parts are not tried.
// An asset with no such part gives null without a log, so a caller can probe assets of other
// kinds.
std::shared_ptr<AnimationClip> AnimationClip::FromDataAsset(const DataAsset& data) {
  for (const auto& part : data.parts) {
    if (!part || part->name != "clip") continue;
    auto clip = std::make_shared<AnimationClip>();
    std::string error;
    if (!ReadRecordText(part->bytes, *clip, error)) {
      Debug::LogError(data.name + ": unreadable animation clip: " + error);
      return nullptr;
    }
    // Written as a negated comparison so that a NaN length is refused too; length < 0 would let it
    // through. A length of zero is accepted.
    if (clip->events.size() > AnimatorController::kMaxEntries || !(clip->length >= 0.0f)) {
      Debug::LogError(data.name + ": the clip has a negative length or too many events");
      return nullptr;
    }
    // Set after the read, so the asset's name replaces any name the text gave.
    clip->name = data.name;
    return clip;
  }
  return nullptr;
}

// The table holds copies, so a later change to clips does not reach Resolve until Index runs
// again. When two clips share a name, emplace keeps the first.
void AnimatorController::Index() {
  byName_.clear();
  for (const AnimationClip& clip : clips) byName_.emplace(clip.name, std::make_shared<const AnimationClip>(clip));
}

// Finds nothing until Index has run. An unknown name gives null rather than an error.
std::shared_ptr<const AnimationClip> AnimatorController::Resolve(std::string_view clipName) const {
  auto it = byName_.find(std::string(clipName));
  return it == byName_.end() ? nullptr : it->second;
}

// Returns the first reason the controller cannot run, or an empty string when it can. Clip names
// are gathered before the layers are walked, because states are checked against them.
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
  // The first parameter of that name settles the answer. With floatOnly, a bool or integer
  // parameter counts as not found, since a state's speed needs a float.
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
    // Built anew for each layer and filled before the transitions are checked, so a transition may
    // name a state listed anywhere in its own layer but none of another layer.
    std::unordered_set<std::string> states;
    for (const State& s : layer.states) {
      if (!states.insert(s.name).second) return where + ": the state " + s.name + " is there twice";
      if (!s.motion.empty() && !clipNames.count(s.motion))
        return where + ": the state " + s.name + " plays the clip " + s.motion + ", which is not there";
      if (!s.speedParameter.empty() && !parameter(s.speedParameter, true))
        return where + ": the state " + s.name + " takes its speed from " + s.speedParameter + ", no float parameter";
      // Values pair with behaviours by index. A shorter list is fine, as the behaviours past its
      // end simply have no values, but a longer one would hold values that belong to nothing.
      if (s.behaviourFields.size() > s.behaviours.size())
        return where + ": the state " + s.name + " has values for more behaviours than it has";
      for (size_t i = 0; i < s.behaviours.size(); ++i) {
        const std::string& b = s.behaviours[i];
        if (!StateMachineBehaviour::IsRegistered(b))
          return where + ": the state " + s.name + " has the behaviour " + b + ", which is not known";
        if (i >= s.behaviourFields.size() || s.behaviourFields[i].IsNull()) continue;
        // A trial behaviour shows that the values read, before any animator depends on them.
        std::shared_ptr<StateMachineBehaviour> trial = StateMachineBehaviour::Create(b);
        std::string error;
        if (trial && !StateBehaviourFields::Read(b, *trial, s.behaviourFields[i], error))
          return where + ": the state " + s.name + " sets the behaviour " + b + ": " + error;
      }
    }
    for (const AnimatorTransition& t : layer.transitions) {
      // A transition may leave its source empty, but its target must always be a state of this
      // layer.
      if (!t.from.empty() && !states.count(t.from)) return where + ": a transition from " + t.from + ", no state";
      if (!states.count(t.to)) return where + ": a transition to " + t.to + ", no state";
      for (const AnimatorCondition& c : t.conditions)
        if (!parameter(c.parameter, false))
          return where + ": a transition to " + t.to + " tests " + c.parameter + ", no parameter";
    }
  }
  return {};
}

namespace {
// The values a controller's text gives its state behaviours, by layer, state and behaviour.
using ControllerBehaviourValues = std::vector<std::vector<std::vector<DataNode>>>;

// The text's tree with every behaviour written as {type, fields} put down to its type name (the
// form the member declaration reads); the values are kept aside. False with the reason when such
// an entry is not a type with a map of values.
bool ControllerSplitBehaviourValues(const DataNode& doc, DataNode& out, ControllerBehaviourValues& values,
                                    std::string& error) {
  // Copies the map without the first entry under the key and points skipped at that entry inside
  // the source map, so the pointer is good only while the source lives.
  auto copyMapExcept = [](const DataNode& map, std::string_view key, DataNode& into, const DataNode*& skipped) {
    into = DataNode::MakeMap();
    skipped = nullptr;
    for (const auto& entry : map.entries()) {
      if (entry.first == key && !skipped) skipped = &entry.second;
      else into.Set(entry.first, entry.second);
    }
  };
  // Without a list of layers there is nothing to split: the tree goes on unchanged and values
  // stays empty.
  const DataNode* layers = doc.IsMap() ? doc.Find("layers") : nullptr;
  if (!layers || !layers->IsList()) {
    out = doc;
    return true;
  }
  const DataNode* ignored = nullptr;
  copyMapExcept(doc, "layers", out, ignored);
  DataNode newLayers = DataNode::MakeList();
  for (size_t l = 0; l < layers->items().size(); ++l) {
    const DataNode& layer = layers->items()[l];
    // Added before the layer's shape is looked at, so that values[l] still belongs to layer l when
    // an earlier layer has no list of states. The states below follow the same rule.
    values.emplace_back();
    const DataNode* states = layer.IsMap() ? layer.Find("states") : nullptr;
    if (!states || !states->IsList()) {
      newLayers.Add(layer);
      continue;
    }
    DataNode newLayer;
    copyMapExcept(layer, "states", newLayer, ignored);
    DataNode newStates = DataNode::MakeList();
    for (size_t s = 0; s < states->items().size(); ++s) {
      const DataNode& state = states->items()[s];
      values.back().emplace_back();
      const DataNode* behaviours = state.IsMap() ? state.Find("behaviours") : nullptr;
      if (!behaviours || !behaviours->IsList()) {
        newStates.Add(state);
        continue;
      }
      DataNode newState;
      copyMapExcept(state, "behaviours", newState, ignored);
      DataNode names = DataNode::MakeList();
      for (size_t b = 0; b < behaviours->items().size(); ++b) {
        const DataNode& item = behaviours->items()[b];
        const std::string where = "layers[" + std::to_string(l) + "].states[" + std::to_string(s) + "].behaviours[" +
                                  std::to_string(b) + "]";
        if (!item.IsMap()) {
          names.Add(item);
          // An empty entry holds the place of a behaviour given by name alone. The list [A, {type:
          // B, fields: {x: 1}}] becomes the names [A, B] and the values [empty, {x: 1}], so index
          // 1 means B in both.
          values.back().back().emplace_back();
          continue;
        }
        const DataNode* type = item.Find("type");
        const DataNode* fields = item.Find("fields");
        for (const auto& entry : item.entries())
          if (entry.first != "type" && entry.first != "fields") {
            error = where + "." + entry.first + ": no such field (a behaviour takes a type and its fields)";
            return false;
          }
        if (!type || !type->IsScalar() || type->text().empty()) {
          error = where + ".type: expected the behaviour's type name";
          return false;
        }
        if (fields && !fields->IsNull() && !fields->IsMap()) {
          error = where + ".fields: expected a map of fields";
          return false;
        }
        names.Add(*type);
        values.back().back().push_back(fields ? *fields : DataNode());
      }
      newState.Set("behaviours", std::move(names));
      newStates.Add(std::move(newState));
    }
    newLayer.Set("states", std::move(newStates));
    newLayers.Add(std::move(newLayer));
  }
  out.Set("layers", std::move(newLayers));
  return true;
}

bool ControllerReadText(std::string_view text, AnimatorController& controller, std::string& error) {
  DataNode doc;
  if (!DataNode::ParseYaml(text, doc, error)) return false;
  DataNode plain;
  ControllerBehaviourValues values;
  if (!ControllerSplitBehaviourValues(doc, plain, values, error)) return false;
  ComponentReadContext ctx;
  std::string inner;
  if (!componentfields::ReadRecord(plain, controller, ctx, inner)) {
    // Drops the leading dot of a field path, so ".layers[0]" is reported as "layers[0]", in the
    // same form as the paths the split step writes.
    error = inner.size() > 1 && inner[0] == '.' ? inner.substr(1) : inner;
    return false;
  }
  // Both sizes bound the loops, because values is empty when the text had no list of layers, and a
  // state without a list of behaviours has an empty entry.
  for (size_t l = 0; l < controller.layers.size() && l < values.size(); ++l)
    for (size_t s = 0; s < controller.layers[l].states.size() && s < values[l].size(); ++s) {
      std::vector<DataNode>& kept = values[l][s];
      // Values are stored only if some behaviour has them. They are then stored whole, empty
      // entries included, to keep the indexes matching.
      const bool any = std::any_of(kept.begin(), kept.end(), [](const DataNode& n) { return !n.IsNull(); });
      if (any) controller.layers[l].states[s].behaviourFields = std::move(kept);
    }
  return true;
}
}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::FromDataAsset(const DataAsset& data) {
  for (const auto& part : data.parts) {
    if (!part || part->name != "controller") continue;
    auto controller = std::make_shared<AnimatorController>();
    std::string error;
    if (!ControllerReadText(part->bytes, *controller, error)) {
      Debug::LogError(data.name + ": unreadable animator controller: " + error);
      return nullptr;
    }
    // Runs once the behaviour values are back in their states, since it also tries them on the
    // behaviours.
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
  // Reads the member, as the parameter has already been moved from and is null here.
  if (wrapped_) name = wrapped_->name + " (override)";
}

// A null clip removes the override, so the wrapped controller's clip shows through again. The
// original name is not checked against the wrapped controller.
void AnimatorOverrideController::Set(const std::string& original, std::shared_ptr<const AnimationClip> clip) {
  if (clip) overrides_[original] = std::move(clip);
  else overrides_.erase(original);
}

// Looks only at this object's own overrides; null means the clip is not replaced here, even if
// Resolve would find one.
std::shared_ptr<const AnimationClip> AnimatorOverrideController::Get(const std::string& original) const {
  auto it = overrides_.find(original);
  return it == overrides_.end() ? nullptr : it->second;
}

// Falls through to the wrapped controller, which may itself be an override, so the outermost
// replacement wins. With "Run" replaced here, "Run" gives the new clip and "Idle" gives whatever
// the wrapped controller finds.
std::shared_ptr<const AnimationClip> AnimatorOverrideController::Resolve(std::string_view clipName) const {
  if (auto it = overrides_.find(std::string(clipName)); it != overrides_.end()) return it->second;
  return wrapped_ ? wrapped_->Resolve(clipName) : nullptr;
}

}  // namespace engine
