// Merging a large "_mailbox" section: 1,000 mails with two items each (and their history), and a
// "_treasureBox" section of a box with a full bingo card, measured as the longest frame of the
// merge (the budget is a frame's share, 5 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/FreshClientWorld.h"
#include "core/app/CGlobalManager.h"
#include "net/CGameServer_CTreasureBox.h"
#include "net/CGameServer_Mailbox.h"
#include "player/CPlayerInfo_CMailbox.h"
#include "player/CPlayerInfo_CTreasureBox.h"

namespace {

using Json = nlohmann::json;
using World = benchworld::FreshClientWorld;

// Every fourth mail goes to the history and the rest to the current list, so 1,000 mails split
// into 250 and 750. The benchmark's check relies on that split. Ids are unique across both lists.
std::string MailSection(int mails) {
  Json current = Json::array(), history = Json::array();
  for (int i = 0; i < mails; ++i) {
    // Every third mail has an empty end time, 334 of 1,000, and both lists contain some: mail_0
    // and mail_12 land in the history, mail_3 in the current list.
    Json mail = {{"id", "mail_" + std::to_string(i)},
                 {"title", "Title " + std::to_string(i)},
                 {"content", "A gift for the event of the week, with thanks for playing."},
                 {"timeStart", "1893456000000"},
                 {"timeEnd", i % 3 == 0 ? "" : "1896048000000"},
                 {"status", "new"},
                 {"items", Json::array({{{"itemId", "_Item_GCoin_001"}, {"type", "item"}, {"quantity", 100}},
                                        {{"itemId", "_Item_Herb"}, {"type", "item"}, {"quantity", 2}}})}};
    (i % 4 == 0 ? history : current).push_back(std::move(mail));
  }
  return Json{{"clear", true}, {"mailbox", current}, {"mailboxHistory", history}, {"notifyUpdate", true}}.dump();
}

void BM_MergeMailboxSection1000(benchmark::State& state) {
  World world;
  const std::string section = MailSection(1000);
  double worst = 0;
  for (auto _ : state) worst = std::max(worst, world.Run(CGlobalManager::GameServer()->Mailbox()->OnSaveModified(section)));
  // 250 is 1,000 / 4, from the split in MailSection; change the two together. The same world takes
  // all 20 merges, so history that piled up would also fail here.
  if (CGlobalManager::PlayerInfo()->Mailbox()->GetAllMailHistory().size() != 250) state.SkipWithError("not merged");
  state.counters["worst_frame_ms"] = worst;
}
BENCHMARK(BM_MergeMailboxSection1000)->Unit(benchmark::kMillisecond)->Iterations(20);

// A box of a 40-prize list, a 6 x 6 bingo card with its bonuses and a resettable card, with the
// player's state of each.
std::string TreasureSection() {
  // Prizes, card items and bonuses share this shape, and the argument only changes the item id.
  auto entry = [](int i) {
    return Json{{"item", {{"itemId", "_Item_" + std::to_string(i)}, {"type", "item"}, {"quantity", 1}}}, {"count", 3}};
  };
  Json list = Json::array(), cardItems = Json::array(), bonus = Json::array(), left = Json::array();
  for (int i = 0; i < 40; ++i) {
    list.push_back(entry(i));
    // The values cycle through 0, 1 and 2, so they stay below the count of 3 each entry carries,
    // and 14 of the 40 prizes are at zero.
    left.push_back(i % 3);
  }
  for (int i = 0; i < 12; ++i) cardItems.push_back(entry(i));
  // Six bonuses match the six rows and six columns of the card; numbering from 100 keeps their ids
  // apart from the prizes, which end at 39.
  for (int i = 0; i < 6; ++i) bonus.push_back(entry(100 + i));
  Json idx = Json::array(), count = Json::array();
  for (int c = 0; c < 36; ++c) {
    // The 36 cells go round the 12 card items three times, so an index never passes 11. Cell 25,
    // for example, gets index 1 and count 1.
    idx.push_back(c % 12);
    count.push_back(c % 2);
  }
  Json card = {{"itemIdx", idx}, {"count", count}};
  Json treasures = Json::array(), boxes = Json::array();
  // Each box is written twice under one id: its definition in treasures and the player's state in
  // boxes.
  for (int b = 0; b < 20; ++b) {
    const std::string id = "_TreasureBox_" + std::to_string(b);
    treasures.push_back({{"boxId", id},
                         {"boxType", "EVENT_SHOP"},
                         {"price", Json::array({{{"itemId", "_Item_GCoin_001"}, {"type", "item"}, {"quantity", 100}}})},
                         {"box", Json::array({{{"type", "COUNT"}, {"items", list}},
                                              {{"type", "BINGO"}, {"horizontalCount", 6}, {"verticalCount", 6},
                                               {"items", cardItems}, {"horizontalBonus", bonus}, {"verticalBonus", bonus}},
                                              {{"type", "BINGO_LOOP"}, {"horizontalCount", 6}, {"verticalCount", 6},
                                               {"items", cardItems}}})}});
    // The three state entries stand in the same order as the three parts of the definition: the
    // prize list first, then the two cards. Both cards can share one state because both are 6 x 6
    // over the same 12 items.
    boxes.push_back({{"boxId", id}, {"boxPhase", 1}, {"box", Json::array({{{"items", left}}, card, card})}});
  }
  return Json{{"treasures", treasures}, {"boxes", boxes}}.dump();
}

void BM_MergeTreasureBoxSection20(benchmark::State& state) {
  World world;
  const std::string section = TreasureSection();
  double worst = 0;
  for (auto _ : state)
    worst = std::max(worst, world.Run(CGlobalManager::GameServer()->TreasureBox()->OnSaveModified(section)));
  // The 20 here is the number of boxes TreasureSection builds, and it must hold after repeated
  // merges too.
  if (CGlobalManager::PlayerInfo()->TreasureBox()->TreasureBoxCache.size() != 20) state.SkipWithError("not merged");
  state.counters["worst_frame_ms"] = worst;
}
BENCHMARK(BM_MergeTreasureBoxSection20)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
