// Clearing a circle of the field: nobody inside, units pushed out (the owner too, unless it must
// stay), a unit that must not be moved, and a circle too large to clear, which puts everyone back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/buffs/actions/BuffActionTestSupport.h"
#include "battle/buffs/movement/CB_Buff_ClearSpace.h"
#include "battle/units/CB_UnitObject.h"

namespace {

using unittest::Params;

// Answers true for "ClearSpaceIgnore".
class TestClearSpaceIgnoreBuff : public CB_Buff {
 public:
  std::string GetBuffClassName() const override { return "TestClearSpaceIgnore"; }
  void OnGetStatus(CSON::Element& output) override {
    if (output.Key() == CB_Buff_ClearSpace::CLEAR_SPACE_IGNORE) output.Boolean(true);
  }
};
CLIENT_REGISTER_BUFF(TestClearSpaceIgnoreBuff, "TestClearSpaceIgnore");

class ClearSpaceTest : public buffactiontest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    owner = Put(EB_Team::Player1, CGridVector(0, 0), 0.5f, true);
  }
  // Clears around (0, 0) with the members; true when the success list went to the owner.
  bool Clear(const std::string& members) {
    auto params = Params(R"({"Buff":[{"Type":"LiveEmpty","Id":"room","Target":"SELF","ReplaceType":"None"}],)"
                         R"("ElseBuff":[{"Type":"LiveEmpty","Id":"noRoom","Target":"SELF","ReplaceType":"None"}])" +
                         members + "}");
    params->SetGridVector("m_actionPosition", CGridVector(0, 0));
    const int32_t before = CB_Buff::GetBuffIdCount(*owner, "room");
    auto record = owner->AttachBuff(owner, "ClearSpace", params);
    EXPECT_TRUE(record->IsBuffDead());
    return CB_Buff::GetBuffIdCount(*owner, "room") > before;
  }
  static bool Outside(const CB_UnitObject::UnitPtr& u, float r) {
    return CGridVector::Distance(u->m_position, CGridVector(0, 0)).unit >= r + u->m_radius.unit - 1e-4f;
  }
  CB_UnitObject::UnitPtr owner;
};

TEST_F(ClearSpaceTest, BlockersInTheCircleArePushedOutAndTheOwnerUnlessItMustStay) {
  auto far = Put(EB_Team::Enemy, CGridVector(9, 9), 0.5f, true);
  // Nobody else inside and the owner may stay: nothing moves.
  EXPECT_TRUE(Clear(R"(,"Radius":2,"MoveSelf":false)"));
  EXPECT_EQ(owner->m_position, CGridVector(0, 0));

  auto a = Put(EB_Team::Enemy, CGridVector(1, 0), 0.5f, true);
  auto b = Put(EB_Team::Enemy, CGridVector(0, 1), 0.5f, true);
  EXPECT_TRUE(Clear(R"(,"Radius":2,"MoveSelf":false)"));
  EXPECT_EQ(owner->m_position, CGridVector(0, 0));
  for (const auto& u : {a, b}) EXPECT_TRUE(Outside(u, 2.0f)) << u->m_id;
  EXPECT_NE(a->m_position, b->m_position);
  EXPECT_EQ(far->m_position, CGridVector(9, 9));

  // The owner moves out like any other unit.
  EXPECT_TRUE(Clear(R"(,"Radius":2)"));
  EXPECT_TRUE(Outside(owner, 2.0f));
  EXPECT_GE(CB_BuffStepRecorder::Count(CB_BuffStepRecorder::EKind::Move, owner->m_id), 1);
}

TEST_F(ClearSpaceTest, AUnitThatIgnoresTheClearingStays) {
  auto kept = Put(EB_Team::Enemy, CGridVector(1, 0), 0.5f, true);
  kept->AttachBuff(kept, "TestClearSpaceIgnore", Params("{}"));
  kept->CleanAllCachedStatus();
  auto pushed = Put(EB_Team::Enemy, CGridVector(-1, 0), 0.5f, true);
  EXPECT_TRUE(Clear(R"(,"Radius":2,"MoveSelf":false)"));
  EXPECT_EQ(kept->m_position, CGridVector(1, 0));
  EXPECT_TRUE(Outside(pushed, 2.0f));
}

TEST_F(ClearSpaceTest, ACircleThatCannotBeClearedPutsEveryoneBack) {
  auto a = Put(EB_Team::Enemy, CGridVector(3, 0), 0.5f, true);
  auto b = Put(EB_Team::Enemy, CGridVector(0, -3), 0.5f, true);
  // The field is 30 across: a circle of 20 leaves no room anywhere.
  EXPECT_FALSE(Clear(R"(,"Radius":20)"));
  EXPECT_EQ(CB_Buff::GetBuffIdCount(*owner, "noRoom"), 1);
  EXPECT_EQ(owner->m_position, CGridVector(0, 0));
  EXPECT_EQ(a->m_position, CGridVector(3, 0));
  EXPECT_EQ(b->m_position, CGridVector(0, -3));
}

}  // namespace
