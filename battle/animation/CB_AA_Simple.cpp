/*
 * Plays the standard presentation of one action as a single coroutine. DoAnimation hands
 * everything to the static Play, which keeps its state in its own frame and reads two parameter
 * sets: the action's, through the node, for area, camera and weapons, and the animation's, through
 * the driver, for facing and timeout. The driver must be set up before its units, targets or
 * parameters are read, and the models are prepared before the start phase is announced. Nested
 * waits are stepped by hand and their values passed on, so each one finishes before the next step
 * begins.
 */
#include "battle/animation/CB_AA_Simple.h"

#include <map>

#include "battle/actions/CB_ActionContainer.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/core/CB_Camera.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_TurnData.h"
#include "battle/core/CB_WorldData.h"
#include "graphics/characters/CB_HierarchyHelper.h"
#include "battle/units/CB_UnitObject.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "battle/views/CB_AnimationHelper.h"
#include "battle/views/CB_UnitView.h"
#include "core/cson/CSON.h"
#include "data/CActionReader.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenShortcuts.h"
#include "core/device/CPlayerSetting.h"

namespace {

// Gives null when any link from the node to its action data is missing, so callers test the result
// before using it.
std::shared_ptr<CSON> ActionParam(const std::shared_ptr<CB_ActionNode>& node) {
  if (!node || !node->actionContainer || !node->actionContainer->m_actionData) return nullptr;
  return node->actionContainer->m_actionData->m_param();
}

// NONE stands for missing parameters, a missing "Area" entry and an unreadable one alike. Any
// other result therefore proves that param is set and holds "Area".
EAreaType AreaTypeOf(const std::shared_ptr<CSON>& param) {
  if (!param || !param->ContainsKey("Area")) return EAreaType::NONE;
  auto area = CActionReader::ReadAreaInfo(*param->GetObject("Area"));
  return area ? area->areaType : EAreaType::NONE;
}

// The helper sits on the model object behind the view's reference, not on the view itself. Each
// link may be absent, and the result is then null.
CB_AnimationHelper* HelperOf(CB_UnitView* view) {
  CB_UnitViewRef* ref = view ? view->reference() : nullptr;
  engine::GameObject* model = ref ? ref->gameObject() : nullptr;
  return model ? model->GetComponent<CB_AnimationHelper>() : nullptr;
}

// Hangs a copy of the weapon template on the unit's part (the model's root without a rig).
void AttachWeapon(CB_UnitView* view, CB_HierarchyHelper::Part part, const std::string& id) {
  if (id.empty() || !view) return;
  auto tpl = CB_AnimationSequenceUtility::FindTemplate(id);
  CB_UnitViewRef* ref = view->reference();
  if (!tpl || !ref) return;
  CB_HierarchyHelper* hh = ref->hierarchyHelper.Get();
  engine::Transform* at = hh ? hh->getParts(part) : nullptr;
  if (!at) at = ref->transform();
  if (engine::GameObject* copy = tpl->Instantiate(at)) {
    // Clearing the local position and rotation puts the copy exactly on the part, whatever offset
    // the template was saved with. The scale is left as it is.
    copy->transform()->localPosition(engine::Vector3());
    copy->transform()->localRotation(engine::Quaternion::identity());
  }
}

// The entry may be an asset reference or plain text. A missing or unreadable entry gives an empty
// id, which AttachWeapon takes as no weapon.
std::string WeaponId(const std::shared_ptr<CSON>& param, const char* key) {
  if (!param || !param->ContainsKey(key)) return std::string();
  auto e = param->Item(std::string_view(key));
  if (!e) return std::string();
  if (e->ElementType() == CSON::Element::EElementType::ASSET) return e->GetAssetId().value_or(std::string());
  return e->String().value_or(std::string());
}

}  // namespace

