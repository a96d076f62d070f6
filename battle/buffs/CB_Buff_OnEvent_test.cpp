/*
 * Drives the event trigger buff by hand and judges it by where its child lands. The fixture's
 * tests attach a buff with a one-child tree to the owner, raise an event on that buff or on the
 * owner, and count the "mark" records that turn up on a unit. Two tables cover the damage and heal
 * conditions and the chains of actions, while single tests cover turns, detaching, saved state,
 * clone rules and HUD refreshes. Units are spawned anew for each case, so counts start from zero.
 */
#include "battle/buffs/CB_Buff_OnEvent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/actions/CB_ActionNode.h"
#include "battle/buffs/CB_BuffStepRecorder.h"
#include "battle/units/UnitTestSupport.h"

namespace {

using unittest::BuffOf;
using unittest::Params;
using unittest::RunToEnd;
using EventType = CB_Buff_OnEvent::EventType;
using DT = EB_DamageType;

// A child that marks the unit it lands on; copies stack.
constexpr const char* kChild = R"([{"Type":"LiveEmpty","Id":"mark","Target":"TARGET","ReplaceType":"None"}])";

// Since the child uses "ReplaceType" "None", repeated triggers add up, and the count tells how
// often the tree reached this unit rather than only whether it did.
int Marks(const CB_UnitObject& unit) { return static_cast<int>(CB_Buff::GetBuffOnUnitByBuffId(unit, "mark").size()); }

class OnEventTest : public unittest::BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    owner = Spawn(EB_Team::Player1);
    ally = Spawn(EB_Team::Player1);
    enemy = Spawn(EB_Team::Enemy);
  }
  // Takes the inside of a JSON object without its braces and appends the child tree, so
  // "Event":"TICK" becomes {"Event":"TICK","Buff":[...]}. The comma is left out for empty settings
  // because JSON allows no leading one. The owner is both the attaching unit and the carrier.
  CB_Buff::BuffDataPtr OnEvent(const std::string& settings) {
    std::string json = "{" + settings + (settings.empty() ? "" : ",") + "\"Buff\":" + kChild + "}";
    return owner->AttachBuff(owner, "OnEvent", Params(json));
  }
  // Builds an action from what the conditions depend on: category, chain phase, the "NonWeapon"
  // tag and the ids of the units hit. With the defaults it is a finished weapon action that hit
  // nobody.
  static CB_Buff::NodePtr Node(EActionCategory category, EActionChainPhase phase = EActionChainPhase::END,
                               bool nonWeapon = false, std::vector<int32_t> hits = {}) {
    auto data = std::make_shared<CB_ActionData>();
    data->m_category = category;
    data->m_actionChainPhase = phase;
    // Relies on a new CB_ActionData already having its m_bakedData.
    if (nonWeapon) data->m_bakedData->m_ActionTag.push_back("NonWeapon");
    auto node = std::make_shared<CB_ActionNode>();
    node->actionContainer = std::make_shared<CB_ActionContainer>();
    node->actionContainer->m_actionData = data;
    node->m_HitUnitIds = hits;
    return node;
  }

  CB_UnitObject::UnitPtr owner, ally, enemy;
};

// ---- Damage and healing conditions ----

enum class Hook { AfterBeing, BeforeBeing, AfterDamage, BeforeDamage, AfterAnyUnitDamage, BeforeDamagerBeforeDamage };

// One row sets up a single hook call and its expected receiver. A null filter leaves
// "DamageTypeFilter" out of the settings, so the buff's default applies.
struct DamageCase {
  const char* name;
  EventType event;
  const char* filter;
  Hook hook;
  EB_EffectSource source;
  DT type;
  int32_t amount;
  // The other unit of the hook is the enemy (else the ally); the target's hit points after it.
  bool otherIsEnemy;
  // Matters to the KILL rows, which use 0 or 5; the other rows keep the unit alive with 1.
  int32_t otherHp;
  // Who gets the child: 'o' the other unit, 's' the owner, '-' nobody.
  char expected;
};

