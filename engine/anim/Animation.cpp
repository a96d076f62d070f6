#include "engine/anim/Animation.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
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
    Stop();
    return;
  }
  time_ += Time::deltaTime();
  if (!c->loop && time_ >= c->length) Stop();
}

}  // namespace engine
