/*
 * Common ground of the action previews: it stands a still copy of the unit's model at the
 * previewed place, recolours it for errors, and asks HUD and field for the range tint and block
 * display, at once or after a delay. AddUnitIllusion also borrows the movable parts of the unit's
 * HUD and remembers the unit view. OnReturnedToPool uses that memory to give them back, then
 * destroys the copy and resets the transform, so whatever a preview borrows has to be undone
 * there.
 */
#include "battle/input/CB_ANV_General.h"

#include "battle/actions/CB_ActionNode.h"
#include "battle/animation/CB_AnimationSequence_CharRender.h"
#include "battle/views/CB_AnimationHelper.h"
#include "battle/units/CB_Weapon.h"
#include "core/math/CRotation.h"
#include "battle/field/CBS_Manager.h"
#include "battle/units/CB_UnitObject.h"
#include "battle/hud/CBFI_HUD.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/views/CB_UnitView.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "engine/anim/Animator.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/Transform.h"
#include "core/device/CPlayerSetting.h"

namespace {
using GameSetting = CPlayerSetting::GameSetting;
constexpr int32_t kFastestSpeed = 4;

// The copy's own renderer standing where the model's body renderer stands in the model: a copy's
// reference may still name the model's renderer, which must keep its materials.
engine::Renderer* IllusionBodyOf(CB_UnitViewRef& model, engine::GameObject& copy, engine::Renderer* named) {
  if (!named) return nullptr;
  // Already the copy's own renderer, so no search is needed.
  if (named->transform()->IsChildOf(copy.transform())) return named;
  std::vector<std::string> path;
  // Collects object names from the renderer up to, but not including, the model's root. A renderer
  // on the root itself gives an empty path, which leads to the copy's root.
  for (engine::Transform* t = named->transform(); t && t != model.transform(); t = t->parent()) {
    if (!t->parent()) return nullptr;  // not inside the model at all
    path.insert(path.begin(), t->gameObject()->name());
  }
  engine::Transform* at = copy.transform();
  for (const std::string& name : path) {
    engine::Transform* next = nullptr;
    // The first child of that name wins, so siblings sharing a name resolve to the earliest one.
    for (int32_t i = 0; at && i < at->childCount() && !next; ++i)
      if (at->GetChild(i)->gameObject()->name() == name) next = at->GetChild(i);
    at = next;
  }
  // Null when a name on the path is missing in the copy; the caller then falls back to all of its
  // renderers.
  return at ? at->gameObject()->GetComponent<engine::Renderer>() : nullptr;
}
}  // namespace