class DamageConditions : public OnEventTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamageConditions, FireOnlyForTheirRecords) {
  const DamageCase& c = GetParam();
  std::string settings = "\"Event\":\"" + enumnames::Text(c.event) + "\"";
  if (c.filter) settings += std::string(",\"DamageTypeFilter\":\"") + c.filter + "\"";
  auto record = OnEvent(settings);
  auto& buff = *record->m_buff();
  auto other = c.otherIsEnemy ? enemy : ally;
  // Nothing in this test deals the damage, so the hit points it would have left are set by hand,
  // before the hook runs and KILL looks at them.
  other->m_hp = c.otherHp;
  CB_DamageInfo info(CB_Damage(other->m_id, c.amount, c.type, true), nullptr, c.source);
  switch (c.hook) {
    case Hook::AfterBeing: buff.AfterBeingDamage(other, info); break;
    case Hook::BeforeBeing: buff.BeforeBeingDamage(other, info); break;
    case Hook::AfterDamage: buff.AfterDamage(other, info); break;
    case Hook::BeforeDamage: buff.BeforeDamage(other, info); break;
    // The owner is passed as the target here, which makes the record one of damage the owner
    // received from the other unit.
    case Hook::AfterAnyUnitDamage: buff.AfterAnyUnitDamage(other, owner, info); break;
    case Hook::BeforeDamagerBeforeDamage: buff.BeforeDamagerBeforeDamage(other, info); break;
  }
  // Both units are checked in each row, so a child that reaches the wrong one fails the case as
  // surely as a missing child; '-' demands 0 on both.
  EXPECT_EQ(Marks(*other), c.expected == 'o' ? 1 : 0);
  EXPECT_EQ(Marks(*owner), c.expected == 's' ? 1 : 0);
}

constexpr auto CARD = EB_EffectSource::CARD;
constexpr auto BUFF = EB_EffectSource::BUFF;

// Neighbouring rows mostly differ in one condition. With the "Fir" filter, 120 fire damage fires,
// 120 physical does not, and 0 fire damage fires only for the EVEN_IF_0 event. Healing is uneven:
// under "Phy", BEFORE_HEAL still fires but AFTER_BEING_HEAL does not. Row names become test names,
// so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    OnEvent, DamageConditions,
    ::testing::Values(
        DamageCase{"FireDamageWithFireFilter", EventType::AFTER_BEING_DAMAGE, "Fir", Hook::AfterBeing, CARD, DT::FIRE_DAMAGE, 120, true, 1, 'o'},
        DamageCase{"PhysicalDamageWithFireFilter", EventType::AFTER_BEING_DAMAGE, "Fir", Hook::AfterBeing, CARD, DT::PHYISCAL_DAMAGE, 120, true, 1, '-'},
        DamageCase{"ZeroFireDamage", EventType::AFTER_BEING_DAMAGE, "Fir", Hook::AfterBeing, CARD, DT::FIRE_DAMAGE, 0, true, 1, '-'},
        DamageCase{"ZeroFireDamageEvenIf0", EventType::AFTER_BEING_DAMAGE_EVEN_IF_0, "Fir", Hook::AfterBeing, CARD, DT::FIRE_DAMAGE, 0, true, 1, 'o'},
        DamageCase{"BuffSourceIsNotACard", EventType::AFTER_BEING_DAMAGE, nullptr, Hook::AfterBeing, BUFF, DT::FIRE_DAMAGE, 50, true, 1, '-'},
        DamageCase{"AnyDamageTakesBuffSource", EventType::AFTER_BEING_ANY_DAMAGE, nullptr, Hook::AfterBeing, BUFF, DT::FIRE_DAMAGE, 50, true, 1, 'o'},
        DamageCase{"ToxFilterTakesToxic", EventType::AFTER_BEING_DAMAGE, "Tox", Hook::AfterBeing, CARD, DT::TOXIC_DAMAGE, 5, true, 1, 'o'},
        DamageCase{"ToxFilterRefusesElectric", EventType::AFTER_BEING_DAMAGE, "Tox", Hook::AfterBeing, CARD, DT::ELECTRICAL_DAMAGE, 5, true, 1, '-'},
        DamageCase{"AnyDamageFilterTakesErosion", EventType::AFTER_BEING_DAMAGE, "AnyDamage", Hook::AfterBeing, CARD, DT::EROSION_DAMAGE, 5, true, 1, 'o'},
        DamageCase{"HealIsNoDamage", EventType::AFTER_BEING_DAMAGE, "Any", Hook::AfterBeing, CARD, DT::HEAL, 5, true, 1, '-'},
        DamageCase{"BeforeHealIgnoresTheFilter", EventType::BEFORE_HEAL, "Phy", Hook::BeforeDamage, CARD, DT::HEAL, 5, false, 1, 'o'},
        DamageCase{"BeingHealUsesTheFilter", EventType::AFTER_BEING_HEAL, "Phy", Hook::AfterBeing, CARD, DT::HEAL, 5, false, 1, '-'},
        DamageCase{"BeingHealAnyFilter", EventType::AFTER_BEING_HEAL, nullptr, Hook::AfterBeing, CARD, DT::HEAL, 5, false, 1, 'o'},
        DamageCase{"KillOfAnEnemyWhateverTheFilter", EventType::KILL, "Wat", Hook::AfterDamage, CARD, DT::FIRE_DAMAGE, 30, true, 0, 'o'},
        DamageCase{"KillNeedsZeroHitPoints", EventType::KILL, nullptr, Hook::AfterDamage, CARD, DT::FIRE_DAMAGE, 30, true, 5, '-'},
        DamageCase{"KillOfATeamMateDoesNotCount", EventType::KILL, nullptr, Hook::AfterDamage, CARD, DT::FIRE_DAMAGE, 30, false, 0, '-'},
        DamageCase{"DamageEnemyRefusesAllies", EventType::BEFORE_DAMAGE_ENEMY, nullptr, Hook::BeforeDamage, CARD, DT::MAGICAL_DAMAGE, 9, false, 1, '-'},
        DamageCase{"DamageEnemy", EventType::BEFORE_DAMAGE_ENEMY, nullptr, Hook::BeforeDamage, CARD, DT::MAGICAL_DAMAGE, 9, true, 1, 'o'},
        DamageCase{"ByEnemyRefusesAllies", EventType::AFTER_BEING_DAMAGE_BY_ENEMY, nullptr, Hook::AfterBeing, CARD, DT::REAL_DAMAGE, 9, false, 1, '-'},
        DamageCase{"EndOfTheOwnersDamageGoesToTheOwner", EventType::AFTER_BEING_DAMAGE_END, nullptr, Hook::AfterAnyUnitDamage, CARD, DT::REAL_DAMAGE, 9, true, 1, 's'},
        DamageCase{"BeforeDamagerBeforeDamage", EventType::BEFORE_DAMAGER_BEFORE_DAMAGE, nullptr, Hook::BeforeDamagerBeforeDamage, CARD, DT::WATER_DAMAGE, 3, true, 1, 'o'},
        DamageCase{"AnOtherHookDoesNothing", EventType::AFTER_BEING_DAMAGE, nullptr, Hook::BeforeBeing, CARD, DT::FIRE_DAMAGE, 50, true, 1, '-'},
        DamageCase{"NoneNeverFires", EventType::NONE, nullptr, Hook::AfterBeing, CARD, DT::FIRE_DAMAGE, 50, true, 1, '-'}),
    [](const auto& info) { return std::string(info.param.name); });

