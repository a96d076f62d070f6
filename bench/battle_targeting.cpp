// The player's aim on a 30 x 30 field with 12 units: one frame of targeting while the pointer
// moves (a move, a single-target card that may walk first, an area card that may walk first),
// each with the selection's caches warm after the first frames, and one auto-play decision (fresh
// caches, the enemies in distance order until one gives a valid aim).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "battle/actions/CB_ActionContainer.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/core/CB_Manager.h"
#include "battle/field/CBS_Manager.h"
#include "battle/input/CBUI_ActionSelection.h"
#include "battle/units/CB_UnitObject.h"
#include "core/cson/CSON.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/ResetRegistry.h"
#include "engine/object/GameObject.h"

namespace {

using AS = CBUI_ActionSelection;

std::shared_ptr<CB_UnitData> Record() {
  auto record = std::make_shared<CB_UnitData>();
  record->m_id = "_Unit_Bench";
  record->m_hpMax = 1000;
  record->m_baseDelay = 10;
  record->m_queueable = true;
  record->m_targetable = true;
  record->m_isUnit = true;
  record->m_moveDistance = 3.0f;
  record->m_param = std::make_shared<CSON>();
  return record;
}

// Makes an action's row from a JSON parameter text. The text must hold an Area object, because the
// lengths inside it are converted below.
std::shared_ptr<CB_ActionData> Row(EB_ActionType type, EActionCategory category, const char* param) {
  auto data = std::make_shared<CB_ActionData>();
  data->m_desc->m_id = "_Action_Bench";
  data->m_SP = 1;
  data->m_Delay = 10;
  data->m_actionType = type;
  data->m_category = category;
  data->m_param(CSON::FromJSON(param));
  // Lengths are grid units in the game's tables.
  std::shared_ptr<CSON> area = data->m_param()->GetObject("Area");
  // Only the lengths that the row has are rewritten, each in place under its own key: a Radius of
  // 1.5 is read as a float and stored again as a grid unit. Keys that are absent stay absent.
  for (const char* key : {"Radius", "Distance", "MinDistance", "Width", "Length"})
    if (area->ContainsKey(key)) area->SetGridUnit(key, CGridUnit(area->GetFloat(key, 0.0f)));
  return data;
}

// A battle of 6 against 6 on a bare 30 x 30 field; the first unit acts.
struct Battle {
  // The order matters: the reset comes before anything is created, the units need the manager's
  // world, and the actor is picked from the filled list of allies.
  Battle() {
    engine::ResetRegistry::ResetAll();
    std::string error;
    field = engine::ObjectTemplate::Parse(
        "Field",
        "name: Field\ncomponents:\n  - type: CBS_FieldMarker\n    fields:\n      fieldData: {m_area_OBB: [{AreaUsage: "
        "FIELD, Position: [0, 0], Size: [30, 30]}], m_area_Circle: []}\n  - type: CBS_Manager\n    fields: "
        "{m_fieldMarker: .}\n",
        "bench", error);
    field->Instantiate();
    manager = engine::GameObject::Create("Battle")->AddComponent<CB_Manager>();
    auto* world = manager->TrueWorldData();
    for (int i = 0; i < 12; ++i) {
      const EB_Team team = i < 6 ? EB_Team::Player1 : EB_Team::Enemy;
      // Each side stands in a row at x -10, -6, -2, 2, 6, 10, the allies at y -2 and the enemies
      // at y 2. For example, unit 8 has i % 6 = 2 and stands at (-2, 2).
      const CGridVector at(static_cast<float>(-10 + (i % 6) * 4), i < 6 ? -2.0f : 2.0f);
      auto unit = world->SpawnUnit(Record(), nullptr, at, CRotation(), team, -1, "");
      unit->m_radius = CGridUnit(0.5f);
      unit->m_block = true;
      // Radius and blocking are set after the spawn, so cached values are dropped to keep an older
      // one from being used.
      unit->CleanAllCachedStatus();
      (team == EB_Team::Player1 ? allies : enemies).push_back(unit);
    }
    // The third ally, at (-2, -2). The enemy straight across is 4 away from centre to centre, more
    // than the Distance of 1 that both cards have, which is why the card controllers are also
    // given a move controller.
    actor = allies[2];
    move = Row(EB_ActionType::Move, EActionCategory::MOVE, R"({"Area":{"Type":"CIRCLE","Move":true,"Radius":0}})");
    single = Row(EB_ActionType::Hit, EActionCategory::CARD, R"({"Area":{"Type":"SINGLE","Distance":1,"MinDistance":0}})");
    circle = Row(EB_ActionType::Hit, EActionCategory::CARD,
                 R"({"Area":{"Type":"CIRCLE","Radius":1.5,"Distance":1,"MinDistance":0}})");
  }
  std::shared_ptr<CB_ActionNode> Node(const std::shared_ptr<CB_ActionData>& row) const {
    auto node = CB_ActionNode::Build(row, actor.get(), EWeaponQuality::NORMAL, false);
    // All three positions start at the actor's own place, so a new node describes an action
    // without any walking until a controller changes it.
    node->m_posUnitStart = node->m_posUnitEnd = node->m_actionPosition = actor->m_position;
    return node;
  }
  // Each call gives a new controller with a node of its own, so nothing found by one controller is
  // carried into the next.
  std::shared_ptr<AS::TypeMoveController> MoveController() const {
    auto controller = std::make_shared<AS::TypeMoveController>();
    controller->SetActionNode(Node(move));
    controller->SetUnit(actor);
    return controller;
  }
  template <class Controller>
  std::shared_ptr<Controller> CardController(const std::shared_ptr<CB_ActionData>& row,
                                             std::shared_ptr<AS::TypeMoveController> mover) const {
    // The card's controller works through the mover it is handed. A caller that keeps its own
    // pointer to that mover can read the mover's counters after the run, as the card benchmarks
    // do.
    auto controller = std::make_shared<Controller>();
    controller->SnapNearestTarget = true;
    controller->SetActionNode(Node(row));
    controller->SetUnit(actor);
    controller->SetMoveController(std::move(mover));
    return controller;
  }

