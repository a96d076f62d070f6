/*
 * Exercises the preference store from both sides: a value goes in through CPlayerPrefs and is
 * looked up in engine::PlayerPrefs under its full key, or the other way round. That pins down the
 * key spelling, the encodings and the caches in front of the store. The fixture resets registered
 * state around each test and points the data path at a temporary folder. A test that changes the
 * store directly must clear the caches or use a key not yet read through CPlayerPrefs, because a
 * cached value answers first.
 */
#include "core/device/CPlayerPrefs.h"

#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/base/ResetRegistry.h"
#include "engine/testing/TempDir.h"

namespace {

class CPlayerPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetRegistry::ResetAll();
    engine::Application::SetPersistentDataPath(dir_.path());
  }
  void TearDown() override { engine::ResetRegistry::ResetAll(); }
  // An account record whose player id is given (nullopt: not known yet).
  static void Account(std::optional<std::string> id) {
    // Captures the id by value, since the installed source is called long after this function has
    // returned.
    CPlayerPrefs::SetAccountSource([id](std::optional<std::string>& out) {
      out = id;
      return true;
    });
  }
  engine::TempDir dir_;
};

TEST_F(CPlayerPrefsTest, PlayerKeyForms) {
  struct Case {
    const char* name;
    bool hasAccount;
    std::optional<std::string> playerId;
    std::optional<std::string> lastPlayerId;
    std::optional<std::string> lastServerId;
    std::string storeKey;
  };
  // The id key and the rest are joined with an underscore even when a part is empty. Without a
  // server the id key is "1001_", so the full key has two underscores in a row; with an empty id
  // and server "s9" it is "_s9".
  const std::vector<Case> cases = {
      {"no player state", false, std::nullopt, "1001", "s2", "_Lobby_FriendNotification"},
      {"known account", true, "1001", "999", "s2", "1001_s2_Lobby_FriendNotification"},
      {"server never chosen", true, "1001", std::nullopt, std::nullopt, "1001__Lobby_FriendNotification"},
      {"id not known yet: last player alone", true, std::nullopt, "1001", "s2", "1001_Lobby_FriendNotification"},
      {"id not known and no last player", true, std::nullopt, std::nullopt, "s2", "_Lobby_FriendNotification"},
      {"an empty id is still an id", true, "", std::nullopt, "s9", "_s9_Lobby_FriendNotification"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both the store and the caches must be emptied for each row. Otherwise the "s2" of the second
    // row would turn the third row's key into "1001_s2_...", and the "1001" of the fourth would
    // show up in the fifth.
    engine::PlayerPrefs::DeleteAll();
    CPlayerPrefs::ResetCachesForTests();
    // The last player id is a device-scoped value with a group, while the server id sits under a
    // plain key and is written to the engine store directly.
    if (c.lastPlayerId) CPlayerPrefs::SetDevicePrefs("Game", "LastPlayerId", *c.lastPlayerId);
    if (c.lastServerId) engine::PlayerPrefs::SetString("LastServerId", *c.lastServerId);
    if (c.hasAccount)
      Account(c.playerId);
    else
      CPlayerPrefs::SetAccountSource([](std::optional<std::string>&) { return false; });
    CPlayerPrefs::SetPlayerPrefs("Lobby", "FriendNotification", 1);
    EXPECT_TRUE(engine::PlayerPrefs::HasKey(c.storeKey));
    EXPECT_EQ(engine::PlayerPrefs::GetInt(c.storeKey, -1), 1);
  }
  // A null source counts as having no account, so the id key is empty.
  CPlayerPrefs::SetAccountSource(nullptr);
  EXPECT_EQ(CPlayerPrefs::GetPlayerIdKey(), "");
}

TEST_F(CPlayerPrefsTest, AnotherAccountSeesOtherEntries) {
  // No account source is installed here, so the value lands under the empty id key. After Account
  // the same category and key lead to a different entry, for the store and the cache alike.
  CPlayerPrefs::SetPlayerPrefs("Lobby", "FriendNotification", true);
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("_Lobby_FriendNotification"));
  engine::PlayerPrefs::SetString("LastServerId", "s2");
  Account("1001");
  EXPECT_FALSE(CPlayerPrefs::HasPlayerPrefs("Lobby", "FriendNotification"));
  EXPECT_FALSE(CPlayerPrefs::GetPlayerPrefs("Lobby", "FriendNotification", false));
  CPlayerPrefs::SetPlayerPrefs("Lobby", "FriendNotification", true);
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("1001_s2_Lobby_FriendNotification"));
  // Underscores inside the parts are joined unchanged.
  CPlayerPrefs::SetDevicePrefs("A_B", "c_d", "v");
  // The split between group and key is not kept: group "A" with key "B_c_d" gives this same full
  // key.
  EXPECT_EQ(engine::PlayerPrefs::GetString("A_B_c_d"), "v");
}

