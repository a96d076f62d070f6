// Action number modifiers by tag: reach and radius with their clamps and the tags of a channel's
// starting actions, SP cost and delay by category, tags and range, and two modifiers in order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/actions/CB_ActionNode.h"
#include "battle/buffs/actions/CB_Buff_ActionTagModifiers.h"
#include "battle/units/UnitTestSupport.h"
#include "data/CDatabase.h"

namespace {

using unittest::Params;
using P = EActionDataParameter;

// The tags go into the baked data, which is where the modifiers look them up. The default category
// matches the one the SP modifier assumes.
std::shared_ptr<CB_ActionData> Row(const std::string& id, std::vector<std::string> tags,
                                   EActionCategory category = EActionCategory::CARD) {
  auto row = std::make_shared<CB_ActionData>();
  row->m_desc->m_id = id;
  for (auto& t : tags) row->m_bakedData->m_ActionTag.push_back(t);
  row->m_category = category;
  return row;
}

// The starter rows are put in the database cache because the tag test finds channel starters by
// id. "_Test_NoRow", used below, is left out on purpose to stand for an id without a row.
class ActionTagModifierTest : public unittest::BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    owner = Spawn();
    CDatabase::Action().Cache["_Test_Starter_Fire"] = Row("_Test_Starter_Fire", {"Fire", "Long"});
    CDatabase::Action().Cache["_Test_Starter_Plain"] = Row("_Test_Starter_Plain", {"Long"});
  }
  void TearDown() override {
    // The cache outlives a single test, so the rows are dropped here to keep them from showing up
    // in others.
    CDatabase::Action().CleanCache();
    BattleFixture::TearDown();
  }
  // A node of a released channel started by the given actions ("Channeller" in its parameters).
  static std::shared_ptr<CB_ActionNode> Released(const std::string& channellerIdsJson) {
    auto node = std::make_shared<CB_ActionNode>();
    node->m_param = Params(R"({"Channeller":)" + channellerIdsJson + "}");
    return node;
  }
  // The question goes through the owner and not straight to a buff, so all attached modifiers get
  // their turn, as the test with two of them needs.
  float Grid(P kind, const std::shared_ptr<CB_ActionData>& row, float value,
             const std::shared_ptr<CB_ActionNode>& node = nullptr) {
    return owner->GetActionDataParameterGridUnit(kind, row, node, CGridUnit(value)).unit;
  }

  CB_UnitObject::UnitPtr owner;
};

// With only AlterValue set, the maximum distance goes from 5 to 7, while the minimum distance and
// the radius come back as they were given.
TEST_F(ActionTagModifierTest, DistanceModifierChangesTheReachItIsSetForWithinItsBounds) {
  auto row = Row("a", {"Fire"});
  auto plain = owner->AttachBuff(owner, "ActionDistanceModifier_ActionTag", Params(R"({"AlterValue":2})"));
  EXPECT_FLOAT_EQ(Grid(P::MaxActionDistance, row, 5.0f), 7.0f);
  EXPECT_FLOAT_EQ(Grid(P::MinActionDistance, row, 1.0f), 1.0f);
  EXPECT_FLOAT_EQ(Grid(P::Radius, row, 1.0f), 1.0f);
  owner->DetachBuff(plain);

  struct Case {
    const char* params;
    P kind;
    float from, to;
  };
  // The first three cases are about the clamp: 3 - 4 = -1 is raised to 0, 3 + 4 = 7 is cut to 6,
  // and with crossed bounds 3 + 1 = 4 is raised to Min 5. In the tag cases the row holds only
  // "Fire", so the pair of tags passes in the default OR mode and fails in AND mode. The
  // lower-case "fire" does not match, as tags are compared with case.
  for (const Case& c : {
           Case{R"({"AlterValue":-4})", P::MaxActionDistance, 3.0f, 0.0f},
           Case{R"({"AlterValue":4,"Max":6})", P::MaxActionDistance, 3.0f, 6.0f},
           Case{R"({"AlterValue":1,"Min":5,"Max":2})", P::MaxActionDistance, 3.0f, 5.0f},
           Case{R"({"AlterValue":1,"AlterMinActionDistance":true,"AlterMaxActionDistance":false})", P::MinActionDistance, 1.0f, 2.0f},
           Case{R"({"AlterValue":1,"AlterMaxActionDistance":false})", P::MaxActionDistance, 3.0f, 3.0f},
           Case{R"({"AlterValue":1,"ActionTagCondition":["Ice"]})", P::MaxActionDistance, 3.0f, 3.0f},
           Case{R"({"AlterValue":1,"ActionTagCondition":["Ice","Fire"]})", P::MaxActionDistance, 3.0f, 4.0f},
           Case{R"({"AlterValue":1,"ActionTagCondition":["Ice","Fire"],"ActionTagMode":"AND"})", P::MaxActionDistance, 3.0f, 3.0f},
           Case{R"({"AlterValue":1,"ActionTagCondition":["fire"]})", P::MaxActionDistance, 3.0f, 3.0f},
       }) {
    auto record = owner->AttachBuff(owner, "ActionDistanceModifier_ActionTag", Params(c.params));
    EXPECT_FLOAT_EQ(Grid(c.kind, row, c.from), c.to) << c.params;
    owner->DetachBuff(record);
  }
}

