/*
 * Runs the store against real SQLite files in a temporary folder. PlayerPrefs is static and so
 * shared by the whole process, which is why the fixture sets the data path and reloads around each
 * test. Inside a test, Save() followed by Reload() shows that a value reached the file, since a
 * read straight after a set could be answered from memory. Two tests fork a child for what the
 * test process cannot do to itself: die by a signal, or give up its rights. The damage test
 * overwrites the closed store file and compares what the next use gives back.
 */
#include "engine/app/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/testing/TempDir.h"

using engine::Application;
using engine::PlayerPrefs;

class PlayerPrefsTest : public ::testing::Test {
 protected:
  // The path comes first, because Reload() opens the store under whatever path is set at that
  // moment.
  void SetUp() override {
    Application::SetPersistentDataPath(dir_.path());
    PlayerPrefs::Reload();
  }
  // Drops unsaved entries so that none reach the next test. dir_ is destroyed only after
  // TearDown(), so the folder still exists here.
  void TearDown() override { PlayerPrefs::Reload(); }
  engine::TempDir dir_;
};

TEST_F(PlayerPrefsTest, TypedValuesAndDefaults) {
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_EQ(PlayerPrefs::GetInt("a", 7), 7);
  PlayerPrefs::SetInt("a", -5);
  PlayerPrefs::SetFloat("f", 1.25f);
  PlayerPrefs::SetString("s", "中文 'quoted'; DROP TABLE prefs;--");
  EXPECT_EQ(PlayerPrefs::GetInt("a"), -5);
  // 1.25 is exact in binary, so the comparison needs no tolerance.
  EXPECT_EQ(PlayerPrefs::GetFloat("f"), 1.25f);
  EXPECT_EQ(PlayerPrefs::GetString("s"), "中文 'quoted'; DROP TABLE prefs;--");
  // A read of another type than the stored one yields the default.
  EXPECT_EQ(PlayerPrefs::GetInt("s", 3), 3);
  EXPECT_EQ(PlayerPrefs::GetString("a", "d"), "d");
  // Overwriting with another type replaces the entry.
  PlayerPrefs::SetString("a", "x");
  // The default 9 tells a type mismatch apart from a leftover of the old value -5.
  EXPECT_EQ(PlayerPrefs::GetInt("a", 9), 9);
  EXPECT_EQ(PlayerPrefs::GetString("a"), "x");
}

TEST_F(PlayerPrefsTest, OnlySavedChangesSurviveAReload) {
  PlayerPrefs::SetInt("kept", 1);
  PlayerPrefs::SetInt("gone", 2);
  ASSERT_TRUE(PlayerPrefs::Save());
  // "gone" is already in the file by now, so the next Save() has to remove a stored row and not
  // just forget a pending one.
  PlayerPrefs::DeleteKey("gone");
  // Despite its key, this entry is written by the Save() below and must read 3 after the reload;
  // "lost" is the one that is never saved.
  PlayerPrefs::SetInt("unsaved", 3);
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::SetInt("lost", 4);
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("kept"), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
  EXPECT_EQ(PlayerPrefs::GetInt("unsaved"), 3);
  EXPECT_FALSE(PlayerPrefs::HasKey("lost"));

  // One Save() covers both the clearing and the later write, so their order must hold: clearing
  // last would take "after" away too.
  PlayerPrefs::DeleteAll();
  PlayerPrefs::SetString("after", "y");
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Reload();
  EXPECT_FALSE(PlayerPrefs::HasKey("kept"));
  EXPECT_EQ(PlayerPrefs::GetString("after"), "y");
}

TEST_F(PlayerPrefsTest, ProtectedEntrySurvivesDeleteAllAndStaysApart) {
  PlayerPrefs::SetProtectedString("install", "k1");
  PlayerPrefs::SetString("install", "plain");
  PlayerPrefs::SetInt("other", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  // The plain entry of the same name is another entry.
  EXPECT_EQ(PlayerPrefs::GetString("install"), "plain");
  EXPECT_EQ(PlayerPrefs::GetProtectedString("install"), "k1");

  // Saved or still pending, a protected entry outlives DeleteAll; a plain one written after it is
  // kept too.
  PlayerPrefs::SetProtectedString("pending", "p");
  PlayerPrefs::DeleteAll();
  PlayerPrefs::SetInt("after", 2);
  // The plain entry is gone from memory at once, before any Save().
  EXPECT_FALSE(PlayerPrefs::HasKey("install"));
  EXPECT_TRUE(PlayerPrefs::HasProtectedKey("install"));
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetProtectedString("install"), "k1");
  EXPECT_EQ(PlayerPrefs::GetProtectedString("pending"), "p");
  EXPECT_FALSE(PlayerPrefs::HasKey("install"));
  EXPECT_FALSE(PlayerPrefs::HasKey("other"));
  EXPECT_EQ(PlayerPrefs::GetInt("after"), 2);

  // The plain calls cannot reach a protected entry by its stored name.
  const std::string stored = std::string("\x1fprotected:") + "install";
  // The stored name is the byte 0x1f followed by "protected:install". A lookup under it must find
  // nothing, and the set and delete below must leave the text "k1" untouched.
  EXPECT_FALSE(PlayerPrefs::HasKey(stored));
  PlayerPrefs::SetString(stored, "overwrite");
  PlayerPrefs::DeleteKey(stored);
  EXPECT_EQ(PlayerPrefs::GetProtectedString("install"), "k1");

  // Deleting by this call does remove the entry; the reload shows that the removal reached the
  // file.
  PlayerPrefs::DeleteProtectedKey("install");
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Reload();
  EXPECT_FALSE(PlayerPrefs::HasProtectedKey("install"));
  EXPECT_EQ(PlayerPrefs::GetProtectedString("install", "none"), "none");
}

