// Channelled actions: the aim while the channelling turn lasts and after it, a channel put on a
// unit by another unit's action, the release at the owner's next turn start with the "OnChannel"
// buffs around it, the breaks and failures, a saved channel, and the row every unit shares.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "battle/buffs/CB_Buff_OnChannel.h"
#include "battle/buffs/actions/BuffActionTestSupport.h"
#include "battle/buffs/actions/CB_Buff_Channel.h"
#include "battle/core/CB_WorldData_True.h"
#include "battle/core/IB_BattleUI.h"
#include "battle/units/CB_UnitObject.h"

namespace {

using unittest::BuffOf;
using unittest::Params;
using Follow = CB_Buff_Channel::EChannelFollowType;

// The two units and three rows shared by the tests. Each test sets the current unit itself before
// it attaches a channel, because the follow type is chosen at that moment.
class ChannelTest : public buffactiontest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    owner = Actor(EB_Team::Player1, CGridVector(0, 0));
    enemy = Actor(EB_Team::Enemy, CGridVector(3, 0));
    // None of these areas names an action time, so a channel has to add it to its own copy of the
    // row.
    TableRow("_Test_Charge", EB_ActionType::Channeling, R"({"Area":{"Type":"CIRCLE","Radius":1,"NetDistance":9}})");
    TableRow("_Test_Burst", EB_ActionType::Hit, R"({"Area":{"Type":"CIRCLE","Radius":2,"NetDistance":9}})");
    TableRow("_Test_Snipe", EB_ActionType::Hit, R"({"Area":{"Type":"SINGLE","NetDistance":9}})");
    StartTurn();
  }

  // The current unit of the true world, as the turn loop sets it.
  void CurrentUnit(const CB_UnitObject::UnitPtr& unit) {
    // An id of -1 stands for no current unit.
    manager->TrueWorldData()->m_currentUnitId = unit ? unit->m_id : -1;
  }

  // The channel the starting action "_Test_Charge" of the caster puts on the unit, aimed at the
  // point (and at a target); extra members join the buff's parameters.
  CB_UnitObject::BuffDataPtr Channel(const CB_UnitObject::UnitPtr& unit, const std::string& actionId, CGridVector aim,
                                     const CB_UnitObject::UnitPtr& target = nullptr,
                                     const CB_UnitObject::UnitPtr& caster = nullptr, const std::string& extra = "") {
    const auto& by = caster ? caster : unit;
    auto node = CB_ActionNode::Build(CDatabase::Action().GetData("_Test_Charge"), by.get(), EWeaponQuality::NORMAL, false);
    // The start is the place of the unit that carries the channel, not of the caster, because the
    // offset of a following area is measured from the carrier.
    node->m_posUnitStart = node->m_posUnitEnd = unit->m_position;
    node->m_actionPosition = aim;
    if (target) node->m_TargetUnitIds = {target->m_id};
    auto params = CB_Buff_General::ActionNodeToCSON(*node);
    auto own = Params("{\"ActionId\":\"" + actionId + "\"" + extra + "}");
    // The buff's own members are laid over those of the node, so "ActionId" names the action to
    // release and the extra text can replace a member such as "m_param".
    params->RepaceElement(*own);
    return unit->AttachBuff(by, "Channel", params);
  }

  // Runs a step task of the battle, stepping frames while it waits.
  void Run(engine::IEnumerator task) {
    // The limit ends a task that would never finish, so the test fails on its expectations instead
    // of hanging.
    for (int i = 0; i < 2000 && task.MoveNext(); ++i) Step();
  }

  // The ids of the starting actions in list order; the node must have an m_param.
  std::vector<std::string> Channeller(const CB_ActionNode& node) {
    std::vector<std::string> ids;
    if (auto list = node.m_param->GetArray("Channeller"))
      for (int32_t i = 0; i < list->Count(); ++i) ids.emplace_back(list->Item(i)->RawString());
    return ids;
  }

  CB_UnitObject::UnitPtr owner, enemy;
};