// Every case starts from 3 and adds 1, so 4 means the tag test passed and 3 that it failed. The
// released row has no "Fire", so only a starter can supply it.
TEST_F(ActionTagModifierTest, AReleasedChannelMatchesByTheTagsOfTheActionsThatStartedIt) {
  auto released = Row("r", {"Release", "Long"});
  struct Case {
    const char* params;
    const char* channellers;
    float to;
  };
  for (const Case& c : {
           Case{R"({"ActionTagCondition":["Fire"]})", R"(["_Test_Starter_Fire"])", 4.0f},
           Case{R"({"ActionTagCondition":["Fire"],"IncludeChanneller":false})", R"(["_Test_Starter_Fire"])", 3.0f},
           Case{R"({"ActionTagCondition":["Fire"]})", R"(["_Test_Starter_Plain","_Test_NoRow"])", 3.0f},
           Case{R"({"ActionTagCondition":["Fire"]})", R"(["_Test_NoRow","_Test_Starter_Fire"])", 4.0f},
           // In AND mode the released action and every starter with a row must hold all tags.
           Case{R"({"ActionTagCondition":["Long","Release"],"ActionTagMode":"AND"})", R"(["_Test_Starter_Plain"])", 3.0f},
           Case{R"({"ActionTagCondition":["Long"],"ActionTagMode":"AND"})", R"(["_Test_Starter_Plain","_Test_NoRow"])", 4.0f},
           Case{R"({"ActionTagCondition":["Long","Release"],"ActionTagMode":"AND","IncludeChanneller":false})",
                R"(["_Test_Starter_Plain"])", 4.0f},
       }) {
    // Both buffs inherit the same tag test, so one table has to hold for both.
    for (const char* type : {"ActionDistanceModifier_ActionTag", "ActionRadiusModifier_ActionTag"}) {
      // The parameters are parsed anew for each buff because AlterValue is written into them.
      auto params = Params(c.params);
      params->SetInt("AlterValue", 1);
      auto record = owner->AttachBuff(owner, type, params);
      // Each buff is asked for the number it answers to; any other kind would come back as 3 and
      // make the failing cases pass for nothing.
      const P kind = std::string(type) == "ActionRadiusModifier_ActionTag" ? P::Radius : P::MaxActionDistance;
      EXPECT_FLOAT_EQ(Grid(kind, released, 3.0f, Released(c.channellers)), c.to) << type << c.params << c.channellers;
      owner->DetachBuff(record);
    }
  }
  // Without a node the channellers are unknown: only the action's own tags count.
  auto record = owner->AttachBuff(owner, "ActionRadiusModifier_ActionTag",
                                  Params(R"({"AlterValue":1,"ActionTagCondition":["Fire"]})"));
  EXPECT_FLOAT_EQ(Grid(P::Radius, released, 3.0f), 3.0f);
  // This row does carry "Fire", so the value stays at 3 only because the radius buff ignores
  // distances.
  EXPECT_FLOAT_EQ(Grid(P::MaxActionDistance, Row("f", {"Fire"}), 3.0f), 3.0f);
  owner->DetachBuff(record);
}

