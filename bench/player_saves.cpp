// The player state's heavy paths: merging a large "_inventory" section and the "_unit" and
// "_weapon" sections of a large account (the worst frame of each merge), saving the dirty
// inventory (key derivation and cipher included) and loading the five save files of a large
// account.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/FreshClientWorld.h"
#include "core/app/CGlobalManager.h"
#include "core/crypto/CEncryption.h"
#include "net/CGameServer_Inventory.h"
#include "net/CGameServer_UnitInventory.h"
#include "net/CGameServer_WeaponInventory.h"
#include "player/CPlayerInfo.h"

namespace {

using World = benchworld::FreshClientWorld;

// Writes the inventory section straight into a string. Invariably the ids are unique while item
// ids repeat after 700, so 5,000 entries hold several stacks of the same item; entry 1,400 is
// inv1400 of _Item_0 with quantity 1,400.
std::string Section(int entries) {
  std::string s = R"({"clear":true,"magicBarFree":5,"magicBarPaid":6,"inventory":{"item":[)";
  for (int i = 0; i < entries; ++i) {
    // The comma goes before each entry but the first, so the list has no trailing comma and zero
    // entries still give valid JSON.
    if (i) s += ',';
    s += R"({"invId":"inv)" + std::to_string(i) + R"(","itemId":"_Item_)" + std::to_string(i % 700) +
         R"(","quantity":)" + std::to_string(i) + "}";
  }
  return s + "]}}";
}

// The section is built outside the loop. The benchmark's own time covers the whole merge, while
// the counter holds the longest single frame seen in any iteration.
void BM_MergeInventorySection5000(benchmark::State& state) {
  World world;
  const std::string section = Section(5000);
  double worst = 0;
  for (auto _ : state) {
    CGlobalManager::GameServer()->Inventory()->cacheTime = 1e9f;  // merge only, the save is measured below
    worst = std::max(worst, world.Run(CGlobalManager::GameServer()->Inventory()->OnSaveModified(section)));
  }
  state.counters["worst_frame_ms"] = worst;
}
BENCHMARK(BM_MergeInventorySection5000)->Unit(benchmark::kMillisecond)->Iterations(5);

// A login's "_unit" section: every member the server sends, two weapons per unit.
std::string UnitSection(int units) {
  std::string s = R"({"clear":true,"units":[)";
  for (int i = 0; i < units; ++i) {
    if (i) s += ',';
    const std::string n = std::to_string(i);
    // Unit i holds weapons 4i and 4i + 1, so no two units share one: unit 3 has w12 and w13. With
    // 500 units the highest is w1997, which still lies within the 2,000 ids that
    // WeaponSection(2000) makes.
    s += R"({"invId":"u)" + n + R"(","unitId":"_Unit_c)" + std::to_string(i % 90) + R"(","totalExp":)" +
         std::to_string(i * 1000) + R"(,"skillLevel":3,"passive1Level":2,"passive2Level":1,"defenseLevel":4,)"
         R"("breakLevel":1,"extraStarLevel":0,"favorability":120,"stamina":80,"staminaSetTime":1767000000,)"
         R"("explore":0,"exploreStamina":0,"exploreTimeEnd":0,"weaponInvIds":["w)" + std::to_string(i * 4) +
         R"(","w)" + std::to_string(i * 4 + 1) + R"("],"accessoryIds":[]})";
  }
  return s + "]}";
}

// Weapon ids use the same "w" prefix as the units' weapon lists. Quality runs from 1 to 5 and
// action ids repeat after 300.
std::string WeaponSection(int weapons) {
  std::string s = R"({"clear":true,"weapons":[)";
  for (int i = 0; i < weapons; ++i) {
    if (i) s += ',';
    s += R"({"invId":"w)" + std::to_string(i) + R"(","actionId":"_Act_)" + std::to_string(i % 300) + R"(","quality":)" +
         std::to_string(1 + i % 5) + "}";
  }
  return s + "]}";
}

void BM_MergeUnitSection500(benchmark::State& state) {
  World world;
  const std::string section = UnitSection(500);
  double worst = 0;
  for (auto _ : state) {
    CGlobalManager::GameServer()->UnitInventory()->cacheTime = 1e9f;  // merge only, no file write
    worst = std::max(worst, world.Run(CGlobalManager::GameServer()->UnitInventory()->OnSaveModified(section)));
  }
  state.counters["worst_frame_ms"] = worst;
  // Only 90 different unit ids occur among the 500 units, so this count also shows that units are
  // kept apart by their inventory id.
  if (CGlobalManager::PlayerInfo()->UnitInventory()->GetAllUnit(false).size() != 500)
    state.SkipWithError("the units did not merge");
}
BENCHMARK(BM_MergeUnitSection500)->Unit(benchmark::kMillisecond)->Iterations(5);