TEST_F(PlayerPrefsTest, SavedEntrySurvivesAKilledProcess) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PlayerPrefs::SetString("Rebinds", "{\"bindings\":[]}");
    PlayerPrefs::SetInt("count", 42);
    PlayerPrefs::Save();
    PlayerPrefs::SetInt("count", 43);  // never saved
    // SIGKILL cannot be caught, so no destructor or exit handler gets a chance to write anything
    // after Save(). Should kill() fail, _exit() ends the child normally and the WIFSIGNALED check
    // fails the test.
    kill(getpid(), SIGKILL);
    _exit(0);
  }
  int status = 0;
  // Waiting comes before the reload, so the parent reads the file only after the child has
  // finished with it. The parent's own memory knows nothing of the child's entries.
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetString("Rebinds"), "{\"bindings\":[]}");
  EXPECT_EQ(PlayerPrefs::GetInt("count"), 42);
}

TEST_F(PlayerPrefsTest, UnwritableFolderFailsLoudly) {
  // No folder can be created under /proc, not even by root, so the failure does not depend on who
  // runs the test.
  Application::SetPersistentDataPath("/proc/no-such-folder");
  PlayerPrefs::Reload();
  PlayerPrefs::SetInt("x", 1);
  // The capture starts after the reload and the set, so the error it counts comes from Save().
  engine::LogCapture capture;
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_GE(capture.Count(engine::LogType::Error, "PlayerPrefs"), 1u);
  EXPECT_EQ(PlayerPrefs::GetInt("x"), 1);  // still readable in memory
}

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Store files moved aside beside the store.
std::vector<fs::path> DamagedFiles(const std::string& dir) {
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    // rfind() from position 0 can match only at the start, so it tests the prefix; 7 is the length
    // of ".sqlite". The live "prefs.sqlite" does not match.
    if (name.rfind("prefs.damaged-", 0) == 0 && name.size() > 7 && name.substr(name.size() - 7) == ".sqlite") found.push_back(e.path());
  }
  return found;
}

// The text follows from the index alone, so a kept entry can be checked without a copy: Value(27)
// is "value 27 " and 180 times 'b'. At about 190 bytes each, 400 entries fill some 76,000 bytes,
// more than 18 pages of 4096.
std::string Value(int i) { return "value " + std::to_string(i) + " " + std::string(180, static_cast<char>('a' + i % 26)); }

struct Damage {
  const char* name;
  // Turns the bytes of a sound store into the damaged file.
  std::function<std::string(const std::string&)> apply;
  // Whether entries on undamaged pages must survive.
  bool someKept;
};

// Builds a structurally sound database whose table prefs has the wrong columns, so only the column
// check can reject it. It is closed before its bytes are read, so that the file is complete.
std::string OtherSchemaStore(const std::string& dir) {
  fs::path p = fs::path(dir) / "other.sqlite";
  sqlite3* db = nullptr;
  sqlite3_open(p.string().c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT); INSERT INTO prefs VALUES('k0','x')", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  std::string bytes = ReadAll(p);
  fs::remove(p);
  return bytes;
}

}  // namespace

