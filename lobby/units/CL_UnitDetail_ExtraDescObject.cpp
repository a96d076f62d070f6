/*
 * Swaps one profile entry between its lock mark and its description text; the children are looked
 * up by name once, on the first call, so CheckLock also works when nobody called Bind before it.
 */
#include "lobby/units/CL_UnitDetail_ExtraDescObject.h"

#include "engine/assets/ComponentRegistry.h"
#include "lobby/pages/TemplateViews.h"

CLIENT_REGISTER_COMPONENT(CL_UnitDetail_ExtraDescObject);

void CL_UnitDetail_ExtraDescObject::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  TemplateViews::BindObject(lockObject, root, "Lock");
  TemplateViews::Bind(requireLevelText, root, "Lock/Require");
  TemplateViews::Bind(extraDescText, root, "Text");
}

void CL_UnitDetail_ExtraDescObject::CheckLock(bool reached) {
  Bind();
  if (engine::GameObject* lock = lockObject.Get()) lock->SetActive(!reached);
  if (engine::Text* text = extraDescText.Get()) text->gameObject()->SetActive(reached);
}
