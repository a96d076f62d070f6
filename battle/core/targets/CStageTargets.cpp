/*
 * Turns the events of a running battle into the counters and flags that stage goals are judged by.
 * Where a target keeps a counter, SetUp passes the param object to the base, reads the saved
 * counter and settings, and then subscribes; without a manager it stops before subscribing, so the
 * saved value stands. The handlers move the counter, Finished compares it, and GetState writes it
 * into the target's own param object, next to the settings, where a later SetUp can read it.
 * RoomBeaten and StageClear keep no counter and ask the manager each time Finished is called.
 */
#include "battle/core/targets/CStageTargets.h"

#include "battle/actions/CB_ActionNode.h"
#include "battle/buffs/CB_Buff_EventSubscriber.h"
#include "battle/core/CB_Manager.h"
#include "player/CB_TeamData.h"
#include "battle/core/CB_TeamStatus.h"
#include "battle/units/CB_UnitObject.h"
#include "core/base/CObjectPool.h"
#include "data/CDatabase.h"
#include "engine/base/EnumNames.h"

namespace {

// The child object under the key, or an empty one when the key holds no object.
std::shared_ptr<CSON> Settings(const std::shared_ptr<CSON>& param, std::string_view key) {
  // An empty object stands in for a missing one, so callers can read settings without null checks
  // and simply get their defaults.
  auto child = param ? param->GetObject(key) : nullptr;
  return child ? child : std::make_shared<CSON>();
}

// Keeps "not configured" apart from a configured 0: a limit of 0 is a real limit, while an absent
// one leaves the target unreachable and its text empty.
std::optional<int32_t> OptionalInt(const std::shared_ptr<CSON>& param, std::string_view key) {
  return param ? param->GetInt(key) : std::nullopt;
}

// Both conditions must hold: a Player1 unit without the "TeamMember" status is not a casualty, nor
// is a unit with the status on another side.
bool IsTeamMember(StageTargetUnit unit) { return unit && unit->m_team == EB_Team::Player1 && unit->GetStatusBool("TeamMember"); }

int32_t WaveOf(const std::shared_ptr<CSON>& param) { return param ? param->GetInt("Wave", 0) : 0; }

// Takes the member by reference, so an object created here stays with the target and the counters
// written to it are not lost.
std::shared_ptr<CSON> Ensure(std::shared_ptr<CSON>& param) {
  if (!param) param = std::make_shared<CSON>();
  return param;
}

}  // namespace

// ---- KillAllEnemy ----

void KillAllEnemy::SetUp(std::shared_ptr<CSON> p) {
  CStageTarget_General::SetUp(std::move(p));
  // The saved count, or 10, only matters without a manager; with one, Recount replaces it at once
  // from the field buffs.
  _enemyCount = SavedInt("_enemyCount", 10);
  if (!Manager()) return;
  Recount();
  if (auto subscriber = Subscriber()) {
    Listen(subscriber->OnAfterAnyUnitDeadEvent, &KillAllEnemy::OnUnitDead);
    Listen(subscriber->OnCustomEventEvent, &KillAllEnemy::OnCustomEvent);
  }
}

void KillAllEnemy::Recount() {
  if (!Manager()) return;
  // Each field buff adds what it knows of the enemy still to come under the counted kind; with
  // none that counts, nothing is left to kill (the battle set-up refuses such a level).
  auto status = std::make_shared<CSON>();
  Manager()->GetFieldBuffStatus("", *status);
  _enemyCount = status->GetInt(TypeOfUnitToCount(), 0);
}

// A spawn can change what the field buffs report, so the total is read afresh rather than adjusted
// by one.
void KillAllEnemy::OnCustomEvent(const std::string& eventname, const std::shared_ptr<CSON>&) {
  if (eventname == "UnitSpawned") Recount();
}

std::string KillAllEnemy::GetText() {
  std::string text = LzText();
  return text.empty() ? Localized({"StageTarget", Key}) : text;
}

std::shared_ptr<CSON> KillAllEnemy::GetState() {
  Ensure(param)->SetInt("_enemyCount", _enemyCount);
  return param;
}

// ---- KillAllUnitWithTag and KillBoss ----

