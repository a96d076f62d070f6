#include "battle/buffs/CB_BuffStepRecorder.h"

#include "battle/buffs/CB_Buff.h"
#include "battle/units/CB_Damage.h"
#include "battle/units/CB_UnitObject.h"
#include "engine/base/ResetRegistry.h"

namespace {

// The steps are capped: every step is handed to the presentation the moment it is queued, so the
// list only answers readers looking at what a battle queued last (hundreds of steps), and a battle
// that nobody presents must not grow without end. It holds only a few turns' worth, rather than a
// whole battle's that stays resident through the result screen.
constexpr size_t kMaxSteps = 512;

std::vector<CB_BuffStepRecorder::Step>& List() {
  static std::vector<CB_BuffStepRecorder::Step> steps;
  return steps;
}

void Push(CB_BuffStepRecorder::Step step, const std::shared_ptr<CB_UnitObject>& snapshot = nullptr) {
  auto& steps = List();
  if (steps.size() >= kMaxSteps) steps.erase(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(kMaxSteps / 2));
  steps.push_back(std::move(step));
  // A copy: the player may queue further steps while it looks at this one.
  if (const CB_BuffStepRecorder::Player player = CB_BuffStepRecorder::OnStep()) player(steps.back(), snapshot);
}

const engine::ResetRegistry::Registration kReset_CB_BuffStepRecorder{"CB_BuffStepRecorder", [] {
                                                   CB_BuffStepRecorder::Clear();
                                                   CB_BuffStepRecorder::OnStep() = nullptr;
                                                 }};

}  // namespace

void CB_BuffStepRecorder::Effect(int32_t unitId, int32_t buffInstanceId, const std::string& timePhase, bool replay) {
  Step step{EKind::Effect, unitId, buffInstanceId, timePhase, 0, {}};
  step.replay = replay;
  Push(std::move(step));
}

void CB_BuffStepRecorder::HudRefresh(CB_UnitObject& unit) {
  Step step{EKind::HudRefresh, unit.m_id, -1, {}, unit.m_hp, {}};
  const auto records = unit.m_buff;
  for (const auto& record : records) {
    if (!record->HasBuff() || record->IsBuffDead()) continue;
    if (auto icon = record->m_buff()->GetIcon()) step.counters.push_back(icon->text);
  }
  // The HUD shows the unit as it stands now when the step's turn comes: a snapshot, taken only for a
  // player that will show it.
  std::shared_ptr<CB_UnitObject> snapshot;
  if (OnStep()) snapshot = unit.Clone(CB_UnitObject::ECloneMode::ANIMATION);
  Push(std::move(step), snapshot);
}

void CB_BuffStepRecorder::BuffText(int32_t unitId, int32_t buffInstanceId, const std::string& name) {
  Push(Step{EKind::BuffText, unitId, buffInstanceId, name, 0, {}});
}

void CB_BuffStepRecorder::Reaction(int32_t unitId, bool dead, std::optional<int32_t> number, bool heal) {
  // A number with no type of its own: real damage, or a heal.
  Reaction(unitId, dead, number, static_cast<int32_t>(heal ? EB_DamageType::HEAL : EB_DamageType::REAL_DAMAGE),
           static_cast<int32_t>(EB_EffectSource::BUFF));
}

void CB_BuffStepRecorder::Reaction(int32_t unitId, bool dead, std::optional<int32_t> number, int32_t damageType,
                                   int32_t source) {
  Step step{dead ? EKind::Death : EKind::Hit, unitId, -1, {}, 0, {}};
  step.number = number.value_or(-1);
  step.heal = number.has_value() && damageType == static_cast<int32_t>(EB_DamageType::HEAL);
  step.damageType = damageType;
  step.source = source;
  Push(std::move(step));
}

void CB_BuffStepRecorder::Show(EKind kind, int32_t unitId, int32_t number) {
  Step step{kind, unitId, -1, {}, 0, {}};
  step.number = number;
  Push(std::move(step));
}

void CB_BuffStepRecorder::Move(int32_t unitId, float x, float y, float turnDegrees) {
  Move(unitId, x, y, turnDegrees, MoveLook{});
}

void CB_BuffStepRecorder::Move(int32_t unitId, float x, float y, float turnDegrees, const MoveLook& look) {
  Step step{EKind::Move, unitId, -1, {}, 0, {}};
  step.x = x;
  step.y = y;
  step.degrees = turnDegrees;
  step.look = look;
  Push(std::move(step));
}

void CB_BuffStepRecorder::ActionAnimation(int32_t unitId, const std::string& actionId,
                                          const std::vector<int32_t>& targetIds) {
  Step step{EKind::ActionAnimation, unitId, -1, actionId, 0, {}};
  step.ids = targetIds;
  Push(std::move(step));
}

void CB_BuffStepRecorder::UnitReset(const std::vector<int32_t>& unitIds, bool position, bool hud) {
  Step step{EKind::UnitReset, -1, -1, {}, 0, {}};
  step.ids = unitIds;
  step.number = position ? 1 : 0;
  step.heal = hud;
  Push(std::move(step));
}

CB_BuffStepRecorder::Player& CB_BuffStepRecorder::OnStep() {
  static Player player;
  return player;
}

const std::vector<CB_BuffStepRecorder::Step>& CB_BuffStepRecorder::Steps() { return List(); }

int32_t CB_BuffStepRecorder::Count(EKind kind, int32_t unitId) {
  int32_t n = 0;
  for (const Step& s : List())
    if (s.kind == kind && (unitId < 0 || s.unitId == unitId)) ++n;
  return n;
}

void CB_BuffStepRecorder::Clear() { List().clear(); }
