/*
 * Finds or builds the one holder of the battle's stories and, under it, the player that tells
 * them. GetInstance returns the live holder or instantiates one from its asset; StoryController
 * then does the same for the player, copying the template the holder carries. Either can return
 * null, so callers must check.
 */
#include "battle/hud/CBUI_StoryManager.h"

#include "assets/CAssetLoader.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "story/player/QvStory_PrefabMasterController.h"

CLIENT_REGISTER_COMPONENT(CBUI_StoryManager);

namespace {

void ResetLocalPlacement(engine::Transform* transform) {
  if (!transform) return;
  transform->localPosition(engine::Vector3());
  transform->localRotation(engine::Quaternion());
  transform->localScale(engine::Vector3::one());
}

}  // namespace

CBUI_StoryManager* CBUI_StoryManager::GetInstance() {
  if (IsInstanceExist()) return Instance();
  auto tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>(ASSET_ID);
  engine::GameObject* made = tpl ? tpl->Instantiate() : nullptr;
  if (!made) {
    engine::Debug::LogError(std::string("[Story] the battle's story holder \"") + ASSET_ID + "\" could not be made");
    return nullptr;
  }
  ResetLocalPlacement(made->transform());
  CBUI_StoryManager* manager = made->GetComponent<CBUI_StoryManager>();
  if (!manager) {
    engine::Debug::LogError(std::string("[Story] \"") + ASSET_ID + "\" holds no CBUI_StoryManager");
    // Without the component the object could not be found as the holder later, and every further
    // call would leave another one in the scene.
    engine::Object::Destroy(made);
    return nullptr;
  }
  return manager;
}

QvStory_PrefabMasterController* CBUI_StoryManager::CurrentStoryController() const { return _StoryController.Get(); }

QvStory_PrefabMasterController* CBUI_StoryManager::StoryController() {
  // The reference reads null once the player has destroyed itself, which is how the next story
  // gets a new copy.
  if (QvStory_PrefabMasterController* player = _StoryController.Get(); player && player->gameObject())
    return player;
  QvStory_PrefabMasterController* prefab = StoryControllerPrefab.Get();
  if (!prefab) {
    engine::Debug::LogError("[Story] the battle's story holder has no story player template");
    return nullptr;
  }
  QvStory_PrefabMasterController* player = engine::Object::Instantiate(prefab, transform());
  if (!player) return nullptr;
  ResetLocalPlacement(player->transform());
  // The template is kept inactive and its copy must be switched on to run.
  player->gameObject()->SetActive(true);
  _StoryController = engine::Ref<QvStory_PrefabMasterController>(player);
  return player;
}
