#include "assets/transfer/AssetBundleCacher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "assets/transfer/Reader.h"
#include "assets/transfer/Utility.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

class Host : public engine::MonoBehaviour {};

class AssetBundleCacherTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Application::SetPersistentDataPath(dir.path());
    engine::PlayerPrefs::Reload();
    AssetBundleCacher::Permission = AssetBundleCacher::PermissionType::None;
    AssetBundleCacher::FreeSpaceSource = [this](const std::string&) { return freeSpace; };
    AssetBundleCacher::PermissionSource = [this] { return permission; };
  }
  void TearDown() override {
    AssetBundleCacher::FreeSpaceSource = nullptr;
    AssetBundleCacher::PermissionSource = nullptr;
    AssetBundleCacher::Permission = AssetBundleCacher::PermissionType::None;
    engine::PlayerPrefs::Reload();
    EngineFixture::TearDown();
  }
  // A cacher whose Init has run to its end.
  std::unique_ptr<AssetBundleCacher> Ready() {
    fs::create_directories(dir.path() + "/bundles");  // where a test puts files of its own
    auto c = std::make_unique<AssetBundleCacher>();
    auto init = c->Init();
    while (init.MoveNext()) {}
    return c;
  }
  // A bundle's file in the cache's own folder; the index (and its temporary file) beside it.
  std::string Path(const std::string& name) {
    return name.rfind("AssetBundleCacher", 0) == 0 ? dir.path() + "/" + name : dir.path() + "/bundles/" + name;
  }
  Bytes ReadFile(const std::string& name) {
    std::ifstream in(Path(name), std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), {});
  }

  engine::TempDir dir;
  int64_t freeSpace = int64_t{1} << 40;
  bool permission = true;
};

TEST_F(AssetBundleCacherTest, StoresFilesInSubFoldersAndTheIndexSurvivesARestart) {
  auto c = Ready();
  EXPECT_EQ(AssetBundleCacher::Permission, AssetBundleCacher::PermissionType::Enable);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("AssetBundleCacherPermission", -1), 1);
  const Bytes data{1, 2, 3};
  EXPECT_TRUE(c->Save("ui/common", 77, data));
  EXPECT_EQ(ReadFile("ui/common"), data);
  EXPECT_TRUE(c->HasCache("ui/common", 0));
  EXPECT_TRUE(c->HasCache("ui/common", 77));
  EXPECT_FALSE(c->HasCache("ui/common", 78));
  c->Writer();

  // Index bytes: version 0, one entry, name, crc, then the 8-byte time.
  const Bytes index = ReadFile("AssetBundleCacher");
  ASSERT_EQ(index.size(), 4u + 4 + 4 + 9 + 4 + 8);
  EXPECT_EQ(Bytes(index.begin(), index.begin() + 21),
            (Bytes{0, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0, 'u', 'i', '/', 'c', 'o', 'm', 'm', 'o', 'n'}));
  EXPECT_EQ(Bytes(index.begin() + 21, index.begin() + 25), (Bytes{77, 0, 0, 0}));

  auto again = Ready();
  EXPECT_EQ(again->GetCrc("ui/common"), 77u);
  EXPECT_FALSE(fs::exists(Path("AssetBundleCacher.tmp")));
}

TEST_F(AssetBundleCacherTest, EvictsTheOldestFilesToKeepTheFreeSpaceMargin) {
  auto c = Ready();
  c->safeSpace = 200;
  freeSpace = 250;
  c->UpdateLastSpace();
  c->Map.clear();
  // Stored a day, an hour and ten minutes ago (oldest first), 30 bytes each.
  const int64_t minute = 600000000;
  for (const auto& [name, age] : {std::pair{"hour", 60}, std::pair{"day", 1440}, std::pair{"tenmin", 10}}) {
    std::ofstream(Path(name), std::ios::binary) << std::string(30, 'x');
    c->Map[name] = AssetBundleCacher::Info{1, 1000000 * minute - age * minute};
  }
  c->SortByUseTime();
  EXPECT_EQ(c->tmpListView(), (std::vector<std::string>{"day", "hour", "tenmin"}));

  // 250 - 60 is below 200: at least 60 bytes of the oldest go first.
  EXPECT_TRUE(c->Save("new", 2, Bytes(60, 'n')));
  EXPECT_FALSE(c->Map.count("day"));
  EXPECT_FALSE(c->Map.count("hour"));
  EXPECT_TRUE(c->Map.count("tenmin"));
  EXPECT_FALSE(fs::exists(Path("day")));
  EXPECT_EQ(c->IndexWriteCount(), 1);  // an eviction writes the index at once

  // Nothing left to evict: nothing is stored.
  freeSpace = 0;
  c->UpdateLastSpace();
  c->Map.clear();
  EXPECT_FALSE(c->Save("huge", 3, Bytes(10, 'h')));
  EXPECT_FALSE(fs::exists(Path("huge")));
  EXPECT_FALSE(c->Map.count("huge"));
}

