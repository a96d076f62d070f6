/*
 * Advances a timeline clock each frame while playing and switches objects from it. Play and Update
 * both pass the current time to ApplyActivation; Update then handles the end.
 */
#include "engine/anim/PlayableDirector.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"

namespace engine {

void PlayableDirector::Play() {
  if (!hasTimeline) return;
  if (state_ == PlayState::Playing) return;
  // A finished run restarts at 0, while a paused one keeps its time.
  if (reachedEnd_ || time_ >= duration) time_ = 0.0;
  reachedEnd_ = false;
  state_ = PlayState::Playing;
  ApplyActivation();
}

void PlayableDirector::ApplyActivation() {
  // The lists pair by index, and the surplus of the longer one is ignored.
  for (size_t i = 0; i < activationTargets.size() && i < activationClips.size(); ++i)
    if (GameObject* go = activationTargets[i].Get()) {
      const bool on = time_ >= activationClips[i].start && time_ < activationClips[i].end;
      if (go->activeSelf() != on) go->SetActive(on);
    }
}

void PlayableDirector::Resume() {
  if (hasTimeline && !reachedEnd_) state_ = PlayState::Playing;
}

void PlayableDirector::Update() {
  if (state_ != PlayState::Playing) return;
  time_ += static_cast<double>(Time::deltaTime()) * rootSpeed_;
  ApplyActivation();
  if (time_ < duration) return;
  time_ = duration;
  state_ = PlayState::Paused;
  reachedEnd_ = true;
  // Runs after ApplyActivation, so an object in both lists ends up on.
  for (const auto& ref : activateAtEnd)
    if (GameObject* go = ref.Get()) go->SetActive(true);
}

}  // namespace engine

CLIENT_REGISTER_COMPONENT_AS(engine::PlayableDirector, "PlayableDirector");
