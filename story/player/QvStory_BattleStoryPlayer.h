#pragma once
// The story player of a battle: it is prepared with one story's data and, once started, raises
// its end of story when the last dialogue has been read. Until the story scenes can be shown it
// plays nothing and ends at once, so a battle that tells a story still reaches its end.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/base/Event.h"
#include "engine/loop/IEnumerator.h"

class CB_StoryData;

class QvStory_BattleStoryPlayer {
 public:
  using TriggerRoutine = std::function<engine::IEnumerator()>;

  // Raised once per start, when the story has been played to its end.
  engine::Event<> OnAllStoryFullyFinish;

  // Prepares the story to play; a missing story is played as an empty one.
  void Init(std::shared_ptr<CB_StoryData> story);
  void StartNow();

  // The step a dialogue that names the trigger id runs to its end before the dialogue goes on;
  // a later delegate of the same id replaces the earlier one.
  void AddTriggerableCoroutineDelegateToPool(const std::string& id, TriggerRoutine routine);
  // The step of the trigger id, or none (logged) when no delegate has that id.
  engine::IEnumerator TriggerEvent(const std::string& id);

  const std::string& StoryId() const { return storyId_; }
  bool IsPlaying() const { return playing_; }

 private:
  std::shared_ptr<CB_StoryData> story_;
  std::string storyId_;
  bool playing_ = false;
  std::map<std::string, TriggerRoutine> triggers_;
};