// Any and AnyDamage differ in healing: the first accepts it, the second refuses it together with
// NONE.
TEST(OnEventFilter, AcceptsItsDamageTypes) {
  using F = CB_Buff_OnEvent::EDamageType;
  EXPECT_TRUE(CB_Buff_OnEvent::Accepts(F::Any, DT::HEAL));
  EXPECT_FALSE(CB_Buff_OnEvent::Accepts(F::AnyDamage, DT::HEAL));
  EXPECT_FALSE(CB_Buff_OnEvent::Accepts(F::AnyDamage, DT::NONE));
  EXPECT_TRUE(CB_Buff_OnEvent::Accepts(F::Real, DT::REAL_DAMAGE));
  EXPECT_TRUE(CB_Buff_OnEvent::Accepts(F::Ele, DT::ELECTRICAL_DAMAGE));
  // 11 is one past AnyDamage, the last enumerator, so this pins the answer for a filter value that
  // has no name: refuse.
  EXPECT_FALSE(CB_Buff_OnEvent::Accepts(static_cast<F>(11), DT::FIRE_DAMAGE));
}

// ---- Actions and chains ----

struct ChainCase {
  const char* name;
  EventType event;
  // The owner's actions in order: 'c' weapon card, 'n' non-weapon card, 's' skill, 'm' move; an
  // upper-case letter is an intermediate link.
  const char* actions;
  // After which actions (1-based) the buff fires.
  std::vector<int> fires;
};