void KillAllUnitWithTag::SetUp(std::shared_ptr<CSON> p) {
  // The tag has to be read before p is moved into Start, because p is empty afterwards.
  std::string tag = Settings(p, Key)->GetString("UnitTag", "");
  Start(std::move(p), std::move(tag));
}

void KillBoss::SetUp(std::shared_ptr<CSON> p) { Start(std::move(p), "Boss"); }

// Shared by both tag targets, which differ only in the tag and in SavedKey. That call is virtual,
// so KillBoss loads and saves its count under "_bossCount" through this same code.
void KillAllUnitWithTag::Start(std::shared_ptr<CSON> p, std::string unitTag) {
  CStageTarget_General::SetUp(std::move(p));
  _unitTag = std::move(unitTag);
  // There is no recount here, unlike in KillAllEnemy: the count is built from spawn and death
  // events alone, so the saved value is the only record of earlier ones.
  _unitCount = SavedInt(SavedKey(), -1);
  if (!Manager()) return;
  if (auto subscriber = Subscriber()) {
    Listen(subscriber->OnAfterAnyUnitDeadEvent, &KillAllUnitWithTag::OnUnitDead);
    Listen(subscriber->OnCustomEventEvent, &KillAllUnitWithTag::OnCustomEvent);
  }
}

bool KillAllUnitWithTag::Matches(StageTargetUnit unit) const {
  if (!unit) return false;
  CSON::ElementPtr tag = unit->GetStatus("UnitTag");
  // The type is checked before String() is read, and the result is taken before the element goes
  // back to the pool, after which it must not be read.
  const bool matches = tag->ElementType() == CSON::Element::EElementType::STRING && tag->String() == _unitTag;
  tag->ReturnPool();
  return matches;
}

void KillAllUnitWithTag::OnUnitDead(StageTargetUnit unit) {
  if (!Matches(unit)) return;
  // -1 means that no matching unit has spawned yet, and a death leaves it so. Otherwise the count
  // drops by one: after two spawns it is 2, and two deaths bring it to 0, which Finished takes as
  // reached.
  _unitCount = _unitCount < 0 ? -1 : _unitCount - 1;
}

void KillAllUnitWithTag::OnCustomEvent(const std::string& eventname, const std::shared_ptr<CSON>& p) {
  if (eventname != "UnitSpawned" || !p) return;
  CB_Manager* manager = Manager();
  auto id = p->GetInt("UnitId");
  // The event carries only the unit's id, so the unit is looked up in the world data; an event
  // without an id is ignored.
  if (!manager || !id) return;
  auto unit = manager->TrueWorldData()->GetUnitObject(*id);
  if (!Matches(unit)) return;
  // The first spawn goes from -1 straight to 1, not to 0, which would read as reached while the
  // unit is still alive.
  _unitCount = _unitCount < 0 ? 1 : _unitCount + 1;
}

std::string KillAllUnitWithTag::GetText() {
  // A configured id stands even when the language has no text for it.
  if (!param->GetString("LzId", "").empty()) return LzText();
  return Localized({"StageTarget", Key});
}

// Key is a static constant, not virtual, so the inherited GetText would look up the base class's
// text; this override makes the name resolve to "KillBoss".
std::string KillBoss::GetText() { return Localized({"StageTarget", Key}); }

std::shared_ptr<CSON> KillAllUnitWithTag::GetState() {
  Ensure(param)->SetInt(SavedKey(), _unitCount);
  return param;
}

// ---- AllTeammateDead and AllTeammateDeadByWave ----

void AllTeammateDead::SetUp(std::shared_ptr<CSON> p) {
  CStageTarget_General::SetUp(std::move(p));
  _teamUnitCount = SavedInt("_teamUnitCount", 4);
  if (!Manager()) return;
  Recount();
  if (auto subscriber = Subscriber()) {
    Listen(subscriber->OnAfterAnyUnitDeadEvent, &AllTeammateDead::OnUnitDead);
    // The handler is virtual, so this subscription also reaches the override in
    // AllTeammateDeadByWave, which therefore must not subscribe again.
    Listen(subscriber->OnCustomEventEvent, &AllTeammateDead::OnCustomEvent);
  }
}