CGridVector CB_AA_Simple::FocusPoint(const std::shared_ptr<CB_UnitObject>& unitAfter,
                                     const std::shared_ptr<CB_ActionNode>& nodePtr) {
  // The node is dereferenced unchecked, so callers must pass one. Play calls this only inside its
  // own test of the node.
  const CB_ActionNode& node = *nodePtr;
  std::shared_ptr<CSON> param = ActionParam(nodePtr);
  const EAreaType type = AreaTypeOf(param);
  // A line type can only come from existing parameters with an "Area" entry, so param needs no
  // further test below.
  if ((type == EAreaType::LINE || type == EAreaType::SINGLE_LINE) && unitAfter) {
    if (auto line = CActionReader::ReadLineInfo(*param->GetObject("Area"))) {
      auto ends = line->GetLastPosStartAndEndByActionNode(unitAfter, nodePtr);
      // Ends at (0, 0) and (4, 0) give (2, 0).
      return ends.first * 0.5f + ends.second * 0.5f;
    }
  }
  const float toAction = (node.m_actionPosition - node.m_posUnitStart).sqrMagnitudeFloat();
  const float toEnd = (node.m_posUnitEnd - node.m_posUnitStart).sqrMagnitudeFloat();
  // Squared lengths are enough for comparing. Start and end at (0, 0) with the action at (2, 0)
  // compare 4 with 0 and give the action position; on a tie the end is taken.
  return toAction > toEnd ? node.m_actionPosition : node.m_posUnitEnd;
}

engine::Vector3 CB_AA_Simple::CameraTarget(engine::Vector3 start, engine::Vector3 focus) {
  // A focus 1.5 units away is aimed at from 0.75. At exactly 2 the test fails and the focus itself
  // is used.
  if ((focus - start).magnitude() < ActionMaxDistance) return (start + focus) * 0.5f;
  return focus;
}

engine::IEnumerator CB_AA_Simple::DoAnimation(int32_t unitId, std::vector<int32_t> targetIds,
                                              std::shared_ptr<CB_DamageInfoMap> damageInfo,
                                              std::shared_ptr<CB_ActionNode> node, std::shared_ptr<CB_TurnData> before,
                                              std::shared_ptr<CB_TurnData> after) {
  // Play gets a reference to the component instead of relying on `this`, and its own share of the
  // driver, because the coroutine may still be running when the component is gone.
  return Play(engine::Ref<CB_AA_Simple>(this), driver_, unitId, std::move(targetIds), std::move(damageInfo),
              std::move(node), std::move(before), std::move(after));
}

