/*
 * Plays one story for a battle. Init stores the story, the steps are gathered by id, and StartNow
 * passes both to a story player and listens for its end. Steps have to be added before StartNow,
 * because the loop there pools just the ids known at that moment. Both the player's end and a
 * start with nothing to play lead to Finished, which raises the event.
 */
#include "story/player/QvStory_BattleStoryPlayer.h"

#include "engine/base/Debug.h"
#include "data/CB_StoryData.h"
#include "story/player/QvStory_CoroutineDelegateInjector.h"
#include "story/player/QvStory_PrefabMasterController.h"

QvStory_BattleStoryPlayer::~QvStory_BattleStoryPlayer() { Release(); }

QvStory_PrefabMasterController* QvStory_BattleStoryPlayer::Player() const { return player_.Get(); }

void QvStory_BattleStoryPlayer::Release() {
  if (QvStory_PrefabMasterController* player = player_.Get(); player && finishHandler_ >= 0)
    player->OnAllStoryFullyFinish.Remove(finishHandler_);
  finishHandler_ = -1;
  player_.Reset();
}

void QvStory_BattleStoryPlayer::Init(std::shared_ptr<CB_StoryData> story) {
  story_ = std::move(story);
  storyId_ = story_ ? story_->m_id.str() : std::string();
}

void QvStory_BattleStoryPlayer::StartNow(QvStory_PrefabMasterController* player) {
  Release();
  // Set before the early exit, since Finished returns without raising the event while this is
  // false.
  playing_ = true;
  if (!story_ || !player || player->Ended()) {
    if (story_) engine::Debug::LogWarning("[Story] no story player can tell \"" + storyId_ + "\" here; it ends at once");
    Finished();
    return;
  }
  player_ = engine::Ref<QvStory_PrefabMasterController>(player);
  player->Init(story_, false);
  // The callbacks hold this object weakly, so they don't keep it alive. It has to be owned by a
  // shared_ptr, or the weak pointer is empty and the end is never passed on.
  std::weak_ptr<QvStory_BattleStoryPlayer> weak = weak_from_this();
  finishHandler_ = player->OnAllStoryFullyFinish.Add([weak] {
    if (auto self = weak.lock()) self->Finished();
  });
  if (QvStory_CoroutineDelegateInjector* injector = player->coroutineInjector.Get())
    for (const auto& [id, routine] : triggers_) {
      std::string key = id;
      // Pools the id instead of the routine, so a routine replaced after the start is still the
      // one that runs.
      injector->AddTriggerableCoroutineDelegateToPool(
          {key, [weak, key]() -> engine::IEnumerator {
             auto self = weak.lock();
             return self ? self->TriggerEvent(key) : nullptr;
           }});
    }
  player->StartNow(false);
}

void QvStory_BattleStoryPlayer::Finished() {
  if (!playing_) return;
  playing_ = false;
  // The player destroys itself after its end: the handler goes with it.
  finishHandler_ = -1;
  player_.Reset();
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
