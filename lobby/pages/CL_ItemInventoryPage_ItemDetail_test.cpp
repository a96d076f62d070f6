#include "lobby/pages/CL_ItemInventoryPage_ItemDetail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"

namespace {

using Stage = CL_ItemInventoryPage_ItemDetail::DropStage;

Stage S(const char* id, bool open, bool cleared, int level = 0, bool exists = true) {
  return Stage{id, exists, open, cleared, level};
}

std::vector<std::string> Ids(const std::vector<Stage>& stages) {
  std::vector<std::string> out;
  for (const auto& s : stages) out.push_back(s.id);
  return out;
}

TEST(ItemDetailDropStages, OffersClearedThenOpenThenTheFirstStage) {
  struct Case {
    const char* name;
    std::vector<Stage> dropping;
    std::vector<std::string> offered;
    std::vector<bool> jump;
    int start;
  };
  const Case cases[] = {
      {"cleared, highest team level, later of equals",
       {S("a", true, true, 10), S("b", true, true, 30), S("c", true, false, 50), S("d", true, true, 30)},
       {"a", "b", "d"}, {true, true, true}, 2},
      {"open, none cleared", {S("a", false, false), S("b", true, false), S("c", true, false)}, {"b", "c"},
       {true, true}, 0},
      {"none open", {S("a", false, true), S("b", false, false)}, {"a"}, {false}, 0},
      {"missing rows are skipped", {S("x", true, true, 99, false), S("b", true, true, 1)}, {"b"}, {true}, 0},
      {"nothing drops it", {}, {}, {}, 0},
  };
  for (const Case& c : cases) {
    auto choice = CL_ItemInventoryPage_ItemDetail::ChooseDropStages(c.dropping);
    EXPECT_EQ(Ids(choice.levels), c.offered) << c.name;
    EXPECT_EQ(choice.levelUnlocked, c.jump) << c.name;
    EXPECT_EQ(choice.startPage, c.start) << c.name;
  }
}

class ItemDetailPagingTest : public engine::testing::EngineFixture {};

TEST_F(ItemDetailPagingTest, PagingWrapsAtBothEnds) {
  auto* detail = engine::GameObject::Create("Detail")->AddComponent<CL_ItemInventoryPage_ItemDetail>();
  detail->SetStages({S("a", true, false), S("b", true, false), S("c", true, false)});
  ASSERT_TRUE(detail->DropPanelShown());
  EXPECT_EQ(detail->CurrentStagePage(), 0);
  detail->PageLeft();
  EXPECT_EQ(detail->CurrentStagePage(), 2);
  detail->PageRight();
  EXPECT_EQ(detail->CurrentStagePage(), 0);
  EXPECT_TRUE(detail->CanGoToStage());

  detail->SetStages({S("locked", false, false)});
  EXPECT_TRUE(detail->DropPanelShown());
  EXPECT_FALSE(detail->CanGoToStage());
  detail->SetStages({});
  EXPECT_FALSE(detail->DropPanelShown());
  EXPECT_EQ(CL_ItemInventoryPage_ItemDetail::WrapPage(5, 0), 0);
}

}  // namespace
