/*
 * Holds three independent buffs on a unit's resources. Stamina picks a multiplier in its attach,
 * applies it when one of its stats is read, and saves it in the parameters for a resumed or copied
 * buff to take back. A stack counter keeps its count in its record's parameters and, on attach,
 * merges with another counter of the same id so that one of the two remains. The move reset does
 * its work in the attach and detaches.
 */
#include "battle/buffs/status/CB_Buff_Resources.h"

#include <algorithm>
#include <cmath>

#include "battle/units/CB_UnitObject.h"
#include "core/text/CompositeFormat.h"
#include "data/CDatabase.h"

// ---- Stamina ----

void CB_Buff_Stamina::OnSetup() {
  CB_Buff_General::OnSetup();
  // Without the saved key the field keeps its 100, the not yet selected value that OnAttach
  // divides by 100.
  if (std::shared_ptr<CSON> params = Params(); params && params->IndexOfKey("_percent") >= 0)
    percent = ParamFloat("_percent", 1.0f);
}

void CB_Buff_Stamina::OnAttach() {
  CB_Buff_General::OnAttach();
  if (IsDead()) return;
  UnitPtr owner = unitObject();
  if (!owner) return;
  const std::vector<std::string> stats = EffectStat();
  // The stats are dropped from the cache here and again after the multiplier is set, so that no
  // value worked out in between stays behind.
  for (const std::string& key : stats) owner->CleanCachedStatus(key);

  // A missing or non-integer stamina counts as level 0. An integer outside -2 to 1 empties the
  // level, and then no list entry is used.
  std::optional<int32_t> level = 0;
  CSON::ElementPtr stamina = owner->GetStatus("Stamina");
  if (stamina && stamina->ElementType() == CSON::Element::EElementType::INTEGER) {
    const int32_t value = stamina->RawInt();
    level = value >= -2 && value <= 1 ? std::optional<int32_t>(value) : std::nullopt;
  }
  // The value has been copied out by now. The element goes back to the pool and must not be used
  // after this.
  if (stamina) stamina->ReturnPool();
  // Without a level the field's own value is used; on a first attach that is 100, which ends as a
  // multiplier of 1.
  float selected = percent;
  if (level) {
    // Entries run from level 1 down to level -2; a list too short leaves the stats as they are.
    selected = 100.0f;
    std::shared_ptr<CSON> list = ParamArray("Percent");
    // Level 1 reads entry 0 and level -2 entry 3, and the range check above keeps the index from
    // going negative. With a list of 120, 100, 80, 50, level -1 reads 80 and the multiplier
    // becomes 0.8.
    const int32_t index = 1 - *level;
    if (list && index < list->Count())
      if (auto entry = list->Item(index)) selected = entry->Float();
  }
  percent = selected / 100.0f;
  owner->m_hp = owner->GetStatusInt("RawHpMax");
  // An empty level equals neither number, so neither effect plays.
  if (level == -2) SpawnEffect("Fatigue");
  if (level == 1) SpawnEffect("Shinning");
  for (const std::string& key : stats) owner->CleanCachedStatus(key);

  bool stays = false;
  if (owner->m_team == EB_Team::Player1) {
    auto row = owner->unitData ? CDatabase::Unit().GetData(owner->unitData->m_id) : nullptr;
    // A Player1 unit keeps the buff when it has no design row or its row sets InvUnit. Other units
    // lose it at the end of this attach.
    stays = !row || (row->m_param() && row->m_param()->GetBoolean("InvUnit", false));
  }
  if (stays) WaitUpdateHud(owner);
  else Detach();
}

void CB_Buff_Stamina::OnGetStatus(CSON::Element& output) {
  // The exact comparison works because 100 / 100 is exactly 1 in float.
  if (percent == 1.0f || output.ElementType() != CSON::Element::EElementType::INTEGER) return;
  const std::vector<std::string> stats = EffectStat();
  if (std::find(stats.begin(), stats.end(), output.Key()) == stats.end()) return;
  // Rounds down: 0.5 of 15 gives 7.
  const float scaled = std::floor(percent * static_cast<float>(output.Int()));
  // The negated comparisons also catch NaN, which ends as INT32_MAX instead of reaching a cast
  // that is undefined for it.
  output.Int(!(scaled < 2147483647.0f) ? INT32_MAX : (!(scaled > -2147483648.0f) ? INT32_MIN : static_cast<int32_t>(scaled)));
}

void CB_Buff_Stamina::OnGetState() {
  CB_Buff_General::OnGetState();
  if (BuffDataPtr record = buffData()) record->ChangeParam([this](CSON& p) { p.SetFloat("_percent", percent); });
}

void CB_Buff_Stamina::OnResumeState() {
  CB_Buff_General::OnResumeState();
  // A state without the key resumes at 1, which scales nothing, unlike the 100 a new buff starts
  // with.
  percent = ParamFloat("_percent", 1.0f);
}

