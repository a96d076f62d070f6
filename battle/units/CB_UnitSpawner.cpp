#include "battle/units/CB_UnitSpawner.h"

#include "battle/units/CB_UnitViewRef.h"
#include "core/app/CPerSceneCacheQueueHelper.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"

// Beside the spawner, which every user of a model links, so the view reference is always known to templates.
CLIENT_REGISTER_COMPONENT(CB_UnitViewRef);

std::shared_ptr<CB_UnitSpawner> CB_UnitSpawner::GetUnitSpawner(SpawnParam param) {
  return std::shared_ptr<CB_UnitSpawner>(new CB_UnitSpawner(std::move(param)));
}

engine::IEnumerator CB_UnitSpawner::LoadAllAsset() {
  // Held by the task so that a spawner dropped by its owner mid-load is not freed under it.
  std::shared_ptr<CB_UnitSpawner> self = shared_from_this();
  const std::string id = param_.UnitData ? param_.UnitData->m_prefabId : std::string();
  auto onLoaded = [self](std::shared_ptr<engine::ObjectTemplate> loaded) { self->template_ = std::move(loaded); };
  CPerSceneCacheQueueHelper<engine::ObjectTemplate> request(id, onLoaded);
  request.Load();
  while (!request.IsLoadEnded()) co_yield nullptr;
  loadAllOver_ = true;
}

engine::GameObject* CB_UnitSpawner::Spawn() {
  if (!template_) return nullptr;
  engine::GameObject* model = template_->Instantiate(nullptr);
  if (!model) return nullptr;
  auto* view = model->GetComponent<CB_UnitViewRef>();
  if (!view) view = model->AddComponent<CB_UnitViewRef>();
  if (!view->animator)
    if (auto* animator = model->GetComponent<engine::Animator>()) view->animator = engine::Ref<engine::Animator>(animator);
  if (!view->hierarchyHelper)
    if (auto* helper = model->GetComponent<CB_HierarchyHelper>())
      view->hierarchyHelper = engine::Ref<CB_HierarchyHelper>(helper);
  return model;
}
