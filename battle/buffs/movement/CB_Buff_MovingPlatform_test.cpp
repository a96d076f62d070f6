// A moving platform: refused without stations or speed, placed at the first station at game
// start, riding on with its passengers at every entered event and back to the first after the
// last, handing its lists to passengers and stations, and keeping its station over a save.
#include <gtest/gtest.h>

#include "battle/buffs/CB_BuffStepRecorder.h"

#include <memory>
#include <string>
#include <vector>

#include "battle/buffs/actions/BuffActionTestSupport.h"
#include "battle/buffs/movement/CB_Buff_MovingPlatform.h"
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
