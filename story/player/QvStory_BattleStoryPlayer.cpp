#include "story/player/QvStory_BattleStoryPlayer.h"

#include "engine/base/Debug.h"
#include "story/CB_StoryData.h"

void QvStory_BattleStoryPlayer::Init(std::shared_ptr<CB_StoryData> story) {
  story_ = std::move(story);
  storyId_ = story_ ? story_->m_id : std::string();
}

void QvStory_BattleStoryPlayer::StartNow() {
  playing_ = true;
  // No dialogue is shown yet: the story ends as soon as it starts.
  playing_ = false;
  OnAllStoryFullyFinish.Invoke();
}

void QvStory_BattleStoryPlayer::AddTriggerableCoroutineDelegateToPool(const std::string& id,
                                                                           TriggerRoutine routine) {
  triggers_[id] = std::move(routine);
}

engine::IEnumerator QvStory_BattleStoryPlayer::TriggerEvent(const std::string& id) {
  auto found = triggers_.find(id);
  if (found == triggers_.end() || !found->second) {
    engine::Debug::LogWarning("[Story] no step is registered for the trigger \"" + id + "\"");
    return nullptr;
  }
  return found->second();
}
