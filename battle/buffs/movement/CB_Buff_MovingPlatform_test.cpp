// A moving platform: refused without stations or speed, placed at the first station at game
// start, riding on with its passengers at every entered event and back to the first after the
// last, handing its lists to passengers and stations, and keeping its station over a save.
#include <gtest/gtest.h>

#include "battle/buffs/CB_BuffStepRecorder.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "battle/buffs/actions/BuffActionTestSupport.h"
#include "battle/buffs/movement/CB_Buff_MovingPlatform.h"
#include "battle/field/CBS_FieldAreaData.h"
#include "battle/field/CBS_FieldMarker.h"
#include "battle/field/CBS_Manager.h"
#include "battle/units/CB_UnitObject.h"

namespace {

using unittest::BuffOf;
using unittest::Params;

class MovingPlatformTest : public buffactiontest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    TableRow("_Test_Deck", EB_ActionType::Hit, R"({"Area":{"Type":"CIRCLE","Radius":1.5,"NetDistance":0}})");
    platform = Actor(EB_Team::Player1, CGridVector(0, 0));
    rider = Actor(EB_Team::Enemy, CGridVector(1, 0));
    // The stations are on the platform's side, which its action does not carry.
    stations = {Actor(EB_Team::Player1, CGridVector(10, 0), "S0"), Actor(EB_Team::Player1, CGridVector(0, 10), "S1")};
  }
  CB_UnitObject::BuffDataPtr Platform(const std::string& stationsJson, const std::string& extra = "") {
    platform->m_status->SetArray("Station", Params("{\"s\":" + stationsJson + "}")->GetArray("s"));
    return platform->AttachBuff(
        platform, "MovingPlatform",
        Params(R"({"ActionId":"_Test_Deck")" + extra +
               R"(,"BeforeMoveBuff":[{"Type":"LiveEmpty","Id":"boarding","Target":"TARGET","ReplaceType":"None"}],)"
               R"("AfterMoveBuff":[{"Type":"LiveEmpty","Id":"arrived","Target":"TARGET","ReplaceType":"None"}],)"
               R"("StationBuff":[{"Type":"LiveEmpty","Id":"here","Target":"TARGET","ReplaceType":"None"}],)"
               R"("OtherStationBuff":[{"Type":"LiveEmpty","Id":"elsewhere","Target":"TARGET","ReplaceType":"None"}]})"));
  }
  void Event(const CB_UnitObject::BuffDataPtr& record, const std::string& name) {
    unittest::RunToEnd(record->m_buff()->BaseOnCustomEvent(name, std::make_shared<CSON>()));
  }
  CB_UnitObject::UnitPtr platform, rider;
  std::vector<CB_UnitObject::UnitPtr> stations;
};

TEST_F(MovingPlatformTest, APlatformWithoutStationsOrSpeedIsRefused) {
  engine::LogCapture logs;
  EXPECT_TRUE(Platform("[]")->IsBuffDead());
  EXPECT_TRUE(Platform(R"([{"StationName":"S0"}])", R"(,"Speed":0)")->IsBuffDead());
  EXPECT_EQ(logs.Count(engine::LogType::Error, "refused"), 2u);
}

TEST_F(MovingPlatformTest, ThePlatformRidesFromStationToStationWithItsPassengers) {
  auto record = Platform(R"([{"StationName":"S0"},{"StationName":"S1","Path":["Spot"]}])");
  ASSERT_FALSE(record->IsBuffDead());
  auto& buff = BuffOf<CB_Buff_MovingPlatform>(record);
  Event(record, CB_Manager::EVENT_GAME_START);
  EXPECT_EQ(buff.currentIndex, 0);
  ASSERT_TRUE(buff.unitSetting);
  ASSERT_EQ(buff.unitSetting->Station.size(), 2u);
  EXPECT_EQ(buff.unitSetting->Station[0].UnitObjId, stations[0]->m_id);
  EXPECT_EQ(buff.unitSetting->Station[1].UnitObjId, stations[1]->m_id);
  EXPECT_EQ(buff.unitSetting->Station[1].Path, std::vector<std::string>{"Spot"});
  EXPECT_EQ(platform->m_position, CGridVector(10, 0));
  EXPECT_EQ(rider->m_position, CGridVector(10, 0));

  struct Case {
    int32_t index;
    CGridVector at;
    int32_t arrivals;
  };
  for (const Case& c : {Case{1, CGridVector(0, 10), 2}, Case{0, CGridVector(10, 0), 3}}) {
    Event(record, CB_Buff_MovingPlatform::EVENT_ENTERED);
    EXPECT_EQ(buff.currentIndex, c.index);
    EXPECT_EQ(platform->m_position, c.at);
    EXPECT_EQ(rider->m_position, c.at);
    EXPECT_EQ(CB_Buff::GetBuffIdCount(*rider, "boarding"), c.arrivals);
    EXPECT_EQ(CB_Buff::GetBuffIdCount(*rider, "arrived"), c.arrivals);
  }
  // Each move hands the reached station its list and every other station the other list.
  EXPECT_EQ(CB_Buff::GetBuffIdCount(*stations[0], "here"), 2);
  EXPECT_EQ(CB_Buff::GetBuffIdCount(*stations[0], "elsewhere"), 1);
  EXPECT_EQ(CB_Buff::GetBuffIdCount(*stations[1], "here"), 1);
  EXPECT_EQ(CB_Buff::GetBuffIdCount(*stations[1], "elsewhere"), 2);
}

