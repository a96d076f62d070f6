// The turn loop: units act in the order of their delays, time passes in steps of at most one
// tick, tick hooks run once per whole tick, and a unit's turn runs between the turn-start and
// turn-end hooks of all units.
#include <algorithm>
#include <cmath>
#include <limits>

#include "battle/core/CB_FilterEpoch.h"
#include "battle/core/CB_Manager.h"
#include "battle/modes/CB_FieldBuff.h"
#include "battle/units/CB_UnitObject.h"
#include "core/base/CObjectPool.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "engine/base/Debug.h"
#include "engine/loop/YieldInstruction.h"

namespace {
// Runs a routine inline: what it yields, the caller yields, and the caller goes on when it ends.
#define CB_INLINE(routine)                                          \
  for (engine::IEnumerator inner__ = (routine); inner__.MoveNext();) \
  co_yield inner__.Current()

// The hooks of a whole tick over the units: the field buffs' tick, each unit's view's tick, then
// each one's tick end, then the check for the battle's end. The turn loop runs them in its own
// body, for a routine of their own would be made and dropped at every tick.
#define CB_TICK_HOOKS(units)                                                                  \
  do {                                                                                         \
    const auto fieldBuffs__ = _trueWorldData->m_fieldBuffs();                                  \
    for (const auto& record : fieldBuffs__)                                                    \
      if (auto buff = record ? record->m_buff() : nullptr) CB_INLINE(buff->BaseOnTick());      \
    for (const auto& unit : units)                                                             \
      if (auto view = unit ? UnitView(unit->m_id) : nullptr) CB_INLINE(view->_BaseOnTick());   \
    for (const auto& unit : units)                                                             \
      if (auto view = unit ? UnitView(unit->m_id) : nullptr) CB_INLINE(view->_BaseOnTickEnd()); \
    CheckEndGame(false);                                                                       \
  } while (false)

// Truncates toward zero; a value outside the integers (or not a number) is clamped.
int32_t Truncate(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483520.0f) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// The total order in which not-a-number comes before every number.
int CompareFloat(float a, float b) {
  const bool an = std::isnan(a), bn = std::isnan(b);
  if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
  return a < b ? -1 : (a > b ? 1 : 0);
}
}  // namespace