TEST_F(ChannelTest, TheAreaKeepsItsAimDuringTheChannellingTurnAndFollowsTheUnitAfterIt) {
  // The owner is the current unit when the channel is attached, so the follow type stays None
  // until its turn ends.
  CurrentUnit(owner);
  auto record = Channel(owner, "_Test_Burst", CGridVector(4, 0));
  auto& channel = BuffOf<CB_Buff_Channel>(record);
  EXPECT_EQ(channel.buffInfo().Follow, Follow::None);
  EXPECT_EQ(Channeller(*channel.actionNode()), std::vector<std::string>{"_Test_Charge"});

  // Moving in the same turn does not drag the area; the turn's end makes it follow from here.
  owner->m_position = CGridVector(1, 0);
  Run(owner->OnSelfTurnEnd());
  EXPECT_EQ(channel.buffInfo().Follow, Follow::UnitPosition);
  // The parameter must change along with the field, because a save takes the parameters.
  EXPECT_EQ(record->m_param->GetString("Follow", ""), "UnitPosition");
  EXPECT_EQ(channel.actionNode()->m_actionPosition, CGridVector(4, 0));

  // The turn ended at (1,0) with the aim at (4,0), an offset of (3,0), so from (1,2) the release
  // must aim at (4,2). An offset measured from the first start (0,0) would give (5,2).
  owner->m_position = CGridVector(1, 2);
  CurrentUnit(enemy);
  Run(owner->OnSelfTurnStart());
  EXPECT_TRUE(record->IsBuffDead());
  ASSERT_EQ(performed.size(), 1u);
  const auto& node = *performed[0].node;
  EXPECT_EQ(node.m_actionPosition, CGridVector(4, 2));
  EXPECT_EQ(node.m_posUnitStart, CGridVector(1, 2));
  EXPECT_EQ(node.actionContainer->m_actionData->RowId(), "_Test_Burst");
  EXPECT_EQ(Channeller(node), std::vector<std::string>{"_Test_Charge"});
}

TEST_F(ChannelTest, AChannelPutOnAUnitByAnotherUnitsActionFollowsAtOnce) {
  // The enemy is both the current unit and the caster, so the owner's channel follows from the
  // moment it is attached, with no turn end in between.
  CurrentUnit(enemy);
  auto record = Channel(owner, "_Test_Burst", CGridVector(0, 2), nullptr, enemy);
  EXPECT_EQ(BuffOf<CB_Buff_Channel>(record).buffInfo().Follow, Follow::UnitPosition);
  // The offset is (0,2) from the start (0,0), so the owner at (2,0) releases at (2,2).
  owner->m_position = CGridVector(2, 0);
  Run(owner->OnSelfTurnStart());
  ASSERT_EQ(performed.size(), 1u);
  EXPECT_EQ(performed[0].node->m_actionPosition, CGridVector(2, 2));
}

TEST_F(ChannelTest, ASingleTargetChannelIsReleasedAtItsTargetsPlace) {
  CurrentUnit(owner);
  Channel(owner, "_Test_Snipe", enemy->m_position, enemy);
  // The target walks from (3,0) to (5,5) after the aim was taken. The release must look up its
  // place again and not use the saved point.
  enemy->m_position = CGridVector(5, 5);
  Run(owner->OnSelfTurnStart());
  ASSERT_EQ(performed.size(), 1u);
  EXPECT_EQ(performed[0].node->m_actionPosition, CGridVector(5, 5));
  EXPECT_EQ(performed[0].node->m_TargetUnitIds, std::vector<int32_t>{enemy->m_id});
}

