// Stances: one per unit, the combo step and its children, the life until the next ending card or
// skill action, the attach effect after the giving chain, the idle pose and a save in between.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "battle/actions/CB_ActionNode.h"
#include "battle/buffs/CB_BuffStepRecorder.h"
#include "battle/buffs/actions/CB_Buff_Stance.h"
#include "battle/units/UnitTestSupport.h"
#include "data/CDatabase.h"

namespace {

using unittest::BuffOf;
using unittest::Params;
using Recorder = CB_BuffStepRecorder;

// Provides one row for each combination the stance tells apart: an ending card, a card in
// mid-chain, an ending skill and an ending move. Each test gives stances to one owner and calls
// the self-action hooks by hand, so it controls which half of an action the stance sees.
class StanceTest : public unittest::BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    Recorder::Clear();
    owner = Spawn();
    Row("_Test_Card", EActionCategory::CARD, EActionChainPhase::END);
    Row("_Test_Opener", EActionCategory::CARD, EActionChainPhase::INTERMEDIATE);
    Row("_Test_Skill", EActionCategory::SKILL, EActionChainPhase::END);
    Row("_Test_Move", EActionCategory::MOVE, EActionChainPhase::END);
  }
  // The action cache and the recorder outlive a test, so the rows and steps left in them are
  // cleared before the base fixture goes down.
  void TearDown() override {
    CDatabase::Action().CleanCache();
    Recorder::Clear();
    BattleFixture::TearDown();
  }
  static void Row(const std::string& id, EActionCategory category, EActionChainPhase phase) {
    auto row = std::make_shared<CB_ActionData>();
    row->m_desc->m_id = id;
    row->m_category = category;
    row->m_actionChainPhase = phase;
    CDatabase::Action().Cache[id] = row;
  }
  // A node of the owner playing a card of the row, with the card id given.
  std::shared_ptr<CB_ActionNode> Node(const std::string& rowId, int32_t cardId) {
    auto node = CB_ActionNode::Build(rowId, owner.get(), EWeaponQuality::NORMAL, false);
    // The id is set by hand because the stance recognises its ending action by this number alone.
    // Tests can then pass a known id and compare it with lastANId().
    node->actionContainer->m_id = cardId;
    return node;
  }
  // Attaches a stance as an action would: with the giving node's keys in its parameters.
  CB_UnitObject::BuffDataPtr Give(const std::string& params, const std::shared_ptr<CB_ActionNode>& giver = nullptr) {
    auto p = Params(params);
    if (giver) giver->ReplaceElement(*p);
    return owner->AttachBuff(owner, "Stance", p);
  }
  // Plays a whole action: both hooks get the same node, so the id stored by the first can match in
  // the second. Tests that need only half an action call a single hook instead.
  void Act(const CB_UnitObject::BuffDataPtr& stance, const std::shared_ptr<CB_ActionNode>& node) {
    auto& buff = BuffOf<CB_Buff_Stance>(stance);
    unittest::RunToEnd(buff.OnBeforeSelfAction(node));
    unittest::RunToEnd(buff.OnAfterSelfAction(node));
  }
  int Count(const std::string& id) { return static_cast<int>(CB_Buff::GetBuffOnUnitByBuffId(*owner, id).size()); }
  // Filtered by buff instance because the recorder keeps the steps of every stance given so far in
  // the test, including those already replaced.
  int AttachEffects(const CB_UnitObject::BuffDataPtr& stance) {
    const auto& steps = Recorder::Steps();
    return static_cast<int>(std::count_if(steps.begin(), steps.end(), [&](const Recorder::Step& s) {
      return s.kind == Recorder::EKind::Effect && s.text == "ATTACH" && s.buffInstanceId == stance->m_buffInstanceID;
    }));
  }

  CB_UnitObject::UnitPtr owner;
};