  std::shared_ptr<engine::ObjectTemplate> field;
  CB_Manager* manager = nullptr;
  std::vector<CB_UnitObject::UnitPtr> allies, enemies;
  CB_UnitObject::UnitPtr actor;
  std::shared_ptr<CB_ActionData> move, single, circle;
};

// The pointer sweeps across the enemy line and back, one position a frame.
std::vector<CGridVector> PointerPath(const Battle& battle) {
  std::vector<CGridVector> path;
  for (int i = 0; i < 60; ++i) {
    // Dividing by 59 makes t run from exactly 0 to 1 over the 60 points. Relative to the actor, x
    // goes once from -8 to 8 while y follows one sine wave between -3 and 7. At t = 0.25 the
    // pointer is near (-4, 7) from the actor, which is (-6, 5) on the field.
    const float t = static_cast<float>(i) / 59.0f;
    path.push_back(battle.actor->m_position + CGridVector(-8.0f + 16.0f * t, 2.0f + 5.0f * std::sin(t * 6.28f)));
  }
  return path;
}

void BM_MoveTargetingPerFrame(benchmark::State& state) {
  Battle battle;
  auto controller = battle.MoveController();
  const auto path = PointerPath(battle);
  size_t i = 0;
  // The index wraps after 60 frames, so the pointer jumps from the path's end to its start and the
  // same positions come round again. The controller lives across all iterations, so what it has
  // cached on one round is there for the next.
  for (auto _ : state) benchmark::DoNotOptimize(controller->NearestControl(path[i++ % path.size()], true));
  // These counters are totals at the end of the run, not values per frame.
  state.counters["fieldQueries"] = controller->fieldMarkerQueries;
  state.counters["positionsTested"] = controller->validityTests;
  state.counters["positionsKept"] = static_cast<double>(controller->_posCache.size());
}
BENCHMARK(BM_MoveTargetingPerFrame)->Unit(benchmark::kMicrosecond);

void BM_SingleCardTargetingPerFrame(benchmark::State& state) {
  Battle battle;
  auto mover = battle.MoveController();
  auto controller = battle.CardController<AS::TypeCircleSingleWithMoveController>(battle.single, mover);
  const auto path = PointerPath(battle);
  size_t i = 0, valid = 0;
  // Adds one for each frame whose aim gives a valid action, so the calls' results are used and
  // cannot be optimised away.
  for (auto _ : state) valid += controller->NearestControl(path[i++ % path.size()], true) ? 1 : 0;
  // kAvgIterations divides the count by the number of iterations: 45 valid aims in 60 frames show
  // as 0.75.
  state.counters["validShare"] = benchmark::Counter(static_cast<double>(valid), benchmark::Counter::kAvgIterations);
  state.counters["targetsKept"] = static_cast<double>(controller->targetCache.size());
  state.counters["moveFieldQueries"] = mover->fieldMarkerQueries;
}
BENCHMARK(BM_SingleCardTargetingPerFrame)->Unit(benchmark::kMicrosecond);

void BM_AreaCardTargetingPerFrame(benchmark::State& state) {
  Battle battle;
  // Kept in a variable of its own because the mover's query count is read after the loop.
  auto mover = battle.MoveController();
  auto controller = battle.CardController<AS::TypeCircleWithMoveController>(battle.circle, mover);
  const auto path = PointerPath(battle);
  size_t i = 0, valid = 0;
  for (auto _ : state) valid += controller->NearestControl(path[i++ % path.size()], true) ? 1 : 0;
  state.counters["validShare"] = benchmark::Counter(static_cast<double>(valid), benchmark::Counter::kAvgIterations);
  // The sizes at the end show how much the controller has stored over the whole run. They are read
  // after the loop and add nothing to the measured time.
  state.counters["searchesKept"] = static_cast<double>(controller->TryControlAP.size());
  state.counters["endsSkipped"] = static_cast<double>(controller->posNotValidList.size());
  state.counters["moveFieldQueries"] = mover->fieldMarkerQueries;
}
BENCHMARK(BM_AreaCardTargetingPerFrame)->Unit(benchmark::kMicrosecond);

// One decision of auto play for a card: a new selection's controllers aim at each enemy, nearest
// first, until one gives a valid action.
void BM_AutoPlayDecision(benchmark::State& state) {
  Battle battle;
  for (auto _ : state) {
    // Made inside the loop, so building both controllers and filling their caches is part of the
    // measured decision. Only the battle itself is shared between iterations.
    auto mover = battle.MoveController();
    auto controller = battle.CardController<AS::TypeCircleWithMoveController>(battle.circle, mover);
    // A copy, because sorting the battle's own list would leave it in order for the following
    // iterations, which would then have less to sort.
    std::vector<CB_UnitObject::UnitPtr> targets = battle.enemies;
    const CGridVector from = battle.actor->m_position;
    // Squared distances give the same order as real ones without a root. From the actor at (-2,
    // -2) the six enemies are at 80, 32, 16, 32, 80 and 160. The stable sort keeps spawn order in
    // a tie, so they are tried at x -2, -6, 2, -10, 6, 10 and each decision does the same work.
    std::stable_sort(targets.begin(), targets.end(), [&](const auto& a, const auto& b) {
      return (a->m_position - from).sqrMagnitudeFloat() < (b->m_position - from).sqrMagnitudeFloat();
    });
    bool found = false;
    for (const auto& target : targets)
      if (controller->NearestControl(target->m_position, true)) {
        // The first valid aim ends the search, so the cost depends on how many nearer enemies
        // fail. If none gives one, found stays false.
        found = true;
        break;
      }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_AutoPlayDecision)->Unit(benchmark::kMicrosecond);

}  // namespace
