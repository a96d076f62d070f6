/*
 * Tests whole turns and single calls of the simple AI view on units spawned by the fixture. The
 * turn tests step the view's coroutine frame by frame, with the default graph or with a tiny graph
 * that does nothing by itself, and look at the view's state, the action trace and the logged
 * warnings. The others call the damage, tick and skill methods directly and compare hate values or
 * reported results.
 */
#include "battle/views/ai/CB_UnitView_AI_Simple.h"

#include <gtest/gtest.h>

#include "battle/units/CB_Damage.h"
#include "battle/views/ViewTestSupport.h"
#include "engine/assets/ObjectTemplate.h"
#include "data/CDatabase.h"
#include "engine/fsm/FsmRunner.h"
#include "engine/loop/Time.h"
#include "core/tasks/CB_Coroutine_Utility.h"

namespace viewtest {
namespace {

using EBehaviourType = IB_UnitView::EBehaviourType;

class SimpleAIViewTest : public ViewFixture {
 protected:
  // Steps the turn frame by frame; the frames it took, or -1 past the bound.
  int RunTurn(CB_UnitView* view, float dt = 0.016f, int bound = 5000) {
    // The coroutine is only created here; the turn advances through the MoveNext calls, with one
    // Step of the game between them.
    engine::IEnumerator turn = view->_Turn(nullptr);
    for (int frame = 0; frame < bound; ++frame) {
      // A turn that finishes on the first MoveNext returns 0, which is why callers test for 0 or
      // more and keep -1 for a turn that did not end.
      if (!turn.MoveNext()) return frame;
      Step(dt);
    }
    return -1;
  }
};

TEST_F(SimpleAIViewTest, TheShippedGraphDecidesTheTurnAndEndsItThroughTheQueue) {
  auto enemy = Spawn("E", EB_Team::Enemy, EBehaviourType::AI_SIMPLE);
  auto player = Spawn("P", EB_Team::Player1, EBehaviourType::MANUAL);
  ASSERT_TRUE(enemy && player);
  auto* view = dynamic_cast<CB_UnitView_AI_Simple*>(ViewOf(enemy));
  ASSERT_TRUE(view);
  ASSERT_TRUE(view->FSM && view->FSM->HasGraph()) << "the default graph is a built-in asset";
  EXPECT_EQ(view->FSM->Instance()->GetObjectVariable(CB_UnitView_AI_FSMBase::FSM_VAR_UNITVIEW), view);
  // Comes before the turn so that the trace read below covers the actions performed in it.
  Probe(enemy);

  engine::LogCapture log;
  EXPECT_GE(RunTurn(view), 0);
  EXPECT_FALSE(view->WaitActionEnd);
  EXPECT_EQ(view->FSM->Instance()->CurrentState(), "Idle") << "every path ends in the action end";
  EXPECT_EQ(view->FSM->Instance()->GetObjectVariable("Target"), ViewOf(player)) << "the only enemy of the unit";
  // Neither acted nor moved: the action end skips for it when its skip action accepts the node,
  // never more than once.
  int skips = 0, others = 0;
  for (const auto& line : Trace()) {
    // Keeps just the entries for unit E acting on itself first; other trace lines say nothing
    // about how many actions it took.
    if (line.rfind("E beforeSelf", 0) != 0) continue;
    (line == "E beforeSelf _Action_Skip" ? skips : others) += 1;
  }
  EXPECT_LE(skips, 1);
  EXPECT_EQ(others, 0);
  EXPECT_EQ(log.Count(engine::LogType::Warning, "did not end its action"), 0u);
}

TEST_F(SimpleAIViewTest, AGraphThatNeverEndsTheActionIsCutAfterTenSecondsOfGameTime) {
  auto enemy = Spawn("E", EB_Team::Enemy, EBehaviourType::AI_SIMPLE);
  auto* view = dynamic_cast<CB_UnitView_AI_Simple*>(ViewOf(enemy));
  ASSERT_TRUE(view);
  std::string error;
  auto stuck = engine::ObjectTemplate::Parse("stuck",
                                             "components:\n  - type: FsmTemplate\n    fields:\n"
                                             "      startState: Idle\n"
                                             "      variables: [{name: UnitView, kind: Object}]\n"
                                             "      states: [{name: Idle}]\n",
                                             "stuck.template.yaml", error);
  ASSERT_TRUE(stuck) << error;
  // The replacement graph has a single state and no transitions, so nothing in it calls
  // FSM_ActionEnd and the time bound alone can end the turn.
  ASSERT_TRUE(view->FSM->SetTemplate(stuck));
  // Ten seconds of the battle's clock are its frames: a machine whose frames take half a second
  // cuts the graph on the same frame as one at full speed.
  for (float dt : {1.0f / 60.0f, 0.5f}) {
    SCOPED_TRACE(dt);
    engine::LogCapture log;
    const int frames = RunTurn(view, dt);
    // Ten seconds at 60 frames each make 600, with 40 frames of room for the rest of the turn. If
    // the bound followed dt, steps of 0.5 would end it after about 20 frames.
    EXPECT_GE(frames, 600);
    EXPECT_LE(frames, 640);
    EXPECT_EQ(log.Count(engine::LogType::Warning, "did not end its action"), 1u);
  }
}

// The bound is the decision's: once the graph has reached its action end, the turn waits for what
// it queued however long that plays.
TEST_F(SimpleAIViewTest, TheDecisionBoundNeverCutsThePlaybackOfWhatTheTurnQueued) {
  auto enemy = Spawn("E", EB_Team::Enemy, EBehaviourType::AI_SIMPLE);
  auto* view = dynamic_cast<CB_UnitView_AI_Simple*>(ViewOf(enemy));
  ASSERT_TRUE(view);
  std::string error;
  auto waiting = engine::ObjectTemplate::Parse("waiting",
                                               "components:\n  - type: FsmTemplate\n    fields:\n"
                                               "      startState: Idle\n"
                                               "      variables: [{name: UnitView, kind: Object}]\n"
                                               "      states: [{name: Idle}]\n",
                                               "waiting.template.yaml", error);
  ASSERT_TRUE(waiting) << error;
  ASSERT_TRUE(view->FSM->SetTemplate(waiting));
  engine::LogCapture log;
  // Shared with the queued coroutine, which sets it when its wait is over, so the test can tell a
  // finished presentation from one that was cut.
  auto played = std::make_shared<bool>(false);
  engine::IEnumerator turn = view->_Turn(nullptr);
  int frames = 0;
  for (; frames < 3000 && turn.MoveNext(); ++frames) {
    // The decision queues twelve seconds of presentation and then ends its action.
    if (frames == 30) {
      // The flag is passed as a parameter and not captured: parameters are kept in the coroutine's
      // frame, whereas captures would die with the temporary lambda.
      CB_Coroutine_Utility::Next([](std::shared_ptr<bool> done) -> engine::IEnumerator {
        for (float waited = 0.0f; waited < 12.0f; waited += engine::Time::deltaTime()) co_yield nullptr;
        *done = true;
      }(played));
      // Called in the same frame as the queueing, so the decision is over early, while the twelve
      // seconds still to play exceed the ten-second bound.
      view->FSM_ActionEnd();
    }
    Step();
  }
  // Fewer than 3000 frames means the loop stopped because the turn ended, not because the test
  // gave up.
  EXPECT_LT(frames, 3000);
  EXPECT_TRUE(*played) << "the turn ended at frame " << frames << " with its presentation still playing";
  EXPECT_EQ(log.Count(engine::LogType::Warning, "did not end its action"), 0u);
}

TEST_F(SimpleAIViewTest, DamageFromOthersRaisesHateAndEachTickFadesIt) {
  auto enemy = Spawn("E", EB_Team::Enemy, EBehaviourType::AI_SIMPLE);
  auto player = Spawn("P", EB_Team::Player1, EBehaviourType::MANUAL);
  auto* view = dynamic_cast<CB_UnitView_AI_Simple*>(ViewOf(enemy));
  ASSERT_TRUE(view);
  // Three hits follow: physical damage by the player, the same by the unit itself, and a heal by
  // the player. Only the first is expected to count.
  view->OnAfterBeingDamage(player, CB_DamageInfo(CB_Damage(player->m_id, 100, EB_DamageType::PHYISCAL_DAMAGE, true),
                                                 nullptr, EB_EffectSource::CARD));
  view->OnAfterBeingDamage(enemy, CB_DamageInfo(CB_Damage(enemy->m_id, 100, EB_DamageType::PHYISCAL_DAMAGE, true),
                                                nullptr, EB_EffectSource::CARD));
  view->OnAfterBeingDamage(player, CB_DamageInfo(CB_Damage(player->m_id, 100, EB_DamageType::HEAL, true), nullptr,
                                                 EB_EffectSource::CARD));
  // Still 100 after the heal, so healing neither adds to the entry nor lowers it.
  EXPECT_EQ(CB_AI_Simple::Hate(*enemy, player->m_id), 100);
  // 1 is what Hate returns for a unit without an entry.
  EXPECT_EQ(CB_AI_Simple::Hate(*enemy, enemy->m_id), 1) << "no entry for the unit's own hit";
  ASSERT_TRUE(Run(view->OnTick()));
  // One tick takes the entry from 100 to 95 with the fade this unit was set up with.
  EXPECT_EQ(CB_AI_Simple::Hate(*enemy, player->m_id), 95);
}

TEST_F(SimpleAIViewTest, TooFewSkillPointsForTheMoveAndTheSkillEndTheSkillUseBeforeAnySpotIsTried) {
  auto enemy = Spawn("E", EB_Team::Enemy, EBehaviourType::AI_SIMPLE, "_Enemy_Slime");
  auto player = Spawn("P", EB_Team::Player1, EBehaviourType::MANUAL);
  ASSERT_TRUE(enemy && player);
  enemy->m_position = CGridVector(0.0f, 0.0f);
  player->m_position = CGridVector(3.5f, 0.0f);  // beyond the bite, within a move and a bite
  // A move that costs skill points (this unit moves by another action), and just enough SP for
  // the skill alone.
  enemy->m_status->SetString("MoveActionId", "_Action_Slash");
  // The test needs a skill to use, so one is added if the spawned unit came without any.
  if (enemy->m_skill.empty()) enemy->AddSkill("_Action_Enemy_00", EWeaponQuality::NORMAL, 0, 0, 0, nullptr);
  auto* view = dynamic_cast<CB_UnitView_AI_Simple*>(ViewOf(enemy));
  ASSERT_TRUE(view);
  view->OnSetUp(IB_UnitView::EBehaviourType::AI_SIMPLE, std::make_shared<CSON>());
  const auto skill = enemy->m_skill.front();
  // SP equals the skill's cost exactly: using the skill alone leaves 0 and passes, while any cost
  // for the move on top brings the sum below zero.
  enemy->Sp = CB_UnitView_AI_General::SPCost(enemy, CDatabase::Action().GetData(skill->Actionid));
  // Sp was written directly, so cached status values have to be dropped before GetStatusInt can
  // show the new amount.
  enemy->CleanAllCachedStatus();
  ASSERT_FALSE(view->GetPossibleSkills("").empty());

  struct Case {
    bool move;
    CB_UnitView_AI_Simple::FSM_UseSkillResult expected;
  };
  // Without permission to move, the skill fails on distance and the list runs out, giving
  // LocationNotAvailable. With it, the spot search stops at its SP test and reports
  // NoSkillAvaiable.
  for (const Case c : {Case{false, CB_UnitView_AI_Simple::FSM_UseSkillResult::LocationNotAvailable},
                       Case{true, CB_UnitView_AI_Simple::FSM_UseSkillResult::NoSkillAvaiable}}) {
    SCOPED_TRACE(c.move);
    std::optional<CB_UnitView_AI_Simple::FSM_UseSkillResult> result;
    ASSERT_TRUE(Run(view->FSM_UseSkill(player, "", c.move, [&](auto r) { result = r; })));
    EXPECT_EQ(result, c.expected);
    // Checked in both cases, because a move performed before the failure was noticed would show up
    // as a changed position.
    EXPECT_EQ(enemy->m_position, CGridVector(0.0f, 0.0f)) << "nothing was performed";
  }
}

}  // namespace
}  // namespace viewtest
