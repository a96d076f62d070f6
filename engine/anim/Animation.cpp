/*
 * Plays one named clip at a time and calls the operations named by the events it passes. Play sets
 * the name and rewinds the clock, Update moves the clock on and sends the events, and a clip that
 * does not loop is stopped once its length is reached. The clip is kept by name and looked up
 * again when needed, because the list may change between frames or during an event.
 */
#include "engine/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/object/ComponentMessages.h"
#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT_AS(engine::Animation, "Animation");

namespace engine {

const AnimationClip* Animation::GetClip(std::string_view name) const {
  for (const AnimationClip& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

bool Animation::Play() {
  if (clip.empty()) {
    Debug::LogWarning("Animation on " + gameObject()->name() + " has no default clip to play");
    return false;
  }
  return Play(clip);
}

bool Animation::Play(std::string_view name) {
  if (!GetClip(name)) {
    Debug::LogWarning("Animation on " + gameObject()->name() + " has no clip " + std::string(name));
    return false;
  }
  playing_ = std::string(name);
  time_ = 0.0f;
  return true;
}

void Animation::Stop() {
  playing_.clear();
  time_ = 0.0f;
}

void Animation::Awake() {
  if (playAutomatically && !clip.empty()) Play();
}

void Animation::Update() {
  if (playing_.empty()) return;
  const AnimationClip* c = GetClip(playing_);
  if (!c) {
    // The playing clip was taken out of the list since the last frame.
    Stop();
    return;
  }
  const float before = time_;
  time_ += Time::deltaTime();
  const float after = time_;
  // The events the clip passed this frame, in (before, after], cycle by cycle when it loops, in
  // time order within a cycle. Copied first: a receiver may stop or swap clips, or destroy this object.
  struct Call {
    float time;
    std::string name;
    Ref<Object> parameter;
  };
  std::vector<Call> calls;
  for (const AnimationEvent& e : c->events) calls.push_back({e.time, e.functionName, {}});
  for (const AnimationObjectEvent& e : objectEvents)
    if (e.clip == playing_) calls.push_back({e.time, e.functionName, e.objectReferenceParameter});
  if (!calls.empty() && c->length > 0.0f && after > before) {
    // The sort is stable, so events with equal times keep their order: the clip's own first, then
    // the object events.
    std::stable_sort(calls.begin(), calls.end(), [](const Call& a, const Call& b) { return a.time < b.time; });
    const std::string played = playing_;
    const float length = c->length;
    const bool loop = c->loop;
    const Ref<Animation> self(this);
    const float first = std::floor(before / length);
    const float last = loop ? std::floor(after / length) : 0.0f;
    // With length 1, before 0.9 and after 2.4, cycles 0 to 2 are walked and an event at 0.25 fires
    // at 1.25 and 2.25. At most 64 cycles are replayed, which bounds the work of a huge frame or a
    // tiny clip.
    for (float cycle = std::max(first, 0.0f); cycle <= last && cycle - first < 64.0f; cycle += 1.0f)
      for (const Call& e : calls) {
        const float at = cycle * length + e.time;
        if (at <= before || at > after) continue;
        // A parameter destroyed meanwhile hands over nothing.
        ComponentMessages::Send(gameObject(), e.name, e.parameter.Get());
        // Once a receiver has destroyed this component, no member may be touched.
        if (!self.Get()) return;
      }
    // If a receiver started or stopped a clip, the new state must not be judged by the old clip's
    // length.
    if (playing_ != played) return;
    // Looked up afresh, since a receiver that edits the list can leave the old pointer dangling.
    c = GetClip(playing_);
    if (!c) return;
  }
  if (!c->loop && time_ >= c->length) Stop();
}

}  // namespace engine
