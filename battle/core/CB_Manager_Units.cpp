// Bringing units into the battle and taking them out: the unit record from the unit table, the
// unit in the true world and its view, the field buffs' spawn hooks, the spawn event and the
// "UnitSpawned" event; on death, the world's death, the unit's cards and its drops.
#include <algorithm>

#include "battle/actions/CB_ActionContainer.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_Manager_DropBox.h"
#include "data/CB_UnitData.h"
#include "battle/modes/CB_FieldBuff.h"
#include "battle/units/CB_UnitObject.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "data/CDatabase.h"
#include "engine/base/Debug.h"

// Looks the view up without adding an entry, so a unit that has no view answers null and callers
// have to check for it.
std::shared_ptr<IB_UnitView> CB_Manager::UnitView(int32_t unitId) const {
  auto it = m_unitView.find(unitId);
  return it == m_unitView.end() ? nullptr : it->second;
}

void CB_Manager::StartTask(engine::IEnumerator routine) {
  // The shared runner: the first step runs now, the rest on the engine's frames. Without a
  // scheduler the routine runs to its end at once.
  if (CB_Coroutine::Instance()) {
    CB_Coroutine::StartNewCoroutine(std::move(routine));
    return;
  }
  // The guard starts at 0 and has to exceed 100000, so a routine is dropped when its 100,002nd
  // step still reports more to do.
  for (int guard = 0; routine.MoveNext(); ++guard)
    if (guard > 100000) {
      engine::Debug::LogError("A battle task without a scheduler did not end; it is dropped");
      break;
    }
}

// Returns the new unit's id, or -1 before anything is added when the unit table has no row. The
// world makes the unit first because the view is filed under its id; the buffs and events come
// after both, so they can look up the finished unit.
int32_t CB_Manager::SpawnUnit(const SpawnUnitParameter& sud, bool triggerSpawnEvent) {
  std::shared_ptr<CB_UnitData> unitData = CDatabase::Unit().GetUnitDataWithLevelAndAccessories(
      sud.unitId, &sud.accessoryIds, &sud.level, false, sud.loadDefenseSkill, true);
  if (!unitData) {
    engine::Debug::LogError("SpawnUnit: no unit row " + sud.unitId);
    return -1;
  }
  // The level fields are merged into this record below, so it is a clone and the caller's
  // unitParam keeps its contents.
  auto param = sud.unitParam ? sud.unitParam->Clone() : std::make_shared<CSON>();
  std::string name = sud.name;
  // The first source that has a name wins: the request, then the parameters, then the unit row. A
  // "Name" that is present but empty in the parameters still counts, and the row is not asked.
  if (name.empty()) {
    if (auto own = param->GetString("Name")) name = *own;
    else if (unitData->m_param) name = unitData->m_param->GetString("Name").value_or("");
  }
  CSON level;
  CUnitLevel levelCopy = sud.level;
  levelCopy.ToCSON(level);
  param->RepaceElement(level);

  auto unit = _trueWorldData->SpawnUnit(unitData, param, sud.position, sud.rotation, sud.team, sud.teamIndex, name);
  unit->Ownership = sud.Ownership;
  unit->IsOwnerGuildMember = sud.IsOwnerGuildMember;

  if (auto view = IB_UnitView::Create(unit->m_id, sud.behaviour, sud.behaviourParam)) {
    // Filed before _BaseOnCreate, so UnitView already finds the view while it sets itself up. A
    // unit whose view could not be made stays in the world without one.
    m_unitView[unit->m_id] = view;
    view->_BaseOnCreate();
  }
  // The loop walks a local copy of the list, so a spawn hook that adds or removes field buffs does
  // not disturb the iteration.
  const auto fieldBuffs = _trueWorldData->m_fieldBuffs();
  for (const auto& record : fieldBuffs)
    if (auto buff = record ? record->m_buff() : nullptr) buff->OnUnitSpawn(unit);
  if (triggerSpawnEvent) TriggerSpawnEvent(unit);

  auto event = std::make_shared<CSON>();
  event->SetInt("UnitId", unit->m_id);
  // StartTask runs at least the first step of the message at once, and that step may change the
  // shared ActionNumber. Putting the old value back keeps the caller's numbering: if it was 7 and
  // the step made it 8, it is 7 again here.
  const int32_t actionNumber = CB_Coroutine_Utility::ActionNumber;
  StartTask(SendCustomMessage(EVENT_UNIT_SPAWNED, event));
  CB_Coroutine_Utility::ActionNumber = actionNumber;

  // Outside a turn there is no queue to refresh. Within one, the queue is read again now that the
  // unit exists, and the UI is told after it has been processed.
  if (m_currentTurnDataTrue) {
    if (CB_WorldData* world = m_currentTurnDataTrue->m_worldData()) {
      UnitList queue;
      world->GetUnitQueue(queue);
      ProcessUnitQueue(queue, true);
    }
    if (BattleUI) BattleUI->SetTurnQueue(m_currentTurnDataTrue);
  }
  return unit->m_id;
}