// The first buff makes 2 + 3 = 5 and cuts it to 4, then the second takes 1 away, leaving 3. In the
// reverse order it would be 2 - 1 = 1 and 1 + 3 = 4, so the result shows the order as well. Both
// buffs are of one type and must stay attached side by side for this to work.
TEST_F(ActionTagModifierTest, TwoModifiersApplyInBuffOrderEachWithItsOwnClamp) {
  auto row = Row("a", {});
  owner->AttachBuff(owner, "ActionRadiusModifier_ActionTag", Params(R"({"AlterValue":3,"Max":4,"ReplaceType":"None"})"));
  owner->AttachBuff(owner, "ActionRadiusModifier_ActionTag", Params(R"({"AlterValue":-1,"ReplaceType":"None"})"));
  EXPECT_FLOAT_EQ(Grid(P::Radius, row, 2.0f), 3.0f);
}

// Where several cases give the same number, they get there in different ways. A cost of 0 is left
// alone because it is not above Min, but with AlterIfOutRange it becomes -1 and is raised to 0.
// Likewise 5 + 2 = 7 is cut to 6 by Max 6, whereas with Max 5 the value 5 is not below the bound
// and is never altered.
TEST_F(ActionTagModifierTest, SpModifierChangesCostAndDelayByCategoryTagsAndRange) {
  struct Case {
    const char* params;
    P kind;
    EActionCategory category;
    int32_t from, to;
  };
  for (const Case& c : {
           Case{R"({"AlterValue":-1})", P::SPCost, EActionCategory::CARD, 1, 0},
           Case{R"({"AlterValue":-1})", P::SPCost, EActionCategory::CARD, 0, 0},
           Case{R"({"AlterValue":-1,"AlterIfOutRange":true})", P::SPCost, EActionCategory::CARD, 0, 0},
           Case{R"({"AlterValue":2})", P::Delay, EActionCategory::CARD, 5, 7},
           Case{R"({"AlterValue":2,"AlterDelay":false})", P::Delay, EActionCategory::CARD, 5, 5},
           Case{R"({"AlterValue":2,"AlterSp":false})", P::SPCost, EActionCategory::CARD, 5, 5},
           Case{R"({"AlterValue":2,"Max":6})", P::SPCost, EActionCategory::CARD, 5, 6},
           Case{R"({"AlterValue":2,"Max":5})", P::SPCost, EActionCategory::CARD, 5, 5},
           Case{R"({"AlterValue":-2,"Max":5,"AlterIfOutRange":true})", P::SPCost, EActionCategory::CARD, 9, 5},
           Case{R"({"AlterValue":2,"ActionCategory":"SKILL"})", P::SPCost, EActionCategory::CARD, 5, 5},
           Case{R"({"AlterValue":2,"ActionCategory":"SKILL"})", P::Delay, EActionCategory::SKILL, 5, 7},
           Case{R"({"AlterValue":2,"ActionTagExist":["Ice","Fire"]})", P::SPCost, EActionCategory::CARD, 5, 7},
           Case{R"({"AlterValue":2,"ActionTagExist":["Ice"]})", P::SPCost, EActionCategory::CARD, 5, 5},
           Case{R"({"AlterValue":2})", P::MaxActionDistance, EActionCategory::CARD, 5, 5},
       }) {
    auto record = owner->AttachBuff(owner, "SPModifier_ActionTag", Params(c.params));
    // No node is passed, since the SP modifier judges by the row alone. The category comes from
    // the case, so a buff set to SKILL can be tried on both a card and a skill.
    EXPECT_EQ(owner->GetActionDataParameterInt(c.kind, Row("a", {"Fire"}, c.category), nullptr, c.from), c.to)
        << c.params << " from " << c.from;
    owner->DetachBuff(record);
  }
}

}  // namespace
