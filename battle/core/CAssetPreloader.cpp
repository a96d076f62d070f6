/*
 * Loads the listed assets one after another, puts a switched-on copy of each at the battle camera,
 * lets a step pass and then destroys the copies together. The assets stay in the cache until Clean
 * empties it.
 */
#include "battle/core/CAssetPreloader.h"

#include "assets/CAssetLoader.h"
#include "battle/core/CB_Camera.h"
#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"
#include "engine/render/Renderer.h"

CLIENT_REGISTER_COMPONENT(CAssetPreloader);

namespace {

CAssetPreloader::Preloader* PreloaderOf(engine::GameObject* go) {
  for (const auto& c : go->components())
    if (auto* p = dynamic_cast<CAssetPreloader::Preloader*>(c.get())) return p;
  return nullptr;
}

// Animations off, every object on, every renderer on.
void SwitchOn(engine::GameObject* go) {
  go->SetActive(true);
  for (auto* animator : go->GetComponents<engine::Animator>()) animator->enabled(false);
  for (auto* renderer : go->GetComponents<engine::Renderer>()) renderer->enabled(true);
  engine::Transform* t = go->transform();
  for (int i = 0; i < t->childCount(); ++i) SwitchOn(t->GetChild(i)->gameObject());
}

}  // namespace

engine::IEnumerator CAssetPreloader::Load() {
  // Held through Ref because the copies live across yields and may be gone by the second loop,
  // which skips the empty ones.
  std::vector<engine::Ref<engine::GameObject>> made;
  CB_Camera* camera = CB_Camera::Instance();
  if (!camera) co_return;
  const engine::Vector3 at = camera->transform()->position();
  for (const std::string& id : ids) {
    co_yield StartCoroutine(CAssetLoader::LoadOnCache(id));
    auto tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>(id);
    if (!tpl) continue;
    engine::GameObject* copy = tpl->Instantiate();
    if (!copy) continue;
    copy->transform()->position(at);
    // Comes before SwitchOn, so that children the pre-loader adds to the copy are switched on too.
    if (Preloader* p = PreloaderOf(copy)) p->OnPreLoadStart();
    SwitchOn(copy);
    made.emplace_back(copy);
  }
  // Keeps the copies alive for one step; without it they would be destroyed in the same step as
  // the last was made.
  co_yield nullptr;
  for (auto& ref : made) {
    engine::GameObject* copy = ref.Get();
    if (!copy) continue;
    if (Preloader* p = PreloaderOf(copy)) p->OnPreLoadEnd();
    engine::Object::Destroy(copy);
  }
}

engine::IEnumerator CAssetPreloader::Clean() {
  CAssetLoader::CleanCache();
  co_return;
}