TEST_F(AssetBundleCacherTest, IndexWritesAreCoalescedTenFramesAfterTheLastChange) {
  auto c = Ready();
  auto* host = engine::GameObject::Create("host")->AddComponent<Host>();
  (void)host;
  std::vector<int32_t> writes;
  while (engine::Time::frameCount() < 120) {
    Step();
    const int32_t f = engine::Time::frameCount();
    if (f == 100 || f == 103 || f == 105) c->Save("f" + std::to_string(f), 1, Bytes{1});
    const int32_t before = c->IndexWriteCount();
    c->LateUpdate();
    if (c->IndexWriteCount() != before) writes.push_back(f);
  }
  EXPECT_EQ(writes, std::vector<int32_t>{115});

  // A removal is written too, and the next start no longer finds the entry.
  c->Remove("f100", true);
  for (int i = 0; i < 11; ++i) {
    Step();
    c->LateUpdate();
  }
  EXPECT_EQ(c->IndexWriteCount(), 2);
  EXPECT_FALSE(fs::exists(Path("f100")));
  EXPECT_FALSE(Ready()->Map.count("f100"));
}

TEST_F(AssetBundleCacherTest, NamesThatAreNotPlainRelativeNamesAreRefused) {
  auto c = Ready();
  std::ofstream(dir.path() + "/../victim-" + fs::path(dir.path()).filename().string()) << "keep";
  int errors = 0;
  const int id = engine::Debug::AddHandler([&](const engine::LogEntry& e) {
    if (e.type == engine::LogType::Error) ++errors;
  });
  for (const std::string& bad :
       {std::string("../victim-") + fs::path(dir.path()).filename().string(), std::string("/etc/passwd"),
        std::string("a/../../b"), std::string("a\\b"), std::string("C:evil"), std::string("a//b"), std::string("./a"),
        std::string(""), std::string("a\0b", 3)}) {
    EXPECT_FALSE(AssetBundleCacher::IsSafeName(bad)) << bad;
    EXPECT_FALSE(c->Save(bad, 1, Bytes{1})) << bad;
    c->Remove(bad, true);
    EXPECT_FALSE(c->Map.count(bad));
  }
  engine::Debug::RemoveHandler(id);
  EXPECT_GE(errors, 9);
  EXPECT_TRUE(fs::exists(dir.path() + "/../victim-" + fs::path(dir.path()).filename().string()));
  fs::remove(dir.path() + "/../victim-" + fs::path(dir.path()).filename().string());
  for (const char* good : {"a", "a/b", "android/ui_common.ab", "x..y"}) EXPECT_TRUE(AssetBundleCacher::IsSafeName(good)) << good;
}

// A bundle named like one of the client's own files (a save, the key-value store, the cache's
// index) is kept in the bundles' folder; storing, indexing and cleaning never touch those files.
TEST_F(AssetBundleCacherTest, BundlesLiveInTheirOwnFolderAndNeverReachTheClientsFiles) {
  auto c = Ready();
  fs::create_directories(dir.path() + "/sv");
  std::ofstream(dir.path() + "/sv/s3f0001") << "save";
  std::ofstream(dir.path() + "/prefs.sqlite") << "prefs";
  const char* names[] = {"sv/s3f0001", "prefs.sqlite", "AssetBundleCacher"};
  for (const char* name : names) EXPECT_TRUE(c->Save(name, 1, Bytes{7})) << name;
  c->Writer();
  for (const char* name : names) EXPECT_TRUE(fs::is_regular_file(dir.path() + "/bundles/" + name)) << name;
  EXPECT_EQ(Ready()->Map.size(), 3u) << "the index is not overwritten by a bundle of its name";
  c->Clean();
  auto text = [](const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  };
  EXPECT_EQ(text(dir.path() + "/sv/s3f0001"), "save");
  EXPECT_EQ(text(dir.path() + "/prefs.sqlite"), "prefs");
  for (const char* name : names) EXPECT_FALSE(fs::exists(dir.path() + "/bundles/" + name)) << name;
}

