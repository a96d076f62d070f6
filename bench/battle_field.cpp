// The battle field: baking the free points of a 30 x 30 field with 20 areas, a memoised standing
// question, and a path question across 12 units and the field's 20 areas.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "battle/field/CB_Manager_Collision.h"
#include "battle/field/CBS_FieldMarker.h"
#include "battle/field/CBS_Manager.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/ResetRegistry.h"
#include "engine/object/GameObject.h"

namespace {

// A 30 x 30 floor with 19 more areas: rocks (boxes and circles), holes and game areas.
std::string FieldText() {
  // The list opens with the floor, so each box below can start with a comma. With 10 boxes and 9
  // circles added, the field has 20 areas.
  std::string boxes = "[{AreaUsage: FIELD, Position: [0, 0], Size: [30, 30]}";
  std::string circles = "[";
  for (int i = 0; i < 10; ++i) {
    // Two rows of five: x runs -12, -6, 0, 6, 12, at y -9 for the first five and 9 for the rest.
    // For example, i = 7 gives x = 0, y = 9 and a rotation of 119. Boxes 0, 3, 6 and 9 are holes,
    // the other six block.
    const int x = -12 + (i % 5) * 6, y = i < 5 ? -9 : 9;
    boxes += ", {AreaUsage: " + std::string(i % 3 == 0 ? "HOLE" : "BLOCK") + ", Position: [" + std::to_string(x) +
             ", " + std::to_string(y) + "], Rotation: " + std::to_string(i * 17) + ", Size: [2, 1.5]}";
  }
  for (int i = 0; i < 9; ++i) {
    const int x = -12 + (i % 5) * 6, y = i < 5 ? -3 : 3;
    // This list starts empty, so the first circle goes without a comma. Circles 0, 4 and 8 are
    // game areas and the other six block. The rows lie at y -3 and 3, which leaves the middle of
    // the field open.
    circles += std::string(i ? ", " : "") + "{AreaUsage: " + (i % 4 == 0 ? "GAME" : "BLOCK") + ", Position: [" +
               std::to_string(x) + ", " + std::to_string(y) + "], radius: 0.8}";
  }
  return "name: Field\ncomponents:\n  - type: CBS_FieldMarker\n    fields:\n      fieldData: {m_area_OBB: " + boxes +
         "], m_area_Circle: " + circles + "]}\n  - type: CBS_Manager\n    fields: {m_fieldMarker: .}\n";
}

CBS_FieldMarker* MakeField() {
  engine::ResetRegistry::ResetAll();
  std::string error;
  // Static, so the template outlives this call together with the field made from it. The next call
  // replaces it, after the reset.
  static std::shared_ptr<engine::ObjectTemplate> tpl;
  tpl = engine::ObjectTemplate::Parse("Field", FieldText(), "bench", error);
  if (!tpl) return nullptr;
  return tpl->Instantiate()->GetComponent<CBS_FieldMarker>();
}

void BM_FieldBake30x30With20Areas(benchmark::State& state) {
  CBS_FieldMarker* field = MakeField();
  for (auto _ : state) {
    // Drops the points of the previous round, so each iteration bakes from nothing.
    field->fieldData->bakedPoints.reset();
    field->Bake();
    benchmark::DoNotOptimize(field->AllPointCount());
  }
  state.counters["points"] = field->AllPointCount();
}
BENCHMARK(BM_FieldBake30x30With20Areas)->Unit(benchmark::kMillisecond);

void BM_LocationAvaliableMemoisedHit(benchmark::State& state) {
  CBS_FieldMarker* field = MakeField();
  const CGridUnit radius(0.5f);
  // Fills the answers for this radius before the timing. The loop must ask with the same radius to
  // measure answers that are already stored.
  field->CacheLocationAvaliableForAllPoints(radius);
  const auto& points = field->AllPoints();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(field->LocationAvaliable(points[i], radius));
    // Goes round the first 64 points, so the field must have at least that many.
    i = (i + 1) % 64;
  }
}
BENCHMARK(BM_LocationAvaliableMemoisedHit);

class BenchWorld : public ICB_CollisionWorld {
 public:
  std::vector<Unit> units;
  const Unit* FindUnit(int32_t id) const override {
    // A linear search that gives a pointer into the vector, valid until units grows or changes. An
    // unknown id gives null.
    for (const auto& u : units)
      if (u.id == id) return &u;
    return nullptr;
  }
  // Adds to the end of the list and leaves what the caller already has in it.
  void GetHealthyUnitBlockUnits(std::vector<Unit>& out) const override { out.insert(out.end(), units.begin(), units.end()); }
  void GetHealthySpawnBlockUnits(std::vector<Unit>&) const override {}
  void GetHealthyProjectileBlockUnits(std::vector<Unit>& out) const override {
    out.insert(out.end(), units.begin(), units.end());
  }
};

void BM_AnyCrossLine12UnitsAnd20Areas(benchmark::State& state) {
  // Called for the scene it sets up, which stays in the engine. The returned marker is not needed
  // here.
  MakeField();
  BenchWorld world;
  for (int i = 0; i < 12; ++i) {
    ICB_CollisionWorld::Unit u;
    u.id = i + 1;
    // The units stand at x -11 to 11 in steps of 2, alternating between y -6 and 6. The measured
    // path stays between y 0 and 0.5, while the nearest circles reach only to 3 - 0.8 = 2.2 from
    // the middle, so nothing on the way blocks it.
    u.m_position = CGridVector(-11.0f + 2.0f * static_cast<float>(i), (i % 2) ? 6.0f : -6.0f);
    u.m_radius = CGridUnit(0.5f);
    u.team = i < 6 ? EB_Team::Player1 : EB_Team::Enemy;
    world.units.push_back(u);
  }
  // The callback holds world by reference, so world is declared first and outlives the collision
  // manager.
  CB_Manager_Collision collision([&] { return &world; });
  // A free path along the middle: every unit and every area is asked.
  for (auto _ : state)
    benchmark::DoNotOptimize(collision.AnyCrossLine(1, CGridVector(-13, 0), CGridVector(13, 0.5f),
                                                    CB_Manager_Collision::EPassBlockMode::ALL,
                                                    CB_Manager_Collision::EPassingObject::UNIT));
}
BENCHMARK(BM_AnyCrossLine12UnitsAnd20Areas)->Unit(benchmark::kMicrosecond);

}  // namespace