// Every kind of damaged store ends in a usable store: the entries that can be read are kept, the
// damaged file is kept beside it under a new name, and one error line names both.
TEST_F(PlayerPrefsTest, ADamagedStoreIsMovedAsideAndItsReadableEntriesKept) {
  constexpr int kEntries = 400;
  const std::string dir = dir_.path();
  std::vector<Damage> damages{
      {"flipped bytes in a page",
       [](const std::string& b) {
         std::string d = b;
         // Byte 12 * 4096 starts the thirteenth page. Inverting its first 200 bytes changes every
         // one of them and ruins the page header, while the other pages stay as they were.
         for (size_t i = 0; i < 200; ++i) d[12 * 4096 + i] = static_cast<char>(~d[12 * 4096 + i]);
         return d;
       },
       true},
      {"truncated to 0 bytes", [](const std::string&) { return std::string(); }, false},
      {"truncated to one page", [](const std::string& b) { return b.substr(0, 4096); }, false},
      {"truncated to 100 bytes", [](const std::string& b) { return b.substr(0, 100); }, false},
      {"random bytes",
       [](const std::string& b) {
         // The fixed seed gives the same bytes on every run.
         std::mt19937 gen(7);
         std::string d(b.size(), '\0');
         for (char& c : d) c = static_cast<char>(gen());
         return d;
       },
       false},
      {"another schema", [&dir](const std::string&) { return OtherSchemaStore(dir); }, false},
  };
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.name);
    // Each case starts from an empty folder, and the reload then drops the previous case's entries
    // from memory.
    for (const auto& f : fs::directory_iterator(dir)) fs::remove(f.path());
    PlayerPrefs::Reload();
    for (int i = 0; i < kEntries; ++i) PlayerPrefs::SetString("k" + std::to_string(i), Value(i));
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();  // closes the store, so that the file holds every entry
    const fs::path store = fs::path(dir) / PlayerPrefs::kFileName;
    // The flipped bytes lie in the thirteenth page, so the file must reach beyond it: more than
    // 53,248 bytes.
    ASSERT_GT(fs::file_size(store), 13u * 4096);
    const std::string damaged = damage.apply(ReadAll(store));
    WriteAll(store, damaged);

    // The damage is written after Reload(), so the first HasKey() below is what meets it, and the
    // error line falls inside this capture.
    engine::LogCapture log;
    int kept = 0;
    for (int i = 0; i < kEntries; ++i) {
      std::string key = "k" + std::to_string(i);
      // A lost entry is allowed here, an altered one is not: whatever is still present must have
      // its full value.
      if (!PlayerPrefs::HasKey(key)) continue;
      ++kept;
      EXPECT_EQ(PlayerPrefs::GetString(key), Value(i)) << key;
    }
    ASSERT_EQ(log.Count(engine::LogType::Error), 1u);
    const std::string line = log.Messages(engine::LogType::Error).at(0);
    EXPECT_NE(line.find(store.string() + " is damaged"), std::string::npos) << line;
    // "entr" matches both "entry" and "entries".
    EXPECT_NE(line.find("kept " + std::to_string(kept) + " readable entr"), std::string::npos) << line;
    auto aside = DamagedFiles(dir);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadAll(aside[0]), damaged) << "the damaged file is kept as it was";
    EXPECT_NE(line.find(aside[0].string()), std::string::npos) << line;
    if (damage.someKept) {
      // Only the entries of the damaged page are lost, on both sides of it.
      EXPECT_GE(kept, kEntries - 40);
      // A page holds about 20 of these entries, so a loss of up to 40 leaves some margin. Losing
      // none would mean that the damage had missed the entries.
      EXPECT_LT(kept, kEntries);
      EXPECT_TRUE(PlayerPrefs::HasKey("k0"));
      // The last key shows that reading went on behind the damaged page.
      EXPECT_TRUE(PlayerPrefs::HasKey("k" + std::to_string(kEntries - 1)));
    } else {
      EXPECT_EQ(kept, 0);
    }

    // The new store takes new entries and keeps the old ones, with nothing more to report.
    PlayerPrefs::SetInt("after", 5);
    EXPECT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("after"), 5);
    int again = 0;
    for (int i = 0; i < kEntries; ++i) again += PlayerPrefs::HasKey("k" + std::to_string(i)) ? 1 : 0;
    EXPECT_EQ(again, kept);
    EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
    EXPECT_EQ(DamagedFiles(dir).size(), 1u);
  }
}

// A store in a folder that cannot be written is still read; saving then fails loudly.
TEST_F(PlayerPrefsTest, AStoreInAReadOnlyFolderIsRead) {
  PlayerPrefs::SetInt("kept", 11);
  PlayerPrefs::SetString("name", "ok");
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Reload();
  // Read and execute rights let the store be opened by name, but no file, such as a journal, can
  // be created beside it.
  fs::permissions(dir_.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
  // Permissions bind no superuser: the check runs as an unprivileged user then.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && setuid(65534) != 0) _exit(10);
    engine::LogCapture log;
    // Reloading after the change of user makes the store open under the reduced rights.
    PlayerPrefs::Reload();
    // A failed expectation in the child would not reach the parent's test result, so each check
    // has an exit code of its own.
    if (PlayerPrefs::GetInt("kept") != 11 || PlayerPrefs::GetString("name") != "ok") _exit(11);
    if (log.Count(engine::LogType::Error) != 0) _exit(12);
    PlayerPrefs::SetInt("new", 1);
    if (PlayerPrefs::Save()) _exit(13);
    if (log.Count(engine::LogType::Error, "PlayerPrefs") != 1) _exit(14);
    if (!DamagedFiles(dir_.path()).empty()) _exit(15);
    // _exit() runs no destructors, so the child does not destroy its copy of dir_ while the parent
    // still uses the folder.
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // The rights come back before the assertion, which would leave the function on failure and skip
  // this.
  fs::permissions(dir_.path(), fs::perms::owner_all);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10 setuid, 11 not read, 12 read logged an error, 13 save claimed success, "
                                       "14 save failure not logged once, 15 moved aside";
}
