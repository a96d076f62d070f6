#include "battle/views/ai/CB_UnitView_AI_Simple.h"

#include <algorithm>
#include <cmath>

#include "assets/CAssetLoader.h"
#include "battle/actions/CB_Action.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/core/CB_Camera.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_UnitData.h"
#include "battle/core/CB_WorldData.h"
#include "battle/field/CBS_FieldMarker.h"
#include "battle/hud/CBFI_HUD.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/units/CB_Damage.h"
#include "battle/units/CB_Skill.h"
#include "battle/units/CB_UnitObject.h"
#include "battle/views/CB_ViewRoutine.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "data/CDatabase.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/fsm/FsmRunner.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "services/CPlayerSetting.h"

namespace {

[[maybe_unused]] const bool kRegistered = CB_UnitView::RegisterBehaviour(
    IB_UnitView::EBehaviourType::AI_SIMPLE,
    [](engine::GameObject& root) -> CB_UnitView* { return root.AddComponent<CB_UnitView_AI_Simple>(); });

int32_t GameSpeed() { return CPlayerSetting::GameSetting::GameSpeed(); }

}  // namespace

void CB_UnitView_AI_Simple::OnSetUp(EBehaviourType behaviourType, const std::shared_ptr<CSON>& param) {
  CB_UnitView_AI_General::OnSetUp(behaviourType, param);
  UnitPtr unit = unitObject();
  if (!unit) return;
  auto ai = unit->m_status->ContainsKey("AI") ? unit->m_status->GetObject("AI") : std::make_shared<CSON>();
  if (param) ai->RepaceElement(*param);
  if (ai->ContainsKey("ExtraDropTable")) {
    auto extra = ai->GetArray("ExtraDropTable");
    auto drops = unit->m_status->Item("Drops")->Array();
    for (const auto& e : extra->Elements())
      if (e) drops->Push(e);
  }
  unitViewData = UnitViewData::Read(*ai);
  std::string graphId = DEFAULT_GRAPH;
  if (ai->ContainsKey("FSM")) {
    auto e = ai->Item("FSM");
    graphId = e->GetAssetId().value_or(e->String().value_or(DEFAULT_GRAPH));
    if (graphId.empty()) graphId = DEFAULT_GRAPH;
  }
  auto tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>(graphId);
  auto* runner = gameObject()->AddComponent<engine::FsmRunner>();
  FSM = runner;
  if (!tpl) {
    engine::Debug::LogError("CB_UnitView_AI_Simple: no decision graph \"" + graphId + "\" for unit " + std::to_string(m_id));
    return;
  }
  if (runner->SetTemplate(tpl)) runner->SetObjectVariable(FSM_VAR_UNITVIEW, this);
}

void CB_UnitView_AI_Simple::ShowEnemyMoving(bool animated) {
  CBUI_Manager* ui = CBUI_Manager::Instance();
  UnitPtr unit = unitObject();
  if (ui && ui->enemyMovingPanel && unit) ui->enemyMovingPanel->Show(unit->m_team != EB_Team::Player1, animated);
}

engine::IEnumerator CB_UnitView_AI_Simple::OnUnitPreTurnStart(TurnPtr turnData) {
  engine::Ref<CB_UnitView_AI_Simple> self(this);
  CB_Coroutine_Utility::Next([](engine::Ref<CB_UnitView_AI_Simple> v) -> engine::IEnumerator {
    if (v) v->ShowEnemyMoving(true);
    co_return;
  }(self));
  CB_VIEW_RUN(CB_UnitView_AI_General::OnUnitTurnStart(turnData));
}

engine::IEnumerator CB_UnitView_AI_Simple::OnTick() {
  CB_VIEW_RUN(CB_UnitViewBasic::OnTick());
  if (UnitPtr unit = unitObject()) CB_AI_Simple::FadeHate(*unit, unitViewData.HateFade);
}

void CB_UnitView_AI_Simple::OnAfterBeingDamage(const UnitPtr& damager, const CB_DamageInfo& info) {
  CB_UnitViewBasic::OnAfterBeingDamage(damager, info);
  UnitPtr unit = unitObject();
  if (unit && damager) CB_AI_Simple::AddHate(*unit, damager->m_id, info.damage.damageType, info.damage.damage);
}