// Something else fills the disk while a long job stores bundle after bundle within one frame:
// the cache notices within a bounded number of stores and makes room from its oldest files.
TEST_F(AssetBundleCacherTest, TheFreeSpaceIsMeasuredAgainDuringALongJob) {
  auto c = Ready();
  c->safeSpace = 1000;
  freeSpace = 1000000;
  c->UpdateLastSpace();
  for (int32_t i = 0; i < 5; ++i) ASSERT_TRUE(c->Save("b" + std::to_string(i), 1, Bytes(10, 'b')));
  freeSpace = 500;
  int32_t stores = 0;
  for (int32_t i = 5; c->Map.count("b0") && stores <= 2 * AssetBundleCacher::kStoresPerMeasure; ++i, ++stores)
    c->Save("b" + std::to_string(i), 1, Bytes(10, 'b'));
  EXPECT_FALSE(c->Map.count("b0")) << "the oldest bundle makes room once the disk is full";
  EXPECT_LE(stores, AssetBundleCacher::kStoresPerMeasure + 1);
}

TEST_F(AssetBundleCacherTest, WithoutPermissionNothingIsStoredAndCallersAreTold) {
  permission = false;
  auto c = Ready();
  EXPECT_EQ(AssetBundleCacher::Permission, AssetBundleCacher::PermissionType::Disable);
  EXPECT_FALSE(c->Save("a", 1, Bytes{1}));
  EXPECT_TRUE(c->Map.empty());
  c->Writer();
  EXPECT_FALSE(fs::exists(Path("a")));
  EXPECT_FALSE(fs::exists(Path("AssetBundleCacher")));
  // The stored answer wins over the platform's on the next start.
  permission = true;
  Ready();
  EXPECT_EQ(AssetBundleCacher::Permission, AssetBundleCacher::PermissionType::Disable);
  AssetBundleCacher::ReqPermission(true);
  EXPECT_EQ(AssetBundleCacher::Permission, AssetBundleCacher::PermissionType::Enable);
}

TEST_F(AssetBundleCacherTest, ADamagedIndexIsDroppedWithAnError) {
  auto c = Ready();
  c->Save("a", 1, Bytes{1});
  c->Writer();
  Bytes index = ReadFile("AssetBundleCacher");
  for (const Bytes& bad : {Bytes(index.begin(), index.end() - 3), Bytes{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}, Bytes{1}}) {
    std::ofstream(Path("AssetBundleCacher"), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bad.data()), static_cast<std::streamsize>(bad.size()));
    int errors = 0;
    const int id = engine::Debug::AddHandler([&](const engine::LogEntry& e) {
      if (e.type == engine::LogType::Error) ++errors;
    });
    auto again = Ready();
    engine::Debug::RemoveHandler(id);
    EXPECT_TRUE(again->Map.empty());
    EXPECT_TRUE(again->IsInitialized());
    EXPECT_EQ(errors, 1);
  }
  c->Clean();
  EXPECT_FALSE(fs::exists(Path("a")));
  EXPECT_FALSE(fs::exists(Path("AssetBundleCacher")));
}

