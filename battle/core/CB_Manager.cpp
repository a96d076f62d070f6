/*
 * Decides which world, side records and random state battle code works on, and keeps the pause
 * tokens and the time scales. Entering MOCK mode sets up a preview beside the true world, and
 * lookups through WorldData() then follow the mode without their callers knowing. The time scales
 * are static, so they outlive a manager and are put back by a registered reset.
 */
#include "battle/core/CB_Manager.h"

#include <algorithm>

#include "battle/actions/CB_ActionContainer.h"
#include "battle/buffs/CB_Buff_EventSubscriber.h"
#include "battle/core/CB_Manager_DropBox.h"
#include "battle/core/CB_Manager_StageTarget.h"
#include "battle/field/CB_Manager_Collision.h"
#include "battle/units/CB_UnitObject.h"
#include "core/tasks/CB_BattleTick.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/Time.h"

namespace {
const engine::ResetRegistry::Registration kResetGameTime{"CB_Manager::GameTime", [] {
  CB_Manager::GameTime::LockTimeScale = false;
  CB_Manager::GameTime::ResetAll();
}};
}  // namespace

CB_Manager::CB_Manager() {
  // Collision gets a function instead of a world pointer, so each query sees the world of the
  // current mode.
  Collision = std::make_shared<CB_Manager_Collision>([this]() -> const ICB_CollisionWorld* { return WorldData(); });
  DropBox = std::make_shared<CB_Manager_DropBox>();
  // The battle step keys begin with the live battle's whole time tick.
  cb_battle_tick::SetSource([] {
    CB_Manager* manager = Instance();
    return manager && manager->TrueWorldData() ? manager->TrueWorldData()->TimeTick() : -1;
  });
}

CB_Manager::~CB_Manager() = default;

// Falls back to the true world when MOCK is set but no preview copy exists. The manager keeps
// ownership of what it returns.
CB_WorldData* CB_Manager::WorldData() const {
  if (_worldMode == EWorldMode::MOCK && _mockWorld) return _mockWorld.get();
  return _trueWorldData.get();
}

// Only the step from TRUE to MOCK builds a preview; setting MOCK again keeps the running one with
// its changes.
void CB_Manager::WorldMode(EWorldMode mode) {
  if (mode == EWorldMode::MOCK && _worldMode == EWorldMode::TRUE) {
    auto view = std::make_shared<CB_WorldData_ViewOnly>(_trueWorldData, CB_WorldData::ECloneMode::MOCK);
    _mockWorld = view;
    _mockTeamStatus.clear();
    _mockContainers.clear();
    // Seeded from the current state, the preview draws the numbers the battle would draw next
    // without using them up.
    _mockRandom = std::make_unique<CMath::Random>(random->GetState());
    // The copies' buffs resume inside the preview: what a resume plays (a lasting effect) must not
    // reach the battle's own presentation.
    _worldMode = mode;
    // Must follow the assignments of both the copy and the mode, so that buffs that ask for the
    // world while resuming get the copy.
    view->ResumeBuffs();
  }
  // Going back to TRUE only changes the flag; the old copies stay unused until the next entry
  // replaces them.
  _worldMode = mode;
}

// In MOCK a side is copied when first asked for, and later calls return that same copy, so card
// changes add up within one preview.
std::shared_ptr<CB_TeamStatus> CB_Manager::CardTeamStatus(EB_Team team) {
  auto status = _trueWorldData->GetTeamStatus(team);
  if (_worldMode != EWorldMode::MOCK) return status;
  for (const auto& [side, copy] : _mockTeamStatus)
    if (side == team) return copy;
  auto copy = std::make_shared<CB_TeamStatus>(*status);
  _mockTeamStatus.emplace_back(team, copy);
  return copy;
}

CB_Manager::UnitPtr CB_Manager::SystemUnit() const {
  CB_WorldData* world = WorldData();
  return world ? world->GetUnitObject(SystemUnitId) : nullptr;
}

CB_Manager::UnitPtr CB_Manager::m_currentUnit() const {
  CB_WorldData* world = WorldData();
  return world ? world->m_currentUnit() : nullptr;
}

bool CB_Manager::IsCurrentUnit(int32_t id) const {
  auto unit = m_currentUnit();
  return unit && unit->m_id == id;
}

// Pauses overlap by token: after two calls return 1 and 2, Unpause(1) leaves the battle paused
// until 2 is released too. Releasing an unknown token does nothing.
int32_t CB_Manager::Pause() {
  ++_pause;
  _pauseTokens.push_back(_pause);
  return _pause;
}

void CB_Manager::Unpause(int32_t token) { std::erase(_pauseTokens, token); }

// Searches the true world even during a preview, since the result is cached beyond it. When
// nothing is found or attached the cache stays empty and the next call tries again.
std::shared_ptr<CB_Buff_EventSubscriber> CB_Manager::SystemUnitEventSubscriber() {
  if (_SystemUnitEventSubscriber) return _SystemUnitEventSubscriber;
  auto systemUnit = _trueWorldData->GetUnitObject(SystemUnitId);
  if (!systemUnit) return nullptr;
  for (const auto& record : systemUnit->m_buff) {
    if (!record || record->m_buffClassName != "EventSubscriber") continue;
    _SystemUnitEventSubscriber = std::dynamic_pointer_cast<CB_Buff_EventSubscriber>(record->m_buff());
    break;
  }
  if (!_SystemUnitEventSubscriber) {
    // The stage targets hear the battle only through it: a system unit whose record lacks one
    // gets one, so that the targets still count.
    engine::Debug::LogWarning("The system unit carries no event subscriber; one is attached");
    if (auto record = systemUnit->AttachBuff(systemUnit, "EventSubscriber", nullptr))
      _SystemUnitEventSubscriber = std::dynamic_pointer_cast<CB_Buff_EventSubscriber>(record->m_buff());
  }
  return _SystemUnitEventSubscriber;
}

// ---- Time scales ----

float CB_Manager::GameTime::SpeedScale(EGameSpeed speed) {
  switch (speed) {
    case EGameSpeed::S2:
      return 1.5f;
    case EGameSpeed::S3:
      return 2.0f;
    case EGameSpeed::S4:
      return 4.0f;
    default:
      return 1.0f;
  }
}

// With scales of 1 for the UI, 0.5 for time and 2 for game speed the engine runs at 1; while
// locked those three are stored but have no effect.
void CB_Manager::GameTime::Apply() {
  engine::Time::timeScale(LockTimeScale ? _trueTimeScale : _uiTimeScale * _timeScale * _gameTimeScale);
}

void CB_Manager::GameTime::ResetAll(EGameSpeed speed) {
  LockTimeScale = false;
  _trueTimeScale = 1.0f;
  _uiTimeScale = 1.0f;
  _timeScale = 1.0f;
  _gameTimeScale = SpeedScale(speed);
  // The UI scale was just set to 1 and the lock cleared, so this equals the full product.
  engine::Time::timeScale(_gameTimeScale * _timeScale);
}

void CB_Manager::GameTime::uiTimeScale(float v) {
  _uiTimeScale = v;
  Apply();
}
void CB_Manager::GameTime::timeScale(float v) {
  _timeScale = v;
  Apply();
}
void CB_Manager::GameTime::gameTimeScale(float v) {
  _gameTimeScale = v;
  Apply();
}
// Reaches the engine even when unlocked, but then lasts only until another setter applies the
// product again.
void CB_Manager::GameTime::trueTimeScale(float v) {
  _trueTimeScale = v;
  engine::Time::timeScale(v);
}