namespace {
using UnitList = CB_Manager::UnitList;
using UnitPtr = CB_Manager::UnitPtr;

float RecoverRate(CB_UnitObject& unit) { return unit.GetStatusFloat("DelayRecoverRate"); }

// One step of time over a queue in turn order; rates, when given, holds each unit's recovery rate
// as the queue stands (else each unit is asked its own).
float PassTime(const UnitList& unitQueue, const float* rates) {
  if (unitQueue.empty() || !unitQueue.front()) return 0.0f;
  const auto rateAt = [&](size_t i) {
    return (rates ? rates[i] : RecoverRate(*unitQueue[i])) * static_cast<float>(CB_UnitDelay::SUB_DELAY);
  };
  const auto& first = unitQueue.front();
  const int32_t d = first->m_delay.m_fineDelay;
  const float r = rateAt(0);
  if (d != 0 && (std::isnan(r) || r >= static_cast<float>(d))) {
    first->m_delay.m_fineDelay = 0;
    const float t = static_cast<float>(d) / r;
    for (size_t i = 1; i < unitQueue.size(); ++i) {
      const auto& unit = unitQueue[i];
      if (!unit || unit->m_delay.m_fineDelay <= 0) continue;
      const float rate = rateAt(i);
      unit->m_delay.m_fineDelay = std::max(0, unit->m_delay.m_fineDelay - Truncate(t * rate));
    }
    return (std::isnan(t) || t < 0.0f) ? 0.0f : t;
  }
  for (size_t i = 0; i < unitQueue.size(); ++i) {
    const auto& unit = unitQueue[i];
    if (!unit || unit->m_delay.m_fineDelay < 1) continue;
    const float rate = rateAt(i);
    unit->m_delay.m_fineDelay = std::max(0, unit->m_delay.m_fineDelay - Truncate(rate));
  }
  return 1.0f;
}

// Each queued unit's recovery rate as the last sort read it, and whether that reading may stand in
// for asking the unit again: only a buffless unit's answer, which is always a number (a buff may
// hand back a value of another type, which each asking reports).
struct QueueRates {
  std::vector<float> rate;
  std::vector<char> reusable;
};

// Orders the queue by the time until each unit's turn; rates, when given, ends holding each
// unit's recovery rate in the new order, for the step of time that follows to use. With reuse,
// rates holds on entry the answers of the queue as it stands, and the reusable ones are not asked
// again.
void SortQueue(UnitList& sortUnitQueue, bool assignToWorld, QueueRates* rates, bool reuse = false) {
  std::erase(sortUnitQueue, nullptr);
  // Units in the order of the time until their turn, not-a-number first, ties by their place in
  // the queue before.
  const auto before = [](float timeA, const CB_UnitObject& a, float timeB, const CB_UnitObject& b) {
    const int c = CompareFloat(timeA, timeB);
    if (c != 0) return c < 0;
    return a.m_delay.m_offset < b.m_delay.m_offset;
  };
  const auto timeOf = [](const CB_UnitObject& unit, float rate) {
    return static_cast<float>(unit.m_delay.m_fineDelay) / rate;
  };
  // The answers handed in belong to the queue before any of its places was taken out.
  reuse = reuse && rates && rates->rate.size() == sortUnitQueue.size();
  const auto rateAt = [&](size_t i, bool& reusable) {
    if (reuse && rates->reusable[i]) {
      reusable = true;
      return rates->rate[i];
    }
    CB_UnitObject& unit = *sortUnitQueue[i];
    reusable = unit.m_buff.empty();
    return RecoverRate(unit);
  };
  if (rates) {
    rates->rate.resize(sortUnitQueue.size());
    rates->reusable.resize(sortUnitQueue.size());
  }
  // A battle's queue is short and mostly in order from the pass before: a stable insertion sort
  // orders it in place in about one pass, with nothing to allocate; a long one takes the merge
  // sort. Both are stable, so the order is the same.
  constexpr size_t kShortQueue = 32;
  if (sortUnitQueue.size() <= kShortQueue) {
    float times[kShortQueue];
    float rateOf[kShortQueue];
    bool reusableOf[kShortQueue];
    for (size_t i = 0; i < sortUnitQueue.size(); ++i) {
      rateOf[i] = rateAt(i, reusableOf[i]);
      times[i] = timeOf(*sortUnitQueue[i], rateOf[i]);
    }
    for (size_t i = 1; i < sortUnitQueue.size(); ++i) {
      if (!before(times[i], *sortUnitQueue[i], times[i - 1], *sortUnitQueue[i - 1])) continue;
      UnitPtr moving = std::move(sortUnitQueue[i]);
      const float time = times[i];
      const float rate = rateOf[i];
      const bool reusable = reusableOf[i];
      size_t j = i;
      for (; j > 0 && before(time, *moving, times[j - 1], *sortUnitQueue[j - 1]); --j) {
        sortUnitQueue[j] = std::move(sortUnitQueue[j - 1]);
        times[j] = times[j - 1];
        rateOf[j] = rateOf[j - 1];
        reusableOf[j] = reusableOf[j - 1];
      }
      sortUnitQueue[j] = std::move(moving);
      times[j] = time;
      rateOf[j] = rate;
      reusableOf[j] = reusable;
    }
    if (rates) {
      std::copy(rateOf, rateOf + sortUnitQueue.size(), rates->rate.begin());
      std::copy(reusableOf, reusableOf + sortUnitQueue.size(), rates->reusable.begin());
    }
  } else {
    struct Key {
      UnitPtr unit;
      float time;
      float rate;
      bool reusable;
    };
    std::vector<Key> keys;
    keys.reserve(sortUnitQueue.size());
    for (size_t i = 0; i < sortUnitQueue.size(); ++i) {
      bool reusable = false;
      const float rate = rateAt(i, reusable);
      keys.push_back({sortUnitQueue[i], timeOf(*sortUnitQueue[i], rate), rate, reusable});
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [&before](const Key& a, const Key& b) { return before(a.time, *a.unit, b.time, *b.unit); });
    for (size_t i = 0; i < keys.size(); ++i) {
      sortUnitQueue[i] = std::move(keys[i].unit);
      if (rates) {
        rates->rate[i] = keys[i].rate;
        rates->reusable[i] = keys[i].reusable;
      }
    }
  }
  for (size_t i = 0; i < sortUnitQueue.size(); ++i) sortUnitQueue[i]->m_delay.m_offset = static_cast<int32_t>(i);
  if (assignToWorld)
    if (CB_Manager* manager = CB_Manager::Instance()) manager->TrueWorldData()->SetUnitQueue(sortUnitQueue);
}

// Whether the world's queue lists exactly these units, in this order.
bool SameUnits(const UnitList& queue, const CB_WorldData& world) {
  const auto& ids = world.m_unitQueueId();
  if (ids.size() != queue.size()) return false;
  for (size_t i = 0; i < ids.size(); ++i)
    if (!queue[i] || queue[i]->m_id != ids[i]) return false;
  return true;
}
}  // namespace

float CB_Manager::ProcessDelay(const UnitList& unitQueue) { return PassTime(unitQueue, nullptr); }

void CB_Manager::ProcessUnitQueue(UnitList& sortUnitQueue, bool assignToWorld) {
  SortQueue(sortUnitQueue, assignToWorld, nullptr);
}

