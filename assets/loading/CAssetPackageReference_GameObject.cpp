/*
 * Loads the template a placeholder names, instantiates it and completes the instance in a fixed
 * order: name, callback hook, field assignments, nested placeholders. Run does this as a coroutine
 * for both automatic starts and explicit calls, with _IsLoading and _IsLoaded as the state they
 * share. The placeholder or the instance can be destroyed while the routine is suspended, so they
 * are checked again after it resumes.
 */
#include "assets/loading/CAssetPackageReference_GameObject.h"

#include <algorithm>
#include <memory>
#include <typeindex>

#include "assets/CAssetLoader.h"
#include "assets/loading/IAssetPackageReference_GameObjectCallback.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"

void CAssetPackageReference_GameObject::Awake() {
  if (AutoMode == EAutoMode::LOAD_ON_AWAKE) StartCoroutine(LoadAndInstantiate());
}

void CAssetPackageReference_GameObject::Start() {
  if (AutoMode == EAutoMode::LOAD_ON_START) StartCoroutine(LoadAndInstantiate());
}

engine::IEnumerator CAssetPackageReference_GameObject::LoadAndInstantiate(std::function<void()> callback) {
  return Run(engine::Ref<CAssetPackageReference_GameObject>(this), std::move(callback));
}

std::vector<engine::Ref<CAssetPackageReference_GameObject>> CAssetPackageReference_GameObject::Collect(
    const std::vector<CAssetPackageReference_GameObject*>& found) {
  std::vector<engine::Ref<CAssetPackageReference_GameObject>> out;
  out.reserve(found.size());
  for (auto* p : found) out.emplace_back(p);
  return out;
}

engine::IEnumerator CAssetPackageReference_GameObject::LoadEach(std::vector<engine::Ref<CAssetPackageReference_GameObject>> list,
                                                                engine::Ref<engine::GameObject> owner,
                                                                std::shared_ptr<bool> ownerGone) {
  // Loading one placeholder may destroy another in the list, so each reference is tested only when
  // its turn comes.
  for (auto& ref : list) {
    if (!ref || !ref->ShouldByPropagate || ref->IsLoaded()) continue;
    co_yield ref->LoadAndInstantiate();
    // The flag carries the result to the caller, which gets no value back from the yield.
    if (!owner) {
      *ownerGone = true;
      co_return;
    }
  }
}

// The routine holds the placeholder weakly: it may run on another object's task (a parent or a
// root waiting for it), and ends as loaded when the placeholder's object goes away.
engine::IEnumerator CAssetPackageReference_GameObject::Run(engine::Ref<CAssetPackageReference_GameObject> self,
                                                           std::function<void()> callback) {
  // Once a load has started, its endings go through here, failures included: this releases the
  // calls polling _IsLoading, and the callback runs even when the placeholder is gone.
  auto finish = [&] {
    if (self) {
      self->_IsLoading = false;
      self->_IsLoaded = true;
    }
    if (callback) callback();
  };
  if (self->_IsLoaded) {
    if (callback) callback();
    co_return;
  }
  // A second call loads nothing: it polls until the first finishes or the placeholder goes away,
  // then runs its own callback.
  if (self->_IsLoading) {
    while (self && self->_IsLoading) co_yield nullptr;
    if (callback) callback();
    co_return;
  }
  self->_IsLoading = true;
  if (self->AssetPakageId.empty()) {
    finish();
    co_return;
  }
  auto loader = std::make_shared<CAssetLoader::ObjectLoader<engine::ObjectTemplate>>();
  co_yield loader->GetAsset(self->AssetPakageId, true);
  if (!self || !loader->obj) {
    finish();
    co_return;
  }
  std::shared_ptr<engine::ObjectTemplate> tpl = loader->obj;
  if (self->SetInactiveWhenInstantiate) tpl->SetActive(false);
  co_yield nullptr;
  if (!self) {
    finish();
    co_return;
  }
  engine::GameObject* made = tpl->Instantiate(self->GameObjectParent.Get());
  if (!made) {
    finish();
    co_return;
  }
  made->name(self->GameObjectName.empty() ? tpl->nodes().front().name : self->GameObjectName);
  // Set before the hook runs, so GameObject() already returns the instance while IsLoaded() is
  // still false.
  self->_GameObject = engine::Ref<engine::GameObject>(made);
  engine::Ref<engine::GameObject> instance(made);

  if (auto* hook = made->GetComponent<IAssetPackageReference_GameObjectCallback>())
    co_yield hook->OnAssetPackageReferenceInstantiate();
  if (!self || !instance) {
    finish();
    co_return;
  }

  for (const CReferenceAssign& assign : self->ReferenceAssign) {
    engine::Component* target = assign.AssignReference.Get();
    if (!target) continue;
    // Looked up by the target's dynamic type; a target whose class is not registered, or has no
    // bind function, is left as it is.
    const auto* type = engine::ComponentRegistry::Instance().FindByType(std::type_index(typeid(*target)));
    if (type && type->bind) type->bind(*target, assign.FieldName, -1, instance.Get());
  }

  if (self->PropagateChild) {
    auto gone = std::make_shared<bool>(false);
    engine::Ref<engine::GameObject> owner(self->gameObject());
    co_yield LoadEach(Collect(instance->GetComponents<CAssetPackageReference_GameObject>()), owner, gone);
    if (*gone || !self) {
      finish();
      co_return;
    }
    // Placeholders on the instance itself went first; one that turns up again here is skipped
    // because it is already loaded.
    if (instance) co_yield LoadEach(Collect(instance->GetComponentsInChildren<CAssetPackageReference_GameObject>(true)), owner, gone);
  }
  finish();
}

CLIENT_REGISTER_COMPONENT(CAssetPackageReference_GameObject);
