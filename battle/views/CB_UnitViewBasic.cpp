/*
 * Builds a unit's model from a template and performs its single actions between rounds of hooks.
 * SpawnUnitPrefab stores the new model's reference component in _reference, and Model() reads the
 * model back from there. OnSingleAction calls the _Base hooks on the views of the healthy units,
 * while the overrides here pass turn, tick and any-action events to the HUD as well as to the base
 * class. The hooks are coroutines run in sequence, so the battle can change between two steps;
 * lists and views are therefore looked up again instead of being kept. MoveToValidPos changes the
 * unit's position at once and leaves the visible walk to the step queue.
 */
#include "battle/views/CB_UnitViewBasic.h"

#include "assets/CAssetLoader.h"
#include "battle/actions/CB_Action.h"
#include "battle/actions/CB_ActionContainer.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/buffs/CB_Buff.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_TurnData.h"
#include "data/CB_UnitData.h"
#include "battle/core/CB_Utility.h"
#include "battle/core/CB_WorldData_True.h"
#include "battle/field/CBS_FieldMarker.h"
#include "battle/field/CBS_Manager.h"
#include "battle/field/CB_Manager_Collision.h"
#include "battle/hud/CBFI_HUD.h"
#include "battle/modes/CB_FieldBuff.h"
#include "graphics/characters/CB_HierarchyHelper.h"
#include "battle/units/CB_Skill.h"
#include "battle/units/CB_Weapon.h"
#include "battle/units/CB_UnitObject.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "battle/views/CB_AnimationHelper.h"
#include "battle/views/CB_ViewRoutine.h"
#include "core/crypto/CGlobalID.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/tween/TweenShortcuts.h"

namespace {
// Asks whether a manager exists before touching Instance(), so callers get a null they can test.
CB_Manager* Manager() { return CB_Manager::IsInstanceExist() ? CB_Manager::Instance() : nullptr; }
}  // namespace

// Null before the first spawn, and again after a spawn without a template.
engine::GameObject* CB_UnitViewBasic::Model() const {
  CB_UnitViewRef* ref = reference();
  return ref ? ref->gameObject() : nullptr;
}