void CB_Manager::TriggerSpawnEvent(const UnitPtr& target) {
  // A null target stands for the system unit.
  UnitPtr unit = target ? target : SystemUnit();
  if (!unit) return;
  auto view = UnitView(unit->m_id);
  // The spawn event is an empty action on the unit, which only its view performs.
  if (!view) return;
  auto row = CDatabase::Action().GetData(EMPTY_ACTION);
  if (!row) {
    engine::Debug::LogError(std::string("The spawn event's action row is missing: ") + EMPTY_ACTION);
    return;
  }
  auto node = CB_ActionNode::Build(row, unit.get(), EWeaponQuality::NORMAL, true);
  const int32_t actionNumber = CB_Coroutine_Utility::ActionNumber;
  StartTask(view->OnSingleAction(m_currentTurnDataTrue, node, nullptr));
  CB_Coroutine_Utility::ActionNumber = actionNumber;
}

// The waiting form of TriggerSpawnEvent for the system unit: it drives the view's action itself
// and passes on each yielded value, so the caller resumes only when the action has ended. Without
// a unit, view or row it ends at once.
engine::IEnumerator CB_Manager::TriggerSpawnEventCor() {
  UnitPtr unit = SystemUnit();
  auto view = unit ? UnitView(unit->m_id) : nullptr;
  if (!view) co_return;
  auto row = CDatabase::Action().GetData(EMPTY_ACTION);
  if (!row) {
    engine::Debug::LogError(std::string("The spawn event's action row is missing: ") + EMPTY_ACTION);
    co_return;
  }
  auto node = CB_ActionNode::Build(row, unit.get(), EWeaponQuality::NORMAL, true);
  const int32_t actionNumber = CB_Coroutine_Utility::ActionNumber;
  engine::IEnumerator single = view->OnSingleAction(m_currentTurnDataTrue, node, nullptr);
  CB_Coroutine_Utility::ActionNumber = actionNumber;
  while (single && single.MoveNext()) co_yield single.Current();
}

// Takes the unit out of play but leaves its view in m_unitView; CleanUpUnit removes that
// separately. An unknown id does nothing.
void CB_Manager::KillUnit(int32_t unitId) {
  auto unit = _trueWorldData->GetUnitObject(unitId);
  if (!unit) return;
  _trueWorldData->KillUnit(unit);
  if (m_currentTurnDataTrue) {
    if (CB_WorldData* world = m_currentTurnDataTrue->m_worldData()) {
      UnitList queue;
      world->GetUnitQueue(queue);
      ProcessUnitQueue(queue, true);
    }
    if (BattleUI) BattleUI->SetTurnQueue(m_currentTurnDataTrue);
  }
  // The ids are gathered first because erasing from m_actionContainers inside this loop would
  // invalidate its iterator. A card belongs to the unit when both team and index in the team
  // match. Sorting makes the removal order independent of the container's order.
  std::vector<int32_t> cards;
  for (const auto& [id, container] : m_actionContainers)
    if (container && container->m_ownerTeam == unit->m_team &&
        container->m_ownerTeamUnitIndex == unit->m_teamIndex)
      cards.push_back(id);
  std::sort(cards.begin(), cards.end());
  if (DropBox)
    if (auto drops = DropBox->Drops(unitId); drops && BattleUI) BattleUI->AddDrops(unit, *drops);
  auto status = _trueWorldData->GetTeamStatus(unit->m_team);
  // Each id has to leave the containers, the deck, the hand and the decks by class together, or a
  // list would still name a card whose container is gone.
  for (int32_t id : cards) {
    m_actionContainers.erase(id);
    std::erase(status->m_cardInDeck, id);
    std::erase(status->m_cardInHand, id);
    for (auto& [className, deck] : status->m_cardInDeckByClass) std::erase(deck, id);
  }
  // Runs after the removal, so the team's deck and hand no longer hold the dead unit's cards.
  FillGauge(unit->m_team, 0, true);
}

// Works only while the true world still knows the unit; otherwise the view is left as it is.
void CB_Manager::CleanUpUnit(int32_t unitId) {
  if (!_trueWorldData->GetUnitObject(unitId)) return;
  auto it = m_unitView.find(unitId);
  if (it == m_unitView.end()) return;
  // The game object is fetched before the erase, which may release the last reference to the view.
  // With the entry gone first, UnitView answers null by the time the object is destroyed.
  engine::GameObject* object = it->second ? it->second->ViewObject() : nullptr;
  m_unitView.erase(it);
  if (object) engine::Object::Destroy(object);
}
