/*
 * Turns a template into a flat list of sequence entries, then places copies of those entries and
 * starts them. Collect reads the stored components of a template's root and follows its groups
 * depth first, and each entry shares ownership of its template so that its raw sequence pointer
 * stays valid. Both spawn methods instantiate the entry's template, set the transform and only
 * then hand the copy to StartMatching, which launches at most one sequence on it.
 */
#include "battle/animation/CB_AnimationSequenceUtility.h"

#include "assets/CAssetLoader.h"
#include "graphics/characters/CB_HierarchyHelper.h"
#include "battle/units/CB_UnitObject.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "graphics/characters/Qv_CharAnimationSequenceManager.h"
#include "battle/views/CB_UnitView.h"
#include "core/tasks/CB_Coroutine.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"

namespace {

// The sequences stored on the template's root, in component order.
std::vector<const CB_AnimationSequence*> RootSequences(const engine::ObjectTemplate& tpl) {
  // Only the root node is read; sequences on child nodes are not listed. The pointers lead into
  // the template, so the caller must keep it alive while using them.
  std::vector<const CB_AnimationSequence*> out;
  if (tpl.nodes().empty()) return out;
  for (const auto& c : tpl.nodes().front().components)
    if (auto* s = dynamic_cast<const CB_AnimationSequence*>(c.prototype.get())) out.push_back(s);
  return out;
}

// Goes from the unit's id to its view, the view's reference and the hierarchy helper. A gap
// anywhere gives null, which the caller treats as no body part.
engine::Transform* BodyPart(const std::shared_ptr<CB_UnitObject>& unit, EAA_BodyParts part) {
  if (part == EAA_BodyParts::NONE || !unit) return nullptr;
  CB_UnitView* view = CB_UnitView::OfUnit(unit->m_id);
  CB_UnitViewRef* ref = view ? view->reference() : nullptr;
  CB_HierarchyHelper* hh = ref ? ref->hierarchyHelper.Get() : nullptr;
  if (!hh) return nullptr;
  switch (part) {
    case EAA_BodyParts::HEAD: return hh->getParts(CB_HierarchyHelper::Part::Head);
    case EAA_BodyParts::LEFT_HAND: return hh->getParts(CB_HierarchyHelper::Part::Hand_Left);
    case EAA_BodyParts::RIGHT_HAND: return hh->getParts(CB_HierarchyHelper::Part::Hand_Right);
    default: return nullptr;
  }
}

// Only the turn about the vertical axis is used: an acting unit at 90 degrees gives Euler(0, 90,
// 0). Without a driver or acting unit the angle is 0.
engine::Quaternion FacingOf(const CB_DriverPtr& driver) {
  auto acting = driver ? driver->UnitAfter() : nullptr;
  return engine::Quaternion::Euler(0.0f, acting ? acting->m_rotation.degree : 0.0f, 0.0f);
}

CB_AnimationSequence* StartMatching(engine::GameObject* copy, const std::string& phase, const CB_DriverPtr& driver,
                                    bool firstOnly) {
  for (CB_AnimationSequence* s : copy->GetComponents<CB_AnimationSequence>()) {
    // With firstOnly the phase is not compared. Otherwise a copy holding START and then
    // HIT_TARGET, asked for HIT_TARGET, skips the first and starts the second.
    if (!firstOnly && s->GetTimePhase() != phase) continue;
    CB_Coroutine::StartNewCoroutine(s->Run(driver));
    return s;
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<engine::ObjectTemplate> CB_AnimationSequenceUtility::FindTemplate(const std::string& id) {
  if (id.empty()) return nullptr;
  return CAssetLoader::GetAsset<engine::ObjectTemplate>(id);
}

void CB_AnimationSequenceUtility::Collect(const std::shared_ptr<engine::ObjectTemplate>& tpl,
                                          std::unordered_set<const void*>& path, std::vector<CB_SequenceTemplate>& out) {
  if (!tpl || tpl->nodes().empty()) return;
  // The set holds the templates being expanded right now, not all those seen. If A groups B and B
  // groups A, the second visit to A stops here and the list is B, A.
  if (!path.insert(tpl.get()).second) {
    engine::Debug::LogError("Sequence group of " + tpl->name() + " includes itself; its sequences are read once");
    return;
  }
  for (const auto& c : tpl->nodes().front().components) {
    auto* group = dynamic_cast<const CB_AnimationSequence_SequenceGroup*>(c.prototype.get());
    if (!group) continue;
    // An id that finds no template adds nothing, as the nested call returns on null.
    for (const auto& sub : group->m_SubSequence) Collect(FindTemplate(sub.id), path, out);
  }
  auto own = RootSequences(*tpl);
  // The rank restarts at 0 for each template, so it is not an index into the combined list.
  for (size_t i = 0; i < own.size(); ++i) out.push_back(CB_SequenceTemplate{tpl, own[i], i});
  // Leaving the path lets a template be reused by siblings. If A groups B and C, and both group D,
  // the list is D, B, D, C, A.
  path.erase(tpl.get());
}

std::vector<CB_SequenceTemplate> CB_AnimationSequenceUtility::LoadAnimationSequence(
    const std::shared_ptr<engine::ObjectTemplate>& tpl) {
  std::vector<CB_SequenceTemplate> out;
  std::unordered_set<const void*> path;
  Collect(tpl, path, out);
  return out;
}

CB_AnimationSequence* CB_AnimationSequenceUtility::SpawnSequenceAtUnit(const CB_DriverPtr& driver,
                                                                       const std::shared_ptr<CB_UnitObject>& unit,
                                                                       const CB_SequenceTemplate& tpl, float rootScale) {
  if (!tpl) return nullptr;
  engine::GameObject* copy = tpl.asset->Instantiate();
  if (!copy) return nullptr;
  engine::Transform* t = copy->transform();
  engine::Transform* part = BodyPart(unit, tpl->m_bodyParts);
  // A copy on a body part keeps scale 1. With rootScale 1.5, a copy set to HEAD gets 1, and one
  // set to NONE with m_UseUnitAASize gets 1.5.
  const float scale = (tpl->m_bodyParts == EAA_BodyParts::NONE && tpl->m_UseUnitAASize) ? rootScale : 1.0f;
  CB_UnitView* view = unit ? CB_UnitView::OfUnit(unit->m_id) : nullptr;
  if (tpl->m_ParentPosition) {
    // The model's holder of its sequences, which the camera cut-in hides with the model; a model
    // without one holds the copy at its root.
    CB_UnitViewRef* ref = view ? view->reference() : nullptr;
    engine::Transform* holder = nullptr;
    if (ref && ref->animationSequenceManager) holder = ref->animationSequenceManager->transform();
    if (!holder && ref) holder = ref->transform();
    if (holder) t->SetParent(holder, true);
    if (part) {
      // The body part replaces the holder as parent, so the copy follows that part.
      t->SetParent(part, true);
      t->position(part->position());
    } else if (ref) {
      // Sits exactly on its parent. With no reference there is no parent either, and the copy
      // stays where Instantiate put it.
      t->localPosition(engine::Vector3());
    }
  } else if (part) {
    // Without parenting the position is taken once, so the copy does not follow the unit
    // afterwards.
    t->position(part->position());
  } else if (view && view->transform()) {
    t->position(view->transform()->position());
  }
  t->rotation(FacingOf(driver));
  t->localScale(engine::Vector3(scale, scale, scale));
  // Started last, so the sequence's first step already finds the copy in its final place, rotation
  // and scale.
  return StartMatching(copy, tpl->GetTimePhase(), driver, false);
}

CB_AnimationSequence* CB_AnimationSequenceUtility::SpawnSequenceAt(const CB_DriverPtr& driver, CGridVector position,
                                                                   const CB_SequenceTemplate& tpl) {
  if (!tpl) return nullptr;
  engine::GameObject* copy = tpl.asset->Instantiate();
  if (!copy) return nullptr;
  copy->transform()->position(position.ToVector3());
  copy->transform()->rotation(FacingOf(driver));
  // The true makes the phase argument irrelevant here. Parenting, body part and unit scale play no
  // part either.
  return StartMatching(copy, tpl->GetTimePhase(), driver, true);
}