TEST_F(ChannelTest, OnChannelBuffsHoldTheirChildrenForTheLengthOfTheReleasedAction) {
  CurrentUnit(owner);
  // Holding the view keeps the released action running for some frames, so there is a moment at
  // which the children can be seen.
  views[0]->holdFrames = 3;
  auto first = owner->AttachBuff(owner, "OnChannel", Params(R"({"Buff":[{"Type":"LiveEmpty","Id":"during1","Target":"SELF"}]})"));
  // Only for channels started by actions tagged "Ice": this one is not.
  auto filtered = owner->AttachBuff(
      owner, "OnChannel",
      Params(R"({"ChannellerTagFilter":["Ice"],"Buff":[{"Type":"LiveEmpty","Id":"ice","Target":"SELF"}]})"));
  // A second listener without a filter, attached after the filtered one, shows that the launch
  // reaches more than the first listener and does not stop at one that declines.
  auto second = owner->AttachBuff(owner, "OnChannel", Params(R"({"Buff":[{"Type":"LiveEmpty","Id":"during2","Target":"SELF"}]})"));
  Channel(owner, "_Test_Burst", CGridVector(2, 0));

  bool sawBoth = false;
  engine::IEnumerator task = owner->OnSelfTurnStart();
  // The children are gone again when the task ends, so they have to be counted between its steps,
  // once the action has been performed.
  for (int i = 0; i < 100 && task.MoveNext(); ++i) {
    if (!performed.empty())
      sawBoth = sawBoth || (CB_Buff::GetBuffIdCount(*owner, "during1") == 1 && CB_Buff::GetBuffIdCount(*owner, "during2") == 1);
    Step();
  }
  ASSERT_EQ(performed.size(), 1u);
  EXPECT_TRUE(sawBoth);
  // The counts fall back to zero because the end of the launch takes the children away.
  EXPECT_EQ(CB_Buff::GetBuffIdCount(*owner, "during1"), 0);
  EXPECT_EQ(CB_Buff::GetBuffIdCount(*owner, "during2"), 0);
  EXPECT_EQ(CB_Buff::GetBuffIdCount(*owner, "ice"), 0);
  (void)first, (void)filtered, (void)second;
}

TEST_F(ChannelTest, AChannelThatBreaksOrCannotReleaseDoesNotAct) {
  CurrentUnit(owner);
  struct Case {
    const char* name;
    std::string actionId;
    bool faint;
    bool turn;
    int performs;
  };
  // The first case is the control that does act; each of the others differs from it in one
  // condition and must perform nothing.
  const Case cases[] = {
      {"released", "_Test_Burst", false, true, 1},
      {"fainted", "_Test_Burst", true, true, 0},
      {"no row", "_Test_NoSuchRow", false, true, 0},
      {"no turn", "_Test_Burst", false, false, 0},
  };
  for (const Case& c : cases) {
    // The cases share one fixture, so the list of performed actions and the turn data are set
    // afresh for each.
    performed.clear();
    manager->m_currentTurnDataTrue = c.turn ? std::make_shared<CB_TurnData_True>(1) : nullptr;
    auto told = owner->AttachBuff(owner, "OnChannel", Params(R"({"Buff":[{"Type":"LiveEmpty","Id":"told","Target":"SELF"}]})"));
    auto record = Channel(owner, c.actionId, CGridVector(2, 0));
    if (c.faint) record->m_buff()->Faint();
    // Fainting alone has to end the channel, before any turn start; in the other cases it must
    // still be alive here.
    EXPECT_EQ(record->IsBuffDead(), c.faint) << c.name;
    Run(owner->OnSelfTurnStart());
    // This holds for the missing row too, since the release detaches the buff before it looks for
    // its action.
    EXPECT_TRUE(record->IsBuffDead()) << c.name;
    EXPECT_EQ(static_cast<int>(performed.size()), c.performs) << c.name;
    // The launch is told, and ended, whether or not there is a turn to perform it in.
    EXPECT_EQ(CB_Buff_General::GetBuffIdCount(*owner, "told"), 0) << c.name;
    // The listener is not part of the channel and outlives it, so it is removed here to keep it
    // from hearing the next case.
    owner->DetachBuff(told);
  }
}