// Counts from scratch among the healthy units, so repeated events cannot make the number drift.
// The list is borrowed from a pool and has to be released once the loop is done.
void AllTeammateDead::Recount() {
  CB_Manager* manager = Manager();
  if (!manager) return;
  auto units = CStaticListPool<std::shared_ptr<CB_UnitObject>>::Get();
  manager->TrueWorldData()->GetHealthyUnits(*units);
  int32_t count = 0;
  for (const auto& unit : *units)
    if (unit->GetStatusBool("TeamMember")) ++count;
  CStaticListPool<std::shared_ptr<CB_UnitObject>>::Release(units);
  _teamUnitCount = count;
}

void AllTeammateDead::OnCustomEvent(const std::string& eventname, const std::shared_ptr<CSON>&) {
  // A revival can raise the count again, so a target that stood at 0 may stop being reached.
  if (eventname == "UnitSpawned" || eventname == "Revival") Recount();
}

std::string AllTeammateDead::GetText() {
  std::string text = LzText();
  return text.empty() ? Localized({"StageTarget", Key}) : text;
}

std::shared_ptr<CSON> AllTeammateDead::GetState() {
  Ensure(param)->SetInt("_teamUnitCount", _teamUnitCount);
  return param;
}

void AllTeammateDeadByWave::SetUp(std::shared_ptr<CSON> p) {
  // Everything this class needs from p is read first, since the base SetUp takes p over. The base
  // also subscribes, so the wave fields are already filled in before an event can arrive.
  auto settings = Settings(p, Key);
  CompareType = settings->GetEnum("CompareType", CMath::ECompareType::Greater);
  Value = settings->GetInt("Value", 0);
  _waveCount = p ? p->GetInt("_waveCount", 0) : 0;
  AllTeammateDead::SetUp(std::move(p));
}

void AllTeammateDeadByWave::OnCustomEvent(const std::string& eventname, const std::shared_ptr<CSON>& p) {
  AllTeammateDead::OnCustomEvent(eventname, p);
  if (eventname == "WaveChange") _waveCount = WaveOf(p);
}

bool AllTeammateDeadByWave::Finished() {
  // Both halves are needed: an empty team counts only while the current wave also passes the
  // configured comparison with Value.
  return _teamUnitCount == 0 && CMath::Compare(_waveCount, CompareType, Value);
}

std::string AllTeammateDeadByWave::GetText() {
  return Format(Localized({"StageTarget", Key, enumnames::Text(CompareType)}), Value);
}

std::shared_ptr<CSON> AllTeammateDeadByWave::GetState() {
  // The base call makes sure param exists and returns it, so the wave is saved in the same object
  // as the team count.
  AllTeammateDead::GetState()->SetInt("_waveCount", _waveCount);
  return param;
}

// ---- WaveReached ----

void WaveReached::SetUp(std::shared_ptr<CSON> p) {
  CStageTarget_General::SetUp(std::move(p));
  auto settings = Settings(param, Key);
  CompareType = settings->GetEnum("CompareType", CMath::ECompareType::Greater);
  Value = settings->GetInt("Value", 0);
  _waveCount = SavedInt("_waveCount", 0);
  if (!Manager()) return;
  if (auto subscriber = Subscriber()) Listen(subscriber->OnCustomEventEvent, &WaveReached::OnCustomEvent);
}

void WaveReached::OnCustomEvent(const std::string& eventname, const std::shared_ptr<CSON>& p) {
  // The event's wave replaces the stored one; an event without a "Wave" value sets it to 0.
  if (eventname == "WaveChange") _waveCount = WaveOf(p);
}

std::string WaveReached::GetText() {
  return Format(Localized({"StageTarget", Key, enumnames::Text(CompareType)}), Value);
}

std::shared_ptr<CSON> WaveReached::GetState() {
  Ensure(param)->SetInt("_waveCount", _waveCount);
  return param;
}

// ---- RoomBeaten and StageClear ----

void RoomBeaten::SetUp(std::shared_ptr<CSON> p) {
  CStageTarget_General::SetUp(std::move(p));
  // Here the value under Key is the required number itself, not a child object of settings.
  Required = SavedInt(Key, 10);
}

