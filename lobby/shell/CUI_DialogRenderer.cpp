/*
 * Copies a template bubble, hands the copy out through DialogPrefabRootScript and leaves it hidden
 * until a caller shows it. Init must run first; Stop does nothing without a bubble.
 */
#include "lobby/shell/CUI_DialogRenderer.h"

#include <functional>

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT(CUI_DialogRenderer);

void CUI_DialogRenderer::Init() {
  if (!dialogPrefabRootScriptRef) return;
  CUI_Dialog* dialog = engine::Object::Instantiate(dialogPrefabRootScriptRef.Get());
  if (!dialog) return;
  dialogPrefabRootScript_ = engine::Ref<CUI_Dialog>(dialog);
  dialog->gameObject()->SetActive(false);
  engine::Transform* t = dialog->transform();
  // The place, scale and rotation are reset after parenting, so the template's own offset doesn't
  // carry over.
  t->SetParent(dialogParent.Get(), false);
  t->localPosition(engine::Vector3::zero());
  t->localScale(engine::Vector3::one());
  t->localRotation(engine::Quaternion::identity());
  const int32_t layer = gameObject()->layer();
  // A std::function, because the lambda calls itself by name to reach the children.
  std::function<void(engine::Transform*)> setLayer = [&](engine::Transform* node) {
    node->gameObject()->layer(layer);
    for (int i = 0; i < node->childCount(); ++i) setLayer(node->GetChild(i));
  };
  setLayer(t);
}

void CUI_DialogRenderer::Stop() {
  if (dialogPrefabRootScript_) dialogPrefabRootScript_->gameObject()->SetActive(false);
}