engine::IEnumerator CB_UnitView_AI_Simple::Skip(TurnPtr turnData) {
  UnitPtr unit = unitObject();
  auto row = ActionId_Skip.empty() ? nullptr : CDatabase::Action().GetData(ActionId_Skip);
  if (!unit || !row) co_return;
  auto node = CB_ActionNode::Build(row, unit.get(), EWeaponQuality::NORMAL, false);
  CB_VIEW_RUN(OnSingleAction(turnData, node, nullptr));
}

engine::IEnumerator CB_UnitView_AI_Simple::OnTurn(TurnPtr turnData) {
  engine::Ref<CB_UnitView_AI_Simple> self(this);
  canProceed = false;
  CB_Coroutine_Utility::Next([](engine::Ref<CB_UnitView_AI_Simple> v) -> engine::IEnumerator {
    if (v) v->canProceed = true;
    co_return;
  }(self));
  while (self && !canProceed) co_yield nullptr;
  if (!self) co_return;
  this->turnData = turnData;
  WaitActionEnd = true;
  const int32_t speed = GameSpeed();
  CB_Coroutine_Utility::Next([](engine::Ref<CB_UnitView_AI_Simple> v, int32_t speed) -> engine::IEnumerator {
    if (!v) co_return;
    if (speed <= 3)
      if (CB_Camera* camera = CB_Camera::Instance())
        CB_VIEW_RUN(camera->FocusCenterPointCoroutine(v->transform()->position(), 6.0f, 0.1f));
    if (!v) co_return;
    v->ShowEnemyMoving(true);
    if (CBFI_HUD* h = v->hud()) h->ShowLocator(true);
  }(self, speed));
  CB_Coroutine_Utility::Next([](int32_t speed) -> engine::IEnumerator {
    if (speed > 2) co_return;
    // 0.45 s of the level's game time, counted frame by frame so the wait always ends.
    for (float waited = 0.0f; waited < 0.45f; waited += engine::Time::deltaTime()) co_yield nullptr;
  }(speed));

  UnitPtr unit = unitObject();
  if (!unit || unit->GetStatusString("Active", "Active") == "Inactive") {
    CB_VIEW_RUN(Skip(turnData));
    co_return;
  }
  const float realStart = engine::Time::realtimeSinceStartup();
  bool sent = false;
  float waited = 0.0f;
  while (self && WaitActionEnd) {
    engine::FsmRunner* runner = FSM.Get();
    if (!sent) {
      if (runner && runner->HasGraph() && runner->IsActive()) {
        runner->SendEvent(FSM_EVENT_ON_ACTION);
        CB_Coroutine_Utility::ActionNumber += 1;
        CB_Coroutine_Utility::ActionPhase = CB_Coroutine_Utility::EActionPhase::ACTION;
        CB_Coroutine_Utility::SubAction(CB_Coroutine_Utility::SubAction() + 2);
        sent = true;
        continue;
      }
      engine::Debug::Log("Wait FSM awake: " + (unit->unitData ? unit->unitData->m_id : std::string()) + " " +
                         std::to_string(m_id));
      if (engine::Time::realtimeSinceStartup() - realStart > kMaxAwakeWaitSeconds) {
        CB_VIEW_RUN(Skip(turnData));
        co_return;
      }
    } else if (waited >= kMaxDecisionSeconds) {
      // A graph that never reaches its action end must not hold the battle.
      engine::Debug::LogWarning("CB_UnitView_AI_Simple: the decision graph of unit " + std::to_string(m_id) +
                                " did not end its action within " + std::to_string(kMaxDecisionSeconds) +
                                " s; the turn ends");
      WaitActionEnd = false;
      break;
    }
    co_yield nullptr;
    waited += engine::Time::deltaTime();
  }
  if (!self) co_return;
  if (CBFI_HUD* h = hud()) h->ShowLocator(false);
  if (CBUI_Manager* ui = CBUI_Manager::Instance(); ui && ui->enemyMovingPanel) ui->enemyMovingPanel->Show(false, true);
  if (GameSpeed() <= 2) co_yield engine::WaitForSeconds(0.4f);
}

void CB_UnitView_AI_Simple::FSM_ActionEnd() { StartCoroutine(ActionEndTask()); }