TEST_F(StanceTest, ANewStanceReplacesTheOldAndGrantsByTheComboStep) {
  const std::string children = R"(,"Buff":[{"Type":"LiveEmpty","Id":"combo"}],"ElseBuff":[{"Type":"LiveEmpty","Id":"else"}])";
  struct Case {
    int previous;  // 0: none
    int next;
    const char* granted;
  };
  // With 0 there is no record to compare, so the "else" list is used. From 1 to 2 the check is 2
  // == 1 + 1 and gives "combo"; from 2 to 1 it is 1 == 2 + 1 and gives "else".
  for (const Case& c : {Case{0, 1, "else"}, Case{1, 2, "combo"}, Case{1, 3, "else"}, Case{2, 1, "else"}, Case{2, 3, "combo"}}) {
    // Walks a copy of the list, since detaching changes owner->m_buff. It also removes the
    // children granted by the previous case, which would otherwise be counted again.
    for (const auto& r : CB_Buff::BuffList(owner->m_buff)) owner->DetachBuff(r);
    CB_UnitObject::BuffDataPtr old;
    if (c.previous) old = Give(R"({"StanceNumber":)" + std::to_string(c.previous) + "}");
    auto stance = Give(R"({"StanceNumber":)" + std::to_string(c.next) + children + "}");
    const std::string what = std::to_string(c.previous) + " to " + std::to_string(c.next);
    EXPECT_EQ(CB_Buff::GetBuffOnUnit(*owner, "Stance").size(), 1u) << what;
    EXPECT_FALSE(stance->IsBuffDead()) << what;
    if (old) {
      EXPECT_TRUE(old->IsBuffDead()) << what;
    }
    EXPECT_EQ(Count("combo"), std::string(c.granted) == "combo" ? 1 : 0) << what;
    EXPECT_EQ(Count("else"), std::string(c.granted) == "else" ? 1 : 0) << what;
  }
  // Without an "ElseBuff" list a plain replacement grants nothing.
  for (const auto& r : CB_Buff::BuffList(owner->m_buff)) owner->DetachBuff(r);
  Give(R"({"StanceNumber":3})");
  // From 3 to 1 is no combo, so the "Buff" child must not appear, and there is no other list to
  // fall back on.
  Give(R"({"StanceNumber":1,"Buff":[{"Type":"LiveEmpty","Id":"combo"}]})");
  EXPECT_EQ(Count("combo"), 0);
}

TEST_F(StanceTest, ABuffOfTheSameIdIsReplacedLikeAStanceAndItsDetachListRuns) {
  // The marker is no stance, so only the lookup by "Id" can find it. Its own "StanceNumber" of 1
  // still takes part in the step, and 2 == 1 + 1 grants the combo. The "left" child shows that the
  // marker leaves through a regular detach and is not merely dropped.
  auto marker = owner->AttachBuff(owner, "LiveEmpty", Params(R"({"Id":"form","StanceNumber":1,)"
                                                              R"("DetachedBuff":[{"Type":"LiveEmpty","Id":"left"}]})"));
  Give(R"({"Id":"form","StanceNumber":2,"Buff":[{"Type":"LiveEmpty","Id":"combo"}]})");
  EXPECT_TRUE(marker->IsBuffDead());
  EXPECT_EQ(Count("combo"), 1);
  EXPECT_EQ(Count("left"), 1);
}

TEST_F(StanceTest, AStanceLastsUntilTheNextEndingCardOrSkillAction) {
  auto giver = Node("_Test_Card", 5);
  auto stance = Give("{}", giver);
  // The giving action began before the stance was on the unit: only its end reaches the stance.
  unittest::RunToEnd(BuffOf<CB_Buff_Stance>(stance).OnAfterSelfAction(giver));
  EXPECT_FALSE(stance->IsBuffDead());
  // Each of these fails one half of the ending test: the move ends its chain but is neither card
  // nor skill, and the opener is a card but in mid-chain. Neither id is stored, so the stance
  // stays.
  for (const char* keeps : {"_Test_Move", "_Test_Opener"}) {
    Act(stance, Node(keeps, 6));
    EXPECT_FALSE(stance->IsBuffDead()) << keeps;
  }
  // The before hook stores 7 and the after hook finds it again, which detaches the stance.
  Act(stance, Node("_Test_Skill", 7));
  EXPECT_TRUE(stance->IsBuffDead());
}

