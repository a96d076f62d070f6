/*
 * Picks the target class that a parameter object asks for and knows which counters that class must
 * have saved. One table drives the factory, the key lookup and the counter list, so they cannot
 * disagree about a key. The remaining functions are helpers for the target classes: they reach the
 * running battle, giving null when there is none, and read texts and saved numbers.
 */
#include "battle/core/targets/IStageTarget.h"

#include <array>
#include <unordered_map>

#include "battle/buffs/CB_Buff_EventSubscriber.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/targets/CStageTargets.h"
#include "core/text/CompositeFormat.h"
#include "data/CLocalizationManager.h"

namespace {

// Gives the target classes one common function signature, so the table can hold plain pointers.
// Ownership through make_shared is also what lets a target call shared_from_this in Listen.
template <class T>
std::shared_ptr<IStageTarget> Make() {
  return std::make_shared<T>();
}

struct Kind {
  std::string_view key;
  std::shared_ptr<IStageTarget> (*make)();
  std::vector<std::string_view> savedCounters;
};

// In the order the keys are tested: an object holding two keys makes the earlier one's target.
const std::vector<Kind>& Kinds() {
  // Built on the first call and kept until the program ends, so the pointers and references that
  // the lookups return into it stay valid.
  static const std::vector<Kind> kinds = {
      {KillAllEnemy::Key, Make<KillAllEnemy>, {"_enemyCount"}},
      {KillBoss::Key, Make<KillBoss>, {"_bossCount"}},
      {KillAllUnitWithTag::Key, Make<KillAllUnitWithTag>, {"_unitCount"}},
      {AllTeammateDead::Key, Make<AllTeammateDead>, {"_teamUnitCount"}},
      {AllTeammateDeadByWave::Key, Make<AllTeammateDeadByWave>, {"_teamUnitCount", "_waveCount"}},
      {WaveReached::Key, Make<WaveReached>, {"_waveCount"}},
      {RoomBeaten::Key, Make<RoomBeaten>, {}},
      {StageClear::Key, Make<StageClear>, {}},
      {NoTeammateDead::Key, Make<NoTeammateDead>, {"_casualty"}},
      {TickLimit::Key, Make<TickLimit>, {"_currentTick"}},
      {ClassLimit::Key, Make<ClassLimit>, {"_isAllOfClass", "_isIncludeClass", "_isNoneOfClass"}},
      {WeaponLimit::Key, Make<WeaponLimit>, {"_useCount"}},
      {DeathLimit::Key, Make<DeathLimit>, {"_casualty"}},
      {KillLimit::Key, Make<KillLimit>, {"_killCount"}},
      {UnitIdNotDead::Key, Make<UnitIdNotDead>, {"_casualty"}},
      {MinDamageInSingleAttack::Key, Make<MinDamageInSingleAttack>, {"_maxDamageInSingleAttack"}},
      {Text::Key, Make<Text>, {}},
  };
  return kinds;
}

const Kind* FindKind(const CSON& param) {
  for (const Kind& kind : Kinds())
    if (param.ContainsKey(kind.key)) return &kind;
  return nullptr;
}

}  // namespace

std::shared_ptr<IStageTarget> IStageTarget::GetStageTarget(const std::shared_ptr<CSON>& param) {
  if (!param) return nullptr;
  const Kind* kind = FindKind(*param);
  if (!kind) return nullptr;
  auto target = kind->make();
  // Set up after construction because Listen needs shared_from_this, which throws while no shared
  // pointer owns the object yet.
  target->SetUp(param);
  return target;
}

std::string_view IStageTarget::KnownKey(const CSON& param) {
  const Kind* kind = FindKind(param);
  return kind ? kind->key : std::string_view();
}

const std::vector<std::string_view>& IStageTarget::SavedCounterKeys(std::string_view key) {
  // Static because the function returns a reference. An empty list does not mean an unknown key:
  // RoomBeaten, StageClear and Text are known and have no counters.
  static const std::vector<std::string_view> none;
  for (const Kind& kind : Kinds())
    if (kind.key == key) return kind.savedCounters;
  return none;
}

CB_Manager* CStageTarget_General::Manager() { return CB_Manager::IsInstanceExist() ? CB_Manager::Instance() : nullptr; }

std::shared_ptr<CB_Buff_EventSubscriber> CStageTarget_General::Subscriber() {
  CB_Manager* manager = Manager();
  // Callers must expect null, as outside a battle there is nothing to listen to.
  return manager ? manager->SystemUnitEventSubscriber() : nullptr;
}

std::string CStageTarget_General::Localized(const std::vector<std::string>& path) { return CLocalizationManager::GetString(path); }

std::string CStageTarget_General::LzText() const {
  return CLocalizationManager::GetString(param ? param->GetString("LzId", "") : std::string());
}

std::string CStageTarget_General::Format(const std::string& format, const std::string& value) {
  std::array<CompositeFormat::Value, 1> args{CompositeFormat::Value(value)};
  return CompositeFormat::FormatLenient(format, args);
}

std::string CStageTarget_General::Format(const std::string& format, int32_t value) {
  std::array<CompositeFormat::Value, 1> args{CompositeFormat::Value(value)};
  return CompositeFormat::FormatLenient(format, args);
}

int32_t CStageTarget_General::SavedInt(std::string_view key, int32_t defaultValue) const {
  // The default also covers a target whose SetUp has not run, when param is still null.
  return param ? param->GetInt(key, defaultValue) : defaultValue;
}