bool RoomBeaten::Finished() {
  CB_Manager* manager = Manager();
  if (!manager) return false;
  CSON::ElementPtr beaten = CSON::Element::GetPooledObject(true);
  // Preset to 0 so that a parameter the battle has not set reads as no rooms beaten; a value that
  // is not an integer also counts as 0.
  beaten->Int(0);
  manager->GetCustomParam(Key, *beaten);
  const int32_t count = beaten->ElementType() == CSON::Element::EElementType::INTEGER ? beaten->Int() : 0;
  beaten->ReturnPool();
  return count >= Required;
}

std::string RoomBeaten::GetText() { return Format(Localized({"StageTarget", Key, "Text"}), Required); }

std::string StageClear::GetText() { return Localized({"StageTarget", Key}); }

bool StageClear::Finished() {
  CB_Manager* manager = Manager();
  // Without a manager this counts as reached, whereas RoomBeaten then answers false.
  return !manager || manager->IsGameClear();
}

// ---- DeathLimit and NoTeammateDead ----

void DeathLimit::ReadAndListen(std::shared_ptr<CSON> p) {
  // Leaves Limit alone, so each SetUp can choose its own: DeathLimit takes it from the row, and
  // NoTeammateDead fixes it at 0 whatever the row holds.
  CStageTarget_General::SetUp(std::move(p));
  _casualty = SavedInt("_casualty", 0);
  if (!Manager()) return;
  if (auto subscriber = Subscriber()) Listen(subscriber->OnAfterAnyUnitDeadEvent, &DeathLimit::OnUnitDead);
}

void DeathLimit::SetUp(std::shared_ptr<CSON> p) {
  Limit = OptionalInt(p, Key);
  ReadAndListen(std::move(p));
}

void NoTeammateDead::SetUp(std::shared_ptr<CSON> p) {
  Limit = 0;
  ReadAndListen(std::move(p));
}

void DeathLimit::OnUnitDead(StageTargetUnit unit) {
  // Finished allows the limit itself: with Limit 2, the second death still passes and the third
  // fails. The count never goes down during a battle, so a later revival does not win the target
  // back.
  if (IsTeamMember(unit)) ++_casualty;
}

std::string DeathLimit::GetText() { return Limit ? Format(Localized({"StageTarget", Key}), *Limit) : std::string(); }

std::string NoTeammateDead::GetText() { return Localized({"StageTarget", Key}); }

std::shared_ptr<CSON> DeathLimit::GetState() {
  Ensure(param)->SetInt("_casualty", _casualty);
  return param;
}

// ---- TickLimit ----

void TickLimit::SetUp(std::shared_ptr<CSON> p) {
  CStageTarget_General::SetUp(std::move(p));
  auto settings = Settings(param, Key);
  Over = settings->GetInt("Over");
  Under = settings->GetInt("Under");
  _currentTick = SavedInt("_currentTick", 0);
  if (!Manager()) return;
  if (auto subscriber = Subscriber()) Listen(subscriber->OnTickEvent, &TickLimit::OnTick);
}

void TickLimit::OnTick() {
  // Copies the world's tick instead of counting events, so a missed event does not leave the value
  // behind.
  if (CB_Manager* manager = Manager()) _currentTick = manager->TrueWorldData()->TimeTick();
}

// Either bound is enough by itself. With Under 10 and Over 20, tick 5 passes, ticks 10 to 20 do
// not, and 21 passes again; with neither set it is never reached.
bool TickLimit::Finished() { return (Under && _currentTick < *Under) || (Over && _currentTick > *Over); }

std::string TickLimit::GetText() {
  if (Under) return Format(Localized({"StageTarget", Key, "Under"}), *Under);
  if (Over) return Format(Localized({"StageTarget", Key, "Over"}), *Over);
  return std::string();
}

std::shared_ptr<CSON> TickLimit::GetState() {
  Ensure(param)->SetInt("_currentTick", _currentTick);
  return param;
}

// ---- ClassLimit ----