class ChainSequences : public OnEventTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(ChainSequences, FireAfterTheirLinks) {
  const ChainCase& c = GetParam();
  // One buff serves the whole sequence, because the memory of an open chain lives in the buff
  // between actions.
  OnEvent("\"Event\":\"" + enumnames::Text(c.event) + "\"");
  std::vector<int> fired;
  int n = 0;
  for (const char* a = c.actions; *a; ++a) {
    ++n;
    const char lower = static_cast<char>(std::tolower(*a));
    const auto phase = std::isupper(*a) ? EActionChainPhase::INTERMEDIATE : EActionChainPhase::END;
    // The letter's case has given the phase; its lower-case form gives the category. Whatever is
    // neither 's' nor 'm' is a card, so 'c' and 'n' differ only in the tag passed below. 'C' is
    // thus an intermediate weapon card and 'm' a finished move.
    const EActionCategory category = lower == 's' ? EActionCategory::SKILL
                                     : lower == 'm' ? EActionCategory::MOVE
                                                    : EActionCategory::CARD;
    // The enemy is the hit target of each action, which is why its marks show whether the buff
    // fired.
    auto node = Node(category, phase, lower == 'n', {enemy->m_id});
    const int before = Marks(*enemy);
    // Both halves of the action run for every row, so the same loop serves the BEFORE and the
    // AFTER events.
    RunToEnd(owner->OnBeforeSelfAction(node));
    RunToEnd(owner->OnAfterSelfAction(node));
    // Marks pile up over the sequence, so a firing shows as an increase over the count taken
    // before this action, not as a fixed number.
    if (Marks(*enemy) > before) fired.push_back(n);
  }
  EXPECT_EQ(fired, c.fires);
}

