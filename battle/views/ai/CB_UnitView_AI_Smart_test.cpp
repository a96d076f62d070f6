/*
 * Spawns units on a small field, drives their AI views frame by frame and checks what the views
 * decided. Coroutines such as FSM_UnitStateAction and _Turn are run to their end in one call or
 * advanced by hand with one Step per frame, and their outcome is read from a callback, the unit's
 * status, the graph's state or the trace. Expected values lean on the game's default AI
 * configuration and its data rows, so editing those can fail a test with no change to the code.
 */
#include "battle/views/ai/CB_UnitView_AI_Smart.h"

#include <gtest/gtest.h>

#include "battle/units/CB_Skill.h"
#include "battle/views/ViewTestSupport.h"
#include "battle/views/ai/CB_AI_SmartStateActions.h"
#include "battle/views/ai/CB_UnitView_AI_ArenaPVP.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/fsm/FsmInstance.h"
#include "engine/fsm/FsmRunner.h"

namespace viewtest {
namespace {

using EBehaviourType = IB_UnitView::EBehaviourType;
using Smart = CB_UnitView_AI_Smart;
using StateResult = Smart::FSM_UnitStateActionResult;

// Shared ground for the view tests: SetUp makes the field, SpawnAt puts a unit at an exact place
// on it, and RunState turns a state action's callback into a plain return value.
class SmartAIViewTest : public ViewFixture {
 protected:
  // A plain 30 x 30 field to move on.
  void SetUp() override {
    ViewFixture::SetUp();
    const std::string text =
        "name: Field\ncomponents:\n  - type: CBS_FieldMarker\n    fields:\n      fieldData:\n"
        "        m_area_OBB: [{AreaUsage: FIELD, Position: [0, 0], Size: [30, 30]}]\n"
        "  - type: CBS_Manager\n    fields: {m_fieldMarker: .}\n";
    std::string error;
    field = engine::ObjectTemplate::Parse("Field", text, "Field.template.yaml", error);
    ASSERT_TRUE(field) << error;
    // A fatal assertion in SetUp makes gtest skip the test body, so no test runs without its
    // field.
    ASSERT_TRUE(field->Instantiate());
  }
  std::shared_ptr<engine::ObjectTemplate> field;
  // Gives null when SpawnUnit reports a negative id, so callers check the unit before using it.
  // Position and Sp are written after the spawn, which makes them hold whatever the spawn itself
  // chose.
  CB_UnitObject::UnitPtr SpawnAt(const std::string& name, EB_Team team, EBehaviourType behaviour, const std::string& row,
                                 CGridVector at, std::shared_ptr<CSON> unitParam = nullptr) {
    CB_Manager::SpawnUnitParameter sud;
    sud.unitId = row;
    sud.name = name;
    sud.team = team;
    sud.teamIndex = 0;
    sud.behaviour = behaviour;
    sud.position = at;
    if (unitParam) sud.unitParam = unitParam;
    const int32_t id = manager->SpawnUnit(sud, false);
    auto unit = id < 0 ? nullptr : manager->TrueWorldData()->GetUnitObject(id);
    if (unit) {
      // The distances the tests reason with, such as 1.5 or 2, start from this exact position.
      unit->m_position = at;
      unit->Sp = 10;
    }
    // The wolf's bite, whatever the spawn gave it.
    if (unit && row == "_Enemy_Wolf" && unit->m_skill.empty())
      unit->AddSkill("_Action_Enemy_01", EWeaponQuality::NORMAL, 0, 0, 0, nullptr);
    return unit;
  }
  // Null when the unit's view is of another class, for example that of an AI_SIMPLE unit.
  Smart* SmartOf(const CB_UnitObject::UnitPtr& unit) { return dynamic_cast<Smart*>(ViewOf(unit)); }
  // Names are tried in the order given. The callback writes to a local, which works because the
  // coroutine is run here before the function returns. If no result came, the test fails and
  // NotAvailable is returned in place of reading an empty optional.
  StateResult RunState(Smart* view, std::vector<std::string> names) {
    std::optional<StateResult> result;
    EXPECT_TRUE(Run(view->FSM_UnitStateAction(std::move(names), [&](StateResult r) { result = r; })));
    EXPECT_TRUE(result.has_value());
    return result.value_or(StateResult::NotAvailable);
  }
};

TEST_F(SmartAIViewTest, TheShippedGraphDecidesTheTurnOnTheMergedConfiguration) {
  auto enemy = SpawnAt("E", EB_Team::Enemy, EBehaviourType::AI_SMART, "_Enemy_Wolf", CGridVector(0.0f, 0.0f));
  auto player = SpawnAt("P", EB_Team::Player1, EBehaviourType::MANUAL, "_Unit_Aria", CGridVector(1.5f, 0.0f));
  ASSERT_TRUE(enemy && player);
  Smart* view = SmartOf(enemy);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->BehaviourType(), EBehaviourType::AI_SMART);
  ASSERT_TRUE(view->FSM && view->FSM->HasGraph()) << "the default graph is a built-in asset";
  // The game's default configuration, its presets resolved, is the unit's status "AI".
  ASSERT_FALSE(view->unitViewData.TargetEnemy.TargetPriority.empty());
  EXPECT_TRUE(view->unitViewData.TargetEnemy.TargetPriority[0].Preset.empty());
  EXPECT_TRUE(enemy->m_status->GetObject("AI")->ContainsKey("TargetEnemy"));
  ASSERT_GE(view->unitViewData.StateAction.size(), 4u);
  EXPECT_EQ(view->unitViewData.StateAction[0].State, "Approach");