engine::IEnumerator CB_UnitView_AI_Simple::ActionEndTask() {
  engine::Ref<CB_UnitView_AI_Simple> self(this);
  UnitPtr unit = unitObject();
  if (unit && unit->GetStatusInt("ActionCount", 0) + unit->GetStatusInt("MoveCount", 0) < 1) {
    auto row = ActionId_Skip.empty() ? nullptr : CDatabase::Action().GetData(ActionId_Skip);
    if (row && unit->GetStatusInt("SP", 0) - SPCost(unit, row) >= 0) {
      auto node = CB_ActionNode::Build(row, unit.get(), EWeaponQuality::NORMAL, true);
      node->m_posUnitStart = unit->m_position;
      node->m_posUnitEnd = unit->m_position;
      auto cls = CB_Action::Get(row);
      if (cls && cls->Valid(unit, node)) CB_VIEW_RUN(OnSingleAction(turnData, node, nullptr));
    }
  }
  if (!self) co_return;
  CB_Coroutine_Utility::ActionNumber += 1;
  CB_Coroutine_Utility::ActionPhase = CB_Coroutine_Utility::EActionPhase::ACTION;
  CB_Coroutine_Utility::SubAction(CB_Coroutine_Utility::SubAction() + 1);
  CB_Coroutine_Utility::Next([](engine::Ref<CB_UnitView_AI_Simple> v) -> engine::IEnumerator {
    if (v) v->WaitActionEnd = false;
    co_return;
  }(self));
}

std::vector<CB_UnitView::SkillPtr> CB_UnitView_AI_Simple::GetPossibleSkills(const std::string& skillTag) {
  std::vector<SkillPtr> list;
  UnitPtr unit = unitObject();
  if (!unit) return list;
  for (const auto& skill : unit->m_skill) {
    if (!skill) continue;
    std::vector<std::string> tags;
    if (skill->Param && skill->Param->ContainsKey("Tag")) {
      auto arr = skill->Param->GetArray("Tag");
      for (const auto& e : arr->Elements())
        if (e) tags.push_back(e->String().value_or(""));
    }
    const auto has = [&](const std::string& t) { return std::find(tags.begin(), tags.end(), t) != tags.end(); };
    const bool qualifies = skillTag.empty() ? (tags.empty() || has("Regular")) : has(skillTag);
    if (!qualifies || !skill->ChargeComplete()) continue;
    auto row = CDatabase::Action().GetData(skill->Actionid);
    if (row && unit->GetStatusInt("SP", 0) - SPCost(unit, row) >= 0) list.push_back(skill);
  }
  return list;
}

CB_UnitView::UnitPtr CB_UnitView_AI_Simple::GetATarget(ETarget mode) {
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager || !manager->WorldData()) return nullptr;
  return CB_AI_Simple::GetATarget(unitObject(), unitViewData, mode, *manager->WorldData(), manager->Random());
}

CB_UnitView::UnitPtr CB_UnitView_AI_Simple::GetAFriendlyTarget(bool canself, ETarget mode) {
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager || !manager->WorldData()) return nullptr;
  return CB_AI_Simple::GetAFriendlyTarget(unitObject(), unitViewData, canself, mode, *manager->WorldData(),
                                          manager->Random());
}

std::vector<CGridVector> CB_UnitView_AI_Simple::CandidatePoints(const UnitPtr& unit,
                                                                const std::shared_ptr<CB_ActionData>& action,
                                                                const UnitPtr& target, bool useMoveStyle) {
  auto circle = action && action->m_param() ? CActionReader::ReadCircleInfo(*action->m_param()->GetObject("Area"))
                                            : std::make_shared<CCircleInfo>();
  float extra = circle->actionAreaBlock != EActionAreaBlock::NONE ? 2.0f : 0.0f;
  if (circle->movable)
    extra += circle->moveDistance.unit != 0.0f ? circle->moveDistance.unit : unit->GetStatusGridUnit("MoveDistance").unit;
  const float radius =
      unit->GetActionDataParameterGridUnit(EActionDataParameter::Radius, action, nullptr, circle->GetRadius()).unit;
  float searchRadius = radius + target->m_radius.unit + extra;
  if (useMoveStyle && unitViewData.Move != EMoveStyle::CHASE) searchRadius += extra;
  auto points = CBS_FieldMarker::GetAllPointsWithNotPossible(target->m_position, CGridUnit(searchRadius));
  const float maxDist = unit->GetActionDataParameterGridUnit(EActionDataParameter::MaxActionDistance, action, nullptr,
                                                             circle->GetMaxActionDistance(unit->m_radius))
                            .unit;
  std::vector<CGridVector> kept;
  for (CGridVector p : *points)
    if ((p - unit->m_position).sqrMagnitudeFloat() <= (maxDist + extra) * (maxDist + extra)) kept.push_back(p);
  CGridVector ref = target->m_position;
  if (useMoveStyle) {
    switch (unitViewData.Move) {
      case EMoveStyle::CHASE: break;
      case EMoveStyle::AVOID:
      case EMoveStyle::MOVE_LONG: {
        CGridVector d = target->m_position - unit->m_position;
        const float len = d.magnitudeFloat();
        if (len > 0.0f) d = d / len;
        ref = unit->m_position + d * -20.0f;
        break;
      }
      case EMoveStyle::RANDOM: {
        CB_Manager* manager = CB_Manager::Instance();
        if (!manager) break;
        const float length = manager->Random().NextFloat(0.0f, 1.0f) * searchRadius;
        const float angle = manager->Random().NextFloat(-360.0f, 360.0f) * 3.14159265f / 180.0f;
        ref = CGridVector(std::cos(angle) * length, std::sin(angle) * length);
        break;
      }
    }
  }
  std::stable_sort(kept.begin(), kept.end(), [&](CGridVector a, CGridVector b) {
    const float ra = (a - ref).sqrMagnitudeFloat(), rb = (b - ref).sqrMagnitudeFloat();
    if (ra != rb) return ra < rb;
    return (a - unit->m_position).sqrMagnitudeFloat() < (b - unit->m_position).sqrMagnitudeFloat();
  });
  return kept;
}

