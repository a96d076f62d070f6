#pragma once
// The story's injected actions: the code that starts a story inside a battle registers named
// routines; a line whose "TriggerCoroutine" names one runs it as a step task and holds the line
// until it ends. The pool is emptied when the story ends.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "story/player/QvStory_PrefabMasterController.h"

class QvStory_CoroutineDelegateInjector : public engine::Cloneable<QvStory_CoroutineDelegateInjector, engine::MonoBehaviour>,
                                          public QvStory_PrefabMasterController::IDialogUpdatable {
 public:
  using CoroutineDelegate = std::function<engine::IEnumerator()>;
  struct SingleTriggerableCoroutineDelegate {
    std::string ID;
    CoroutineDelegate coroutineDelegate;
    SingleTriggerableCoroutineDelegate() = default;
    SingleTriggerableCoroutineDelegate(std::string id, CoroutineDelegate d) : ID(std::move(id)), coroutineDelegate(std::move(d)) {}
  };

  std::vector<SingleTriggerableCoroutineDelegate> allTriggerablePool;
  bool isFinished = true;
  static constexpr auto Fields() { return record::FieldList{}; }
  QvStory_CoroutineDelegateInjector() = default;
  QvStory_CoroutineDelegateInjector(const QvStory_CoroutineDelegateInjector& o) : Cloneable(o) {}

  void AddTriggerableCoroutineDelegateToPool(SingleTriggerableCoroutineDelegate entry);
  void RemoveTriggerableCoroutineDelegateFromPool(const std::string& id);
  void ClearPool() { allTriggerablePool.clear(); }

  void Init(const std::shared_ptr<CB_StoryData>&, const QvStory_PrefabMasterController::Lines&) override {}
  void StartUpdateToDialog(const std::shared_ptr<CB_StoryDialogData>& line) override;
  bool IsUpdateFinished() const override { return isFinished; }
  void EndAndCleanUp() override { ClearPool(); }

 private:
  engine::IEnumerator Run(std::string id, CoroutineDelegate body);
};