engine::IEnumerator CB_Manager::GameLoop() {
  // Every wait has an end: a pass that cannot hand out a turn still lets time pass, and a battle
  // whose queue is empty has nobody to act.
  // The queue's list lives across the passes, so a step of time allocates none.
  UnitList queue;
  // Each queued unit's recovery rate as the sort read it: the step of time right after reads the
  // same answers, with nothing run between that could change them.
  QueueRates rates;
  // The units a whole tick's hooks go to, asked again only once the count has moved (or the world
  // is another) since they were asked, as the queue is.
  UnitList tickable;
  const CB_WorldData* tickableWorld = nullptr;
  uint64_t tickableEpoch = 0;
  // The queue and its rates stay for the next pass while nothing a unit answers or the world's
  // units can have changed: a rate read is kept among the unit's status answers, which asking
  // again would return, and the count below moves with every kept status answer dropped or
  // replaced and every unit entered; the world's queue must still list the same units in the same
  // order. Most steps of time pass with no turn between them, and then nothing moved.
  const CB_WorldData* keptWorld = nullptr;
  uint64_t keptEpoch = 0;
  while (true) {
    // A battle that ended while time was passing (a tick's effect, or an end from outside) has no
    // turn coming to put the clock away: it goes now, so it never stands over the result.
    if (gamePhase() == EGamePhase::ENDED) {
      if (BattleUI) BattleUI->HideTimePanel();
      co_return;
    }
    while (IsPause()) co_yield nullptr;

    UnitPtr currentUnit;
    const EGamePhase phase = gamePhase();
    const bool resumedInPass = phase == EGamePhase::ON_TICK || phase == EGamePhase::TURN_START_BUFF ||
                               phase == EGamePhase::UNIT_TURN || phase == EGamePhase::TURN_END_BUFF;
    bool runTurn = resumedInPass;
    if (!resumedInPass) {
      _gamePhase(EGamePhase::ON_TICK);
      const uint64_t epoch = CB_FilterEpoch::Now();
      const bool reuse = keptWorld == _trueWorldData.get() && keptEpoch == epoch && SameUnits(queue, *_trueWorldData);
      if (!reuse) _trueWorldData->GetUnitQueue(queue);
      SortQueue(queue, true, &rates, reuse);
      // A reading that changed any answer leaves nothing to keep.
      keptWorld = CB_FilterEpoch::Now() == epoch ? _trueWorldData.get() : nullptr;
      keptEpoch = epoch;
      if (queue.empty()) {
        // Nobody can act again, so the battle cannot go on: it ends, lost by the player's side,
        // which has no unit left to act, rather than leaving a battle with neither turns nor end.
        engine::Debug::LogError("The turn queue is empty: no unit can take a turn, the battle is lost");
        Lose();
        co_return;
      }
      _trueWorldData->m_currentUnitId = queue.front()->m_id;
      CB_Coroutine_Utility::ResetPriority();
      currentUnit = queue.front();
      const float passed = PassTime(queue, rates.rate.data());
      if (BattleUI) CB_INLINE(BattleUI->SetWorldQueue(_trueWorldData.get()));

      _trueWorldData->m_timeTick(_trueWorldData->m_timeTick() + passed);
      if (BattleUI) BattleUI->SetTurn(WorldData());

      const int32_t tick = _trueWorldData->TimeTick();
      if (tick != lastTick) {
        const uint64_t asked = CB_FilterEpoch::Now();
        if (tickableWorld != _trueWorldData.get() || tickableEpoch != asked) {
          _trueWorldData->GetHealthyTickable(tickable);
          tickableWorld = CB_FilterEpoch::Now() == asked ? _trueWorldData.get() : nullptr;
          tickableEpoch = asked;
        }
        CB_TICK_HOOKS(tickable);
        if (gameSpeed != EGameSpeed::S4) co_yield nullptr;
        lastTick = tick;
      }

      CB_Coroutine_Utility::SubAction(CB_Coroutine_Utility::SubAction() + 1);
      // The tick animation only shows time passing; a headless battle has nothing to show.
      if (BattleUI && gamePhase() != EGamePhase::ENDED)
        CB_Coroutine_Utility::Next(WaitTickAnimation(currentUnit->m_delay.m_delay(), _trueWorldData->TimeTick()));
      CB_Coroutine_Utility::SubAction(CB_Coroutine_Utility::SubAction() + 1);

      runTurn = currentUnit->m_delay.m_delay() <= 0;
    }

    if (runTurn && gamePhase() != EGamePhase::ENDED) {
      if (!currentUnit) currentUnit = _trueWorldData->m_currentUnit();
      const int32_t number = m_currentTurnDataTrue ? m_currentTurnDataTrue->_turnNumber + 1 : 0;
      m_currentTurnDataTrue = std::make_shared<CB_TurnData_True>(number);
      if (BattleUI) {
        BattleUI->SetTurn(WorldData());
        BattleUI->SetTurnQueue(m_currentTurnDataTrue);
      }
      if (gamePhase() < EGamePhase::TURN_START_BUFF) {
        _gamePhase(EGamePhase::TURN_START_BUFF);
        CB_INLINE(OnTurnStart(m_currentTurnDataTrue));
      }
      if (gamePhase() < EGamePhase::TURN_END_BUFF) {
        _gamePhase(EGamePhase::UNIT_TURN);
        if (auto view = currentUnit ? UnitView(currentUnit->m_id) : nullptr) CB_INLINE(view->_Turn(m_currentTurnDataTrue));
      }
      if (gamePhase() < EGamePhase::TURN_END_BUFF) {
        _gamePhase(EGamePhase::TURN_END_BUFF);
        CB_INLINE(OnTurnEnd(m_currentTurnDataTrue));
      }
    }

    _gamePhase(EGamePhase::NEXT);
    CheckEndGame(false);
    co_yield nullptr;
  }
}

