// The weapon inventory: lookups by inventory id and action, qualities fixed by the action, the
// "_weapon" section's additions, replacements and removals, and the weapon save file.
#include "player/CPlayerInfo_CWeaponInventory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <tuple>

#include <nlohmann/json.hpp>

#include "core/cson/CSON.h"
#include "data/CB_ActionData.h"
#include "data/SampleTestSupport.h"
#include "engine/base/Debug.h"
#include "net/CGameServer_WeaponInventory.h"

namespace {

using namespace std::chrono;
using Weapons = CPlayerInfo::CWeaponInventory;
using Quality = Weapons::EWeaponQuality;

class WeaponInventoryTest : public tabletest::SampleFixture {
 protected:
  void SetUp() override {
    SampleFixture::SetUp();
    weapons_ = CGlobalManager::PlayerInfo()->WeaponInventory().get();
    writer_ = CGlobalManager::GameServer()->WeaponInventory();
  }
  void Run(engine::IEnumerator routine) {
    auto task = CGlobalManager::Instance()->StartCoroutine(std::move(routine));
    ASSERT_TRUE(StepUntil([&] { return task.IsDone(); }));
  }
  void Merge(const std::string& section) { Run(writer_->OnSaveModified(section)); }
  static Weapons::SavedWeapon Saved(std::string inv, std::string action, int32_t quality = 1) {
    Weapons::SavedWeapon s;
    s.InvId = std::move(inv);
    s.ActionId = std::move(action);
    s.Quality = quality;
    return s;
  }
  std::vector<std::string> OfAction(const std::string& action) {
    std::vector<std::string> ids;
    for (const auto& w : weapons_->GetWeaponByActionId(action)) ids.push_back(w->InvId());
    return ids;
  }