// Replaces the model. The old one goes first, so a null template simply leaves the unit without a
// model.
engine::GameObject* CB_UnitViewBasic::SpawnUnitPrefab(const std::shared_ptr<engine::ObjectTemplate>& prefab) {
  if (engine::GameObject* old = Model()) engine::Object::Destroy(old);
  // Cleared ahead of the early returns; otherwise Model() could still lead to the model just given
  // up for destruction.
  _reference.Reset();
  if (!prefab) return nullptr;
  engine::GameObject* model = prefab->Instantiate(transform());
  if (!model) return nullptr;
  UnitPtr unit = unitObject();
  engine::Transform* t = model->transform();
  t->localPosition(engine::Vector3());
  t->localRotation(engine::Quaternion::identity());
  const float meshSize = unit ? unit->GetStatusFloat("MeshSize", 1.0f) : 1.0f;
  // Multiplies the template's own scale instead of replacing it: a template scaled 1.5 with a
  // MeshSize of 2 ends at 3.
  t->localScale(t->localScale() * meshSize);

  CB_UnitViewRef* ref = model->GetComponent<CB_UnitViewRef>();
  if (!ref) {
    engine::Debug::LogWarning("The unit model " + model->name() + " carries no CB_UnitViewRef");
    ref = model->AddComponent<CB_UnitViewRef>();
  }
  ref->FindParts();
  ref->unitView = engine::Ref<CB_UnitView>(this);
  // Set before weapons, accessories and buff effects are added, so code that asks the view for its
  // model meanwhile gets the new one.
  _reference = engine::Ref<CB_UnitViewRef>(ref);
  // Every model is animated through its animation component; a model made without one gets it.
  CB_AnimationHelper* animation = model->GetComponent<CB_AnimationHelper>();
  if (!animation) animation = model->AddComponent<CB_AnimationHelper>();
  // A link the component already carries is kept; just an empty one is filled.
  if (!animation->unitViewRef) animation->unitViewRef = engine::Ref<CB_UnitViewRef>(ref);
  ref->animationHelper = engine::Ref<CB_AnimationHelper>(animation);

  // The unit's own clips in place of the controller's placeholders.
  if (unit && unit->unitData && unit->unitData->m_param && unit->unitData->m_param->IndexOfKey("AnimationClip") >= 0) {
    auto clips = unit->unitData->m_param->GetArray("AnimationClip");
    for (int32_t i = 0; clips && i < clips->Count(); ++i) {
      auto entry = clips->Item(i);
      auto object = entry ? entry->Object() : nullptr;
      if (!object) continue;
      animation->SetAction(object->GetString("Key", ""), object->GetString("AnimationClip"), true);
    }
  }

  // Weapons from the unit's status record, each at its body part.
  if (unit && unit->GetStatusBool("ShowWeapon", true)) {
    // The three keys are looked up independently, so a unit can hold a "WeaponR" and a "Weapon" at
    // the same time.
    const std::pair<const char*, CB_HierarchyHelper::Part> weapons[] = {
        {"WeaponR", CB_HierarchyHelper::Part::Weapon_R},
        {"WeaponL", CB_HierarchyHelper::Part::Weapon_L},
        {"Weapon", CB_HierarchyHelper::Part::Mesh_Root}};
    for (const auto& [key, part] : weapons) {
      if (unit->m_status->IndexOfKey(key) < 0) continue;
      animation->AttachToPart(part, unit->m_status->GetAsset<engine::ObjectTemplate>(key));
      animation->ResetAnimator(false);
    }
  }

  // Accessories from the unit's status record, each under its named part.
  if (unit && unit->m_status->IndexOfKey("Accessories") >= 0) {
    // Stays empty when the record has no "SkinId", which keeps a missing skin distinct from one
    // stored as an empty string.
    std::optional<std::string> skinId;
    if (unit->m_status->IndexOfKey("SkinId") >= 0) skinId = unit->m_status->GetString("SkinId", "");
    const std::string unitId = unit->unitData ? unit->unitData->m_id : std::string();
    auto list = unit->m_status->GetArray("Accessories");
    for (int32_t i = 0; list && i < list->Count(); ++i) {
      auto entry = list->Item(i);
      auto object = entry ? entry->Object() : nullptr;
      if (!object) continue;
      animation->AttachAccessoryToPart(object->GetString("Part", ""), object->GetAsset<engine::ObjectTemplate>("Prefab"),
                                       unitId, skinId);
    }
  }

  // The effects of the buffs the unit already carries appear on the new model.
  if (unit) {
    // Loops over a copy, so an effect that changes the unit's buff list while resuming cannot
    // invalidate the iteration.
    const auto buffs = unit->m_buff;
    for (const auto& record : buffs)
      if (record)
        if (const auto& buff = record->m_buff()) buff->ResumeEffect();
  }
  return model;
}

void CB_UnitViewBasic::OnCreate() {
  if (UnitPtr unit = unitObject()) unit->OnCreate();
}

void CB_UnitViewBasic::OnSetUp(EBehaviourType, const std::shared_ptr<CSON>&) {}

// The base hook runs before the HUD here and after it in OnUnitTurnEnd, so the HUD's part lies
// inside the base's. The HUD is fetched after the base hook has finished.
engine::IEnumerator CB_UnitViewBasic::OnUnitTurnStart(TurnPtr turnData) {
  CB_VIEW_RUN(CB_UnitView::OnUnitTurnStart(turnData));
  if (CBFI_HUD* h = hud()) CB_VIEW_RUN(h->OnSelfTurnStarted(turnData));
}

engine::IEnumerator CB_UnitViewBasic::OnUnitTurnEnd(TurnPtr turnData) {
  if (CBFI_HUD* h = hud()) CB_VIEW_RUN(h->OnSelfTurnEnded(turnData));
  CB_VIEW_RUN(CB_UnitView::OnUnitTurnEnd(turnData));
}