// A background store is checked and written on the cache's worker and recorded by a later
// per-frame step; the coalesced index write follows it as for a plain store.
TEST_F(AssetBundleCacherTest, ABackgroundStoreIsRecordedByTheFrameStepOnceWritten) {
  auto c = Ready();
  Bytes data(300000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  const uint32_t crc = OldAssetBundles::Utility::CalcCrc32(data);
  std::vector<bool> answers;
  ASSERT_TRUE(c->SaveInBackground("ui/big", crc, data, true, [&](bool stored) { answers.push_back(stored); }));
  // Nothing is recorded inside the call, whatever the worker has done meanwhile.
  EXPECT_FALSE(c->HasCache("ui/big", 0));
  EXPECT_EQ(c->PendingStores(), 1u);
  int frames = 0;
  for (; answers.empty() && frames < 5000; ++frames) {
    Step();
    c->LateUpdate();
    if (answers.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(c->PendingStores(), 0u);
  EXPECT_TRUE(c->HasCache("ui/big", crc));
  EXPECT_EQ(ReadFile("ui/big"), data);
  EXPECT_FALSE(fs::exists(Path("ui/big.tmp")));
  EXPECT_EQ(c->IndexWriteCount(), 0);
  for (int i = 0; i < c->delaySaveFrame; ++i) {
    Step();
    c->LateUpdate();
  }
  EXPECT_EQ(c->IndexWriteCount(), 1);
  EXPECT_EQ(Ready()->GetCrc("ui/big"), crc);
}

TEST_F(AssetBundleCacherTest, AFailedBackgroundStoreRecordsNothing) {
  auto c = Ready();
  const Bytes data{1, 2, 3, 4};
  const uint32_t crc = OldAssetBundles::Utility::CalcCrc32(data);
  // A folder in the file's place makes the write fail.
  fs::create_directories(Path("blocked/inner"));
  struct Case {
    const char* name;
    uint32_t crc;
    bool checkCrc;
    bool stored;
  };
  for (const Case& k : {Case{"good", crc, true, true}, Case{"unchecked", crc + 1, false, true},
                        Case{"wrong_crc", crc + 1, true, false}, Case{"blocked", crc, true, false}}) {
    int errors = 0;
    const int id = engine::Debug::AddHandler([&](const engine::LogEntry& e) {
      if (e.type == engine::LogType::Error) ++errors;
    });
    std::vector<bool> answers;
    ASSERT_TRUE(c->SaveInBackground(k.name, k.crc, data, k.checkCrc, [&](bool stored) { answers.push_back(stored); }));
    c->FinishStores();
    engine::Debug::RemoveHandler(id);
    EXPECT_EQ(answers, std::vector<bool>{k.stored}) << k.name;
    EXPECT_EQ(c->HasCache(k.name, k.crc), k.stored) << k.name;
    EXPECT_EQ(errors, k.stored ? 0 : 1) << k.name;
    if (k.stored) EXPECT_EQ(ReadFile(k.name), data) << k.name;
  }
  EXPECT_FALSE(fs::exists(Path("wrong_crc")));
  EXPECT_TRUE(fs::is_directory(Path("blocked/inner")));
  EXPECT_FALSE(fs::exists(Path("blocked.tmp")));

  // Refusals are answered at once and never reach the callback.
  bool called = false;
  EXPECT_FALSE(c->SaveInBackground("../out", crc, data, true, [&](bool) { called = true; }));
  AssetBundleCacher::Permission = AssetBundleCacher::PermissionType::Disable;
  EXPECT_FALSE(c->SaveInBackground("off", crc, data, true, [&](bool) { called = true; }));
  c->FinishStores();
  EXPECT_FALSE(called);
  EXPECT_EQ(c->PendingStores(), 0u);
}

// Plain stores and removals act on the files as the background stores leave them, so a later
// poll never brings back what was removed.
TEST_F(AssetBundleCacherTest, RemovalAndPlainStoresWaitForBackgroundStores) {
  auto c = Ready();
  const Bytes big(1 << 20, 'b');
  const uint32_t crc = OldAssetBundles::Utility::CalcCrc32(big);
  int stored = 0;
  for (int i = 0; i < 4; ++i)
    ASSERT_TRUE(c->SaveInBackground("n" + std::to_string(i), crc, big, true, [&](bool ok) { stored += ok; }));
  c->Remove("n0", true);
  EXPECT_EQ(stored, 4);
  EXPECT_FALSE(c->HasCache("n0", 0));
  EXPECT_FALSE(fs::exists(Path("n0")));
  ASSERT_TRUE(c->SaveInBackground("n1", crc, big, true));
  EXPECT_TRUE(c->Save("n1", 9, Bytes{9}));
  for (int i = 0; i < 20; ++i) {
    Step();
    c->LateUpdate();
  }
  EXPECT_EQ(c->GetCrc("n1"), 9u);
  EXPECT_EQ(ReadFile("n1"), Bytes{9});
  EXPECT_EQ(c->Map.size(), 3u);
  // Stores still in flight when the cache goes are finished and the worker joined.
  ASSERT_TRUE(c->SaveInBackground("last", crc, big, true));
  c.reset();
  EXPECT_EQ(ReadFile("last"), big);
}

// A callback that stores and waits again gets its own answer, and the others keep theirs.
TEST_F(AssetBundleCacherTest, ACallbackMayStoreAgain) {
  auto c = Ready();
  const Bytes data{5, 6, 7};
  const uint32_t crc = OldAssetBundles::Utility::CalcCrc32(data);
  std::vector<std::string> answers;
  auto note = [&](std::string tag) { return [&answers, tag](bool stored) { answers.push_back(tag + (stored ? "+" : "-")); }; };
  ASSERT_TRUE(c->SaveInBackground("a", crc, data, true, [&](bool stored) {
    answers.push_back(stored ? "a+" : "a-");
    c->SaveInBackground("nested", crc + 1, data, true, note("nested"));
    c->FinishStores();
  }));
  ASSERT_TRUE(c->SaveInBackground("b", crc, data, true, note("b")));
  ASSERT_TRUE(c->SaveInBackground("c", crc + 1, data, true, note("c")));
  c->FinishStores();
  c->FinishStores();
  EXPECT_EQ(answers, (std::vector<std::string>{"a+", "nested-", "b+", "c-"}));
  EXPECT_TRUE(c->HasCache("b", crc));
  EXPECT_FALSE(c->HasCache("nested", 0));
}

}  // namespace