// The ride is shown in turn: the passengers snapped onto the station they leave over 0.2 s, then
// what the passenger and station lists show, then the platform and its passengers moving
// together, the leg lasting its length over the speed.
TEST_F(MovingPlatformTest, TheRideSnapsThePassengersAndThenLastsItsLengthOverTheSpeed) {
  auto record = Platform(R"([{"StationName":"S0"},{"StationName":"S1"}])", R"(,"Speed":2)");
  Event(record, CB_Manager::EVENT_GAME_START);
  CB_BuffStepRecorder::Clear();
  Event(record, CB_Buff_MovingPlatform::EVENT_ENTERED);
  std::vector<CB_BuffStepRecorder::Step> moves;
  for (const auto& step : CB_BuffStepRecorder::Steps())
    if (step.kind == CB_BuffStepRecorder::EKind::Move) moves.push_back(step);
  ASSERT_EQ(moves.size(), 3u);
  EXPECT_EQ(moves[0].unitId, rider->m_id);
  EXPECT_FLOAT_EQ(moves[0].x, 10.0f);
  EXPECT_FLOAT_EQ(moves[0].look.time, 0.2f);
  const float leg = CGridVector::Distance(CGridVector(10, 0), CGridVector(0, 10)).unit / 2.0f;
  EXPECT_EQ(moves[1].unitId, platform->m_id);
  EXPECT_FLOAT_EQ(moves[1].y, 10.0f);
  EXPECT_FLOAT_EQ(moves[1].look.time, leg);
  EXPECT_EQ(moves[2].unitId, rider->m_id);
  EXPECT_FLOAT_EQ(moves[2].look.time, leg);
  // The camera comes to the platform during the snap; the passengers' and the stations' new buffs
  // show next, at a later key than the snap; the camera then follows the platform over the ride
  // and is let go once the last leg is done. The lists given once the ride is over show after it.
  using Kind = CB_BuffStepRecorder::EKind;
  const auto who = [&](int32_t id) {
    return id == platform->m_id ? std::string("platform") : id == rider->m_id ? std::string("rider") : std::string("station");
  };
  std::vector<std::string> order;
  for (const auto& step : CB_BuffStepRecorder::Steps()) {
    if (step.kind == Kind::Move || step.kind == Kind::CameraFocus || step.kind == Kind::CameraFollow)
      order.push_back((step.kind == Kind::Move ? "move " : step.kind == Kind::CameraFocus ? "focus " : "follow " +
                       std::to_string(step.number) + " ") + who(step.unitId));
    else if (step.kind == Kind::Effect && step.text == "ON_BUFF_ATTACH")
      order.push_back("attach " + who(step.unitId));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"move rider", "focus platform", "attach rider", "attach station",
                                             "attach station", "follow 1 platform", "move platform", "move rider",
                                             "follow 0 platform", "attach rider"}));
}