engine::IEnumerator CB_UnitViewBasic::OnBeforeAnyUnitAction(UnitPtr unit, NodePtr actionNode) {
  if (CBFI_HUD* h = hud()) CB_VIEW_RUN(h->OnBeforeAnyUnitAction(unit, actionNode));
  CB_VIEW_RUN(CB_UnitView::OnBeforeAnyUnitAction(unit, actionNode));
}

engine::IEnumerator CB_UnitViewBasic::OnAfterAnyUnitAction(UnitPtr unit, NodePtr actionNode) {
  if (CBFI_HUD* h = hud()) CB_VIEW_RUN(h->OnAfterAnyUnitAction(unit, actionNode));
  CB_VIEW_RUN(CB_UnitView::OnAfterAnyUnitAction(unit, actionNode));
}

engine::IEnumerator CB_UnitViewBasic::OnTick() {
  if (CBFI_HUD* h = hud()) CB_VIEW_RUN(h->OnTick());
  CB_VIEW_RUN(CB_UnitView::OnTick());
}

// Ends at once: a unit does nothing with its turn unless a derived view overrides this.
engine::IEnumerator CB_UnitViewBasic::OnTurn(TurnPtr) { co_return; }

// Hooks nest around the action: field buffs, healthy units, the unit itself, the action, then the
// unit, healthy units and field buffs again. The shared pointers are taken by value because the
// coroutine outlives the call that made it.
engine::IEnumerator CB_UnitViewBasic::OnSingleAction(TurnPtr turnData, NodePtr node, SkillPtr skill) {
  CB_Manager* manager = Manager();
  UnitPtr self = unitObject();
  if (!manager || !self || !node) co_return;
  // Stands ahead of the id writes below, so a skipped node keeps its unit id and its container
  // keeps -1.
  if (manager->WorldMode() == CB_Manager::EWorldMode::MOCK && self->unitData && self->unitData->m_isUnit) co_return;

  node->m_unitId = m_id;
  // -1 marks a container without an id; one that already has an id keeps it when the node is
  // performed again.
  if (node->actionContainer && node->actionContainer->m_id == -1) node->actionContainer->m_id = CGlobalID::Get();

  // The field buff list is read live: a field buff added by the action still hears its end.
  CB_WorldData_True* trueWorld = manager->TrueWorldData();
  // An index stays usable if a hook makes the list grow, where an iterator might not.
  for (size_t i = 0; trueWorld && i < trueWorld->m_fieldBuffs().size(); ++i) {
    const auto record = trueWorld->m_fieldBuffs()[i];
    if (auto buff = record ? record->m_buff() : nullptr) CB_VIEW_RUN(buff->BaseOnBeforeAnyUnitAction(self, node));
  }

  CB_WorldData::UnitList units;
  if (CB_WorldData* world = manager->WorldData()) world->GetHealthyUnits(units);
  // Each view is looked up by id when its turn comes, so a unit whose view has gone by then is
  // passed over.
  for (const auto& unit : units)
    if (CB_UnitView* view = unit ? OfUnit(unit->m_id) : nullptr)
      CB_VIEW_RUN(view->_BaseOnBeforeAnyUnitAction(self, node));

  CB_VIEW_RUN(self->OnBeforeSelfAction(node));
  // Counted before the action runs, so the action already meets the skill as used.
  if (skill) skill->SkillUsed();

  const auto& data = node->actionContainer ? node->actionContainer->m_actionData : nullptr;
  // The row's own action, which outlives this call: its display half stays queued on the battle
  // step queue after the performance returns.
  if (std::shared_ptr<CB_Action> action = data ? data->m_action() : nullptr) {
    CB_VIEW_RUN(action->Action(self, node));
  } else {
    // A missing action is only logged; the queue update and the after-hooks still run.
    engine::Debug::LogWarning("OnSingleAction: no action for " + (data ? data->RowId() : std::string("a node without a card")));
  }

  // Without turn data, or for a unit that is not queueable, the turn order is left alone. The
  // lambda below dereferences turnData unchecked and relies on this test.
  const bool reorder = turnData && self->unitData && self->unitData->m_queueable;
  auto processQueue = [&turnData] {
    if (CB_WorldData* world = turnData->m_worldData()) {
      CB_WorldData::UnitList queue;
      world->GetUnitQueue(queue);
      CB_Manager::ProcessUnitQueue(queue, true);
    }
  };
  // The first pass gives the after-hooks an order that reflects the action; the second, after the
  // hooks, takes in what they changed.
  if (reorder) processQueue();

  CB_VIEW_RUN(self->OnAfterSelfAction(node));

  // Gathered anew: units spawned by the action hear its end, and units it killed drop out.
  units.clear();
  if (CB_WorldData* world = manager->WorldData()) world->GetHealthyUnits(units);
  for (const auto& unit : units)
    if (CB_UnitView* view = unit ? OfUnit(unit->m_id) : nullptr)
      CB_VIEW_RUN(view->_BaseOnAfterAnyUnitAction(self, node));

  for (size_t i = 0; trueWorld && i < trueWorld->m_fieldBuffs().size(); ++i) {
    const auto record = trueWorld->m_fieldBuffs()[i];
    if (auto buff = record ? record->m_buff() : nullptr) CB_VIEW_RUN(buff->BaseOnAfterAnyUnitAction(self, node));
  }

  if (reorder) {
    processQueue();
    // Comes after the second pass, so the UI is handed the final order.
    if (manager->BattleUI) manager->BattleUI->SetTurnQueue(turnData);
  }
}

