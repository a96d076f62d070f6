// Summoning over the sample game's units on a 30 x 30 field: where the new units stand, the cap per
// unit id, the levels, hit points and spawner they get, their side and child buffs, and the
// entries that spawn nothing.
#include <gtest/gtest.h>
#include "engine/object/GameObject.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "core/tasks/CB_Coroutine.h"
#include "battle/buffs/CB_BuffStepRecorder.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "battle/buffs/movement/CB_Buff_Summon.h"
#include "battle/core/SampleBattleTestSupport.h"
#include "battle/field/CBS_Manager.h"
#include "engine/assets/ObjectTemplate.h"

namespace {

using unittest::Params;

class SummonTest : public battletest::SampleBattleFixture {
 protected:
  void SetUp() override {
    SampleBattleFixture::SetUp();
    const std::string text =
        "name: Field\ncomponents:\n  - type: CBS_FieldMarker\n    fields:\n      fieldData:\n"
        "        m_area_OBB: [{AreaUsage: FIELD, Position: [0, 0], Size: [30, 30]}]\n"
        "        m_area_Circle: [{Id: Gate, AreaUsage: GAME, Position: [9, 9], radius: 1}]\n"
        "  - type: CBS_Manager\n    fields: {m_fieldMarker: .}\n";
    std::string error;
    field = engine::ObjectTemplate::Parse("Field", text, "Field.template.yaml", error);
    ASSERT_TRUE(field) << error;
    ASSERT_TRUE(field->Instantiate());
    summoner = SpawnRow("_Unit_Aria", EB_Team::Enemy, 0);
    ASSERT_TRUE(summoner);
  }
  // The units of the row on the side, in the world's order.
  std::vector<CB_UnitObject::UnitPtr> Units(const std::string& row, EB_Team team) {
    CB_WorldData::UnitList all, out;
    manager->TrueWorldData()->GetHealthyUnits(all);
    for (const auto& u : all)
      if (u->m_team == team && u->unitData && u->unitData->m_id == row && u->m_id != summoner->m_id) out.push_back(u);
    return out;
  }
  CB_UnitObject::BuffDataPtr Summon(const std::string& json) {
    auto record = summoner->AttachBuff(summoner, "Summon", Params(json));
    EXPECT_TRUE(record->IsBuffDead()) << json;
    return record;
  }

  std::shared_ptr<engine::ObjectTemplate> field;
  CB_UnitObject::UnitPtr summoner;
};

TEST_F(SummonTest, UnitsGoOnTheCentreOrOnFreePointsAroundIt) {
  summoner->m_position = CGridVector(-4, -4);
  summoner->m_rotation = CRotation(45.0f);
  // No aim in the parameters and no radius: every unit on the summoner's own place.
  Summon(R"({"Units":[{"Id":"_Unit_Cael","Count":2}]})");
  auto placed = Units("_Unit_Cael", EB_Team::Enemy);
  ASSERT_EQ(placed.size(), 2u);
  for (const auto& u : placed) {
    EXPECT_EQ(u->m_position, CGridVector(-4, -4));
    EXPECT_FLOAT_EQ(u->m_rotation.degree, 45.0f);
    EXPECT_EQ(u->Spawner(), summoner);
  }
  // Around a field area, nearest first, each on its own point, facing the centre.
  Summon(R"({"LocationType":"SCENE_AREA","SceneAreaId":"Gate","Radius":3,"SpawnMode":"NearestToCenter",
             "Units":[{"Id":"_Unit_Bram","Count":3,"Facing":"CENTER","SpawnPos":"MUST_CHECK_BLOCK","Team":"Player1"}]})");
  auto around = Units("_Unit_Bram", EB_Team::Player1);
  ASSERT_EQ(around.size(), 3u);
  for (size_t i = 0; i < around.size(); ++i) {
    EXPECT_LE(CGridVector::Distance(around[i]->m_position, CGridVector(9, 9)).unit, 3.0f);
    for (size_t j = 0; j < i; ++j) EXPECT_NE(around[i]->m_position, around[j]->m_position);
  }
}

