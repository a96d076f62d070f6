// Drops: registration and release by unit, the saved state, the reward tally, and drop tables
// read from unit-table rows through the game's table reader, references and cycles included.
#include <gtest/gtest.h>

#include "battle/core/CB_Manager_DropBox.h"
#include "battle/core/CB_RewardBox.h"
#include "data/ProtoRecordCodec.h"
#include "data/TableTestSupport.h"
#include "engine/base/Debug.h"

namespace {

using Box = CB_Manager_DropBox;

// Gives the unit one item per id, with quantity 1 and type Material, so that the tests can compare
// ids alone.
Box::UnitDrops Carrying(int32_t unit, std::vector<std::string> items) {
  Box::UnitDrops d;
  d.unitObjId = unit;
  for (auto& id : items) d.items.push_back(Box::DropsItem{id, 1, "Material"});
  return d;
}

std::vector<std::string> Ids(const std::vector<Box::DropsItem>& items) {
  std::vector<std::string> ids;
  for (const auto& i : items) ids.push_back(i.itemId);
  return ids;
}

// Unit 7 is registered twice with unit 9 in between. One call to Drops takes one registration, the
// earliest, so c stays in the box until unit 7 is released again.
TEST(DropBox, ReleaseByUnitInRegistrationOrder) {
  Box box;
  box.AddDrop(Carrying(7, {"a", "b"}));
  box.AddDrops({Carrying(9, {}), Carrying(7, {"c"})});
  EXPECT_FALSE(box.Drops(3)) << "a unit with nothing registered";
  EXPECT_TRUE(box.GetDroppedItems().empty());

  auto first = box.Drops(7);
  ASSERT_TRUE(first);
  EXPECT_EQ(Ids(*first), (std::vector<std::string>{"a", "b"}));
  // A registration without items gives an empty list, while a unit that was not registered gives
  // nullopt.
  auto empty = box.Drops(9);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
  auto second = box.Drops(7);
  ASSERT_TRUE(second) << "the second registration of the same unit";
  EXPECT_EQ(Ids(*second), std::vector<std::string>{"c"});
  EXPECT_FALSE(box.Drops(7));
  EXPECT_EQ(Ids(box.GetDroppedItems()), (std::vector<std::string>{"a", "b", "c"}));
}

// The save is taken between two kills: a has dropped already, b and c are still carried by unit 2.
TEST(DropBox, SavedStateResumesTheCounterAndTheCarriedDrops) {
  Box box;
  box.AddDrop(Carrying(1, {"a"}));
  box.AddDrop(Carrying(2, {"b", "c"}));
  box.Drops(1);
  Box::State saved = box.GetCurrentState();
  box.Drops(2);  // the state holds its own copies
  ASSERT_EQ(saved.unitDrops.size(), 1u);

  // The state goes through its encoded form and back, so the field numbers of all three records
  // are exercised, not just a copy in memory.
  Box::State stored;
  ASSERT_TRUE(protorecord::DecodeMessage(protorecord::EncodeMessage(saved), stored));
  Box resumed;
  // Starts at -1, which no list size can give, so the 1 read below proves that the event was
  // raised.
  int32_t shown = -1;
  resumed.OnDroppedCountRestored.Add([&](int32_t n) { shown = n; });
  resumed.ResumeState(stored);
  EXPECT_EQ(shown, 1);
  auto later = resumed.Drops(2);
  ASSERT_TRUE(later);
  EXPECT_EQ(Ids(*later), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(later->at(0).type, "Material");
  EXPECT_EQ(Ids(resumed.GetDroppedItems()), (std::vector<std::string>{"a", "b", "c"}));
}

// The second gem entry adds to the first, 2 + 3 = 5, and keeps its place ahead of coin.
TEST(RewardBox, TallyInTheOrderItemsCame) {
  CB_RewardBox box;
  box.AddItemToRewardBox("gem", 2);
  box.AddItemToRewardBox("coin", 1);
  box.AddItemToRewardBox("gem", 3);
  auto items = box.GetItemList();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].ItemId, "gem");
  EXPECT_EQ(items[0].Count, 5);
  EXPECT_FALSE(items[0].FirstTimeReward || items[0].NewItem);
  EXPECT_EQ(items[1].ItemId, "coin");
}