engine::IEnumerator CB_AA_Simple::Play(engine::Ref<CB_AA_Simple> self, std::shared_ptr<CB_AA_GeneralDriver> driver,
                                       int32_t unitId, std::vector<int32_t> targetIds,
                                       std::shared_ptr<CB_DamageInfoMap> damageInfo,
                                       std::shared_ptr<CB_ActionNode> node, std::shared_ptr<CB_TurnData> before,
                                       std::shared_ptr<CB_TurnData> after) {
  // A missing turn state, unit or view each leads to a null view, and the coroutine then ends
  // before anything is set up.
  CB_WorldData* afterWorld = after ? after->m_worldData() : nullptr;
  auto actingAfter = afterWorld ? afterWorld->GetUnitObject(unitId) : nullptr;
  CB_UnitView* view = actingAfter ? CB_UnitView::OfUnit(unitId) : nullptr;
  if (!view || !view->gameObject()) co_return;
  // The view can disappear during any of the waits below, so it is held through a reference that
  // is tested again before later use.
  engine::Ref<CB_UnitView> viewRef(view);
  engine::DOLocalRotate(view->transform(), actingAfter->m_rotation.ToEuler(), 0.2f);

  driver->Setup(unitId, targetIds, std::move(damageInfo), node, before, after);
  auto unitBefore = driver->UnitBefore();

  // Camera.
  bool cameraset = false;
  const float timeFactor = CameraTimeFactor(CPlayerSetting::GameSetting::GameSpeed());
  std::shared_ptr<CSON> actionParam = ActionParam(node);
  CB_Manager* manager = CB_Manager::Instance();
  // Evaluated anew at each call: the check after the animation sees the unit that is current then,
  // not the one from the start.
  auto isCurrent = [&] {
    auto current = manager ? manager->m_currentUnit() : nullptr;
    return current && unitBefore && current->m_id == unitBefore->m_id;
  };
  const bool player = unitBefore && unitBefore->m_team == EB_Team::Player1;
  if (node && (!actionParam || actionParam->GetBoolean("DefCameraMovement", true))) {
    // For a player's unit the camera moves only if that unit is current and the setting allows it.
    // For other teams it moves regardless.
    const bool move = player ? (isCurrent() && CPlayerSetting::GameSetting::AutoCameraInPlayerTurn()) : true;
    CB_Camera* camera = CB_Camera::Instance();
    engine::Camera* real = camera ? camera->mainCamera.Get() : nullptr;
    if (move && real && real->transform()) {
      const engine::Vector3 focus = FocusPoint(driver->UnitAfter(), node).ToVector3();
      if ((real->transform()->position() - focus).magnitude() > CamSeeMidDistance) {
        // Remembered for player units alone, since only they get the camera move after the
        // animation.
        if (player) cameraset = true;
        engine::IEnumerator f =
            camera->FocusCenterPointCoroutine(CameraTarget(node->m_posUnitStart.ToVector3(), focus), timeFactor, 0.1f);
        while (f.MoveNext()) co_yield f.Current();
      }
    }
  }

  // Targets face the caster; weapons.
  std::map<int32_t, int32_t> faceId;
  std::shared_ptr<CSON> animationParam = driver->AnimationParam();
  if (animationParam->GetBoolean("TargetFacingCaster", true) && viewRef) {
    for (const auto& t : driver->TargetsAfter()) {
      if (!t || t->m_id == unitId) continue;
      if (CB_AnimationHelper* h = HelperOf(CB_UnitView::OfUnit(t->m_id)))
        faceId[t->m_id] = h->FaceTarget(viewRef->transform()->position());
    }
  }
  if (viewRef) {
    AttachWeapon(viewRef.Get(), CB_HierarchyHelper::Part::Mesh_Root, WeaponId(actionParam, "Weapon"));
    AttachWeapon(viewRef.Get(), CB_HierarchyHelper::Part::Weapon_L, WeaponId(actionParam, "WeaponL"));
    AttachWeapon(viewRef.Get(), CB_HierarchyHelper::Part::Weapon_R, WeaponId(actionParam, "WeaponR"));
  }

  const float began = engine::Time::timeSinceLevelLoad();
  // Weapons and facing are in place by now, so sequences placed by this phase find them ready.
  driver->SetTimePhase(driver->ActionAnimation().StartTimePhase, nullptr);
  {
    // END may already have been announced during the call above; the wait then finishes at once.
    engine::IEnumerator wait =
        driver->WaitForTimePhase(CB_AnimationSequence::TimePhase::END, animationParam->GetFloat("TimeOut", kDefaultTimeOut));
    while (wait.MoveNext()) co_yield wait.Current();
  }

  // Views are looked up again, since a model may have gone during the wait. The caster, if it is
  // among the targets, was never turned and so is not released, but it still gets the deadly
  // check.
  for (const auto& t : driver->TargetsAfter()) {
    if (!t) continue;
    CB_AnimationHelper* h = HelperOf(CB_UnitView::OfUnit(t->m_id));
    if (!h) continue;
    if (t->m_id != unitId)
      if (auto it = faceId.find(t->m_id); it != faceId.end()) h->UnFaceTarget(it->second);
    h->CheckDeadly();
  }

  // The camera follows only if it was moved earlier, the unit is still current and the unit
  // changed its place.
  if (player && isCurrent() && cameraset && node && !(node->m_posUnitStart == node->m_posUnitEnd)) {
    if (CB_Camera* camera = CB_Camera::Instance()) {
      engine::IEnumerator f = camera->FocusCenterPointCoroutine(node->m_posUnitEnd.ToVector3(), 6.0f, 0.1f);
      while (f.MoveNext()) co_yield f.Current();
    }
  }
  engine::Debug::Log("[Animation] " + driver->ActionId() + " of unit " + std::to_string(unitId) + " played in " +
                     std::to_string(engine::Time::timeSinceLevelLoad() - began) + " s (" +
                     std::to_string(driver->SequencePrefabs_Data().size()) + " sequences, " +
                     std::to_string(driver->TargetsAfter().size()) + " targets)");
  // The object may already have been destroyed while the coroutine waited, so the reference is
  // tested first.
  if (self && self->gameObject()) engine::Object::Destroy(self->gameObject());
}

CLIENT_REGISTER_COMPONENT(CB_AA_Simple);