// An intermediate link does not fire an AFTER_USE event itself; the action that ends the chain
// does, whatever its category. In "CcmCsm", C opens a chain and c closes it (2), m finds no open
// chain, C opens another, s closes it although it is a skill (5), and the last m does nothing. In
// "Smsc", the move closes the skill chain (2), the lone skill fires by itself (3) and the card
// does not.
INSTANTIATE_TEST_SUITE_P(
    OnEvent, ChainSequences,
    ::testing::Values(ChainCase{"CardChainEndedByAMove", EventType::AFTER_USE_CARD, "Cm", {2}},
                      ChainCase{"SingleCard", EventType::AFTER_USE_CARD, "c", {1}},
                      ChainCase{"NonWeaponCardAlone", EventType::AFTER_USE_CARD, "n", {}},
                      ChainCase{"ChainMarkIsClearedByItsEnd", EventType::AFTER_USE_CARD, "CcmCsm", {2, 5}},
                      ChainCase{"SkillChain", EventType::AFTER_USE_SKILL, "Smsc", {2, 3}},
                      ChainCase{"BeforeSkillOrCard", EventType::BEFORE_USE_SKILL_OR_CARD, "scmn", {1, 2}},
                      ChainCase{"BeforeMove", EventType::BEFORE_MOVE, "cmS", {2}},
                      ChainCase{"AfterEveryAction", EventType::AFTER_ACTION, "cmS", {1, 2, 3}},
                      ChainCase{"TokensNeverFire", EventType::BEFORE_USE_TOKEN, "cms", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OnEventTest, AChainMarkSurvivesASaveAndResume) {
  auto record = OnEvent(R"("Event":"AFTER_USE_CARD")");
  auto intermediate = Node(EActionCategory::CARD, EActionChainPhase::INTERMEDIATE, false, {enemy->m_id});
  RunToEnd(owner->OnAfterSelfAction(intermediate));
  CB_BuffData::State state = record->GetCurrentState();
  // The open chain is saved in two parameters, the flag and the last action's node. Reading with a
  // default of false makes a missing flag fail too.
  EXPECT_TRUE(state.m_param->GetBoolean("_uIC", false));
  EXPECT_TRUE(state.m_param->ContainsKey("_lAN"));
  auto resumed = std::make_shared<CB_BuffData>();
  resumed->ResumeState(state);
  // Replaces the owner's whole buff list, so the original buff cannot answer the next action as
  // well and add a second mark.
  owner->m_buff = {resumed};
  auto& buff = BuffOf<CB_Buff_OnEvent>(resumed);
  EXPECT_TRUE(buff.usingIntermediateCard);
  ASSERT_TRUE(buff.lastActionNode);
  // A move alone does not fire AFTER_USE_CARD, so the mark can only come from the restored chain.
  // A count of exactly 1 also shows that the intermediate card did not fire.
  RunToEnd(owner->OnAfterSelfAction(Node(EActionCategory::MOVE, EActionChainPhase::END, false, {enemy->m_id})));
  EXPECT_EQ(Marks(*enemy), 1);
}

// ---- Turns, ticks, detach ----

TEST_F(OnEventTest, ATickAttachesBeforeItsLastTriggerEndsTheBuff) {
  // With a single use allowed, the first tick is also the last: the buff must end dead, yet its
  // child must have gone out.
  auto record = OnEvent(R"("Event":"TICK","Times":1)");
  RunToEnd(owner->OnTick());
  EXPECT_TRUE(record->IsBuffDead());
  EXPECT_EQ(Marks(*owner), 1);
  // After-trigger order: an own turn start spends its last time first and still attaches.
  auto turn = OnEvent(R"("Event":"SELF_TURN_START","Times":1)");
  RunToEnd(owner->OnSelfTurnStart());
  EXPECT_TRUE(turn->IsBuffDead());
  // The tick's mark is still on the owner, so the turn start brings the count from 1 to 2.
  EXPECT_EQ(Marks(*owner), 2);
}

TEST_F(OnEventTest, DetachFiresOnceWithTheOwner) {
  auto record = OnEvent(R"("Event":"DETACH")");
  record->m_buff()->Detach();
  // The second call must do nothing; another firing would leave two marks.
  record->m_buff()->Detach();
  EXPECT_EQ(Marks(*owner), 1);
}

TEST_F(OnEventTest, AnyUnitActionsGoToTheActingUnit) {
  OnEvent(R"("Event":"AFTER_ANY_UNIT_ACTION")");
  // The owner hears of the action but the ally performs it. The node has no hit units, so the ally
  // can only be the target as the acting unit.
  RunToEnd(owner->OnAfterAnyUnitAction(ally, Node(EActionCategory::MOVE)));
  EXPECT_EQ(Marks(*ally), 1);
}

TEST_F(OnEventTest, RefreshActionNodeHandsTheLastActionOnOnATick) {
  auto record = OnEvent(R"("Event":"TICK","RefreshActionNode":true,"ReplaceType":"None")");
  RunToEnd(owner->OnTick());
  // No action has happened yet, so the first tick has no node to hand on and the buff's parameters
  // stay without a position.
  EXPECT_FALSE(record->m_param->ContainsKey("m_actionPosition"));
  auto node = Node(EActionCategory::CARD, EActionChainPhase::END, false, {enemy->m_id});
  node->m_actionPosition = CGridVector(7.0f, 0.0f);
  // The remembered action may be any unit's, here the enemy's, and it is kept although the buff's
  // own event is TICK.
  RunToEnd(owner->OnAfterAnyUnitAction(enemy, node));
  RunToEnd(owner->OnTick());
  auto marks = CB_Buff::GetBuffOnUnitByBuffId(*owner, "mark");
  ASSERT_FALSE(marks.empty());
  // Each of the two ticks left a mark; the newest is read because only the second tick came after
  // the action at (7, 0).
  EXPECT_EQ(marks.back()->m_param->GetGridVector("m_actionPosition", CGridVector()), CGridVector(7.0f, 0.0f));
}

TEST_F(OnEventTest, CopiesFollowTheEventAndCategory) {
  struct Case {
    const char* settings;
    bool mock;
    bool animation;
  };
  // Event 60 lies beyond KILL (47) and is expected to behave like NONE. Of these rows only
  // AFTER_BEING_DAMAGE stays off MOCK clones, and only the one with category "BUFF" goes onto
  // ANIMATION clones.
  for (const Case& c : {Case{R"("Event":"AFTER_BEING_DAMAGE")", false, false},
                        Case{R"("Event":"DETACH","Category":"BUFF")", true, true},
                        Case{R"("Event":"BEFORE_HEAL")", true, false}, Case{R"("Event":60)", true, false},
                        Case{R"("Event":"NONE")", true, false}}) {
    // The returned record is a temporary; the reference stays valid because the owner's buff list
    // still holds the record.
    auto& buff = *OnEvent(std::string(c.settings) + R"(,"ReplaceType":"None")")->m_buff();
    EXPECT_TRUE(buff.IsCloneOnUnit(EUnitCloneMode::NORMAL));
    EXPECT_EQ(buff.IsCloneOnUnit(EUnitCloneMode::MOCK), c.mock) << c.settings;
    EXPECT_EQ(buff.IsCloneOnUnit(EUnitCloneMode::ANIMATION), c.animation) << c.settings;
  }
}

TEST_F(OnEventTest, RefreshHudOnTriggerQueuesARefreshAtAttachAndTrigger) {
  // The recorder is static and would carry over steps from earlier tests. It is cleared before
  // attaching, since attaching itself queues a refresh.
  CB_BuffStepRecorder::Clear();
  OnEvent(R"("Event":"TURN_START","RefreshHudOnTrigger":true)");
  EXPECT_EQ(CB_BuffStepRecorder::Count(CB_BuffStepRecorder::EKind::HudRefresh), 1);
  RunToEnd(owner->OnTurnStart());
  // The count is cumulative: one refresh from attaching plus one from the trigger.
  EXPECT_EQ(CB_BuffStepRecorder::Count(CB_BuffStepRecorder::EKind::HudRefresh), 2);
  EXPECT_EQ(Marks(*owner), 1);
}

}  // namespace