void ClassLimit::SetUp(std::shared_ptr<CSON> p) {
  CStageTarget_General::SetUp(std::move(p));
  auto settings = Settings(param, Key);
  All = settings->GetString("All", "");
  None = settings->GetString("None", "");
  Include = settings->GetString("Include", "");
  // The verdicts are restored from the save because only GameStart works them out; no event
  // updates them later.
  _isAllOfClass = param->GetBoolean("_isAllOfClass", false);
  _isIncludeClass = param->GetBoolean("_isIncludeClass", false);
  _isNoneOfClass = param->GetBoolean("_isNoneOfClass", false);
}

void ClassLimit::GameStart() {
  CB_Manager* manager = Manager();
  if (!manager) return;
  auto status = manager->TrueWorldData()->GetTeamStatus(EB_Team::Player1);
  if (!status || !status->teamData) return;
  // A unit whose row is missing is taken to satisfy All and None, and not Include.
  auto hasClass = [](const CB_TeamUnitData& unit, const std::string& className, bool whenMissing) {
    auto row = CDatabase::Unit().GetData(unit.m_unitId);
    return row ? row->ContainClass(className) : whenMissing;
  };
  const auto& units = status->teamData->m_unit;
  if (!All.empty()) {
    // Starts true and is cleared by the first unit that lacks the class, so an empty team
    // satisfies All. None works the same way, while Include starts false and needs one match.
    _isAllOfClass = true;
    for (const auto& unit : units) _isAllOfClass = _isAllOfClass && hasClass(unit, All, true);
  }
  if (!None.empty()) {
    _isNoneOfClass = true;
    for (const auto& unit : units) {
      auto row = CDatabase::Unit().GetData(unit.m_unitId);
      if (row && row->ContainClass(None)) _isNoneOfClass = false;
    }
  }
  if (!Include.empty()) {
    _isIncludeClass = false;
    for (const auto& unit : units) _isIncludeClass = _isIncludeClass || hasClass(unit, Include, false);
  }
}

bool ClassLimit::Finished() {
  // Only the first configured rule decides, in the order All, None, Include; the others are
  // ignored. GetText picks its class in the same order, so the text matches the rule applied.
  if (!All.empty()) return _isAllOfClass;
  if (!None.empty()) return _isNoneOfClass;
  if (!Include.empty()) return _isIncludeClass;
  return false;
}

std::string ClassLimit::GetText() {
  const std::string* className = !All.empty() ? &All : !None.empty() ? &None : !Include.empty() ? &Include : nullptr;
  if (!className) return std::string();
  // Comparing addresses, not contents, tells which field was picked, even when two fields hold the
  // same class name.
  const char* which = className == &All ? "All" : className == &None ? "None" : "Include";
  _localizedClassName = Localized({"Class", *className});
  return Format(Localized({"StageTarget", Key, which}), _localizedClassName);
}

std::shared_ptr<CSON> ClassLimit::GetState() {
  Ensure(param);
  param->SetBoolean("_isAllOfClass", _isAllOfClass);
  param->SetBoolean("_isIncludeClass", _isIncludeClass);
  param->SetBoolean("_isNoneOfClass", _isNoneOfClass);
  return param;
}

// ---- WeaponLimit ----

void WeaponLimit::SetUp(std::shared_ptr<CSON> p) {
  CStageTarget_General::SetUp(std::move(p));
  Limit = OptionalInt(param, Key);
  _useCount = SavedInt("_useCount", 0);
  if (!Manager()) return;
  if (auto subscriber = Subscriber())
    Listen(subscriber->OnAfterAnyUnitActionEvent, &WeaponLimit::OnAfterAnyUnitAction);
}

void WeaponLimit::OnAfterAnyUnitAction(StageTargetUnit unit, const std::shared_ptr<CB_ActionNode>& node) {
  if (!unit || !node || !node->actionContainer || !node->actionContainer->m_actionData) return;
  // Only card actions count, and only from units not owned by an NPC; the checks above make sure
  // the action's data is there to read.
  if (node->actionContainer->m_actionData->m_category == EActionCategory::CARD &&
      unit->Ownership != CPlayerInfo::EOwnership::NPC)
    ++_useCount;
}

std::string WeaponLimit::GetText() { return Limit ? Format(Localized({"StageTarget", Key}), *Limit) : std::string(); }