// ---- Stackable resources ----

void CB_Buff_StackableResources::SetStack(int32_t value) {
  // The count lives in the parameters, where Stack() reads it afresh on each call.
  if (BuffDataPtr record = buffData()) record->ChangeParam([value](CSON& p) { p.SetInt("Stack", value); });
}

void CB_Buff_StackableResources::OnAttach() {
  CB_Buff_General::OnAttach();
  if (IsDead()) return;
  UnitPtr owner = unitObject();
  BuffDataPtr self = buffData();
  if (!owner || !self) return;
  CB_Buff_StackableResources* other = nullptr;
  if (GeneralBuffInfo && GeneralBuffInfo->Id) {
    for (const BuffDataPtr& record : CB_Buff::GetBuffOnUnitByBuffId(*owner, *GeneralBuffInfo->Id)) {
      if (record == self || !record->HasBuff()) continue;
      other = dynamic_cast<CB_Buff_StackableResources*>(record->m_buff().get());
      // The first other record that has a buff settles the search. If it is not a stack counter,
      // this one goes on as if it were alone.
      break;
    }
  }
  if (other) {
    // On equal priority the newer counter keeps.
    const bool newKeeps = StackPriority() >= other->StackPriority();
    CB_Buff_StackableResources& keeper = newKeeps ? *this : *other;
    CB_Buff_StackableResources& loser = newKeeps ? *other : *this;
    // Durations of different types cannot be compared, so the longer one is taken only when the
    // types match.
    if (keeper.GeneralBuffInfo && loser.GeneralBuffInfo &&
        keeper.GeneralBuffInfo->DurationType == loser.GeneralBuffInfo->DurationType)
      keeper.GeneralBuffInfo->Duration = std::max(keeper.GeneralBuffInfo->Duration, loser.GeneralBuffInfo->Duration);
    const int32_t before = keeper.Stack();
    // Added in 64 bits, then capped at the keeper's maximum: 3 + 4 with a maximum of 5 keeps 5. A
    // negative stack takes away, so 3 + -2 leaves 1.
    const int64_t sum = int64_t{keeper.Stack()} + loser.Stack();
    const int32_t kept = static_cast<int32_t>(std::clamp<int64_t>(std::min<int64_t>(sum, keeper.MaxStack()), INT32_MIN, INT32_MAX));
    keeper.SetStack(kept);
    loser.Detach();
    // Fires on the step from below the maximum to the maximum. A keeper that was already full does
    // not fire again.
    if (before < keeper.MaxStack() && kept >= keeper.MaxStack()) AttachBuffToTargets(owner);
    if (kept <= keeper.MinStack()) Detach();
    if (!keeper.IsDead()) keeper.PlayStack(Stack());
  } else {
    // A lone counter can start full: with the defaults, a stack of 1 and a maximum of 1, it fires
    // at once.
    if (Stack() >= MaxStack()) AttachBuffToTargets(owner);
    if (!IsDead()) PlayStack(Stack());
  }
  WaitUpdateHud(owner);
  if (!IsDead()) WaitShowBuffText();
}

std::shared_ptr<CB_Buff::CIcon> CB_Buff_StackableResources::GetIcon() {
  std::shared_ptr<CSON> steps = ParamArray("StackIcon");
  if (steps && steps->Count() > 0) {
    const int32_t n = Stack();
    std::optional<std::string> chosen;
    // Takes the first step whose Stack is at least the count, or else the last usable one, so the
    // list has to be in rising order. With steps 2 and 5, a count of 3 picks the icon of 5, and so
    // does 9.
    for (int32_t i = 0; i < steps->Count(); ++i) {
      auto entry = steps->Item(i);
      std::shared_ptr<CSON> step = entry ? entry->Object() : nullptr;
      if (!step) continue;
      chosen = step->GetString("Icon", "");
      if (step->GetInt("Stack", 0) >= n) break;
    }
    // Must be set before the base call below, which supplies the icon.
    if (chosen) BuffDescData.Icon = chosen;
  }
  return CB_Buff_General::GetIcon();
}

std::optional<std::string> CB_Buff_StackableResources::GetDescText() {
  // The count is argument 0 of the description's format. A text that cannot be formatted is
  // returned raw, and a missing one becomes an empty string.
  const CompositeFormat::Value args[] = {Stack()};
  const std::string raw = GetRawDescText().value_or(std::string());
  return CompositeFormat::TryFormat(raw, args).value_or(raw);
}

// ---- Move count ----

void CB_Buff_ResetMoveCount::OnAttach() {
  CB_Buff_General::OnAttach();
  if (UnitPtr owner = unitObject()) {
    owner->MoveCount = 0;
    // The cached value must go with the counter, or a later read could still return the old count.
    owner->CleanCachedStatus("MoveCount");
  }
  Detach();
}
