// Treasure boxes: the "_treasureBox" section's writer (phases fitted to the definitions, kept
// while their kind matches, the player's state applied after the definitions, malformed sections
// and inconsistent player states refused), the current phase, the four phase kinds and their
// cards, and the client item a server item becomes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/CGameServer_CTreasureBox.h"
#include "player/CPlayerInfo_CTreasureBox.h"

namespace {

using TB = CPlayerInfo::CTreasureBox;
using Module = CGameServer::CTreasureBox;
using EItemType = CPlayerInfo::CInventory::EItemType;

// Reads and applies a section; false when the reader refused it.
bool Merge(TB& cache, const std::string& section) {
  // The section is read completely into ms before Apply sees it, so a refused section cannot have
  // changed the cache.
  Module::ModifiedSave ms;
  if (!Module::ReadSection(section, ms)) return false;
  cache.Apply(ms);
  return true;
}

// The phases are JSON objects already joined by commas. The extra text lands inside the box object
// right after its phase list, so it has to begin with a comma.
std::string Treasure(const std::string& boxId, const std::string& phases, const std::string& extra = "") {
  return R"({"treasures":[{"boxId":")" + boxId + R"(","boxType":"EVENT","box":[)" + phases + "]" + extra + "}]}";
}
std::string Boxes(const std::string& boxes) { return R"({"boxes":[)" + boxes + "]}"; }

// The quantity 2 and the count 3 differ on purpose of the checks below: a Count of 3 can only come
// from the entry, not from the item inside it.
const std::string kItem = R"({"item":{"itemId":"_Item_Herb","type":"item","quantity":2},"count":3})";

// Kind names match by exact case, so "weapon" gives a weapon and "Weapon" falls back to flag. The
// text "2" gives a weapon too, while "12", the empty text and an unknown name end as flag.
TEST(TreasureBoxItemTest, ServerItemKindByNameOrNumber) {
  struct Case {
    const char* type;
    EItemType kind;
  };
  const Case cases[] = {{"item", EItemType::item},   {"unit", EItemType::unit},  {"weapon", EItemType::weapon},
                        {"2", EItemType::weapon},   {"flag", EItemType::flag},  {"Weapon", EItemType::flag},
                        {"", EItemType::flag},      {"12", EItemType::flag},    {"box", EItemType::flag}};
  for (const auto& c : cases) {
    CGameServer::CGeneralServerItem s;
    s.itemId = "_Item_X";
    s.quantity = 4;
    s.type = c.type;
    const auto item = s.ToClientItem();
    EXPECT_EQ(item.Type, static_cast<int32_t>(c.kind)) << c.type;
    EXPECT_EQ(item.ItemId, "_Item_X");
    EXPECT_EQ(item.Quantity, 4);
  }
}

TEST(TreasureBoxTest, PhasesFitTheDefinitionAndKeepTheirObjectsWhileTheKindMatches) {
  TB cache;
  ASSERT_TRUE(Merge(cache, Treasure("b", R"({"type":"COUNT"},{"type":"COUNT"},{"type":"CHANCE"},{"type":"BINGO"},{"type":"COUNT"})",
                                    R"(,"price":[{"itemId":"_Item_GCoin_001","type":"item","quantity":10}])")));
  auto box = cache.GetTreasureBox("b");
  ASSERT_TRUE(box);
  ASSERT_EQ(box->Box.size(), 5u);
  // Copying the list keeps the old phases alive through the next merge. A replaced phase therefore
  // cannot have its address reused by the new one, which would spoil the pointer comparisons.
  const auto before = box->Box;
  ASSERT_EQ(box->Price.size(), 1u);

  // Three entries, the second changing kind: the first and third keep their objects.
  ASSERT_TRUE(Merge(cache, Treasure("b", R"({"type":"COUNT"},{"type":"BINGO"},{"type":"CHANCE"})")));
  // The box object survives as well, so the pointer fetched before the second merge sees the new
  // phases.
  ASSERT_EQ(cache.GetTreasureBox("b"), box);
  ASSERT_EQ(box->Box.size(), 3u);
  EXPECT_EQ(box->Box[0], before[0]);
  EXPECT_NE(box->Box[1], before[1]);
  EXPECT_EQ(box->Box[1]->Type, "BINGO");
  // Type alone would also match if only the text had been changed; the cast shows that an object
  // of the bingo class was made.
  EXPECT_NE(dynamic_cast<TB::TreasureBoxPhase_Bingo*>(box->Box[1].get()), nullptr);
  EXPECT_EQ(box->Box[2], before[2]);
  // A definition without a price empties it.
  EXPECT_TRUE(box->Price.empty());
}

TEST(TreasureBoxTest, PlayerStateFollowsTheDefinitionsOfTheSameSection) {
  TB cache;
  // The player's part has three entries for two phases: the first goes to the prize list, the
  // empty one to the chance phase, and the third finds no phase and is ignored.
  const std::string section = R"({"treasures":[{"boxId":"b","box":[{"type":"COUNT","items":[)" + kItem + "," + kItem +
                              R"(]},{"type":"CHANCE"}]}],"boxes":[{"boxId":"b","boxPhase":0,"box":[{"items":[0,2]},{},{"items":[5]}]}]})";
  ASSERT_TRUE(Merge(cache, section));
  auto box = cache.GetTreasureBox("b");
  auto* count = dynamic_cast<TB::TreasureBoxPhase_Count*>(box->Box[0].get());
  ASSERT_NE(count, nullptr);
  ASSERT_EQ(count->items.size(), 2u);
  // Left comes from the player's [0,2] and Count from the definition, so both halves of the
  // section must have arrived, in that order.
  EXPECT_EQ(count->items[1].Left, 2);
  EXPECT_EQ(count->items[1].Count, 3);
  ASSERT_TRUE(count->items[1].Item);
  EXPECT_EQ(count->items[1].Item->ItemId, "_Item_Herb");
  EXPECT_FALSE(count->IsEnded());

  // boxPhase -1 or absent keeps the index; the state of the ended prize list moves the box on.
  ASSERT_TRUE(Merge(cache, Boxes(R"({"boxId":"b","boxPhase":-1,"box":[{"items":[0,0]}]},{"boxId":"b"})")));
  // The section before this had no definitions, so the phase list was not touched and the raw
  // pointer in count still points to a live phase.
  EXPECT_EQ(box->_BoxPhase, 0);
  EXPECT_TRUE(count->IsEnded());
  // The stored index remains 0. The 1 is worked out on each call, from phase 0 having [0,0] left
  // and a second phase following it.
  EXPECT_EQ(box->BoxPhase(), 1);
  EXPECT_EQ(box->CurrentPhase(), box->Box[1]);

  // A box no definition has described is made empty; its entries are ignored.
  ASSERT_TRUE(Merge(cache, Boxes(R"({"boxId":"new","boxPhase":2,"box":[{"items":[1]}],"param":{"k":1}})")));
  auto fresh = cache.GetTreasureBox("new");
  ASSERT_TRUE(fresh);
  EXPECT_TRUE(fresh->Box.empty());
  // With no phases the stored 2 is past the end and is returned as it is.
  EXPECT_EQ(fresh->BoxPhase(), 2);
  ASSERT_TRUE(fresh->BoxParam);
  EXPECT_EQ(fresh->BoxParam->GetInt("k", 0), 1);
}

// Each case gives the stored index, which phases have ended, and the index expected. Stored 0 with
// two ended phases before an open one gives 1, not 2; a last phase that has ended stays current; 3
// and -1 lie outside two phases and come back unchanged.
TEST(TreasureBoxTest, CurrentPhaseMovesOnByAtMostOne) {
  struct Case {
    int32_t stored;
    std::vector<bool> ended;
    int32_t expected;
  };
  const Case cases[] = {{0, {true, false}, 1}, {0, {false, false}, 0}, {0, {true}, 0},         {0, {true, true, false}, 1},
                        {1, {true, true}, 1},  {3, {true, true}, 3},  {0, {}, 0},             {-1, {true, true}, -1}};
  for (const auto& c : cases) {
    TB::TreasureBox box;
    box.BoxPhase(c.stored);
    for (bool ended : c.ended) {
      auto phase = std::make_shared<TB::TreasureBoxPhase_Count>();
      // The braces fill Item, Left and Count in that order, so a Left of 0 makes a prize list of
      // one entry ended and 1 keeps it open.
      phase->items.push_back({std::nullopt, ended ? 0 : 1, 1});
      box.Box.push_back(phase);
    }
    EXPECT_EQ(box.BoxPhase(), c.expected) << "stored " << c.stored << ", phases " << c.ended.size();
  }
}

TEST(TreasureBoxTest, PhaseKindsAndTheirEnd) {
  struct Case {
    const char* type;
    const char* kind;
  };
  // "NONE" and the empty text have no class of their own and become a draw by chance, yet Type
  // still holds the text that was given.
  const Case kinds[] = {{"BINGO", "bingo"}, {"BINGO_LOOP", "loop"}, {"COUNT", "count"},
                        {"CHANCE", "chance"}, {"NONE", "chance"}, {"", "chance"}};
  for (const auto& c : kinds) {
    auto phase = TB::TreasureBoxPhase::GetBox(c.type);
    EXPECT_EQ(phase->Type, c.type);
    // Bingo derives from BingoLoop, so it has to be tried first; the other way round, each bingo
    // card would be reported as a loop. What matches none of the three casts is taken as chance.
    const std::string made = dynamic_cast<TB::TreasureBoxPhase_Bingo*>(phase.get())       ? "bingo"
                             : dynamic_cast<TB::TreasureBoxPhase_BingoLoop*>(phase.get()) ? "loop"
                             : dynamic_cast<TB::TreasureBoxPhase_Count*>(phase.get())     ? "count"
                                                                                            : "chance";
    EXPECT_EQ(made, c.kind) << c.type;
  }

  TB::TreasureBoxPhase_Count count;
  count.UpdateBox(*CSON::FromJSON(R"({"items":[)" + kItem + "," + kItem + "]}"));
  count.UpdateUserBox(*CSON::FromJSON(R"({"items":[0,2]})"));
  EXPECT_FALSE(count.IsEnded());
  count.UpdateUserBox(*CSON::FromJSON(R"({"items":[0,0]})"));
  EXPECT_TRUE(count.IsEnded());
  // A longer state than the definition adds entries without an item.
  count.UpdateUserBox(*CSON::FromJSON(R"({"items":[0,0,1]})"));
  // The third count had no defined item, so an entry was added for it. Its Left of 1 opens the
  // list again although both defined prizes are gone.
  ASSERT_EQ(count.items.size(), 3u);
  EXPECT_FALSE(count.items[2].Item);
  EXPECT_FALSE(count.IsEnded());

  TB::TreasureBoxPhase_Chance chance;
  chance.UpdateBox(*CSON::FromJSON(R"({"items":[)" + kItem + "]}"));
  // A chance phase ignores the player's state, so a count of 0 neither ends it nor removes its
  // reward.
  chance.UpdateUserBox(*CSON::FromJSON(R"({"items":[0]})"));
  EXPECT_FALSE(chance.IsEnded());
  EXPECT_EQ(chance.GetRewards().size(), 1u);
}

TEST(TreasureBoxTest, BingoCardBonusesAndSizes) {
  TB::TreasureBoxPhase_Bingo fresh;
  EXPECT_EQ(fresh.GetHorizontalCount(), 6);
  EXPECT_EQ(fresh.GetVerticalCount(), 3);
  // Before a definition the card has its initial 6 x 3; a definition that gives no sizes sets both
  // to 5 instead of keeping them.
  fresh.UpdateBox(*CSON::FromJSON(R"({"items":[]})"));
  EXPECT_EQ(fresh.GetHorizontalCount(), 5);
  EXPECT_EQ(fresh.GetVerticalCount(), 5);

  const std::string bonus = R"({"item":{"itemId":"_Item_Iron","type":"item","quantity":1},"count":1})";
  TB::TreasureBoxPhase_Bingo card;
  // Three columns and two rows, hence two row bonuses and three column bonuses.
  card.UpdateBox(*CSON::FromJSON(R"({"horizontalCount":3,"verticalCount":2,"items":[)" + kItem + "," + kItem +
                                 R"(],"horizontalBonus":[)" + bonus + "," + bonus + R"(],"verticalBonus":[)" + bonus +
                                 "," + bonus + "," + bonus + "]}"));
  // The counts form the rows [0,1,0] and [0,1,0]. Only the middle column still holds prizes, but
  // each row has one of its cells there, so both row bonuses remain to be earned.
  card.UpdateUserBox(*CSON::FromJSON(R"({"itemIdx":[0,1,0,1,0,1],"count":[0,1,0,0,1,0]})"));
  ASSERT_EQ(card.VerticalBonus.size(), 3u);
  EXPECT_EQ(card.VerticalBonus[0].Left, 0);
  EXPECT_EQ(card.VerticalBonus[1].Left, 1);
  EXPECT_EQ(card.VerticalBonus[2].Left, 0);
  EXPECT_EQ(card.HorizontalBonus[0].Left, 1);
  EXPECT_EQ(card.HorizontalBonus[1].Left, 1);
  // The column bonuses lie along the horizontal edge.
  ASSERT_TRUE(card.GetHorizontalBonus());
  // The getters name the card's edge, the fields the direction of the line: GetHorizontalBonus
  // returns the three entries of VerticalBonus.
  EXPECT_EQ(card.GetHorizontalBonus()->size(), 3u);
  EXPECT_EQ(card.GetVerticalBonus()->size(), 2u);
  // Two items, two row bonuses and three column bonuses make 7.
  EXPECT_EQ(card.GetRewards().size(), 7u);
  EXPECT_FALSE(card.IsEnded());
  // Cell (1, 1) is entry 4: item 0.
  ASSERT_TRUE(card.GetItemFromXY(1, 1));
  EXPECT_EQ(card.GetItemFromXY(1, 1)->Count, 3);
  EXPECT_FALSE(card.GetItemFromXY(3, 0));
  EXPECT_FALSE(card.GetItemFromXY(0, -1));
  // The item lying in several cells keeps the count of the last of them.
  EXPECT_EQ(card.items[0].Left, 1);
  // Item 1 lies in entries 1, 3 and 5 with counts 1, 0 and 0, so the last 0 wins although entry 1
  // still holds a prize. The card is nevertheless not ended, because IsEnded looks at the cells.
  EXPECT_EQ(card.items[1].Left, 0);

  card.UpdateUserBox(*CSON::FromJSON(R"({"itemIdx":[0,1,0,1,0,1],"count":[0,0,0,0,0,0]})"));
  EXPECT_TRUE(card.IsEnded());

  TB::TreasureBoxPhase_BingoLoop loop;
  // A loop card returns no list at all, which differs from a list that is empty.
  EXPECT_FALSE(loop.GetHorizontalBonus());
  EXPECT_FALSE(loop.GetVerticalBonus());
}

TEST(TreasureBoxTest, InconsistentPlayerStatesAreRefusedAndShortBonusListsAreSafe) {
  TB::TreasureBoxPhase_Bingo card;
  // One column bonus for three columns, none for the rows.
  const std::string bonus = R"({"item":{"itemId":"_Item_Iron","type":"item"},"count":1})";
  card.UpdateBox(*CSON::FromJSON(R"({"horizontalCount":3,"verticalCount":2,"items":[)" + kItem + "," + kItem +
                                 R"(],"verticalBonus":[)" + bonus + "]}"));
  // Three of the six cells are given, which fills the first row and leaves the second out. Column
  // 0 is still open through entry 0, and cell (0, 1) would be entry 3, beyond the state.
  card.UpdateUserBox(*CSON::FromJSON(R"({"itemIdx":[0,1,0],"count":[1,1,1]})"));
  EXPECT_EQ(card.VerticalBonus[0].Left, 1);
  // Cells the state lacks read as none.
  EXPECT_FALSE(card.GetItemFromXY(0, 1));

  // The card has two items and six cells, so index 2 is the first that names no item and a seventh
  // cell is the first too many.
  const char* refused[] = {
      R"({"itemIdx":[0,2],"count":[0,0]})",              // an item the card does not hold
      R"({"itemIdx":[0,-1],"count":[0,0]})",             // a negative index
      R"({"itemIdx":[0,1],"count":[0]})",                // lengths differ
      R"({"itemIdx":[0,0,0,0,0,0,0],"count":[0,0,0,0,0,0,0]})",  // more cells than the card
      R"({"itemIdx":"0","count":[0]})",                  // no list
      R"({"itemIdx":[0.5],"count":[0]})",                // no integer
      R"({"itemIdx":[0,1,0],"count":[1,"1",1]})",        // a count that is a text
      R"({"itemIdx":[0,1,0],"count":[1,3000000000,1]})", // a count beyond 32 bits
      R"({"itemIdx":[0,null,1],"count":[1,1,1]})",       // a hole in the list
  };
  // No refused state is stored, so each one meets the same good state, and both lists are compared
  // to show that neither was replaced alone.
  for (const char* state : refused) {
    card.UpdateUserBox(*CSON::FromJSON(state));
    EXPECT_EQ(card.userBoxIndex, (std::vector<int32_t>{0, 1, 0})) << state;
    EXPECT_EQ(card.userBoxCount, (std::vector<int32_t>{1, 1, 1})) << state;
  }

  // A malformed definition leaves the phase as it was.
  card.UpdateBox(*CSON::FromJSON(R"({"horizontalCount":0,"items":[]})"));
  EXPECT_EQ(card.GetHorizontalCount(), 3);
  // Here the missing sizes would read as 5 and be valid; it is the text in place of the item
  // object that refuses the definition.
  card.UpdateBox(*CSON::FromJSON(R"({"items":[{"item":"x","count":1}]})"));
  EXPECT_EQ(card.items.size(), 2u);
}

TEST(TreasureBoxTest, MalformedSectionsAreSkippedWhole) {
  TB cache;
  // Box "b" starts with exactly one phase, the baseline for each section below.
  ASSERT_TRUE(Merge(cache, Treasure("b", R"({"type":"COUNT"})")));
  // A parameter object nested deeper than a data object holds.
  std::string deep = "1";
  for (int i = 0; i < 80; ++i) deep = R"({"k":)" + deep + "}";
  // Several entries put a valid change to box "b" ahead of the bad part. An empty phase list would
  // leave it with 0 phases and two COUNT entries with 2, so a section applied halfway would show
  // in the final check.
  const std::string bad[] = {
      R"({"treasures":[{"boxId":"b","box":[],"param":)" + deep + "}]}",
      "[]",
      "not json",
      R"({"treasures":{}})",
      R"({"treasures":[{"boxId":"b","box":[{"type":"COUNT"},{"type":"COUNT"}]},{"boxId":7}]})",
      R"({"treasures":[{"boxId":"b","box":[{"type":"COUNT"},{"type":3}]}]})",
      R"({"treasures":[{"boxId":"b","box":[{"type":"COUNT"},"COUNT"]}]})",
      R"({"treasures":[{"boxId":"b","box":[],"price":[{"itemId":"x","quantity":"1"}]}]})",
      R"({"treasures":[{"boxId":"b","box":[]}],"boxes":[{"boxId":"b","boxPhase":"1"}]})",
      R"({"treasures":[{"boxId":"b","box":[]}],"boxes":[{"boxId":"b","param":[]}]})",
      R"({"treasures":[{"boxId":"b","box":[]}],"clear":1})",
  };
  for (const auto& section : bad) {
    EXPECT_FALSE(Merge(cache, section)) << section;
    ASSERT_EQ(cache.TreasureBoxCache.size(), 1u) << section;
    EXPECT_EQ(cache.GetTreasureBox("b")->Box.size(), 1u) << section;
  }
}

TEST(TreasureBoxTest, PriceItemIsTheFirstItemOfThePrice) {
  TB::TreasureBox box;
  // A price of flags alone has no item to offer. With two items added behind the flag, the earlier
  // of them is returned, not the first entry of the price.
  box.Price = {{"_Flag_A", static_cast<int32_t>(EItemType::flag), 1}};
  EXPECT_FALSE(box.GetAPriceItem());
  box.Price.push_back({"_Item_GCoin_001", static_cast<int32_t>(EItemType::item), 10});
  box.Price.push_back({"_Item_Herb", static_cast<int32_t>(EItemType::item), 1});
  ASSERT_TRUE(box.GetAPriceItem());
  EXPECT_EQ(box.GetAPriceItem()->ItemId, "_Item_GCoin_001");
}

}  // namespace
