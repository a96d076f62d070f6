/*
 * Builds the two-way map from a small unit table and checks lookups by id and by index id against
 * expected answers, then again after clear.
 */
#include "data/RowIndexIds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/CB_Database_UnitData.h"

namespace {

std::shared_ptr<CB_Database_UnitData> Unit(std::string id, int32_t iid) {
  auto u = std::make_shared<CB_Database_UnitData>();
  u->m_id = std::move(id);
  u->m_bakedData.iid = iid;
  return u;
}

int32_t IidOf(const CB_Database_UnitData& u) { return u.m_bakedData.iid; }

// Of rows that share an index id, or an id, the last in table order answers; index id 0 and
// missing rows are not mapped.
TEST(RowIndexIds, AnswersBothWaysWithTheLastRowOfAKey) {
  // Out of order on purpose, so Build has to sort. _Unit_A and _Unit_B share index id 10, and
  // _Unit_D stands under both 40 and 41.
  std::vector<std::shared_ptr<CB_Database_UnitData>> rows = {
      Unit("_Unit_C", 30), Unit("_Unit_A", 10), nullptr,           Unit("_Unit_Zero", 0),
      Unit("_Unit_B", 10), Unit("_Unit_D", 40), Unit("_Unit_D", 41), Unit("_Unit_E", 5)};
  RowIndexIds<CB_Database_UnitData> ids;
  EXPECT_TRUE(ids.empty());
  ids.Build(rows, IidOf);
  ASSERT_FALSE(ids.empty());
  struct Case {
    std::string id;
    int32_t iid;
  };
  // _Unit_A still gives 10 although 10 leads back to _Unit_B. "" and "_Unit_" sort before every
  // mapped id, so the search ends at the start of the list.
  for (const Case& c : std::vector<Case>{{"_Unit_A", 10}, {"_Unit_B", 10}, {"_Unit_C", 30}, {"_Unit_D", 41},
                                         {"_Unit_E", 5}, {"_Unit_Zero", 0}, {"_Unit_Missing", 0}, {"", 0}, {"_Unit_", 0}})
    EXPECT_EQ(ids.IndexIdOf(c.id), c.iid) << c.id;
  struct Back {
    int32_t iid;
    std::optional<std::string> id;
  };
  // 40 still finds _Unit_D, because its earlier row stays in the list. 4, 11 and 99 probe below,
  // between and above the mapped index ids.
  for (const Back& b : std::vector<Back>{{10, "_Unit_B"}, {30, "_Unit_C"}, {40, "_Unit_D"}, {41, "_Unit_D"}, {5, "_Unit_E"},
                                         {0, std::nullopt}, {4, std::nullopt}, {11, std::nullopt}, {99, std::nullopt}})
    EXPECT_EQ(ids.IdOf(b.iid), b.id) << b.iid;
  ids.clear();
  EXPECT_TRUE(ids.empty());
  EXPECT_EQ(ids.IndexIdOf("_Unit_A"), 0);
  EXPECT_EQ(ids.IdOf(10), std::nullopt);
}

}  // namespace