// The leaving station's path decides the legs of the ride: none rides straight to the next
// station, a list of areas rides through them, each leg timed by its own length, and an empty
// list moves nothing, though the camera still follows and is let go.
TEST_F(MovingPlatformTest, TheLeavingStationsPathGivesTheLegsOfTheRide) {
  CBS_FieldMarker* marker = CBS_Manager::Instance()->m_fieldMarker.Get();
  auto bend = std::make_shared<CBS_FieldAreaData_Circle>();
  bend->Id = "Bend";
  bend->AreaUsage = CBS_FieldAreaData::EAreaUsage::GAME;
  bend->Position = engine::Vector2(0.0f, 12.0f);
  bend->radius = 1.0f;
  marker->fieldData->m_area_Circle.push_back(bend);
  marker->fieldData->bakedPoints.reset();
  marker->Bake();
  const CGridVector s0(10, 0), s1(0, 10), spot(12, 12), bendAt(0, 12);
  struct Case {
    const char* name;
    std::string leavingStation;
    std::vector<CGridVector> legs;
    std::vector<float> times;
  };
  const float speed = 2.0f;
  const auto time = [&](CGridVector a, CGridVector b) { return CGridVector::Distance(a, b).unit / speed; };
  const Case cases[] = {
      {"no path", R"({"StationName":"S0"})", {s1}, {time(s0, s1)}},
      {"empty path", R"({"StationName":"S0","Path":[]})", {}, {}},
      {"two areas", R"({"StationName":"S0","Path":["Spot","Bend"]})", {spot, bendAt}, {time(s0, spot), time(spot, bendAt)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform->m_buff.clear();
    auto record = Platform("[" + c.leavingStation + R"(,{"StationName":"S1"}])", R"(,"Speed":2)");
    auto& buff = BuffOf<CB_Buff_MovingPlatform>(record);
    Event(record, CB_Manager::EVENT_GAME_START);
    ASSERT_TRUE(buff.unitSetting);
    EXPECT_EQ(buff.unitSetting->Station[0].Path.has_value(), c.leavingStation.find("Path") != std::string::npos);
    EXPECT_FALSE(buff.unitSetting->Station[1].Path.has_value());
    CB_BuffStepRecorder::Clear();
    Event(record, CB_Buff_MovingPlatform::EVENT_ENTERED);
    // The logical move is the same whatever the path.
    EXPECT_EQ(platform->m_position, s1);
    EXPECT_EQ(rider->m_position, s1);
    std::vector<CGridVector> legs;
    std::vector<float> times;
    int follows = 0;
    for (const auto& step : CB_BuffStepRecorder::Steps()) {
      if (step.kind == CB_BuffStepRecorder::EKind::Move && step.unitId == platform->m_id) {
        legs.emplace_back(step.x, step.y);
        times.push_back(step.look.time);
      }
      if (step.kind == CB_BuffStepRecorder::EKind::CameraFollow) ++follows;
    }
    EXPECT_EQ(legs, c.legs);
    ASSERT_EQ(times.size(), c.times.size());
    for (size_t i = 0; i < times.size(); ++i) EXPECT_FLOAT_EQ(times[i], c.times[i]) << i;
    EXPECT_EQ(follows, 2);
  }
}

// What the platform asks to be loaded with the stage: the trees under "Buff" in the entries of its
// four lists, not the entries' own effects, nor the platform's own icon, animation or children.
TEST_F(MovingPlatformTest, ItsAssetsAreTheTreesItsListsHandOut) {
  // Each list's entry has an effect of its own and a tree with an icon and an effect.
  const auto list = [](const std::string& key) {
    return "\"" + key + "\":[{\"Type\":\"LiveEmpty\",\"Animation\":{\"AssetId\":\"anim_entry_" + key +
           "\"},\"Buff\":[{\"Type\":\"LiveEmpty\",\"IconSpriteBoard\":\"icon_" + key +
           "\",\"Animation\":{\"AssetId\":\"anim_tree_" + key + "\",\"Sequence\":[\"seq_tree_" + key + "\"]}}]}]";
  };
  auto params = Params(R"({"Type":"MovingPlatform","IconSpriteBoard":"icon_platform","Animation":{"AssetId":"anim_platform"},)"
                       R"("Buff":[{"Type":"LiveEmpty","Animation":{"AssetId":"anim_own_child"}}],)" +
                       list("StationBuff") + "," + list("OtherStationBuff") + "," + list("BeforeMoveBuff") + "," +
                       list("AfterMoveBuff") + "}");
  std::unordered_set<std::string> assets;
  CB_Buff_General::Probe(*params, [&](const std::shared_ptr<CB_Buff>& buff) { buff->GetAssetIds(EDependencyMode::FULL, assets); });
  std::unordered_set<std::string> expected;
  for (const char* key : {"StationBuff", "OtherStationBuff", "BeforeMoveBuff", "AfterMoveBuff"}) {
    expected.insert(std::string("seq_tree_") + key);
    expected.insert(std::string("icon_") + key);
    expected.insert(std::string("anim_tree_") + key);
  }
  EXPECT_EQ(assets, expected);
}

TEST_F(MovingPlatformTest, AResumedPlatformKeepsItsStation) {
  auto record = Platform(R"([{"StationName":"S0"},{"StationName":"S1"}])");
  Event(record, CB_Manager::EVENT_GAME_START);
  Event(record, CB_Buff_MovingPlatform::EVENT_ENTERED);
  CB_BuffData::State state = record->GetCurrentState();
  EXPECT_EQ(state.m_param->GetInt("_currentIndex", -5), 1);
  platform->m_buff.erase(std::find(platform->m_buff.begin(), platform->m_buff.end(), record));
  auto resumed = std::make_shared<CB_BuffData>();
  resumed->ResumeState(state);
  resumed->SetAttachingUnit(platform);
  platform->m_buff.push_back(resumed);
  Event(resumed, CB_Manager::EVENT_GAME_RESUMED);
  EXPECT_EQ(BuffOf<CB_Buff_MovingPlatform>(resumed).currentIndex, 1);
  EXPECT_EQ(platform->m_position, CGridVector(0, 10));
  Event(resumed, CB_Buff_MovingPlatform::EVENT_ENTERED);
  EXPECT_EQ(platform->m_position, CGridVector(10, 0));
}

}  // namespace
