/*
 * Runs once at start, walking from the view reference through its view and unit to the design
 * parameters; a missing link ends it quietly, with Generated() still null.
 */
#include "battle/views/CB_UnitView_EmptyHelper.h"

#include "assets/CAssetLoader.h"
#include "data/CB_UnitData.h"
#include "battle/units/CB_UnitObject.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "battle/views/CB_UnitView.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"
#include "graphics/characters/Qv_SelectionOutlineOverrideRendererRef.h"

CLIENT_REGISTER_COMPONENT(CB_UnitView_EmptyHelper);
CLIENT_REGISTER_COMPONENT(CB_UnitView_AnimationHelper);

void CB_UnitView_EmptyHelper::Start() {
  // A reference assigned beforehand wins; this object is searched only when none is set.
  if (!UnitViewRef)
    if (auto* ref = GetComponent<CB_UnitViewRef>()) UnitViewRef = engine::Ref<CB_UnitViewRef>(ref);
  CB_UnitViewRef* ref = UnitViewRef.Get();
  CB_UnitView* view = ref ? ref->unitView.Get() : nullptr;
  auto unit = view ? view->unitObject() : nullptr;
  if (!unit || !unit->unitData || !unit->unitData->m_param) return;
  auto visual = unit->unitData->m_param->GetAsset<engine::ObjectTemplate>("GeneratePrefabId");
  if (!visual) return;
  engine::GameObject* instance = visual->Instantiate(transform());
  if (!instance) return;
  engine::Transform* t = instance->transform();
  // Discards the root pose saved in the template, so the visual sits exactly on this transform and
  // takes its scale.
  t->localPosition(engine::Vector3());
  t->localRotation(engine::Quaternion::identity());
  t->localScale({1.0f, 1.0f, 1.0f});
  generated_ = engine::Ref<engine::GameObject>(instance);
  // ref cannot be null here, since the unit was reached through it. Without this component the
  // controller's outline renderer stays unchanged.
  if (auto* outline = instance->GetComponent<Qv_SelectionOutlineOverrideRendererRef>())
    if (auto* look = ref->graphicController.Get()) look->selectionOutlineOverrideRenderer = outline->overrideRenderer;
}