void CB_ANV_General::AddUnitIllusion(engine::Transform* parent, CB_UnitView* unitView, const NodePtr& node) {
  (void)node;
  // At this speed in auto mode no copy is made and the HUD parts stay put. _unitView is not set
  // either, so this call leaves nothing for MockMode or the pool return to undo.
  if (GameSetting::GameSpeed() == kFastestSpeed && GameSetting::GameAutoMode() == GameSetting::EAutoMode::AUTO) return;
  CB_UnitViewRef* model = unitView ? unitView->reference() : nullptr;
  if (!model || !model->gameObject()) return;
  engine::GameObject* copy = engine::Object::Instantiate(model->gameObject(), parent);
  if (!copy) return;
  copy->transform()->localPosition(engine::Vector3{});
  copy->transform()->localRotation(engine::Quaternion::identity());
  // A still figure of plain meshes: the copy's animation, look and spring controllers off and its
  // other parts hidden, its body and its weapons drawn in the illusion in every material slot.
  CB_UnitViewRef* reference = copy->GetComponent<CB_UnitViewRef>();
  QvIllusionShadowMeshUtil::DisableAllUselessComponentAndGameObjects(reference);
  engine::Renderer* body = reference ? IllusionBodyOf(*model, *copy, reference->rendererComponent.Get()) : nullptr;
  if (body) {
    QvIllusionShadowMeshUtil::changeRendererMaterialListToTargetMat(body, unitIllustion);
    // Each recoloured renderer is remembered, weapons included, so that SetIllusionError can
    // switch them all together.
    m_unitIllusionMR.emplace_back(body);
  } else {
    // A model that names no renderer of its own: every renderer of the copy stands for it.
    for (engine::Renderer* renderer : copy->GetComponentsInChildren<engine::Renderer>(true)) {
      QvIllusionShadowMeshUtil::changeRendererMaterialListToTargetMat(renderer, unitIllustion);
      m_unitIllusionMR.emplace_back(renderer);
    }
  }
  CB_AnimationHelper* helper = copy->GetComponent<CB_AnimationHelper>();
  for (CB_HierarchyHelper::Part part :
       {CB_HierarchyHelper::Part::Weapon_L, CB_HierarchyHelper::Part::Weapon_R, CB_HierarchyHelper::Part::Mesh_Root})
    if (CB_Weapon* weapon = QvIllusionShadowMeshUtil::changeAttachmentToTargetMaterial(helper, part, unitIllustion))
      if (engine::Renderer* mesh = weapon->WeaponRenderer()) m_unitIllusionMR.emplace_back(mesh);
  _unitIllusion = copy;
  // The HUD parts that belong where the unit stands travel with the preview.
  if (CBFI_HUD* hud = unitView->hud())
    if (engine::GameObject* parts = hud->MovableParts.Get()) {
      // Attached under the preview's parent transform and not under the copy, so hiding or
      // destroying the illusion leaves the HUD parts alone.
      parts->transform()->SetParent(parent, false);
      parts->transform()->localPosition(engine::Vector3{});
      parts->transform()->localRotation(engine::Quaternion::identity());
      parts->transform()->localScale(engine::Vector3::one());
    }
  // Kept for OnReturnedToPool, which reaches the HUD through it to restore the parts.
  _unitView = unitView;
}

void CB_ANV_General::SetIllusionError(bool error) {
  // References whose renderer is gone are passed over.
  for (const auto& ref : m_unitIllusionMR)
    if (engine::Renderer* renderer = ref.Get())
      QvIllusionShadowMeshUtil::changeRendererMaterialListToTargetMat(renderer, error ? unitIllustionError : unitIllustion);
}

void CB_ANV_General::ShowUnitIllusion(bool show) {
  if (engine::GameObject* illusion = _unitIllusion.Get()) illusion->SetActive(show);
}

bool CB_ANV_General::CanRequest() const {
  const engine::GameObject* go = gameObject();
  return go && go->activeInHierarchy() && IsAlive;
}

void CB_ANV_General::ShowTincArea(const CGridVector& pos, const CGridUnit& radius, const CGridUnit& minRadius,
                                  float time, std::optional<engine::Color> color) {
  if (!CanRequest()) return;
  const engine::Color tint = color.value_or(engine::Color{0.3f, 0.3f, 0.3f, 1.0f});
  // A positive time hands the request to a coroutine, which checks again after the wait; zero or
  // less acts immediately.
  if (time > 0.0f) {
    StartCoroutine(DelayedTint(tint, pos, radius, minRadius, time));
    return;
  }
  if (CBUI_Manager* ui = CBUI_Manager::Instance()) ui->SetSceneTincArea(tint, pos, radius, minRadius);
}

// Takes its arguments by value: the coroutine outlives the call that started it, and references to
// the caller's values could dangle after the wait.
engine::IEnumerator CB_ANV_General::DelayedTint(engine::Color color, CGridVector pos, CGridUnit radius,
                                                CGridUnit minRadius, float time) {
  co_yield engine::WaitForSecondsRealtime(time);
  // The preview may have ended during the wait, and a late tint would then belong to no preview.
  if (!IsAlive) co_return;
  if (CBUI_Manager* ui = CBUI_Manager::Instance()) ui->SetSceneTincArea(color, pos, radius, minRadius);
}

