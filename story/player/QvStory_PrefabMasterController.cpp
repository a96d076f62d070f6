#include "story/player/QvStory_PrefabMasterController.h"

#include "story/CB_StoryData.h"

void QvStory_PrefabMasterController::Init(std::shared_ptr<CB_StoryData> story) {
  story_ = std::move(story);
  storyId_ = story_ ? story_->m_id : std::string();
}

void QvStory_PrefabMasterController::StartNow() {
  playing_ = true;
  // No dialogue is shown yet: the story ends as soon as it starts.
  playing_ = false;
  OnAllStoryFullyFinish.Invoke();
}
