#pragma once
// The story player of a battle: it is prepared with one story's data and, once started, raises
// its end of story when the last dialogue has been read. Until the story scenes can be shown it
// plays nothing and ends at once, so a battle that tells a story still reaches its end.
#include <memory>
#include <string>

#include "engine/base/Event.h"

class CB_StoryData;

class QvStory_PrefabMasterController {
 public:
  // Raised once per start, when the story has been played to its end.
  engine::Event<> OnAllStoryFullyFinish;

  // Prepares the story to play; a missing story is played as an empty one.
  void Init(std::shared_ptr<CB_StoryData> story);
  void StartNow();

  const std::string& StoryId() const { return storyId_; }
  bool IsPlaying() const { return playing_; }

 private:
  std::shared_ptr<CB_StoryData> story_;
  std::string storyId_;
  bool playing_ = false;
};