TEST_F(StanceTest, TheAttachEffectWaitsForTheGivingChainToEndAndPlaysOnce) {
  auto atOnce = Give("{}", Node("_Test_Card", 1));
  EXPECT_EQ(AttachEffects(atOnce), 1);

  // The opener's row is INTERMEDIATE, so attaching leaves the effect pending, and another opener
  // does not release it either.
  auto opened = Give("{}", Node("_Test_Opener", 2));
  EXPECT_EQ(AttachEffects(opened), 0);
  Act(opened, Node("_Test_Opener", 3));
  EXPECT_EQ(AttachEffects(opened), 0);
  // A move ends its chain and so shows the pending effect, yet it does not end the stance. That
  // leaves the same stance available for the second move, which must add nothing.
  Act(opened, Node("_Test_Move", 4));
  EXPECT_EQ(AttachEffects(opened), 1);
  Act(opened, Node("_Test_Move", 5));
  EXPECT_EQ(AttachEffects(opened), 1);

  // Given by no action: the effect still comes after the owner's next ended chain.
  auto bare = Give("{}");
  EXPECT_EQ(AttachEffects(bare), 0);
  Act(bare, Node("_Test_Move", 6));
  EXPECT_EQ(AttachEffects(bare), 1);
}

TEST_F(StanceTest, OnlyTheLastStanceToGoReleasesTheIdlePose) {
  auto first = Give(R"({"StanceNumber":1})");
  // The first stance is detached while the second is already on the owner, so its OnDetach finds a
  // live stance and requests no idle pose.
  Give(R"({"StanceNumber":2})");
  EXPECT_TRUE(first->IsBuffDead());
  EXPECT_EQ(Recorder::Count(Recorder::EKind::ActionIdle, owner->m_id), 0);
  // Now no other live stance is left, so this detach makes the one request.
  for (const auto& r : CB_Buff::GetBuffOnUnit(*owner, "Stance")) owner->DetachBuff(r);
  EXPECT_EQ(Recorder::Count(Recorder::EKind::ActionIdle, owner->m_id), 1);
}

TEST_F(StanceTest, ASavedStanceKeepsTheActionThatEndsItAndItsPlayedEffect) {
  auto stance = Give("{}", Node("_Test_Card", 1));
  auto card = Node("_Test_Card", 9);
  // Only the first half of the action runs, so the save falls between the two hooks: id 9 is
  // stored and the effect was already shown at the attach.
  unittest::RunToEnd(BuffOf<CB_Buff_Stance>(stance).OnBeforeSelfAction(card));

  CB_BuffData::State state = stance->GetCurrentState();
  // Taken straight out of the list instead of being detached, so that no detach callback runs and
  // the record simply makes way for the resumed one.
  owner->m_buff.erase(std::find(owner->m_buff.begin(), owner->m_buff.end(), stance));
  auto resumed = std::make_shared<CB_BuffData>();
  resumed->ResumeState(state);
  resumed->SetAttachingUnit(owner);
  owner->m_buff.push_back(resumed);

  auto& buff = BuffOf<CB_Buff_Stance>(resumed);
  EXPECT_EQ(buff.lastANId(), 9);
  EXPECT_TRUE(buff.spawnedAttacj());
  // Drops the effect recorded before the save, so the count at the end concerns the resumed stance
  // alone.
  Recorder::Clear();
  // The restored 9 equals the card's id and ends the stance. The chain has ended as well, so
  // without the restored flag the effect would play a second time here.
  unittest::RunToEnd(buff.OnAfterSelfAction(card));
  EXPECT_TRUE(resumed->IsBuffDead());
  EXPECT_EQ(AttachEffects(resumed), 0);
}

}  // namespace
