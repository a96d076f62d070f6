#pragma once
// A battle's hold on the story it tells: it keeps the story and the battle's triggerable steps,
// and at the start hands them to the story player of the battle's story holder, raising its own
// end of story when that player has played the story to its end. Without a story or a story
// player (a headless battle) the story ends as soon as it starts, so the battle still goes on.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/base/Event.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"

class CB_StoryData;
class QvStory_PrefabMasterController;

class QvStory_BattleStoryPlayer : public std::enable_shared_from_this<QvStory_BattleStoryPlayer> {
 public:
  using TriggerRoutine = std::function<engine::IEnumerator()>;

  ~QvStory_BattleStoryPlayer();

  // Raised once per start, when the story has been played to its end.
  engine::Event<> OnAllStoryFullyFinish;

  // Prepares the story to play; a missing story is played as an empty one.
  void Init(std::shared_ptr<CB_StoryData> story);
  // Plays the story in the player given (one that has not played before), or ends it at once
  // when there is no story or no player.
  void StartNow(QvStory_PrefabMasterController* player = nullptr);

  // The step a dialogue that names the trigger id runs to its end before the dialogue goes on;
  // a later delegate of the same id replaces the earlier one.
  void AddTriggerableCoroutineDelegateToPool(const std::string& id, TriggerRoutine routine);
  // The step of the trigger id, or none (logged) when no delegate has that id.
  engine::IEnumerator TriggerEvent(const std::string& id);

  const std::string& StoryId() const { return storyId_; }
  bool IsPlaying() const { return playing_; }
  // The story player the story plays in, while it plays.
  QvStory_PrefabMasterController* Player() const;

 private:
  void Finished();
  void Release();

  std::shared_ptr<CB_StoryData> story_;
  std::string storyId_;
  bool playing_ = false;
  std::map<std::string, TriggerRoutine> triggers_;
  engine::Ref<QvStory_PrefabMasterController> player_;
  int finishHandler_ = -1;
};