void CB_UnitView_AI_Simple::TryDoAction(
    const UnitPtr& unit, const std::string& actionId, EWeaponQuality quality, const UnitPtr& target,
    const std::function<void(ETryDoActionResult, std::shared_ptr<CB_ActionNode>)>& callback) {
  using R = ETryDoActionResult;
  if (!CheckUnitObjectAvailablity(unit)) return callback(R::NoSpLeft, nullptr);
  if (!target) return callback(R::LocationNotAvailable, nullptr);
  auto row = CDatabase::Action().GetData(actionId);
  auto cls = row ? CB_Action::Get(row) : nullptr;
  if (!cls) return callback(R::LocationNotAvailable, nullptr);
  auto node = CB_ActionNode::Build(row, unit.get(), quality, true);
  node->m_posUnitStart = unit->m_position;
  auto area = AreaOf(row);
  if (!area->movable) node->m_posUnitEnd = unit->m_position;
  auto valid = [&] {
    cls->ProcessActionNode(unit, target, node);
    return cls->Valid(unit, node);
  };
  if (row->m_actionType == EB_ActionType::Move && area->areaType == EAreaType::CIRCLE) {
    for (CGridVector p : CandidatePoints(unit, row, target, true)) {
      node->m_actionPosition = p;
      if (valid()) return callback(R::Succeed, node);
    }
    return callback(R::LocationNotAvailable, nullptr);
  }
  switch (area->targetType) {
    case ETargetType::SELF:
      node->m_actionPosition = unit->m_position;
      node->m_TargetUnitIds.push_back(unit->m_id);
      return valid() ? callback(R::Succeed, node) : callback(R::LocationNotAvailable, nullptr);
    default: break;
  }
  if (area->areaType == EAreaType::SINGLE || area->areaType == EAreaType::SINGLE_LINE) {
    node->m_TargetUnitIds.push_back(target->m_id);
    node->m_actionPosition = target->m_position;
    return valid() ? callback(R::Succeed, node) : callback(R::LocationNotAvailable, nullptr);
  }
  if (area->areaType == EAreaType::CIRCLE || area->areaType == EAreaType::LINE) {
    const auto candidates = CandidatePoints(unit, row, target, false);
    if (candidates.empty()) return callback(R::LocationNotAvailable, nullptr);
    CB_Action::UnitList possible;
    cls->GetAllPossibleTarget(unit, false, possible, area);
    const bool counted = area->targetType == ETargetType::ALL || area->targetType == ETargetType::ALL_NO_SELF;
    float best = std::numeric_limits<float>::lowest();
    CGridVector bestPos;
    for (CGridVector p : candidates) {
      node->m_actionPosition = p;
      if (!valid()) continue;
      if (area->targetType == ETargetType::NONE) return callback(R::Succeed, node);
      auto hit = cls->GetTarget(unit, node, nullptr);
      if (std::none_of(hit.begin(), hit.end(), [&](const UnitPtr& u) { return u && u->m_id == target->m_id; })) continue;
      float score = 0.0f;
      for (const auto& u : hit) score += counted ? (u && u->m_team == unit->m_team ? -0.25f : 1.0f) : 1.0f;
      if (score > best) {
        if (unitViewData.MultiTarget == EMultiTarget::ANY || hit.size() >= possible.size())
          return callback(R::Succeed, node);
        best = score;
        bestPos = p;
      }
    }
    if (best > 0.0f) {
      node->m_actionPosition = bestPos;
      cls->ProcessActionNode(unit, target, node);
      return callback(R::Succeed, node);
    }
  }
  callback(R::LocationNotAvailable, nullptr);
}

