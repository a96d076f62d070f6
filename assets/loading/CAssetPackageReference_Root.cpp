/*
 * Runs the tree load as a static coroutine that holds its component by weak reference and tests it
 * again after waiting, since the component may be destroyed meanwhile. Awake and Start each begin
 * it only in their own mode, and other callers use LoadAndInstantiate. Two flags turn repeated
 * calls into a wait or an immediate end.
 */
#include "assets/loading/CAssetPackageReference_Root.h"

#include <memory>

#include "engine/assets/ComponentRegistry.h"

void CAssetPackageReference_Root::Awake() {
  if (AutoMode == EAutoMode::LOAD_ON_AWAKE) StartCoroutine(LoadAndInstantiate());
}

void CAssetPackageReference_Root::Start() {
  if (AutoMode == EAutoMode::LOAD_ON_START) StartCoroutine(LoadAndInstantiate());
}

engine::IEnumerator CAssetPackageReference_Root::LoadAndInstantiate() { return Run(engine::Ref<CAssetPackageReference_Root>(this)); }

engine::IEnumerator CAssetPackageReference_Root::Run(engine::Ref<CAssetPackageReference_Root> self) {
  using Placeholder = CAssetPackageReference_GameObject;
  if (self->_IsLoaded) co_return;
  if (self->_IsLoading) {
    while (self && self->_IsLoading) co_yield nullptr;
    co_return;
  }
  self->_IsLoading = true;
  engine::Ref<engine::GameObject> owner(self->gameObject());
  auto gone = std::make_shared<bool>(false);
  co_yield Placeholder::LoadEach(Placeholder::Collect(owner->GetComponents<Placeholder>()), owner, gone);
  // The descendants are collected only after the first pass, so placeholders inside the instances
  // it made are found too.
  if (!*gone && owner)
    co_yield Placeholder::LoadEach(Placeholder::Collect(owner->GetComponentsInChildren<Placeholder>(true)), owner, gone);
  if (self) {
    self->_IsLoading = false;
    self->_IsLoaded = true;
  }
}

CLIENT_REGISTER_COMPONENT(CAssetPackageReference_Root);
