// The local save files: reading on the worker, one write at a time per record type, the plain and
// damaged forms, the owner of the files, and a write killed mid-way.
#include "player/CSaveManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/app/GlobalTestSupport.h"
#include "core/crypto/CEncryption.h"
#include "engine/base/Debug.h"
#include "player/CPlayerInfo.h"

namespace {

namespace fs = std::filesystem;
using Units = CSaveManager::UnitInventory_SaveFile;
using Weapons = CSaveManager::WeaponInventory_SaveFile;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
void WriteAll(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A saved part of the test's own, over the unit and weapon records, that counts its hooks.
template <class T>
class CountingPart : public CPlayerInfo::LocalSaveClass<T> {
 public:
  CountingPart() : CPlayerInfo::LocalSaveClass<T>(CGlobalManager::PlayerInfo()) {}
  void OnLoaded() override { ++loaded; }
  void OnSaved() override { ++saved; }
  int loaded = 0;
  int saved = 0;
};

class SaveFilesTest : public client_testing::GlobalManagerFixture {
 protected:
  void SetUp() override {
    GlobalManagerFixture::SetUp();
    Boot();
    ASSERT_TRUE(CGlobalManager::SaveManager());
  }
  // Steps frames (with a little real time for the worker) until the task ends.
  void Run(engine::IEnumerator routine) {
    auto task = CGlobalManager::Instance()->StartCoroutine(std::move(routine));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!task.IsDone() && std::chrono::steady_clock::now() < until) {
      Step();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(task.IsDone());
  }
  std::string PathOf(const char* name) { return (fs::path(CSaveManager::SaveFolder()) / name).string(); }
  std::string Decrypted(const char* name, const std::string& phrase) { return CEncryption::Decrypt(ReadAll(PathOf(name)), phrase); }
};

TEST_F(SaveFilesTest, AFirstStartLoadsDefaultsAndTheFirstSaveMakesTheFolder) {
  CountingPart<Units> units;
  CountingPart<Weapons> weapons;
  Run(units.Load());
  Run(weapons.Load());
  EXPECT_FALSE(fs::exists(CSaveManager::SaveFolder()));
  ASSERT_TRUE(units.IsLoaded());
  EXPECT_TRUE(units.GetRawData()->Units.empty());
  EXPECT_EQ(units.loaded, 1);
  Run(units.Load());
  EXPECT_EQ(units.loaded, 1);  // once per part

  // Not dirty: nothing is written.
  Run(units.Save());
  EXPECT_FALSE(fs::exists(CSaveManager::SaveFolder()));
  EXPECT_EQ(units.saved, 0);

  Units::Unit u;
  u.InvId = "U1";
  u.UnitId = "_Unit_c0002";
  units.GetRawData()->Units.push_back(u);
  units.SetDirty();
  Run(units.Save());
  EXPECT_FALSE(units.IsDirty());
  EXPECT_EQ(units.saved, 1);
  EXPECT_TRUE(fs::is_regular_file(PathOf("s4f0003")));
  // A unit written with no explore fields reads back with them 0 and its levels 1.
  EXPECT_EQ(Decrypted("s4f0003", CSaveManager::PassPhrases().UnitInventory),
            R"({"Units":[{"WeaponInvIds":[],"AccessoryIds":[],"a":"U1","b":"_Unit_c0002","c":0,"d":1,"e":1,"e2":1,)"
            R"("f":0,"g":0,"h":0,"j":0,"j1":0,"j2":0,"k":0,"l":0,"m":1}]})");
  EXPECT_FALSE(fs::exists(PathOf("s4f0003.tmp")));
}

TEST_F(SaveFilesTest, TwoSavesOfOneTypeTakeTurnsAndTheLastStateWins) {
  CountingPart<Weapons> weapons;
  CountingPart<Units> units;
  Run(weapons.Load());
  Run(units.Load());
  auto* op = CGlobalManager::SaveManager()->GetLoadOperation<Weapons>();
  weapons.GetRawData()->Weapons.push_back({"W1", "_Act_Sword", 2});
  weapons.SetDirty();
  auto* gm = CGlobalManager::Instance();
  auto first = gm->StartCoroutine(op->Save());
  auto second = gm->StartCoroutine(op->Save());
  units.SetDirty();
  auto other = gm->StartCoroutine(units.Save());  // another type proceeds side by side
  // The second write takes the record as it is when its turn comes.
  weapons.GetRawData()->Weapons.push_back({"W2", "_Act_Bow", 3});
  EXPECT_TRUE(op->IsSaving());
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!(first.IsDone() && second.IsDone() && other.IsDone()) && std::chrono::steady_clock::now() < until) {
    if (!first.IsDone()) EXPECT_FALSE(second.IsDone());
    Step();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_TRUE(second.IsDone());
  EXPECT_EQ(Decrypted("s4f0004", CSaveManager::PassPhrases().WeaponInventory),
            R"({"Weapons":[{"a":"W1","b":"_Act_Sword","c":2},{"a":"W2","b":"_Act_Bow","c":3}]})");
  EXPECT_TRUE(fs::is_regular_file(PathOf("s4f0003")));
  EXPECT_FALSE(op->IsSaving());
}

TEST_F(SaveFilesTest, ASaveOfWhatTheFileHoldsWritesNothingUnlessTheFileChangedMeanwhile) {
  CountingPart<Weapons> part;
  Run(part.Load());
  part.GetRawData()->Weapons.push_back({"W1", "_Act_Sword", 2});
  part.SetDirty();
  Run(part.Save());
  const std::string path = PathOf("s4f0004");
  const auto written = fs::last_write_time(path);
  const std::string bytes = ReadAll(path);

  // The same record again: the file is left as it is.
  part.SetDirty();
  Run(part.Save());
  EXPECT_EQ(fs::last_write_time(path), written);
  EXPECT_EQ(ReadAll(path), bytes);

  // Read back from the file, then saved unchanged: still nothing to write.
  CountingPart<Weapons> again;
  CGlobalManager::SaveManager()->GetLoadOperation<Weapons>()->DropRecord();
  Run(again.Load());
  ASSERT_EQ(again.GetRawData()->Weapons.size(), 1u);
  again.SetDirty();
  Run(again.Save());
  EXPECT_EQ(fs::last_write_time(path), written);

  // Written by someone else, or removed: the record is written again.
  const std::string phrase = CSaveManager::PassPhrases().WeaponInventory;
  WriteAll(path, CEncryption::Encrypt(R"({"Weapons":[]})", phrase));
  again.SetDirty();
  Run(again.Save());
  EXPECT_EQ(Decrypted("s4f0004", phrase), R"({"Weapons":[{"a":"W1","b":"_Act_Sword","c":2}]})");
  fs::remove(path);
  again.SetDirty();
  Run(again.Save());
  EXPECT_EQ(Decrypted("s4f0004", phrase), R"({"Weapons":[{"a":"W1","b":"_Act_Sword","c":2}]})");
}

// What a part holds after its first load of a file of the given content.
struct BadFileCase {
  const char* name;
  std::string content;
  size_t weapons;      // weapons held after the load
  size_t errorLines;   // "cannot be read" lines
};

TEST_F(SaveFilesTest, DamagedFilesGiveDefaultsWithOneLoggedLine) {
  const std::string phrase = CSaveManager::PassPhrases().WeaponInventory;
  const std::string good = CEncryption::Encrypt(R"({"Weapons":[{"a":"W1","b":"_Act_Sword","c":2}]})", phrase);
  const BadFileCase cases[] = {
      {"enciphered", good, 1, 0},
      {"plain JSON with a line end", "{\"Weapons\":[{\"a\":\"W1\"}]}\n", 1, 0},
      {"byte-order mark", "\xEF\xBB\xBF{\"Weapons\":[{\"a\":\"W1\"}]}", 1, 0},
      {"unknown members and negative numbers", R"({"Weapons":[{"a":"W1","c":-5,"zz":{"q":1}}],"Other":7})", 1, 0},
      {"random text", "q8#j!kk(v", 0, 1},
      {"truncated Base64", good.substr(0, good.size() / 2), 0, 1},
      {"wrong pass phrase", CEncryption::Encrypt(R"({"Weapons":[{"a":"W1"}]})", "abcdefg"), 0, 1},
      {"JSON of the wrong shape", R"([1,2,3])", 0, 1},
      {"empty file", "", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CGlobalManager::SaveManager()->GetLoadOperation<Weapons>()->DropRecord();
    WriteAll(PathOf("s4f0004"), c.content);
    engine::LogCapture log;
    CountingPart<Weapons> part;
    Run(part.Load());
    ASSERT_TRUE(part.IsLoaded());
    EXPECT_EQ(part.GetRawData()->Weapons.size(), c.weapons);
    EXPECT_EQ(log.Count(engine::LogType::Error, "cannot be read"), c.errorLines);
    EXPECT_EQ(part.loaded, 1);
  }
  // Negative numbers are taken as they stand; the record keeps what the file said.
  WriteAll(PathOf("s4f0004"), R"({"Weapons":[{"a":"W1","c":-5}]})");
  CountingPart<Weapons> part;
  Run(part.Reload());
  EXPECT_EQ(part.GetRawData()->Weapons.at(0).Quality, -5);
}

TEST_F(SaveFilesTest, AReloadKeepsTheRecordWhenTheFileIsGoneAndResetsItWhenEmpty) {
  CountingPart<Weapons> part;
  Run(part.Load());
  part.GetRawData()->Weapons.push_back({"W1", "_Act_Sword", 2});
  part.SetDirty();
  Run(part.Save());
  fs::remove(PathOf("s4f0004"));
  Run(part.Reload());
  EXPECT_EQ(part.GetRawData()->Weapons.size(), 1u);
  EXPECT_EQ(part.loaded, 1);
  // A damaged file leaves the held record too.
  WriteAll(PathOf("s4f0004"), "not json");
  {
    engine::LogCapture log;
    Run(part.Reload());
    EXPECT_EQ(log.Count(engine::LogType::Error, "cannot be read"), 1u);
  }
  EXPECT_EQ(part.GetRawData()->Weapons.size(), 1u);
  WriteAll(PathOf("s4f0004"), "");
  Run(part.Reload());
  EXPECT_TRUE(part.GetRawData()->Weapons.empty());
  EXPECT_EQ(part.loaded, 1);
}

TEST_F(SaveFilesTest, ThePlainWriterAndDeleteAll) {
  auto record = std::make_shared<CSaveManager::Forge_SaveFile>();
  record->g_Id = 3;
  record->Request.push_back({"4", "Weapon", "_Recipe_1", "1700000000000", "3600000", "", 1});
  Run(CGlobalManager::SaveManager()->Save(record));
  EXPECT_EQ(ReadAll(PathOf("s3f0005")),
            "{\"g_Id\":3,\"Request\":[{\"a\":\"4\",\"b\":\"Weapon\",\"c\":\"_Recipe_1\",\"d\":\"1700000000000\","
            "\"e\":\"3600000\",\"f\":\"\",\"g\":1}],\"History\":[],\"AdditionalForgeSlot\":0,\"ForgeExp\":0}\n");
  CountingPart<CSaveManager::Forge_SaveFile> forge;
  Run(forge.Load());
  EXPECT_EQ(forge.GetRawData()->Request.at(0).RecipeId, "_Recipe_1");
  CSaveManager::DeleteAll();
  EXPECT_FALSE(fs::exists(CSaveManager::SaveFolder()));
}

TEST_F(SaveFilesTest, AFailedWriteReleasesTheTypeAndIsLogged) {
  CountingPart<Weapons> part;
  Run(part.Load());
  // A folder where the file should be: the rename fails.
  fs::create_directories(PathOf("s4f0004"));
  part.SetDirty();
  engine::LogCapture log;
  Run(part.Save());
  auto* op = CGlobalManager::SaveManager()->GetLoadOperation<Weapons>();
  EXPECT_FALSE(op->IsSaving());
  EXPECT_FALSE(op->LastWriteError().empty());
  EXPECT_EQ(log.Count(engine::LogType::Error, "cannot be written"), 1u);
  fs::remove_all(PathOf("s4f0004"));
  part.SetDirty();
  Run(part.Save());
  EXPECT_TRUE(op->LastWriteError().empty());
  EXPECT_TRUE(fs::is_regular_file(PathOf("s4f0004")));
}

TEST_F(SaveFilesTest, AnotherPlayersFilesAreDeletedBeforeAnythingIsMerged) {
  CSaveManager* saves = CGlobalManager::SaveManager();
  CountingPart<Weapons> part;
  Run(part.Load());
  EXPECT_FALSE(saves->ClaimFor("P1"));  // no owner yet
  part.GetRawData()->Weapons.push_back({"W1", "_Act_Sword", 2});
  part.SetDirty();
  Run(part.Save());
  EXPECT_EQ(CSaveManager::RecordedOwner(), "P1");
  EXPECT_FALSE(saves->ClaimFor("P1"));
  EXPECT_TRUE(fs::exists(PathOf("s4f0004")));

  EXPECT_TRUE(saves->ClaimFor("P2"));
  EXPECT_FALSE(fs::exists(PathOf("s4f0004")));
  EXPECT_EQ(CSaveManager::RecordedOwner(), "P2");
  EXPECT_FALSE(part.IsLoaded());  // the held record of P1 is gone too
  Run(part.Load());
  EXPECT_TRUE(part.GetRawData()->Weapons.empty());
}

TEST_F(SaveFilesTest, AWriteOfThePreviousOwnerNeverLandsInTheNextOwnersFolder) {
  CSaveManager* saves = CGlobalManager::SaveManager();
  CountingPart<Weapons> part;
  Run(part.Load());
  saves->ClaimFor("P1");
  for (int32_t framesBeforeClaim : {0, 1, 2, 3}) {
    saves->ClaimFor("P1");
    if (!part.IsLoaded()) Run(part.Load());
    part.GetRawData()->Weapons = {{"W1", "_Act_Sword", 2}};
    part.SetDirty();
    auto task = CGlobalManager::Instance()->StartCoroutine(part.Save());
    for (int32_t i = 0; i < framesBeforeClaim; ++i) Step();
    // Another account logs in while the write is under way.
    saves->ClaimFor("P2");
    for (int32_t i = 0; i < 500 && !task.IsDone(); ++i) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(task.IsDone());
    EXPECT_FALSE(fs::exists(PathOf("s4f0004"))) << framesBeforeClaim << " frames";
    EXPECT_EQ(CSaveManager::RecordedOwner(), "P2");
    // Back to the first player for the next round: its files are gone with the claim.
    saves->ClaimFor("P1");
  }
}

TEST_F(SaveFilesTest, GoldenFilesOfTheFiveRecordsRead) {
  const fs::path golden = fs::path(CLIENT_SOURCE_DIR) / "player" / "testdata";
  fs::create_directories(CSaveManager::SaveFolder());
  for (const char* name : {"s3f0001", "s4f0002", "s4f0003", "s4f0004", "s3f0005"})
    fs::copy_file(golden / name, PathOf(name), fs::copy_options::overwrite_existing);
  CountingPart<CSaveManager::TeamFormation_SaveFile> teams;
  CountingPart<CSaveManager::Inventory_SaveFile> items;
  CountingPart<Units> units;
  CountingPart<Weapons> weapons;
  CountingPart<CSaveManager::Forge_SaveFile> forge;
  Run(teams.Load());
  Run(items.Load());
  Run(units.Load());
  Run(weapons.Load());
  Run(forge.Load());
  // Each file deciphers to the text in its ".json" twin, and writing the record again gives it.
  for (auto [name, json] : std::initializer_list<std::pair<const char*, std::string>>{
           {"s3f0001", CSaveManager::ToJson(*teams.GetRawData())},
           {"s4f0002", CSaveManager::ToJson(*items.GetRawData())},
           {"s4f0003", CSaveManager::ToJson(*units.GetRawData())},
           {"s4f0004", CSaveManager::ToJson(*weapons.GetRawData())},
           {"s3f0005", CSaveManager::ToJson(*forge.GetRawData())}}) {
    std::string expected = ReadAll((golden / (std::string(name) + ".json")).string());
    while (!expected.empty() && (expected.back() == '\n' || expected.back() == '\r')) expected.pop_back();
    EXPECT_EQ(json, expected) << name;
  }
  ASSERT_EQ(teams.GetRawData()->Teams.size(), 1u);
  EXPECT_EQ(teams.GetRawData()->Teams[0].Units.at(0).WeaponInvIds.at(1), "W2");
  EXPECT_EQ(items.GetRawData()->MagicBarPaid, 5);
  EXPECT_EQ(units.GetRawData()->Units.at(0).StaminaSetTime, 63870000000LL);
  EXPECT_EQ(forge.GetRawData()->History.at(0).Quality, 4);
}

}  // namespace