engine::IEnumerator CB_UnitView_AI_Simple::FSM_DoAction(std::string actionId, EWeaponQuality quality, UnitPtr target,
                                                        std::function<void(FSM_DoActionResult)> callback, SkillPtr skill) {
  auto result = std::make_shared<std::optional<ETryDoActionResult>>();
  auto node = std::make_shared<std::shared_ptr<CB_ActionNode>>();
  TryDoAction(unitObject(), actionId, quality, target, [result, node](ETryDoActionResult r, std::shared_ptr<CB_ActionNode> n) {
    *result = r;
    *node = std::move(n);
  });
  while (!result->has_value()) co_yield nullptr;
  switch (**result) {
    case ETryDoActionResult::Succeed:
      CB_VIEW_RUN(OnSingleAction(turnData, *node, skill));
      if (callback) callback(FSM_DoActionResult::Succeed);
      break;
    case ETryDoActionResult::LocationNotAvailable:
      if (callback) callback(FSM_DoActionResult::LocationNotAvaiable);
      break;
    case ETryDoActionResult::NoSpLeft:
      if (callback) callback(FSM_DoActionResult::NoSpLeft);
      break;
  }
}

engine::IEnumerator CB_UnitView_AI_Simple::FSM_UseSkill(UnitPtr target, std::string skillTag, bool,
                                                        std::function<void(FSM_UseSkillResult)> callback) {
  using R = FSM_UseSkillResult;
  auto report = [&callback](R r) {
    if (callback) callback(r);
  };
  const auto skills = GetPossibleSkills(skillTag);
  if (skills.empty()) {
    report(R::NoSkillAvaiable);
    co_return;
  }
  UnitPtr unit = unitObject();
  for (const auto& skill : skills) {
    auto row = CDatabase::Action().GetData(skill->Actionid);
    auto area = AreaOf(row);
    std::optional<ETarget> named;
    if (skill->Param && skill->Param->ContainsKey("Target"))
      named = enumnames::Parse<ETarget>(skill->Param->GetString("Target", "")).value_or(ETarget::NONE);
    UnitPtr aim;
    switch (area->targetType) {
      case ETargetType::SELF: aim = unit; break;
      case ETargetType::ALLY:
      case ETargetType::ALLY_OF_SPAWNER:
        if (named) aim = GetAFriendlyTarget(true, *named);
        else if (target && unit && target->m_team == unit->GetTargetingSelfTeam(area->targetType)) aim = target;
        else aim = GetAFriendlyTarget(true, ETarget::NONE);
        break;
      case ETargetType::ALLY_NO_SELF:
        // The given target is taken when it is another unit of the acting unit's team.
        if (named) aim = GetAFriendlyTarget(false, *named);
        else if (target && unit && target->m_team == unit->m_team && target->m_id != unit->m_id) aim = target;
        else aim = GetAFriendlyTarget(false, ETarget::NONE);
        break;
      case ETargetType::ALL_NO_SELF:
        // The given target is taken when it is any unit but the acting one.
        if (named) aim = GetATarget(*named);
        else if (target && unit && target->m_id != unit->m_id) aim = target;
        else aim = GetATarget(ETarget::NONE);
        break;
      case ETargetType::NONE: break;
      default:
        if (named) aim = GetATarget(*named);
        else if (target && unit && target->m_team != unit->GetTargetingSelfTeam(area->targetType)) aim = target;
        else aim = GetATarget(ETarget::NONE);
        break;
    }
    if (!aim) {
      report(R::LocationNotAvailable);
      co_return;
    }
    auto done = std::make_shared<std::optional<FSM_DoActionResult>>();
    CB_VIEW_RUN(FSM_DoAction(skill->Actionid, skill->Quality, aim, [done](FSM_DoActionResult r) { *done = r; }, skill));
    if (*done == FSM_DoActionResult::Succeed) {
      report(R::Succeed);
      co_return;
    }
  }
  report(R::LocationNotAvailable);
}