  Weapons* weapons_ = nullptr;
  CGameServer::CWeaponInventory* writer_ = nullptr;
};

TEST_F(WeaponInventoryTest, LookupsByActionKeepTheCachingOrder) {
  EXPECT_TRUE(weapons_->GetWeaponByActionId("_Action_Slash").empty());
  EXPECT_FALSE(weapons_->WeaponExist("_Action_Slash"));
  weapons_->CacheWeapon(Saved("1", "_Action_Slash"));
  weapons_->CacheWeapon(Saved("2", "_Action_Slash", 3));
  weapons_->CacheWeapon(Saved("3", "_Action_Shot", 9));  // not a quality: stays POOR
  EXPECT_EQ(OfAction("_Action_Slash"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(weapons_->GetWeaponByInvId("2", false)->WeaponQuality, Quality::GREAT);
  EXPECT_EQ(weapons_->GetWeaponByInvId("3", false)->WeaponQuality, Quality::POOR);

  // Re-caching a held id leaves it once in both maps, as a new object.
  auto before = weapons_->GetWeaponByInvId("1", false);
  weapons_->CacheWeapon(Saved("1", "_Action_Slash", 4));
  EXPECT_EQ(OfAction("_Action_Slash"), (std::vector<std::string>{"2", "1"}));
  EXPECT_NE(weapons_->GetWeaponByInvId("1", false), before);
  EXPECT_EQ(weapons_->GetAllWeapons(false).size(), 3u);

  weapons_->RemoveCache("2");
  weapons_->RemoveCache("not held");
  EXPECT_EQ(OfAction("_Action_Slash"), std::vector<std::string>{"1"});
  EXPECT_EQ(weapons_->GetWeaponByInvId("2", false), nullptr);
  EXPECT_EQ(weapons_->GetWeaponByInvId("", false), nullptr);

  // Validity needs the action table.
  EXPECT_EQ(weapons_->GetWeaponByInvId("1", true), nullptr);
  LoadSample();
  weapons_->CacheWeapon(Saved("4", "_Action_Unknown"));
  EXPECT_TRUE(weapons_->GetWeaponByInvId("1", true));
  EXPECT_EQ(weapons_->GetWeaponByInvId("4", true), nullptr);
  EXPECT_EQ(weapons_->GetAllWeapons(true).size(), 2u);
}

TEST_F(WeaponInventoryTest, AnActionCanFixTheQuality) {
  LoadSample();
  auto row = CDatabase::Action().GetData("_Action_Bash");
  ASSERT_TRUE(row);
  row->m_param()->SetString("FixedQuality", "GREAT");
  weapons_->CacheWeapon(Saved("1", "_Action_Bash", 0));
  EXPECT_EQ(weapons_->GetWeaponByInvId("1", false)->WeaponQuality, Quality::GREAT);
}

TEST_F(WeaponInventoryTest, SectionsAddReplaceRemoveAndTheFileFollows) {
  const std::string path = weapons_->SaveFilePath();
  Merge(R"({"clear":true,"additionalSlot":30,"weapons":[{"invId":"1","actionId":"_Action_Slash","quality":2},
      {"invId":"2","actionId":"_Action_Shot"}],
    "weaponsTbl":[["invId","actionId","quality"],["3","_Action_Bash",4]]})");
  EXPECT_EQ(weapons_->GetWeaponSlot(), 880);
  EXPECT_EQ(weapons_->GetAllWeapons(false).size(), 3u);
  EXPECT_EQ(weapons_->GetWeaponByInvId("3", false)->WeaponQuality, Quality::PREFECT);
  ASSERT_TRUE(std::filesystem::is_regular_file(path));

  // A clear without bought slots keeps them; a table of only its header adds nothing.
  Merge(R"({"clear":true,"weapons":[{"invId":"1","actionId":"_Action_Slash","quality":2},
      {"invId":"2","actionId":"_Action_Shot"},{"invId":"3","actionId":"_Action_Bash"}],"weaponsTbl":[["invId"]]})");
  EXPECT_EQ(weapons_->GetWeaponSlot(), 880);
  EXPECT_EQ(weapons_->GetAllWeapons(false).size(), 3u);

  // One reply that re-sends 1 with a new quality, adds 4 and removes 2: added first, then removed.
  std::filesystem::remove(path);
  Merge(R"({"weapons":[{"invId":"1","actionId":"_Action_Slash","quality":3},{"invId":"4","actionId":"_Action_Shot"}],
    "weaponsRemove":[{"invId":"2"},{"invId":"4"},{"invId":"99"}]})");
  ASSERT_TRUE(std::filesystem::is_regular_file(path));  // every merge writes the file
  auto record = weapons_->GetRawData();
  ASSERT_EQ(record->Weapons.size(), 2u);
  EXPECT_EQ(record->Weapons[0].InvId, "1");
  EXPECT_EQ(record->Weapons[0].Quality, 3);
  EXPECT_EQ(OfAction("_Action_Slash"), std::vector<std::string>{"1"});
  EXPECT_TRUE(OfAction("_Action_Shot").empty());

  // Bad sections change nothing.
  for (const char* bad : {"x", "[]", R"({"weapons":{"invId":"7"}})", R"({"weapons":[7]})"}) Merge(bad);
  EXPECT_EQ(weapons_->GetAllWeapons(false).size(), 2u);

  // A restart: the removed weapons stay removed; the bought slots are the server's to send again.
  weapons_->ClearCache();
  weapons_->AdditionalSlot = 0;
  CGlobalManager::SaveManager()->GetLoadOperation<CSaveManager::WeaponInventory_SaveFile>()->DropRecord();
  Run(weapons_->Load());
  EXPECT_EQ(weapons_->GetAllWeapons(false).size(), 2u);
  EXPECT_EQ(weapons_->GetWeaponByInvId("2", false), nullptr);
  EXPECT_EQ(weapons_->GetWeaponSlot(), 850);
}

// A section merged without clearing: each entry finds its saved weapon by id, in place; a new id
// goes to the end; an id sent twice is one weapon, the later sending's; an old file's id held twice
// updates its first entry.
TEST_F(WeaponInventoryTest, AMergeOntoAFullInventoryReplacesInPlaceAndKeepsTheOrder) {
  Merge(R"({"clear":true,"weapons":[{"invId":"1","actionId":"_Action_Slash"},{"invId":"2","actionId":"_Action_Shot"},
      {"invId":"3","actionId":"_Action_Bash"},{"invId":"4","actionId":"_Action_Slash"}]})");
  auto record = weapons_->GetRawData();
  ASSERT_TRUE(record);
  record->Weapons.push_back(Saved("4", "_Action_Shot", 5));  // a duplicate left by an older file
  Merge(R"({"weapons":[{"invId":"3","actionId":"_Action_Bash","quality":4},{"invId":"6","actionId":"_Action_Shot"},
      {"invId":"3","actionId":"_Action_Bash","quality":1},{"invId":"4","actionId":"_Action_Slash","quality":2}],
    "weaponsTbl":[["invId","actionId","quality"],["7","_Action_Bash",3],["1","_Action_Slash",3]],
    "weaponsRemove":[{"invId":"2"},{"invId":"2"},{"invId":"6"}]})");
  std::vector<std::tuple<std::string, std::string, int32_t>> saved;
  for (const auto& w : record->Weapons) saved.emplace_back(w.InvId, w.ActionId, w.Quality);
  EXPECT_EQ(saved, (std::vector<std::tuple<std::string, std::string, int32_t>>{
                       {"1", "_Action_Slash", 3}, {"3", "_Action_Bash", 1}, {"4", "_Action_Slash", 2},
                       {"4", "_Action_Shot", 5}, {"7", "_Action_Bash", 3}}));
  std::vector<std::string> cached;
  for (const auto& w : weapons_->GetAllWeapons(false)) cached.push_back(w->InvId());
  EXPECT_EQ(cached, (std::vector<std::string>{"3", "4", "7", "1"})) << "the cache lists a re-sent weapon last";
  EXPECT_EQ(weapons_->GetWeaponByInvId("3", false)->WeaponQuality, Quality::NORMAL);
  EXPECT_EQ(OfAction("_Action_Slash"), (std::vector<std::string>{"4", "1"}));
  EXPECT_TRUE(OfAction("_Action_Shot").empty());
}