std::shared_ptr<CSON> WeaponLimit::GetState() {
  Ensure(param)->SetInt("_useCount", _useCount);
  return param;
}

// ---- KillLimit ----

void KillLimit::SetUp(std::shared_ptr<CSON> p) {
  CStageTarget_General::SetUp(std::move(p));
  Limit = OptionalInt(param, Key);
  _killCount = SavedInt("_killCount", 0);
  if (!Manager()) return;
  if (auto subscriber = Subscriber()) Listen(subscriber->OnAfterAnyUnitDeadEvent, &KillLimit::OnUnitDead);
}

void KillLimit::OnUnitDead(StageTargetUnit unit) {
  // Units of both player sides are left out, so only deaths on other sides raise the count,
  // whoever caused them.
  if (unit && unit->m_team != EB_Team::Player1 && unit->m_team != EB_Team::Player2) ++_killCount;
}

std::string KillLimit::GetText() { return Limit ? Format(Localized({"StageTarget", Key}), *Limit) : std::string(); }

std::shared_ptr<CSON> KillLimit::GetState() {
  Ensure(param)->SetInt("_killCount", _killCount);
  return param;
}

// ---- UnitIdNotDead ----

void UnitIdNotDead::SetUp(std::shared_ptr<CSON> p) {
  CStageTarget_General::SetUp(std::move(p));
  UnitId = param->GetString(Key);
  _casualty = SavedInt("_casualty", 0);
  if (!Manager()) return;
  if (auto subscriber = Subscriber()) Listen(subscriber->OnAfterAnyUnitDeadEvent, &UnitIdNotDead::OnUnitDead);
}

void UnitIdNotDead::OnUnitDead(StageTargetUnit unit) {
  // Matches the row id, not the spawned unit's own id, so the death of any one of several units
  // from that row is enough. Without a configured id nothing is counted and the target stays
  // reached.
  if (UnitId && unit && unit->unitData && unit->unitData->m_id == *UnitId) ++_casualty;
}

std::string UnitIdNotDead::GetText() {
  const std::string id = UnitId.value_or(std::string());
  auto row = CDatabase::Unit().GetData(id);
  // The row supplies the name; when there is no row, the name is looked up in the language texts
  // by id.
  std::string name = row ? row->m_name() : Localized({"Unit", id, "Name"});
  return Format(Localized({"StageTarget", Key}), name);
}

std::shared_ptr<CSON> UnitIdNotDead::GetState() {
  Ensure(param)->SetInt("_casualty", _casualty);
  return param;
}

// ---- MinDamageInSingleAttack ----

void MinDamageInSingleAttack::SetUp(std::shared_ptr<CSON> p) {
  CStageTarget_General::SetUp(std::move(p));
  Minimum = OptionalInt(param, Key);
  _maxDamageInSingleAttack = SavedInt("_maxDamageInSingleAttack", NoDamage);
  if (!Manager()) return;
  if (auto subscriber = Subscriber())
    Listen(subscriber->OnAnyUnitBeingDamageEvent, &MinDamageInSingleAttack::OnAnyUnitBeingDamage);
}

void MinDamageInSingleAttack::OnAnyUnitBeingDamage(StageTargetUnit damager, StageTargetUnit, CB_DamageInfo& info) {
  if (!damager || damager->Ownership == CPlayerInfo::EOwnership::NPC) return;
  // Keeps the maximum, not a sum: hits of 30, 80 and 50 leave 80, so a Minimum of 100 is not met
  // although they total 160. NoDamage is the lowest int32, so the first hit replaces it.
  _maxDamageInSingleAttack = std::max(_maxDamageInSingleAttack, info.damage.damage);
}

std::string MinDamageInSingleAttack::GetText() {
  return Minimum ? Format(Localized({"StageTarget", Key}), *Minimum) : std::string();
}

std::shared_ptr<CSON> MinDamageInSingleAttack::GetState() {
  Ensure(param)->SetInt("_maxDamageInSingleAttack", _maxDamageInSingleAttack);
  return param;
}

// ---- Text ----

std::string Text::GetText() {
  std::string text = LzText();
  // The placeholder keeps a line visible when no text is found for it.
  return text.empty() ? "???" : text;
}