// The new units are shown one after another: an enemy summoner's camera comes to each, then its
// view, then a fifth of a second, each under a later step of the battle's queue.
TEST_F(SummonTest, TheNewUnitsAreShownOneAfterAnother) {
  if (!CB_Coroutine::Instance()) engine::GameObject::Create("Scheduler")->AddComponent<CB_Coroutine>();
  std::vector<int32_t> shows;
  CB_BuffStepRecorder::OnStep() = [&](const CB_BuffStepRecorder::Step& step, const std::shared_ptr<CB_UnitObject>&) {
    if (step.kind == CB_BuffStepRecorder::EKind::ShowView) shows.push_back(CB_Coroutine_Utility::SubAction());
  };
  const size_t jobs = CB_Coroutine::Instance()->Jobs().size();
  Summon(R"({"Units":[{"Id":"_Unit_Cael","Count":2}]})");
  CB_BuffStepRecorder::OnStep() = nullptr;
  ASSERT_EQ(shows.size(), 2u);
  EXPECT_GE(shows[1], shows[0] + 3) << "the pause and the camera's move stand between the two";
  EXPECT_GE(CB_Coroutine::Instance()->Jobs().size(), jobs + 4) << "a camera move and a pause for each";
}

// A new unit that its own child buffs kill is hidden again after its showing; one that dies only
// later in the same attach (a welcome of the summoner's) was alive in its picture and is not.
TEST_F(SummonTest, ANewUnitIsHiddenAgainOnlyWhenItDiedBeforeItsPictureWasTaken) {
  constexpr const char* kKill = R"({"Type":"Damage","Target":"TARGET","Effect":{"DamageType":"Real","BaseStat":1000000}})";
  struct Case {
    const char* name;
    bool killedByItsEntry;
    bool hiddenAgain;
  };
  const Case cases[] = {{"killed by its entry's buff", true, true}, {"killed by the summoner's welcome", false, false}};
  int32_t index = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    summoner = SpawnRow("_Unit_Aria", EB_Team::Enemy, index++);
    if (!c.killedByItsEntry) summoner->AttachBuff(summoner, "OnSummon", Params(std::string(R"({"Buff":[)") + kKill + "]}"));
    std::vector<std::pair<CB_BuffStepRecorder::EKind, int32_t>> views;
    CB_BuffStepRecorder::OnStep() = [&](const CB_BuffStepRecorder::Step& step, const std::shared_ptr<CB_UnitObject>&) {
      if (step.kind == CB_BuffStepRecorder::EKind::ShowView || step.kind == CB_BuffStepRecorder::EKind::HideView)
        views.emplace_back(step.kind, step.unitId);
    };
    const std::string entryBuff = c.killedByItsEntry ? std::string(R"(,"Buff":[)") + kKill + "]" : std::string();
    Summon(R"({"Units":[{"Id":"_Unit_Bram")" + entryBuff + "}]}");
    CB_BuffStepRecorder::OnStep() = nullptr;
    // Hidden at its spawn, shown, and perhaps hidden again.
    ASSERT_GE(views.size(), 2u);
    const int32_t id = views.front().second;
    auto unit = manager->TrueWorldData()->GetUnitObject(id);
    ASSERT_TRUE(unit);
    EXPECT_FALSE(unit->IsAlive()) << "both ways the new unit dies in the attach";
    std::vector<CB_BuffStepRecorder::EKind> expected{CB_BuffStepRecorder::EKind::HideView,
                                                     CB_BuffStepRecorder::EKind::ShowView};
    if (c.hiddenAgain) expected.push_back(CB_BuffStepRecorder::EKind::HideView);
    std::vector<CB_BuffStepRecorder::EKind> kinds;
    for (const auto& [kind, unitId] : views)
      if (unitId == id) kinds.push_back(kind);
    EXPECT_EQ(kinds, expected);
  }
}