// Every weapon merge writes the file; that write runs in its own routine over later frames and
// counts here too.
void BM_MergeWeaponSection2000(benchmark::State& state) {
  World world;
  const std::string section = WeaponSection(2000);
  double worst = 0;
  for (auto _ : state)
    worst = std::max(worst, world.Run(CGlobalManager::GameServer()->WeaponInventory()->OnSaveModified(section)));
  state.counters["worst_frame_ms"] = worst;
  // Five merges of the same section must leave 2,000 weapons, not 10,000.
  if (CGlobalManager::PlayerInfo()->WeaponInventory()->GetAllWeapons(false).size() != 2000)
    state.SkipWithError("the weapons did not merge");
}
BENCHMARK(BM_MergeWeaponSection2000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same sections merged without clearing onto the full inventory they made: every entry finds
// its saved one by id.
std::string Unclearing(std::string section) {
  // The text must occur exactly like this, without spaces, as both section builders write it. If
  // it were absent, find would return npos and replace would throw std::out_of_range. The section
  // is taken by value, so the caller's string keeps its flag.
  const std::string clear = R"("clear":true)";
  return section.replace(section.find(clear), clear.size(), R"("clear":false)");
}

void BM_MergeUnitSection500OntoFull(benchmark::State& state) {
  World world;
  CGlobalManager::GameServer()->UnitInventory()->cacheTime = 1e9f;
  // This clearing merge fills the empty world before the loop, so even the first measured merge
  // meets all 500 units.
  world.Run(CGlobalManager::GameServer()->UnitInventory()->OnSaveModified(UnitSection(500)));
  const std::string section = Unclearing(UnitSection(500));
  // Run returns the longest frame and hands the duration of the whole run back through t. Both
  // results are kept as maxima, so whole_merge_ms is the slowest merge and not a sum or a mean.
  double worst = 0, total = 0, t = 0;
  for (auto _ : state) {
    CGlobalManager::GameServer()->UnitInventory()->cacheTime = 1e9f;
    worst = std::max(worst, world.Run(CGlobalManager::GameServer()->UnitInventory()->OnSaveModified(section), &t));
    total = std::max(total, t);
  }
  state.counters["worst_frame_ms"] = worst;
  state.counters["whole_merge_ms"] = total;
  // The raw list is counted because an entry that was appended instead of matched would show up
  // there: one such merge would already make it 1,000.
  if (CGlobalManager::PlayerInfo()->UnitInventory()->GetRawData()->Units.size() != 500)
    state.SkipWithError("the units were not merged in place");
}
BENCHMARK(BM_MergeUnitSection500OntoFull)->Unit(benchmark::kMillisecond)->Iterations(5);

// Unlike the unit version this sets no cache time, so the file write is part of the figures and
// the two should not be compared directly.
void BM_MergeWeaponSection2000OntoFull(benchmark::State& state) {
  World world;
  world.Run(CGlobalManager::GameServer()->WeaponInventory()->OnSaveModified(WeaponSection(2000)));
  const std::string section = Unclearing(WeaponSection(2000));
  double worst = 0, total = 0, t = 0;
  for (auto _ : state) {
    worst = std::max(worst, world.Run(CGlobalManager::GameServer()->WeaponInventory()->OnSaveModified(section), &t));
    total = std::max(total, t);
  }
  state.counters["worst_frame_ms"] = worst;
  state.counters["whole_merge_ms"] = total;
  // Still 2,000 stored entries means that each merged weapon replaced or updated its saved one.
  if (CGlobalManager::PlayerInfo()->WeaponInventory()->GetRawData()->Weapons.size() != 2000)
    state.SkipWithError("the weapons were not merged in place");
}
BENCHMARK(BM_MergeWeaponSection2000OntoFull)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SaveDirtyInventory5000(benchmark::State& state) {
  World world;
  // Set before the filling merge, so that the merge does not save by itself ahead of the loop.
  CGlobalManager::GameServer()->Inventory()->cacheTime = 1e9f;
  world.Run(CGlobalManager::GameServer()->Inventory()->OnSaveModified(Section(5000)));
  auto& inventory = CGlobalManager::PlayerInfo()->Inventory();
  double worst = 0, total = 0, t = 0;
  for (auto _ : state) {
    // Marked again before each save, so that every iteration measures the dirty case and not only
    // the first.
    inventory->SetDirty();
    worst = std::max(worst, world.Run(inventory->Save(), &t));
    total = std::max(total, t);
  }
  state.counters["worst_frame_ms"] = worst;
  state.counters["whole_save_ms"] = total;
}
BENCHMARK(BM_SaveDirtyInventory5000)->Unit(benchmark::kMillisecond)->Iterations(10);

// Fills the five save operations with data, writes each file once outside the timing, then reloads
// all five in every iteration. The files must exist before the loop, so the saves run to their end
// one after another.
void BM_LoadFiveSaveFiles(benchmark::State& state) {
  World world;
  CSaveManager* saves = CGlobalManager::SaveManager();
  // A large account: 500 units, 2,000 weapons, 20 teams, a forge history.
  {
    auto units = std::make_shared<CSaveManager::UnitInventory_SaveFile>();
    for (int i = 0; i < 500; ++i) {
      CSaveManager::UnitInventory_SaveFile::Unit u;
      u.InvId = "U" + std::to_string(i);
      u.UnitId = "_Unit_c" + std::to_string(i % 90);
      // Same scheme as in UnitSection: the last unit, U499, holds W1996 and W1997, both among the
      // 2,000 weapons written below.
      u.WeaponInvIds = {"W" + std::to_string(i * 4), "W" + std::to_string(i * 4 + 1)};
      u.StaminaSetTime = 63870000000LL + i;
      units->Units.push_back(u);
    }
    auto weapons = std::make_shared<CSaveManager::WeaponInventory_SaveFile>();
    for (int i = 0; i < 2000; ++i) weapons->Weapons.push_back({"W" + std::to_string(i), "_Act_" + std::to_string(i % 300), 1 + i % 5});
    auto teams = std::make_shared<CSaveManager::TeamFormation_SaveFile>();
    for (int i = 0; i < 20; ++i) {
      CSaveManager::TeamFormation_SaveFile::TeamFormationInfo team;
      team.TeamIndex = i;
      // Team i takes five units in a row from U(5i), so the 20 teams use U0 to U99 without
      // overlap. The last two values run from 0 to 4 and from 0 to -4, which brings negative
      // numbers into the file.
      for (int j = 0; j < 5; ++j) team.Units.push_back({"U" + std::to_string(i * 5 + j), {"W1", "W2", "W3"}, j, -j});
      teams->Teams.push_back(team);
    }
    auto forge = std::make_shared<CSaveManager::Forge_SaveFile>();
    for (int i = 0; i < 200; ++i) forge->History.push_back({std::to_string(i), "Weapon", "_Recipe_1", "1700000000000", "60000", "W1", 2});
    // Left empty, so the inventory adds a file to the five but hardly any content; its load with
    // many items is not what this measures.
    auto items = std::make_shared<CSaveManager::Inventory_SaveFile>();
    // The data must be in place before the saves below, which run on the same operations.
    saves->GetLoadOperation<CSaveManager::UnitInventory_SaveFile>()->Data = units;
    saves->GetLoadOperation<CSaveManager::WeaponInventory_SaveFile>()->Data = weapons;
    saves->GetLoadOperation<CSaveManager::TeamFormation_SaveFile>()->Data = teams;
    saves->GetLoadOperation<CSaveManager::Forge_SaveFile>()->Data = forge;
    saves->GetLoadOperation<CSaveManager::Inventory_SaveFile>()->Data = items;
    world.Run(saves->GetLoadOperation<CSaveManager::UnitInventory_SaveFile>()->Save());
    world.Run(saves->GetLoadOperation<CSaveManager::WeaponInventory_SaveFile>()->Save());
    world.Run(saves->GetLoadOperation<CSaveManager::TeamFormation_SaveFile>()->Save());
    world.Run(saves->GetLoadOperation<CSaveManager::Forge_SaveFile>()->Save());
    world.Run(saves->GetLoadOperation<CSaveManager::Inventory_SaveFile>()->Save());
  }
  double worst = 0;
  for (auto _ : state) {
    // Each Run overwrites t, so it has to be added to the total before the next load. The frame
    // value keeps the worst of the five loads.
    double total = 0, t = 0, frame = 0;
    frame = std::max(frame, world.Run(saves->GetLoadOperation<CSaveManager::Inventory_SaveFile>()->ReLoad(), &t));
    total += t;
    frame = std::max(frame, world.Run(saves->GetLoadOperation<CSaveManager::TeamFormation_SaveFile>()->ReLoad(), &t));
    total += t;
    frame = std::max(frame, world.Run(saves->GetLoadOperation<CSaveManager::UnitInventory_SaveFile>()->ReLoad(), &t));
    total += t;
    frame = std::max(frame, world.Run(saves->GetLoadOperation<CSaveManager::WeaponInventory_SaveFile>()->ReLoad(), &t));
    total += t;
    frame = std::max(frame, world.Run(saves->GetLoadOperation<CSaveManager::Forge_SaveFile>()->ReLoad(), &t));
    total += t;
    worst = std::max(worst, frame);
    // Overwritten in each iteration, so the reported sum is that of the last one, while
    // worst_frame_ms spans all ten.
    state.counters["all_five_ms"] = total;
  }
  state.counters["worst_frame_ms"] = worst;
  if (saves->GetLoadOperation<CSaveManager::WeaponInventory_SaveFile>()->Data->Weapons.size() != 2000)
    state.SkipWithError("the weapons did not read back");
}
BENCHMARK(BM_LoadFiveSaveFiles)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