TEST_F(ChannelTest, ASavedChannelComesBackWithItsNodeAndFollowType) {
  // With the enemy as current unit the channel gets UnitPosition at attach. That differs from the
  // default None, so the check below shows that the save carried it.
  CurrentUnit(enemy);
  auto record = Channel(owner, "_Test_Burst", CGridVector(0, 3), nullptr, enemy);
  CB_BuffData::State state = record->GetCurrentState();
  // The old record is erased from the list without a detach, so no detach code runs and the owner
  // is left with the resumed one alone.
  owner->m_buff.erase(std::find(owner->m_buff.begin(), owner->m_buff.end(), record));

  auto resumed = std::make_shared<CB_BuffData>();
  resumed->ResumeState(state);
  resumed->SetAttachingUnit(owner);
  owner->m_buff.push_back(resumed);
  auto& channel = BuffOf<CB_Buff_Channel>(resumed);
  EXPECT_EQ(channel.buffInfo().Follow, Follow::UnitPosition);
  EXPECT_EQ(channel.actionNode()->m_actionPosition, CGridVector(0, 3));
  // Compares pointers: the resumed node must point at the row this buff cloned, not at an equal
  // row from elsewhere.
  EXPECT_EQ(channel.actionNode()->actionContainer->m_actionData, channel.actionRow());
  EXPECT_EQ(Channeller(*channel.actionNode()), std::vector<std::string>{"_Test_Charge"});
}

TEST_F(ChannelTest, AStarterAlreadyListedIsNotListedTwice) {
  CurrentUnit(owner);
  // The extra member gives the node a list that already holds the starter "_Test_Charge" in second
  // place; neither the length nor the order may change.
  auto record = Channel(owner, "_Test_Burst", CGridVector(0, 3), nullptr, nullptr,
                        R"(,"m_param":{"Channeller":["_Test_Other","_Test_Charge"]})");
  EXPECT_EQ(Channeller(*BuffOf<CB_Buff_Channel>(record).actionNode()),
            (std::vector<std::string>{"_Test_Other", "_Test_Charge"}));
}

TEST_F(ChannelTest, TheChannelChangesItsOwnCopyOfTheActionRowNotTheSharedOne) {
  CurrentUnit(owner);
  // A second channel of the same action on another unit shows that the copies are separate from
  // each other as well as from the shared row.
  auto other = Actor(EB_Team::Player1, CGridVector(5, 5));
  auto mine = Channel(owner, "_Test_Burst", CGridVector(2, 0));
  auto theirs = Channel(other, "_Test_Burst", CGridVector(5, 7));
  const auto& shared = CDatabase::Action().GetData("_Test_Burst");
  // Both the shared row's parameters and the area info read from them are checked, because the
  // channel edits the one and reads the other anew.
  EXPECT_FALSE(shared->m_param()->GetObject("Area")->ContainsKey("ActionTime"));
  EXPECT_EQ(shared->m_action()->AreaInfo()->actionTime, EActionTime::INSTANT);
  for (const auto& record : {mine, theirs}) {
    auto& channel = BuffOf<CB_Buff_Channel>(record);
    ASSERT_TRUE(channel.actionRow());
    EXPECT_NE(channel.actionRow(), shared);
    EXPECT_EQ(channel.actionRow()->m_param()->GetObject("Area")->GetString("ActionTime", ""), "DELAY_IN_FEILD");
    EXPECT_EQ(channel.actionRow()->m_action()->AreaInfo()->actionTime, EActionTime::DELAY_IN_FEILD);
  }
  // Two channels sharing one copy would pass the checks in the loop, so the copies are also
  // compared with each other.
  EXPECT_NE(BuffOf<CB_Buff_Channel>(mine).actionRow(), BuffOf<CB_Buff_Channel>(theirs).actionRow());
  // Its tags are its own and those of the released row.
  std::unordered_set<std::string> tags;
  BuffOf<CB_Buff_Channel>(mine).GetBuffTag(tags);
  EXPECT_TRUE(tags.count("Channel"));
}