TEST(WeaponSectionReading, MembersReadAlikeInBothFormsAndOnlyIntegersAreQualities) {
  using W = CGameServer::CWeaponInventory::Weapon;
  struct Case {
    const char* members;
    W expected;
  };
  const Case cases[] = {
      {R"("invId":"3","actionId":"_Action_Bash","quality":4)", {"3", "_Action_Bash", 4}},
      {R"("invId":"4","quality":2147483647)", {"4", "", 2147483647}},
      // A fraction or a text is no quality; a number is no id; null reads as absent.
      {R"("invId":5,"actionId":null,"quality":4.0)", {"", "", 1}},
      {R"("invId":"6","actionId":["_Action_Bash"],"quality":"4")", {"6", "", 1}},
  };
  for (const Case& c : cases) {
    // The same members as a plain entry and as a table row.
    const nlohmann::ordered_json entry = nlohmann::ordered_json::parse(std::string("{") + c.members + "}");
    nlohmann::ordered_json header = nlohmann::ordered_json::array(), row = nlohmann::ordered_json::array();
    for (auto it = entry.begin(); it != entry.end(); ++it) {
      header.push_back(it.key());
      row.push_back(it.value());
    }
    const nlohmann::ordered_json section = {{"weapons", nlohmann::ordered_json::array({entry})},
                                              {"weaponsTbl", nlohmann::ordered_json::array({header, row})}};
    CGameServer::CWeaponInventory::ModifiedSave ms;
    ASSERT_TRUE(CGameServer::CWeaponInventory::ReadSection(section.dump(), ms)) << c.members;
    ASSERT_EQ(ms.weapons.size(), 2u) << c.members;
    for (const W& w : ms.weapons)
      EXPECT_EQ(std::tie(w.invId, w.actionId, w.quality),
                std::tie(c.expected.invId, c.expected.actionId, c.expected.quality))
          << c.members;
  }

  // The bought slots count only as an integer; removals skip entries that are no objects.
  struct SlotCase {
    const char* section;
    int32_t slot;
    size_t removed;
  };
  const SlotCase slots[] = {
      {R"({"additionalSlot":30,"weaponsRemove":[{"invId":"1"},7,{"invId":"2"}]})", 30, 2},
      {R"({"additionalSlot":2.5,"weaponsRemove":{"invId":"1"}})", -1, 0},
      {R"({"additionalSlot":"30","weaponsRemove":[]})", -1, 0},
  };
  for (const SlotCase& c : slots) {
    CGameServer::CWeaponInventory::ModifiedSave ms;
    ASSERT_TRUE(CGameServer::CWeaponInventory::ReadSection(c.section, ms)) << c.section;
    EXPECT_EQ(ms.additionalSlot, c.slot) << c.section;
    EXPECT_EQ(ms.weaponsRemove.size(), c.removed) << c.section;
  }

  engine::LogCapture log;
  CGameServer::CWeaponInventory::ModifiedSave deep;
  EXPECT_FALSE(CGameServer::CWeaponInventory::ReadSection(
      R"({"weapons":)" + std::string(100000, '[') + std::string(100000, ']') + "}", deep));
  EXPECT_EQ(log.Count(engine::LogType::Error, "not a JSON object"), 1u);
}

TEST(WeaponInventoryForm, DisintegrateSendsTheIdsAsNumbers) {
  using Disintegrate = CGameServer::CWeaponInventory::CAPI_Disintegrate;
  EXPECT_EQ(Disintegrate::WeaponInvIdsField({"12", "x7"}), "[12,0]");
  EXPECT_EQ(Disintegrate::WeaponInvIdsField({}), "[]");
}

}  // namespace