namespace {
// Runs later from the step queue, so it holds a Ref that may have become empty by then instead of
// a plain pointer.
engine::IEnumerator WalkTo(engine::Ref<engine::Transform> target, engine::Vector3 to) {
  if (engine::Transform* t = target.Get()) {
    auto tween = engine::DOMove(t, to, CB_UnitViewBasic::kMoveDuration);
    if (tween) tween->SetEase(engine::Ease::OutQuad).SetDelay(CB_UnitViewBasic::kMoveDelay);
  }
  // The tween is not awaited itself: delay 0.05 plus duration 0.3 gives the 0.35 waited here. The
  // wait also happens when the transform is gone.
  co_yield engine::WaitForSeconds(CB_UnitViewBasic::kMoveWait);
}
}  // namespace

// Does nothing without a manager, a unit or collision data, and leaves the unit in place when the
// scene has no field marker.
void CB_UnitViewBasic::MoveToValidPos() {
  CB_Manager* manager = Manager();
  UnitPtr unit = unitObject();
  if (!manager || !unit || !manager->Collision) return;
  auto valid = [&](CGridVector place) {
    return !manager->Collision->IsObjectCollides(unit->m_id, place, unit->m_radius);
  };
  if (valid(unit->m_position)) return;
  CBS_Manager* scene = CBS_Manager::Instance();
  CBS_FieldMarker* marker = scene ? scene->m_fieldMarker.Get() : nullptr;
  if (!marker) return;
  auto points = marker->GetAllPoints(unit->m_position, unit->m_radius, CGridUnit(kValidSearchRadius));
  if (!points) return;
  CB_Utility::SortGridVectorList_NearestPosition(*points, unit->m_position, false);
  // The points are sorted by distance, so the first valid one is the nearest. If none is valid,
  // the unit stays where it is.
  for (const CGridVector& point : *points) {
    if (!valid(point)) continue;
    // The battle position changes now, while the transform follows when the queued walk runs;
    // until then the two differ.
    unit->m_position = point;
    CB_Coroutine_Utility::SubAction(CB_Coroutine_Utility::SubAction() + 1);
    CB_Coroutine_Utility::Next(WalkTo(engine::Ref<engine::Transform>(transform()), point.ToVector3()));
    return;
  }
}