void CB_ANV_General::ShowBlockDisplay(float time) {
  if (!CanRequest()) return;
  if (time > 0.0f) {
    StartCoroutine(DelayedBlockDisplay(time));
    return;
  }
  // Asked only on the immediate path; the delayed one asks after its wait, so the answer fits the
  // area previewed at that moment.
  if (!IsShowBlockDisplay()) return;
  if (CBS_Manager* field = CBS_Manager::Instance()) field->ShowBlockDisplay(true);
}

engine::IEnumerator CB_ANV_General::DelayedBlockDisplay(float time) {
  co_yield engine::WaitForSecondsRealtime(time);
  if (!IsAlive || !IsShowBlockDisplay()) co_return;
  if (CBS_Manager* field = CBS_Manager::Instance()) field->ShowBlockDisplay(true);
}

void CB_ANV_General::MockMode() {
  if (CB_UnitView* view = _unitView.Get())
    if (CBFI_HUD* hud = view->hud()) hud->HideActionRange();
}

void CB_ANV_General::OnReturnedToPool(CB_ObjectPool* pool) {
  CB_ActionNodeView::OnReturnedToPool(pool);
  // The HUD is served before _unitView is reset, since that reference is the only way to it here.
  // Skipping the restore would leave the unit's HUD parts attached to a pooled preview.
  if (CB_UnitView* view = _unitView.Get())
    if (CBFI_HUD* hud = view->hud()) {
      hud->RestoreMovableParts();
      hud->HideActionRange();
    }
  _unitView.Reset();
  if (engine::GameObject* illusion = _unitIllusion.Get()) engine::Object::Destroy(illusion);
  _unitIllusion.Reset();
  std::erase_if(m_unitIllusionMR, [](const engine::Ref<engine::Renderer>& r) { return !r; });
  // The next user of the pooled object finds it without offset, turn or scale.
  if (engine::Transform* t = transform()) {
    t->localPosition(engine::Vector3{});
    t->localRotation(engine::Quaternion::identity());
    t->localScale(engine::Vector3{1.0f, 1.0f, 1.0f});
  }
  ShowRangeTimeDelay = 0.0f;
}

CGridUnit CB_ANV_General::Parameter(const UnitPtr& unit, EActionDataParameter kind, const NodePtr& node,
                                    CGridUnit fallback) {
  return unit ? unit->GetActionDataParameterGridUnit(kind, actionInfo(), node, fallback) : fallback;
}

CGridUnit CB_ANV_General::MoveDistanceOf(const UnitPtr& unit, const CAreaInfo& area) {
  // A distance set on the area wins, and zero means the unit's own status value. Without a unit
  // the area's value is returned even when it is zero.
  if (area.moveDistance.unit != 0.0f || !unit) return area.moveDistance;
  return unit->GetStatusGridUnit("MoveDistance", CGridUnit());
}

void CB_ANV_General::FaceMove(engine::Transform* circle, const UnitPtr& unit, const NodePtr& node) {
  if (!node) return;
  const engine::Vector3 from = node->m_posUnitStart.ToVector3();
  const engine::Vector3 to = node->m_posUnitEnd.ToVector3();
  const engine::Vector3 d = to - from;
  // Compares the squared length, so 1e-10 means a distance of 0.00001; anything shorter has no
  // usable direction to face.
  const bool moves = engine::Vector3::Dot(d, d) >= 1e-10f;
  if (circle) {
    // A move turns the circle along its path; otherwise it keeps the unit's own facing.
    if (moves) circle->rotation(CRotation::LookAt(node->m_posUnitStart, node->m_posUnitEnd).ToQuaternion());
    else if (unit) circle->rotation(unit->m_rotation.ToQuaternion());
  }
  // Without a move the copy would stand on the unit itself, so it is shown only when the two
  // places differ. This happens even when there is no circle to turn.
  ShowUnitIllusion(moves);
}