engine::IEnumerator CB_Manager::OnTick(UnitList units) { CB_TICK_HOOKS(units); }

engine::IEnumerator CB_Manager::OnTurnStart(std::shared_ptr<CB_TurnData> turnData) {
  CB_WorldData* world = turnData ? turnData->m_worldData() : WorldData();
  UnitList all;
  if (world) world->GetAllUnits(all);
  for (const auto& unit : all)
    if (unit) CB_INLINE(unit->OnTurnStart());
  auto current = turnData ? turnData->m_currentUnit() : nullptr;
  if (auto view = current ? UnitView(current->m_id) : nullptr) CB_INLINE(view->_BaseSelfTurnStart(turnData));
}

engine::IEnumerator CB_Manager::OnTurnEnd(std::shared_ptr<CB_TurnData> turnData) {
  auto current = turnData ? turnData->m_currentUnit() : nullptr;
  if (auto view = current ? UnitView(current->m_id) : nullptr) CB_INLINE(view->_BaseSelfTurnEnd(turnData));
  CB_WorldData* world = turnData ? turnData->m_worldData() : WorldData();
  UnitList all;
  if (world) world->GetAllUnits(all);
  for (const auto& unit : all)
    if (unit) CB_INLINE(unit->OnTurnEnd());
}

engine::IEnumerator CB_Manager::WaitTickAnimation(int32_t unitDelay, int32_t tick) {
  auto ui = BattleUI;
  if (!ui) co_return;
  const bool slow = gameSpeed == EGameSpeed::S1 || gameSpeed == EGameSpeed::S2;
  if (unitDelay > 1 && slow) ui->ShowTimePanel();
  ui->SetTimePanelTick(tick - 1, tick);
  if (unitDelay < 1) {
    ui->HideTimePanel();
    co_return;
  }
  if (!slow) co_return;
  co_yield engine::WaitForSeconds(0.3f);
}

engine::IEnumerator CB_Manager::SendCustomMessage(std::string eventName, std::shared_ptr<CSON> cson,
                                                  std::optional<UnitList> units) {
  if (!cson) cson = std::make_shared<CSON>();
  if (!units) {
    units.emplace();
    if (CB_WorldData* world = WorldData()) world->GetAllUnits(*units);
  }
  const UnitList receivers = *units;
  for (const auto& unit : receivers)
    if (unit) CB_INLINE(unit->OnCustomEvent(eventName, cson));
  const auto fieldBuffs = _trueWorldData->m_fieldBuffs();
  for (const auto& record : fieldBuffs)
    if (auto buff = record ? record->m_buff() : nullptr) CB_INLINE(buff->BaseOnCustomEvent(eventName, cson));
}

void CB_Manager::GetCustomParam(const std::string& eventName, CSON::Element& ele) {
  const auto fieldBuffs = _trueWorldData->m_fieldBuffs();
  for (const auto& record : fieldBuffs)
    if (auto buff = record ? record->m_buff() : nullptr) buff->OnGetCustomParam(eventName, ele);
}

void CB_Manager::GetFieldBuffStatus(const std::string& key, CSON& object) {
  const auto fieldBuffs = _trueWorldData->m_fieldBuffs();
  for (const auto& record : fieldBuffs)
    if (auto buff = record ? record->m_buff() : nullptr) buff->GetStatus(key, object);
}

engine::IEnumerator CB_Manager::ResetUnitHud(UnitList units) {
  for (const auto& unit : units)
    if (auto view = unit ? UnitView(unit->m_id) : nullptr) view->UpdateHud(unit);
  co_return;
}