TEST_F(SummonTest, TheCapCountsOnlyTheUnitsThatLivedBefore) {
  SpawnRow("_Unit_Cael", EB_Team::Enemy, 1);
  struct Case {
    const char* json;
    size_t total;
  };
  const Case cases[] = {
      // One lives already: two more reach the cap of three.
      {R"({"MaxCount":3,"Units":[{"Id":"_Unit_Cael","Count":5}]})", 3},
      // Each entry is capped against the units of before this attach.
      {R"({"MaxCount":4,"Units":[{"Id":"_Unit_Cael","Count":1},{"Id":"_Unit_Cael","Count":1}]})", 5},
      {R"({"Radius":2,"MinRadius":5,"Units":[{"Id":"_Unit_Cael","MustSpawn":true}]})", 5},
      {R"({"Units":[{"Id":"_Unit_NoSuchUnit"}]})", 5},
  };
  for (const Case& c : cases) {
    Summon(c.json);
    EXPECT_EQ(Units("_Unit_Cael", EB_Team::Enemy).size(), c.total) << c.json;
  }
}

TEST_F(SummonTest, LevelsHitPointsAndBuffsComeFromTheSummonerAndTheEntry) {
  summoner->AttachBuff(summoner, "OnSummon", Params(R"({"Buff":[{"Type":"LiveEmpty","Id":"welcomed","Target":"TARGET"}]})"));
  summoner->m_hp = summoner->GetStatusInt("HpMax", 0) / 2;
  summoner->CleanAllCachedStatus();
  Summon(R"({"Buff":[{"Type":"LiveEmpty","Id":"fromSummon","Target":"TARGET"}],
             "Units":[{"Id":"_Unit_Cael","Level":0,"LevelMode":"DELTA","KeepHpPercent":true,
                       "Buff":[{"Type":"LiveEmpty","Id":"fromEntry","Target":"TARGET"}]}]})");
  auto placed = Units("_Unit_Cael", EB_Team::Enemy);
  ASSERT_EQ(placed.size(), 1u);
  const auto& unit = placed[0];
  EXPECT_EQ(unit->unitData->m_level.m_UnitLevel, summoner->unitData->m_level.m_UnitLevel);
  const float share = summoner->GetStatusFloat("HpPercent", 0.0f);
  EXPECT_EQ(unit->m_hp, static_cast<int32_t>(std::nearbyint(share * static_cast<float>(unit->GetStatusInt("HpMax", 1)))));
  for (const char* id : {"fromSummon", "fromEntry", "welcomed"}) EXPECT_EQ(CB_Buff::GetBuffIdCount(*unit, id), 1) << id;
}

TEST_F(SummonTest, TheEntriesRowsAreCollectedWithTheStage) {
  auto probe = CB_Buff::Create("Summon");
  auto data = std::make_shared<CB_BuffData>();
  data->m_param = Params(R"({"Units":[{"Id":"_Unit_Cael"},{"Id":"_Unit_Cael"},{"Id":"_Unit_Bram"}]})");
  probe->Setup(nullptr, data);
  auto rows = probe->GetSubDatabaseRowIds();
  ASSERT_TRUE(rows);
  EXPECT_EQ(*rows, (std::vector<CDatabaseRow>{{EDatabaseType::UNIT, "_Unit_Cael"}, {EDatabaseType::UNIT, "_Unit_Bram"}}));

  // The effects of the buffs the entries give their units are the stage's assets too.
  auto withEffects = CB_Buff::Create("Summon");
  auto record = std::make_shared<CB_BuffData>();
  record->m_param = Params(R"({"Units":[{"Id":"_Unit_Cael","Buff":[{"Type":"LiveEmpty","Animation":{"Sequence":["seq_summoned"]}}]}]})");
  withEffects->Setup(nullptr, record);
  std::unordered_set<std::string> assets;
  withEffects->GetAssetIds(EDependencyMode::FULL, assets);
  EXPECT_TRUE(assets.count("seq_summoned"));
}

}  // namespace
