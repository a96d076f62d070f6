/*
 * Keeps a pool of named routines and runs the one a story line asks for. While it runs, isFinished
 * stays false, which is what holds the line. A routine has to be in the pool before its line
 * starts, since an unknown ID is only logged and the line goes on.
 */
#include "story/player/QvStory_CoroutineDelegateInjector.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"

CLIENT_REGISTER_COMPONENT(QvStory_CoroutineDelegateInjector);

void QvStory_CoroutineDelegateInjector::AddTriggerableCoroutineDelegateToPool(SingleTriggerableCoroutineDelegate entry) {
  // Dropping an entry with the same ID first keeps IDs unique, so a lookup can stop at its first
  // match and the latest registration wins.
  RemoveTriggerableCoroutineDelegateFromPool(entry.ID);
  allTriggerablePool.push_back(std::move(entry));
}

void QvStory_CoroutineDelegateInjector::RemoveTriggerableCoroutineDelegateFromPool(const std::string& id) {
  auto found = std::find_if(allTriggerablePool.begin(), allTriggerablePool.end(), [&](const auto& e) { return e.ID == id; });
  if (found != allTriggerablePool.end()) allTriggerablePool.erase(found);
}

void QvStory_CoroutineDelegateInjector::StartUpdateToDialog(const std::shared_ptr<CB_StoryDialogData>& line) {
  if (!line->isTriggerCoroutineNeeded()) return;
  isFinished = false;
  const std::string& id = line->CoroutineID;
  auto found = std::find_if(allTriggerablePool.begin(), allTriggerablePool.end(), [&](const auto& e) { return e.ID == id; });
  if (found == allTriggerablePool.end()) {
    engine::Debug::LogWarning("TriggerCoroutine: " + id + "       detected, but ID not exist in pool, force finish now");
    isFinished = true;
    return;
  }
  StartCoroutine(Run(id, found->coroutineDelegate));
}

// Takes the ID and body by value, because the pool can change or be cleared while this routine is
// suspended.
engine::IEnumerator QvStory_CoroutineDelegateInjector::Run(std::string id, CoroutineDelegate body) {
  if (!body) {
    engine::Debug::LogError("Story yaml TriggerCoroutine by ID(" + id +
                            ")'s method body is null! Please check your call to AddTriggerableCoroutineDelegateToPool() is valid or not.");
  } else if (engine::IEnumerator routine = body()) {
    engine::Coroutine task = StartCoroutine(std::move(routine));
    while (task && !task.IsDone()) co_yield nullptr;
  }
  isFinished = true;
}