  std::vector<CB_UnitObject::UnitPtr> targets;
  // With no skill passed, no skill can bring its own "Target" behaviour, so the configuration's
  // rule for the action's target type is what gets tested, at level 0.
  ASSERT_TRUE(view->GetTargets(CDatabase::Action().GetData(enemy->m_skill.front()->Actionid), nullptr, 0, targets));
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_EQ(targets.front(), player) << "the enemy rule leaves out the unit itself";

  // The probe has to be in place before the turn starts, since the check at the end searches the
  // trace for this unit's "beforeSelf" line.
  Probe(enemy);
  engine::LogCapture log;
  // The turn is advanced by hand, one MoveNext for each 0.016 s step. The limit of 5000 frames is
  // 80 s of stepped time; a turn that never ends leaves frames at 5000 and fails the check below
  // instead of hanging the test.
  engine::IEnumerator turn = view->_Turn(nullptr);
  int frames = 0;
  while (turn.MoveNext() && frames < 5000) {
    Step(0.016f);
    ++frames;
  }
  EXPECT_LT(frames, 5000);
  EXPECT_FALSE(view->WaitActionEnd);
  EXPECT_EQ(view->FSM->Instance()->CurrentState(), "Idle") << "every path ends in the turn end";
  EXPECT_EQ(log.Count(engine::LogType::Warning, "did not end its action"), 0u);
  bool acted = false;
  for (const auto& line : Trace())
    if (line == "E beforeSelf " + enemy->m_skill.front()->Actionid) acted = true;
  EXPECT_TRUE(acted) << "the wolf bites the unit next to it";
}

// Runs for both AI behaviours, because the drops are checked on the set-up that both views share
// through CB_UnitView_AI_FSMBase.
TEST_F(SmartAIViewTest, ASetUpAgainForAResumedBattleAddsTheExtraDropsOnce) {
  for (EBehaviourType behaviour : {EBehaviourType::AI_SMART, EBehaviourType::AI_SIMPLE}) {
    SCOPED_TRACE(enumnames::Text(behaviour));
    auto unit = SpawnAt("E", EB_Team::Enemy, behaviour, "_Enemy_Wolf", CGridVector(0.0f, 0.0f));
    ASSERT_TRUE(unit);
    auto* view = dynamic_cast<CB_UnitView_AI_FSMBase*>(ViewOf(unit));
    ASSERT_TRUE(view);
    // Counted after the spawn, so drops from the unit's own data are already in the number and
    // only the one from the parameter is added to it.
    const int32_t before = unit->m_status->GetArray("Drops")->Count();
    auto param = CSON::FromJSON(R"({"ExtraDropTable": [{"Item": "_Item_Herb"}]})");
    // The first set-up has run at the spawn; the view made again for a resumed battle sets up
    // with the same parameters on the status the battle brought back.
    unit->m_status->RemoveKey(CB_UnitView_AI_FSMBase::kSetUpKey);
    // With the key removed, this call does the work of a first set-up and adds the herb. The
    // second call below finds the status already set up, so the count stays at before + 1 and does
    // not reach before + 2.
    view->OnSetUp(behaviour, param);
    EXPECT_EQ(unit->m_status->GetArray("Drops")->Count(), before + 1);
    // An AI_SIMPLE unit has no Smart view to read, so its count is a plain 0 that is not compared
    // later.
    const size_t states = behaviour == EBehaviourType::AI_SMART ? SmartOf(unit)->unitViewData.StateAction.size() : 0;
    view->OnSetUp(behaviour, param);
    EXPECT_EQ(unit->m_status->GetArray("Drops")->Count(), before + 1) << "no duplicate drops";
    if (behaviour == EBehaviourType::AI_SMART) EXPECT_EQ(SmartOf(unit)->unitViewData.StateAction.size(), states);
  }
}

// The threat starts 2 away, inside the escape distance of 3. The unknown name placed ahead of
// "KeepAway" is passed over, so a list may hold names the configuration lacks as long as a later
// one is found.
TEST_F(SmartAIViewTest, EscapeGoesToTheFarthestValidPointAndNeedsAThreatInItsDistance) {
  auto enemy = SpawnAt("E", EB_Team::Enemy, EBehaviourType::AI_SMART, "_Enemy_Wolf", CGridVector(0.0f, 0.0f));
  auto player = SpawnAt("P", EB_Team::Player1, EBehaviourType::MANUAL, "_Unit_Aria", CGridVector(2.0f, 0.0f));
  Smart* view = SmartOf(enemy);
  ASSERT_TRUE(view && player);
  const float before = CGridVector::Distance(enemy->m_position, player->m_position).unit;
  // The unit must be able to move more than 1, or the check that the gap grew by more than 1 could
  // not pass.
  ASSERT_GT(enemy->GetStatusGridUnit("MoveDistance").unit, 1.0f);
  // "KeepAway" is the default configuration's escape within 3, which then ends the turn.
  EXPECT_EQ(RunState(view, {"NoSuchState", "KeepAway"}), StateResult::TurnEnd);
  const float after = CGridVector::Distance(enemy->m_position, player->m_position).unit;
  EXPECT_GT(after, before + 1.0f) << "the unit ran from the threat";

  // No enemy within the escape distance any more: nothing to flee from.
  enemy->MoveCount = 0;
  // The player is moved by hand to 9 from the enemy, well beyond 3, while the enemy stays where
  // its flight ended.
  player->m_position = enemy->m_position + CGridVector(9.0f, 0.0f);
  const CGridVector stay = enemy->m_position;
  EXPECT_EQ(RunState(view, {"KeepAway"}), StateResult::NotAvailable);
  EXPECT_EQ(enemy->m_position, stay);
}

TEST_F(SmartAIViewTest, ChasePassiveWaitsUntilSomeoneIsHurtAndThenKeepsChasing) {
  auto enemy = SpawnAt("E", EB_Team::Enemy, EBehaviourType::AI_SMART, "_Enemy_Wolf", CGridVector(0.0f, 0.0f));
  auto player = SpawnAt("P", EB_Team::Player1, EBehaviourType::MANUAL, "_Unit_Aria", CGridVector(1.5f, 0.0f));
  Smart* view = SmartOf(enemy);
  ASSERT_TRUE(view && player);
  // The latch must start from full health on both units; one hurt unit here would set it at the
  // first "Guard" call and spoil the TurnEnd check.
  for (const auto& u : {enemy, player}) ASSERT_EQ(u->GetStatusFloat("HpPercent", 0.0f), 1.0f) << u->m_hp;
  EXPECT_EQ(RunState(view, {"Guard"}), StateResult::TurnEnd) << "everyone is at full health";
  EXPECT_FALSE(enemy->m_status->GetBoolean("AI_ChasePassive", false));
  player->m_hp -= 10;
  // HpPercent was already read above, so the cached status is dropped to let the next read follow
  // the changed m_hp.
  player->CleanAllCachedStatus();
  EXPECT_EQ(RunState(view, {"Guard"}), StateResult::Succeed) << "already close: no move, reported by Next";
  EXPECT_TRUE(enemy->m_status->GetBoolean("AI_ChasePassive", false));
  // Back at full health, the first condition alone would give TurnEnd again; only the
  // AI_ChasePassive flag kept in the status explains the Succeed that follows.
  player->m_hp += 10;
  player->CleanAllCachedStatus();
  EXPECT_EQ(RunState(view, {"Guard"}), StateResult::Succeed) << "the latch stays set";
  // A name the configuration does not hold falls back to a chase.
  EXPECT_EQ(RunState(view, {"Nothing"}), StateResult::Succeed);
}

// Each case runs one graph action in a tiny graph whose end state names the event that was sent.
// The target stands 9 away, so a bite without moving finds no place.
TEST_F(SmartAIViewTest, SkillGraphActionsReportTheirOutcomeAsEvents) {
  auto enemy = SpawnAt("E", EB_Team::Enemy, EBehaviourType::AI_SMART, "_Enemy_Wolf", CGridVector(0.0f, 0.0f));
  SpawnAt("P", EB_Team::Player1, EBehaviourType::MANUAL, "_Unit_Aria", CGridVector(9.0f, 0.0f));
  Smart* view = SmartOf(enemy);
  ASSERT_TRUE(view);
  struct Case {
    const char* action;
    int32_t index;
    const char* state;
    int32_t indexAfter;
  };
  const Case cases[] = {
      {"CB_UnitView_AI_Smart.GetNextAvailableSkill", 0, "Yes", 0},
      {"CB_UnitView_AI_Smart.GetNextAvailableSkill", 1, "No", 1},
      {"CB_UnitView_AI_Smart.UseSkill", 1, "No", 1},
      // Out of reach without moving: no place for the skill.
      {"CB_UnitView_AI_Smart.UseSkill", 0, "Far", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " " + std::to_string(c.index));
    std::string error;
    // The location event and the switch against moving are added for UseSkill only. Without that
    // switch set to false the wolf could walk closer first, and the "Far" case would not be
    // tested.
    auto tpl = engine::ObjectTemplate::Parse(
        "g",
        std::string("components:\n  - type: FsmTemplate\n    fields:\n      startState: Idle\n"
                    "      variables: [{name: UnitView, kind: Object}, {name: I, kind: Int}]\n"
                    "      globalTransitions: [{event: GO, to: Run}]\n"
                    "      states:\n        - name: Idle\n        - name: Yes\n        - name: No\n        - name: Far\n"
                    "        - name: Run\n          actions: [{type: ") +
            c.action +
            ", fields: [{name: SkillIndex, var: I}, {name: OnSuccess, event: Y}, {name: OnNoSkillAvaiable, event: N}"
            + (std::string(c.action).find("UseSkill") != std::string::npos
                   ? ", {name: OnLocationNotFound, event: F}, {name: MoveIfLocationNotAvailable, value: \"false\"}"
                   : "") +
            "]}]\n          transitions: [{event: Y, to: Yes}, {event: N, to: No}, {event: F, to: Far}]\n",
        "g.template.yaml", error);
    ASSERT_TRUE(tpl) << error;
    engine::FsmInstance fsm(tpl, *engine::FsmTemplate::Of(*tpl), "g");
    ASSERT_TRUE(fsm.Start());
    // The variables are filled while the graph rests in Idle, because the action in Run reads them
    // as soon as GO arrives.
    fsm.SetObjectVariable("UnitView", view);
    fsm.Variable("I")->integer = c.index;
    fsm.SendEvent("GO");
    // Using a skill may span frames, so up to 200 steps, 3.2 s, are allowed. An action that sends
    // no event leaves the graph in Run, and the state check then fails.
    for (int i = 0; i < 200 && fsm.CurrentState() == "Run"; ++i) Step(0.016f);
    EXPECT_EQ(fsm.CurrentState(), c.state);
    EXPECT_EQ(fsm.Variable("I")->integer, c.indexAfter);
  }
}

// A battle of graphs on both sides: two smart units of the player's side against a smart wolf and
// a simple slime, every unit's draw from the battle's generator seeded by the test. What each
// unit did, where it ended and what it had left.
class SmartAIBattleTest : public SmartAIViewTest {
 protected:
  // Returns the battle as text so that two runs can be compared with one string check, and a
  // difference shows up readably in the failure message.
  std::string Play(int32_t seed) {
    // Seeded before the units are spawned, so draws made during the spawn also come from the seed.
    manager->ResetCardRandom(seed);
    manager->gameSpeed = CB_Manager::EGameSpeed::S4;
    struct Side {
      const char* name;
      EB_Team team;
      EBehaviourType behaviour;
      const char* row;
      const char* skill;
      CGridVector at;
    };
    // The two sides start about 8 apart; the closest pair, P1 and S, is 8.06. The units therefore
    // have movement to decide as well as attacks.
    const Side sides[] = {
        {"P1", EB_Team::Player1, EBehaviourType::AI_SMART, "_Unit_Aria", "_Action_Slash", CGridVector(-2.0f, -4.0f)},
        {"P2", EB_Team::Player1, EBehaviourType::AI_SMART, "_Unit_Aria", "_Action_Slash", CGridVector(2.0f, -4.0f)},
        {"W", EB_Team::Enemy, EBehaviourType::AI_SMART, "_Enemy_Wolf", "_Action_Enemy_01", CGridVector(0.0f, 4.0f)},
        {"S", EB_Team::Enemy, EBehaviourType::AI_SIMPLE, "_Enemy_Slime", "_Action_Enemy_00", CGridVector(-3.0f, 4.0f)},
    };
    std::vector<CB_UnitObject::UnitPtr> units;
    // The units get fine delays of 0, 300, 600 and 900, so no two start with the same value and
    // the starting order does not hang on a tie.
    int32_t fine = 0;
    for (const Side& side : sides) {
      auto unit = SpawnAt(side.name, side.team, side.behaviour, side.row, side.at);
      if (!unit) return "no unit " + std::string(side.name);
      if (unit->m_skill.empty()) unit->AddSkill(side.skill, EWeaponQuality::NORMAL, 0, 0, 0, nullptr);
      unit->Sp = 40;
      unit->m_delay.m_fineDelay = fine;
      fine += 300;
      // The stored callback holds the unit weakly, so the hook does not keep it alive.
      std::weak_ptr<CB_UnitObject> weak = unit;
      Probe(unit).onSelfTurnEnd = [weak] {
        if (auto u = weak.lock()) u->m_delay.AtlerDelayToTail(60);
      };
      units.push_back(unit);
    }
    // Cleared after spawning, so the text holds only what happened in the game loop.
    Trace().clear();
    engine::IEnumerator loop = manager->GameLoop();
    // The cap is 3000 frames, 48 s of stepped time. Reaching it is no failure: the text then
    // describes the battle as it stands at that frame, which is the same frame in both runs.
    for (int frame = 0; frame < 3000 && loop.MoveNext(); ++frame) Step(0.016f);
    std::string out;
    for (const auto& line : Trace())
      if (line.find("beforeSelf") != std::string::npos) out += line + "\n";
    // The vector shares ownership of the units, so a defeated one is still listed with its last
    // place and health. Positions are printed with six decimals, and a smaller difference would
    // not show.
    for (const auto& u : units)
      out += Name(u) + " at " + std::to_string(u->m_position.x.unit) + "," + std::to_string(u->m_position.y.unit) +
             " hp " + std::to_string(u->m_hp) + "\n";
    return out;
  }
};

TEST_F(SmartAIBattleTest, TheSameSeedPlaysTheSameBattle) {
  const std::string first = Play(20261229);
  // The fixture is torn down and set up again by hand so that the second battle does not start
  // with the units of the first. Gtest's own TearDown then closes the second one.
  TearDown();
  SetUp();
  const std::string second = Play(20261229);
  EXPECT_EQ(first, second);
  // Two battles in which nobody acted would also be equal, so both sides must be seen to attack.
  EXPECT_NE(first.find("W beforeSelf _Action_Enemy_01"), std::string::npos) << first;
  EXPECT_NE(first.find("P1 beforeSelf _Action_Slash"), std::string::npos) << first;
}

TEST(ArenaCardRotation, FiveCardsTwoATurn) {
  using A = CB_UnitView_AI_ArenaPVP;
  // Each turn starts at turn * 2 modulo 5 and wraps: turn 2 starts at 4 and goes on with 0, turn 4
  // starts at 8 % 5 = 3. Over five turns each card comes up twice.
  const std::vector<std::vector<int32_t>> turns{{0, 1}, {2, 3}, {4, 0}, {1, 2}, {3, 4}};
  for (int32_t t = 0; t < static_cast<int32_t>(turns.size()); ++t) EXPECT_EQ(A::TurnCardIndexes(2, t, 5), turns[t]) << t;
  EXPECT_TRUE(A::TurnCardIndexes(0, 3, 5).empty());
  EXPECT_TRUE(A::TurnCardIndexes(2, 3, 0).empty()) << "no cards: nothing to offer, the unit passes";
}

TEST_F(SmartAIViewTest, AnArenaUnitPlaysItsCardsInTurnAndTwoCardsOfOneWeaponAreTwoSkills) {
  auto param = CSON::FromJSON(R"({"MaxActionCount": 2, "Cards": [
      {"Type": "WEAPON", "ActionId": "_Action_Slash", "Quality": "NORMAL"},
      {"Type": "SKILL"},
      {"Type": "WEAPON", "ActionId": "_Action_Slash"},
      {"Type": "WEAPON", "ActionId": "_Action_Thrust"},
      {"Type": "SKILL"}]})");
  auto enemy = SpawnAt("E", EB_Team::Enemy, EBehaviourType::AI_ARENA_PVP, "_Unit_Aria", CGridVector(0.0f, 0.0f), param);
  ASSERT_TRUE(enemy);
  auto* view = dynamic_cast<CB_UnitView_AI_ArenaPVP*>(ViewOf(enemy));
  ASSERT_TRUE(view);
  EXPECT_EQ(view->BehaviourType(), EBehaviourType::AI_SMART) << "an arena unit reports the smart behaviour";
  auto cards = enemy->m_status->GetArray("Cards");
  ASSERT_EQ(cards->Count(), 5);
  // The default of -9 makes a card without a SkillIndex fail the range check below.
  const int32_t first = cards->Item(0)->Object()->GetInt("SkillIndex", -9);
  const int32_t second = cards->Item(2)->Object()->GetInt("SkillIndex", -9);
  ASSERT_GE(first, 0);
  EXPECT_NE(first, second) << "each weapon card is a skill of its own";
  EXPECT_NE(enemy->m_skill[static_cast<size_t>(first)], enemy->m_skill[static_cast<size_t>(second)]);
  EXPECT_EQ(enemy->m_skill[static_cast<size_t>(first)]->Actionid, "_Action_Slash");

  auto skillsOf = [&](int32_t card) {
    const int32_t i = cards->Item(card)->Object()->GetInt("SkillIndex", -1);
    return i < 0 ? nullptr : enemy->m_skill[static_cast<size_t>(i)];
  };
  // A card with no skill index of its own is left out of the wanted list, so a turn may offer
  // fewer skills than its two cards. The order matters, as the vectors are compared element by
  // element.
  auto expectTurn = [&](std::vector<int32_t> offered) {
    std::vector<CB_UnitView::SkillPtr> want;
    for (int32_t c : offered)
      if (auto s = skillsOf(c)) want.push_back(s);
    EXPECT_EQ(view->GetAllSkills(), want);
  };
  expectTurn({0, 1});
  // Ending the turn raises PassingTurn, and that count selects the next pair of cards. No turn has
  // to be played for the rotation to advance.
  ASSERT_TRUE(Run(view->OnUnitTurnEnd(nullptr)));
  EXPECT_EQ(enemy->m_status->GetInt("PassingTurn", -1), 1);
  expectTurn({2, 3});
  ASSERT_TRUE(Run(view->OnUnitTurnEnd(nullptr)));
  // The third turn wraps round the five cards: the last one, then the first again.
  expectTurn({4, 0});
}

}  // namespace
}  // namespace viewtest
