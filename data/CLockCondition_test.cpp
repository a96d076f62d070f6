// Lock and unlock condition lists over the player state, the server's game day and the events.
#include "data/CLockCondition.h"

#include <gtest/gtest.h>

#include "data/CLevelLimit.h"
#include "data/SampleTestSupport.h"

namespace {

using namespace std::chrono;
using tabletest::Yaml;
using EItemType = CPlayerInfo::CInventory::EItemType;
using EInventoryType = CPlayerInfo::CInventory::EInventoryType;

// The instant of a wall-clock time in Tokyo (UTC+9 all year).
CGameServer::Instant Tokyo(year_month_day day, int hour, int minute = 0) {
  // The hour difference may be negative: 03:00 gives -6 hours, which is 18:00 UTC on the day
  // before.
  return CGameServer::Instant(sys_days(day)) + hours(hour - 9) + minutes(minute);
}

class LockConditionTest : public tabletest::SampleFixture {
 protected:
  // Takes a YAML array with one condition object per entry and keeps the entries in order, which
  // matters where the first match decides.
  static CLockCondition::List List(const std::string& yaml) {
    CLockCondition::List list;
    auto array = tabletest::YamlArray(yaml);
    for (const auto& e : array->Elements()) list.push_back(e->Object());
    return list;
  }
};

// The condition opens on Saturday (6) and Sunday (0), and the cases sit on both sides of 04:00 to
// fix the minute at which the game day changes.
TEST_F(LockConditionTest, TheGameDayTurnsAtFourInTheServersZone) {
  CGameServer::SetServerTimeZone("Tokyo Standard Time", minutes(0));  // a Windows id
  ASSERT_TRUE(CGameServer::GetServerTimeZone().Resolved());
  auto weekend = List("[{Weekday: [6, 0]}]");
  struct Case {
    year_month_day day;
    int hour, minute;
    bool open;
  } cases[] = {
      {2026y / December / 26, 12, 0, true},   // Saturday
      {2026y / December / 27, 23, 59, true},  // Sunday
      {2026y / December / 28, 3, 59, true},   // Monday before 04:00 is still Sunday
      {2026y / December / 28, 4, 0, false},   // Monday
      {2026y / December / 26, 3, 0, false},   // Saturday before 04:00 is still Friday
  };
  for (const auto& c : cases) {
    SetServerNow(Tokyo(c.day, c.hour, c.minute));
    EXPECT_EQ(CLockCondition::Available({}, weekend), c.open) << static_cast<unsigned>(c.day.day()) << " " << c.hour;
  }
  // A single number, and a shape that never holds.
  SetServerNow(Tokyo(2026y / December / 28, 10));
  // Monday 10:00 is game day 1, so the bare number matches. The word Monday is a string, neither
  // an integer nor an array, and so does not hold.
  EXPECT_TRUE(CLockCondition::Available({}, List("[{Weekday: 1}]")));
  EXPECT_FALSE(CLockCondition::Available({}, List("[{Weekday: Monday}]")));
  // The weekend list is closed on this Monday, so its text comes back; the null lock list is
  // simply passed over.
  EXPECT_EQ(CLockCondition::GetText(nullptr, &weekend), "Unlocked weekday");

  // The server offset moves the clock; a zone ICU does not know falls back to its fixed offset.
  CGameServer::SetServerTimeZone("Nowhere/Atlantis", hours(9));
  EXPECT_FALSE(CGameServer::GetServerTimeZone().Resolved());
  // Monday 03:00 less four hours is Sunday 23:00, so the game day is 0. The one-hour server offset
  // below brings the clock to 04:00, and the day becomes 1.
  SetServerNow(Tokyo(2026y / December / 28, 3, 0));
  EXPECT_EQ(CLockCondition::GameDayOfWeek(), 0);
  CGameServer::SetServerTimeOffset(hours(1));
  EXPECT_EQ(CLockCondition::GameDayOfWeek(), 1);
}

TEST_F(LockConditionTest, KindsHoldOnThePlayersState) {
  LoadSample();  // a held unit counts once its design row is known
  CGlobalManager::PlayerInfo()->AccountInfo()->PlayerExp(CPlayerInfo::GetTotalExplFromAccountLevel(20));
  AddItem("_Item_Herb", EItemType::item, 3);
  // The ticket goes into the daily inventory only, so a condition without InvType does not find it
  // and one with InvType: DAILY does.
  AddItem("_Item_Ticket", EItemType::item, 2, EInventoryType::DAILY);
  CPlayerInfo::CUnitInventory::SavedUnit unit;
  unit.InvId = "inv-aria";
  unit.UnitId = "_Unit_Aria";
  unit.TotalExp = CPlayerInfo::GetTotalExplFromLevel(30);
  unit.SkillLevel = 4;
  // The defense level differs from the unit level on purpose. The DefenseLevel case asks for 30,
  // which 5 would fail, so it passes only because an unknown level type reads the unit level.
  unit.DefenseLevel = 5;
  CGlobalManager::PlayerInfo()->UnitInventory()->CacheUnit(unit);
  // The user level cases sit right at the limit: level 20 meets 20 but not 21, and is below 21 but
  // not below 20.
  struct Case {
    const char* condition;
    bool holds;
  } cases[] = {
      {"{UserLevel: 20}", true},
      {"{UserLevel: 21}", false},
      {"{UserLevel: {Compare: Less, Level: 20}}", false},
      {"{UserLevel: {Compare: Less, Level: 21}}", true},
      {"{Item: {ItemId: _Item_Herb}}", true},
      {"{Item: {ItemId: _Item_Herb, Quantity: 4}}", false},
      {"{Item: {ItemId: _Item_Herb, Quantity: 3, Compare: Equal}}", true},
      {"{Item: {ItemId: _Item_Gold, Quantity: 0, Compare: Equal}}", true},
      {"{Item: {ItemId: _Item_Ticket}}", false},
      {"{Item: {ItemId: _Item_Ticket, InvType: DAILY}}", true},
      {"{Item: {ItemId: _Item_Herb, Compare: None}}", false},
      {"{UnitLevel: {UnitId: _Unit_Aria, Value: 30}}", true},
      {"{UnitLevel: {UnitId: _Unit_Aria, LevelType: SkillLevel, Value: 5}}", false},
      {"{UnitLevel: {UnitId: _Unit_Aria, LevelType: DefenseLevel, Value: 30}}", true},  // not a level type: unit level
      {"{UnitLevel: {UnitId: _Unit_Bram, Value: 0}}", false},                           // not owned
      {"{Clear: _Stage_C1S1}", false},
      {"{Locked: true}", false},
      {"{Event: _Event_Summer}", false},
  };
  for (const auto& c : cases) {
    auto condition = Yaml(c.condition);
    // As an unlock condition the object must hold; as a lock condition it must not.
    EXPECT_EQ(CLockCondition::Available({}, {condition}), c.holds) << c.condition;
    // The same object in the lock list must give the opposite answer, which shows that both lists
    // use one and the same check.
    EXPECT_EQ(CLockCondition::Available({condition}, {}), !c.holds) << c.condition;
  }
  // A unit no longer held.
  CGlobalManager::PlayerInfo()->UnitInventory()->ClearUnitCache();
  // With no Value the limit is 0, which a held unit of level 30 would meet, so the closed result
  // comes from the missing unit alone.
  EXPECT_FALSE(CLockCondition::Available({}, List("[{UnitLevel: {UnitId: _Unit_Aria}}]")));
}

TEST_F(LockConditionTest, ListsAndTheCallbackForm) {
  EXPECT_TRUE(CLockCondition::Available({}, {}));
  // Locked does not hold, so it closes nothing as a lock, and the unknown kind is skipped in both
  // lists.
  EXPECT_TRUE(CLockCondition::Available(List("[{Locked: 1}, {Unknown: 1}]"), List("[{Unknown: 1}]")));
  EXPECT_FALSE(CLockCondition::Available({}, List("[{Locked: 1}]")));
  CGlobalManager::PlayerInfo()->AccountInfo()->PlayerExp(CPlayerInfo::GetTotalExplFromAccountLevel(10));
  // Each of these two objects mixes the upper and lower case keys. At level 10 the lock from level
  // 5 holds and closes.
  EXPECT_FALSE(CLockCondition::Available(*Yaml("{Lock: [{UserLevel: 5}], unlock: []}")));
  // Level 10 is below the lock's 15 and exactly meets the unlock's 10, so the result is open.
  EXPECT_TRUE(CLockCondition::Available(*Yaml("{lock: [{UserLevel: 15}], Unlock: [{UserLevel: 10}]}")));

  // Only the first suitable condition of each list decides.
  auto suitable = [](const CSON& c) { return c.ContainsKey("A"); };
  // The value of A is the verdict itself, so each list below shows by its order which entry was
  // consulted.
  auto passed = [](const CSON& c) { return c.GetBoolean("A", false); };
  // {B: 1} is not suitable and {A: false} decides. If the walk went on, {A: true} would close the
  // list.
  EXPECT_TRUE(CLockCondition::Available(List("[{B: 1}, {A: false}, {A: true}]"), {}, suitable, passed));
  EXPECT_FALSE(CLockCondition::Available(List("[{A: true}]"), {}, suitable, passed));
  EXPECT_TRUE(CLockCondition::Available({}, List("[{A: true}, {A: false}]"), suitable, passed));
  EXPECT_FALSE(CLockCondition::Available({}, List("[{B: 1}, {A: false}, {A: true}]"), suitable, passed));
  // No entry is suitable, so nothing in the unlock list can close it.
  EXPECT_TRUE(CLockCondition::Available({}, List("[{B: 1}]"), suitable, passed));
}

// The event runs for ten days and both ends belong to it: it is active at the start and at start
// plus ten days, but not one minute outside. The delayed condition opens only after the three days
// have passed, so exactly three days is still closed.
TEST_F(LockConditionTest, EventsRunWithinTheirRange) {
  CGameServer::SetServerTimeZone("Asia/Tokyo", minutes(0));
  auto start = Tokyo(2026y / December / 20, 12);
  auto event = std::make_shared<GameEvent>(GameEvent{.EventId = "_Event_Winter", .TimeStart = start, .TimeEnd = start + days(10)});
  CGlobalManager::GameEvent()->GameEventCache().Add(event);
  auto running = List("[{Event: _Event_Winter}]");
  auto late = List("[{Event: _Event_Winter, _AfterDayStart: 3}]");
  struct Case {
    CGameServer::Instant now;
    bool running, late;
  } cases[] = {
      {start - minutes(1), false, false}, {start, true, false},           {start + days(3), true, false},
      {start + days(3) + minutes(1), true, true}, {start + days(10), true, true}, {start + days(10) + minutes(1), false, false},
  };
  for (const auto& c : cases) {
    SetServerNow(c.now);
    EXPECT_EQ(CLockCondition::Available({}, running), c.running);
    EXPECT_EQ(CLockCondition::Available({}, late), c.late);
    // The event manager's own lookup has to agree with the condition at each of these instants.
    EXPECT_EQ(CGlobalManager::GameEvent()->GetGameEventActive("_Event_Winter") != nullptr, c.running);
  }
}

// The first half follows one stage through its conditions as they are met one by one; the table
// then takes the text of each kind separately.
TEST_F(LockConditionTest, TheTextOfTheFirstClosedCondition) {
  LoadSample();
  // The last stage of chapter 1 opens after the story and from player level 4.
  auto stage = CDatabase::Chapter().GetChapterStageData("_Stage_C1S5");
  ASSERT_TRUE(stage);
  CGlobalManager::PlayerInfo()->AccountInfo()->PlayerExp(CPlayerInfo::GetTotalExplFromAccountLevel(3));
  EXPECT_EQ(stage->GetLockedText(), "Read chapter 1 story 4: Smugglers' Cove");
  // With the story flag held the first condition no longer closes, so the text moves on to the
  // next one: level 3 is short of 4.
  AddFlag("_Stage_C1S4");
  EXPECT_EQ(stage->GetLockedText(), "Reach player level 4");
  EXPECT_FALSE(stage->Available());
  CGlobalManager::PlayerInfo()->AccountInfo()->PlayerExp(CPlayerInfo::GetTotalExplFromAccountLevel(4));
  EXPECT_EQ(stage->GetLockedText(), "");
  EXPECT_TRUE(stage->Available());

  // The cases below read a player of level 5.
  CGlobalManager::PlayerInfo()->AccountInfo()->PlayerExp(CPlayerInfo::GetTotalExplFromAccountLevel(5));
  // A stage id missing from the table falls back to the plain locked text, and LzId replaces the
  // kind's own text. In the last case the lock on Aria below level 1 does not hold, so the walk
  // goes on to the unlock list and reports level 99.
  struct Case {
    const char* lock;
    const char* unlock;
    const char* text;
  } cases[] = {
      {"[]", "[{Clear: _Stage_C1S3}]", "Clear chapter 1 stage 3 Cliffside Watch (Normal)"},
      {"[]", "[{Clear: _Stage_Nowhere}]", "Locked"},
      {"[]", "[{Locked: 1}]", "Locked"},
      {"[{Locked: 1}]", "[]", ""},
      {"[]", "[{Item: {ItemId: _Item_Gold}}]", "Locked"},
      {"[]", "[{Event: _Event_Summer}]", "Opens during the event"},
      {"[]", "[{UserLevel: 8, LzId: Stage._Chapter_1.Name}]", "The Saltwind Coast"},
      {"[{UserLevel: {Compare: GreaterEqual, Level: 5}}]", "[]", "Closed from player level 5"},
      {"[]", "[{UnitLevel: {UnitId: _Unit_Aria, LevelType: SkillLevel, Value: 4}}]", "Raise Aria to skill level 4"},
      {"[{UnitLevel: {UnitId: _Unit_Aria, Value: 1, Compare: Less}}]", "[{UserLevel: 99}]", "Reach player level 99"},
  };
  for (const auto& c : cases) {
    auto lock = List(c.lock), unlock = List(c.unlock);
    EXPECT_EQ(CLockCondition::GetText(&lock, &unlock), c.text) << c.lock << " " << c.unlock;
  }
  // The form that takes a whole object finds the list under the capitalised key too.
  EXPECT_EQ(CLockCondition::GetText(*Yaml("{Unlock: [{Locked: 1}]}")), "Locked");
  EXPECT_EQ(CLockCondition::GetText(nullptr, nullptr), "");
}

// The table fixes how limit texts are read. Bounds are inclusive and may stand in either order, so
// "20 ~ 10" holds at 15. A text without a readable number sets no limit, and neither does a range
// with one unreadable side. "10~" keeps its lower bound, while "~20" holds even at 99.
TEST_F(LockConditionTest, LevelLimitTexts) {
  struct Case {
    const char* text;
    int32_t level;
    bool holds;
  } cases[] = {
      {"", 1, true},         {"10", 10, true},     {"10", 9, false},     {" 10 ", 11, true},
      {"10~20", 10, true},   {"10~20", 20, true},  {"10~20", 21, false}, {"20 ~ 10", 15, true},
      {"20~10", 9, false},   {"10~", 10, true},    {"10~", 9, false},    {"~20", 99, true},
      {"a~20", 1, true},     {"10~b", 1, true},    {"x~", 1, true},      {"ten", 1, true},
  };
  for (const auto& c : cases) EXPECT_EQ(CLevelLimit::CheckLevel(c.text, c.level), c.holds) << "'" << c.text << "' " << c.level;

  CLevelLimit limit;
  limit.Level = "10";
  limit.BreakLevel = "2";
  // The first argument is the level and the last the break level, as the next check shows by
  // lowering only the last one. The fields left unset put no limit on the other levels.
  EXPECT_TRUE(limit.Available(10, 1, 1, 1, 1, 2));
  EXPECT_FALSE(limit.Available(10, 1, 1, 1, 1, 1));
  EXPECT_FALSE(limit.Available(*Yaml("{Level: 10}")));  // break level 0 when missing
  EXPECT_TRUE(limit.Available(*Yaml("{Level: 12, BreakLevel: 3}")));
}

// Without the global manager nothing installs the readers of the player's state, the events and
// the server's clock: the conditions on them answer as without a player, an event or a clock
// (none holds, none blocks), and the rest still decide.
class LockConditionWithoutReadersTest : public tabletest::TableFixture {};

TEST_F(LockConditionWithoutReadersTest, ConditionsOnTheWorldAnswerAsWithoutIt) {
  // The cases depend on this: a living global manager could have installed readers, and the
  // answers would then come from its state.
  ASSERT_EQ(CGlobalManager::Instance(), nullptr);
  // Two cases hold even here, because a missing player counts as level 0 with 0 items. The unit
  // case with Value 0 does not, since no unit is something other than a unit of level 0.
  struct Case {
    const char* condition;
    bool holds;
  } cases[] = {
      {"{UserLevel: 1}", false},
      {"{UserLevel: 0}", true},  // level 0 without a player
      {"{Item: {ItemId: _Item_Herb}}", false},
      {"{Item: {ItemId: _Item_Herb, Quantity: 0, Compare: Equal}}", true},
      {"{UnitLevel: {UnitId: _Unit_Aria, Value: 0}}", false},
      {"{Clear: _Stage_C1S1}", false},
      {"{Event: _Event_Summer}", false},
      {"{Event: _Event_Summer, _AfterDayStart: 1}", false},
      {"{Weekday: [0, 1, 2, 3, 4, 5, 6]}", false},
      {"{Weekday: -1}", false},  // no game day is no weekday at all
      {"{Locked: true}", false},
  };
  for (const auto& c : cases) {
    auto condition = Yaml(c.condition);
    EXPECT_EQ(CLockCondition::Available({}, {condition}), c.holds) << c.condition;
    // A condition that cannot be answered does not hold, so it keeps an unlock list closed but
    // does not close a lock list.
    EXPECT_EQ(CLockCondition::Available({condition}, {}), !c.holds) << c.condition;
  }
  EXPECT_EQ(CLockCondition::GameDayOfWeek(), -1);
}

}  // namespace