TEST_F(ChannelTest, APreviewTellsWhetherAUnitWouldBeHitWhereItWouldStand) {
  CurrentUnit(owner);
  auto record = Channel(owner, "_Test_Burst", CGridVector(6, 0));
  auto& channel = BuffOf<CB_Buff_Channel>(record);
  // The area is a circle of radius 2 around (6,0): (6,1) lies one step from its centre, while
  // (0,9) is far outside.
  EXPECT_TRUE(channel.PreviewHit(enemy, CGridVector(6, 1)));
  EXPECT_FALSE(channel.PreviewHit(enemy, CGridVector(0, 9)));
  // The preview moves the unit and may shift the aim for the test, so both must be back at their
  // old values afterwards.
  EXPECT_EQ(enemy->m_position, CGridVector(3, 0));
  EXPECT_EQ(channel.actionNode()->m_actionPosition, CGridVector(6, 0));
}

// A battle UI that shows nothing and answers every screen at once.
class SilentBattleUI : public IB_BattleUI {
 public:
  void SetTurn(CB_WorldData*) override {}
  engine::IEnumerator SetWorldQueue(CB_WorldData*) override { return nullptr; }
  void SetTurnQueue(const std::shared_ptr<CB_TurnData>&) override {}
  void SetCardUI(const std::shared_ptr<CB_UnitObject>&, const Cards&, bool) override {}
  void SetUIState(EUIState, bool) override {}
  void SetLevelUI(const std::shared_ptr<CB_LevelData>&) override {}
  void GameAutoMode(EAutoMode) override {}
  void AddDrops(const std::shared_ptr<CB_UnitObject>&, const std::vector<CB_Manager_DropBox::DropsItem>&) override {}
  void ShowTimePanel() override {}
  void SetTimePanelTick(int32_t, int32_t) override {}
  void HideTimePanel() override {}
  void StartFormationSetting(int32_t, std::function<void(std::vector<CGridVector>)>) override {}
  // The callbacks are called at once, so code that waits for one of these screens to close is not
  // held up.
  void ShowTimesUp(std::function<void(HideAction)> callback) override { callback([] {}); }
  void ShowWin(std::function<void()> callback) override { callback(); }
  void ShowLose(std::function<void(HideAction)> callback) override { callback([] {}); }
};

// The move previews' registry as the battle's presentation keeps it.
class PreviewRegistry : public IB_ModePresentation {
 public:
  void ShowAllUI(bool) override {}
  void BlockAllScreenInput(bool) override {}
  void ViewControlEnabled(bool) override {}
  void BattleInputEnabled(bool) override {}
  void RegisterOverlayItem(engine::GameObject*) override {}
  void UnregisterOverlayItem(engine::GameObject*) override {}
  // Keeps the raw pointer without owning it, so the channel has to remove itself before it is
  // destroyed.
  void AddAreaPreviewer(IAreaPreviewer* previewer) override { previewers.push_back(previewer); }
  void RemoveAreaPreviewer(IAreaPreviewer* previewer) override { std::erase(previewers, previewer); }
  std::vector<IAreaPreviewer*> previewers;
};

TEST_F(ChannelTest, AChannelOnTheTrueFieldTakesPartInMovePreviewsUntilItIsDetached) {
  PreviewRegistry registry;
  // The registry and the battle UI must both be in place before the channel is attached, because
  // its setup registers the previewer only when it finds them.
  IB_ModePresentation::Install(&registry);
  manager->BattleUI = std::make_shared<SilentBattleUI>();
  CurrentUnit(owner);
  auto record = Channel(owner, "_Test_Burst", CGridVector(6, 0));
  // Exactly one entry: the channel must register, and must not do so twice.
  ASSERT_EQ(registry.previewers.size(), 1u);
  // The call goes through the interface, as a move preview would make it. The unit is tested at
  // (6,1) and must still stand at (3,0) afterwards.
  registry.previewers[0]->OnPreview(enemy, CGridVector(6, 1));
  registry.previewers[0]->OnCancelPreview();
  EXPECT_EQ(enemy->m_position, CGridVector(3, 0));
  owner->DetachBuff(record);
  EXPECT_TRUE(registry.previewers.empty());
  manager->BattleUI.reset();
  // The registry is a local of this test, so it is uninstalled before it goes out of scope;
  // otherwise the installed pointer would dangle.
  IB_ModePresentation::Install(nullptr);
}

}  // namespace