// Reading a missing key puts the default into the cache of that type but not into the store. Later
// defaults are then ignored until a write or a delete replaces the cached entry.
TEST_F(CPlayerPrefsTest, MissingKeyCachesTheDefault) {
  EXPECT_EQ(CPlayerPrefs::GetDevicePrefs("G", "k", 5), 5);
  EXPECT_EQ(CPlayerPrefs::GetDevicePrefs("G", "k", 9), 5);  // the cached first default
  EXPECT_FALSE(CPlayerPrefs::HasDevicePrefs("G", "k"));   // Has asks the store alone
  EXPECT_EQ(CPlayerPrefs::GetDevicePrefs("G", "s", "first"), "first");
  EXPECT_EQ(CPlayerPrefs::GetDevicePrefs("G", "s", std::string("second")), "first");
  EXPECT_EQ(CPlayerPrefs::GetDevicePrefs("G", "n", std::optional<std::string>()), std::nullopt);
  // Absence is cached too: the remembered nullopt wins over the new default "x".
  EXPECT_EQ(CPlayerPrefs::GetDevicePrefs("G", "n", std::optional<std::string>("x")), std::nullopt);
  CPlayerPrefs::SetDevicePrefs("G", "k", 7);
  EXPECT_EQ(CPlayerPrefs::GetDevicePrefs("G", "k", 9), 7);
  CPlayerPrefs::DeleteDevicePrefs("G", "k");
  EXPECT_EQ(CPlayerPrefs::GetDevicePrefs("G", "k", 9), 9);
}

TEST_F(CPlayerPrefsTest, EncodingsAndSeparateCaches) {
  struct LongCase {
    int64_t value;
    int32_t read;
  };
  // Only the low 32 bits are kept. 2^32 + 1 leaves 1, and 3000000000 becomes 3000000000 -
  // 4294967296 = -1294967296.
  for (const auto& c : std::vector<LongCase>{{(int64_t{1} << 32) + 1, 1}, {-1, -1}, {int64_t{3000000000}, -1294967296}}) {
    CPlayerPrefs::SetDevicePrefs("L", "v", c.value);
    EXPECT_EQ(CPlayerPrefs::GetDevicePrefs("L", "v", int64_t{0}), c.read);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("L_v"), c.read);
  }
  CPlayerPrefs::ResetCachesForTests();
  EXPECT_EQ(CPlayerPrefs::GetDevicePrefs("L", "missing", (int64_t{1} << 32) + 7), 7);  // the default is cut too

  CPlayerPrefs::SetDevicePrefs("B", "t", true);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("B_t"), 1);
  EXPECT_TRUE(CPlayerPrefs::GetDevicePrefs("B", "t", false));
  // An int 2 reads as false through the bool form when the bool cache does not hold the key.
  engine::PlayerPrefs::SetInt("B_two", 2);
  EXPECT_FALSE(CPlayerPrefs::GetDevicePrefs("B", "two", true));
  // The bool cache answers even when the key was written since as an int.
  CPlayerPrefs::SetDevicePrefs("B", "t", 0);
  EXPECT_TRUE(CPlayerPrefs::GetDevicePrefs("B", "t", false));
  // The int form returns the 0 just written rather than the default 5, so the two types give
  // different answers for one key.
  EXPECT_EQ(CPlayerPrefs::GetDevicePrefs("B", "t", 5), 0);
  // Deleting clears every cache: each type reads the store again and yields its default.
  CPlayerPrefs::SetDevicePrefs("D", "x", 1.5f);
  EXPECT_EQ(CPlayerPrefs::GetDevicePrefs("D", "x", 0.0f), 1.5f);
  // Called for its side effect: it gives the bool cache an entry for this key, so the delete below
  // has more than the float cache to clear.
  CPlayerPrefs::GetDevicePrefs("D", "x", true);
  CPlayerPrefs::DeleteDevicePrefs("D", "x");
  EXPECT_EQ(CPlayerPrefs::GetDevicePrefs("D", "x", 2.5f), 2.5f);
  EXPECT_FALSE(CPlayerPrefs::GetDevicePrefs("D", "x", false));
  EXPECT_EQ(CPlayerPrefs::GetDevicePrefs("D", "x", "d"), "d");
}

TEST_F(CPlayerPrefsTest, WriteToDiskPersists) {
  CPlayerPrefs::SetDevicePrefs("InputManager", "Rebinds", "{\"a\":1}");
  CPlayerPrefs::WriteToDisk();
  engine::PlayerPrefs::Reload();
  // Without this the cached string would answer, and the test would say nothing about what was
  // written out.
  CPlayerPrefs::ResetCachesForTests();
  EXPECT_EQ(CPlayerPrefs::GetDevicePrefs("InputManager", "Rebinds", ""), "{\"a\":1}");
}

}  // namespace