class DropTableTest : public tabletest::TableFixture {
 protected:
  // A unit-table row that holds a drop table as its parameter object.
  static std::shared_ptr<CB_Database_UnitData> Table(const std::string& id, const std::string& drops) {
    auto row = tabletest::Named<CB_Database_UnitData>(id);
    row->m_param(tabletest::Yaml("{Drops: " + drops + "}"));
    return row;
  }
  void Write(std::vector<std::shared_ptr<CB_Database_UnitData>> rows) {
    WriteTable<CB_UnitList, CB_Database_UnitData>("_db_unit", {rows}, &CB_UnitList::unitList);
  }
  static std::vector<std::string> Items(const CB_RewardBox::DropTable& t) {
    std::vector<std::string> ids;
    for (const auto& d : t.Drops) ids.push_back(d.Item);
    return ids;
  }
  // Parses a drop table straight from text. References in it are looked up among the rows stored
  // by Write, so a test writes those first.
  static std::shared_ptr<CB_RewardBox::DropTable> Read(const std::string& drops) {
    return CSON::ToObject<CB_RewardBox::DropTable>(*tabletest::Yaml("{Drops: " + drops + "}"));
  }
};

// In the first table the reference stands between A and B, yet its C and D come after both. In the
// second, _Drop_U gives its own E before the C and D of _Drop_T.
TEST_F(DropTableTest, ReferencesExpandAfterThePlainEntries) {
  Write({Table("_Drop_T", "[{Item: C, Chance: 0.5}, {Item: D}]"), Table("_Drop_U", "[{DropTableID: _Drop_T}, {Item: E}]")});
  auto flat = Read("[{Item: A}, {DropTableID: _Drop_T}, {Item: B}]");
  EXPECT_EQ(Items(*flat), (std::vector<std::string>{"A", "B", "C", "D"}));
  // Index 2 is C, which brings its chance of 0.5 along from the referenced row.
  EXPECT_FLOAT_EQ(flat->Drops[2].Chance, 0.5f);
  // Through two tables, and a reference to no row simply disappears.
  EXPECT_EQ(Items(*Read("[{DropTableID: _Drop_U}, {DropTableID: _Drop_None}, {Item: A}]")),
            (std::vector<std::string>{"A", "E", "C", "D"}));
}

// Only the reference that closes the circle is dropped: _Drop_A gives a, _Drop_B gives b, and the
// way back to _Drop_A is logged instead of followed.
TEST_F(DropTableTest, ACycleIsRefusedAndNamed) {
  Write({Table("_Drop_A", "[{Item: a}, {DropTableID: _Drop_B}]"), Table("_Drop_B", "[{Item: b}, {DropTableID: _Drop_A}]"),
         Table("_Drop_Self", "[{Item: s}, {DropTableID: _Drop_Self}]")});
  engine::LogCapture log;
  EXPECT_EQ(Items(*Read("[{DropTableID: _Drop_A}]")), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(log.Count(engine::LogType::Error, "Drop table _Drop_A refers to itself (_Drop_A -> _Drop_B -> _Drop_A)"), 1u);
  // Naming one table twice side by side is no cycle. Each reference expands by itself to one s and
  // logs its own error, hence two of both.
  EXPECT_EQ(Items(*Read("[{DropTableID: _Drop_Self}, {DropTableID: _Drop_Self}]")), (std::vector<std::string>{"s", "s"}));
  EXPECT_EQ(log.Count(engine::LogType::Error, "Drop table _Drop_Self refers to itself"), 2u);
}

}  // namespace
