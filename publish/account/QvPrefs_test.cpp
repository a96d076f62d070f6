#include "publish/account/QvPrefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/TempDir.h"
#include "publish/account/SimplerAES.h"

namespace publish::account {
namespace {

using engine::LogType;
using engine::PlayerPrefs;

class QvPrefsTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Application::SetPersistentDataPath(dir.path());
    PlayerPrefs::Reload();
    QvPrefs::Environment("staging");
    QvPrefs::Init();
  }
  void TearDown() override {
    PlayerPrefs::DeleteAll();
    EngineFixture::TearDown();
  }
  // Stores a few values and saves them (file and save entries).
  void StoreAndSave() {
    QvPrefs::SetDevicePrefs("QvSdk.QvId", "Token", std::optional<std::string>("tok-1"));
    QvPrefs::SetDevicePrefs("QvSdk.QvId", "IsGuest", true);
    QvPrefs::SetDevicePrefs("QvSdk.QvId", "Score", 1.5f);
    QvPrefs::SetDevicePrefs("QvSdk.QvGas", "UserName", std::optional<std::string>());
    QvPrefs::Save();
  }
  // Forgets every value and save entry; the install key, in its own file, stays.
  void ClearValuesKeepKey() {
    PlayerPrefs::DeleteAll();
    QvPrefs::Init();
  }
  nlohmann::json ReadFile() {
    std::ifstream in(QvPrefs::SaveFilePath());
    std::stringstream ss;
    ss << in.rdbuf();
    return nlohmann::json::parse(ss.str());
  }
  void WriteFile(const nlohmann::json& j) {
    std::ofstream out(QvPrefs::SaveFilePath(), std::ios::trunc);
    out << j.dump();
  }
  // A new run of the application on the same folder: nothing stays in memory.
  void Restart() {
    engine::ResetRegistry::ResetAll();
    engine::Application::SetPersistentDataPath(dir.path());
    QvPrefs::Environment("staging");
    QvPrefs::Init();
  }
  std::optional<std::string> Token() { return QvPrefs::GetDevicePrefs("QvSdk.QvId", "Token", std::optional<std::string>()); }

  engine::TempDir dir;
};

TEST_F(QvPrefsTest, ValuesByTypeUnderTheEnvironmentsKeys) {
  engine::LogCapture log;
  EXPECT_EQ(QvPrefs::FullKey("QvSdk.QvId", "Token"), "staging_QvSdk.QvId_Token");
  QvPrefs::SetDevicePrefs("QvSdk.QvId", "Token", std::optional<std::string>("secret-token"));
  EXPECT_EQ(Token(), "secret-token");
  // The key-value store never holds the text in clear.
  std::string raw = PlayerPrefs::GetString("staging_QvSdk.QvId_Token");
  EXPECT_EQ(raw.find("secret-token"), std::string::npos);
  EXPECT_EQ(QvPrefs::SaveData().StringMap.at("staging_QvSdk.QvId_Token"), "secret-token");

  PlayerPrefs::SetInt("staging_QvSdk.QvId_IsGuest", 2);
  EXPECT_FALSE(QvPrefs::GetDevicePrefs("QvSdk.QvId", "IsGuest", false));
  QvPrefs::SetDevicePrefs("QvSdk.QvId", "IsGuest", true);
  EXPECT_TRUE(QvPrefs::GetDevicePrefs("QvSdk.QvId", "IsGuest", false));
  EXPECT_EQ(QvPrefs::SaveData().IntMap.at("staging_QvSdk.QvId_IsGuest"), 1);
  EXPECT_TRUE(QvPrefs::GetDevicePrefs("QvSdk.QvId", "Missing", true));

  const int64_t big = (int64_t{1} << 40) + 7;
  QvPrefs::SetDevicePreference("QvSdk", "Big", big);
  EXPECT_EQ(QvPrefs::GetDevicePreference<int64_t>("QvSdk", "Big", 0), big);

  QvPrefs::SetDevicePreference("QvSdk", "Odd", 2.5);  // double: not a stored kind
  EXPECT_FALSE(QvPrefs::HasDevicePrefs("QvSdk", "Odd"));
  EXPECT_EQ(log.Count(LogType::Error, "Failed to set device prefs staging_QvSdk_Odd! Unsupported type:"), 1u);

  QvPrefs::SetDevicePrefs("QvSdk", "None", std::optional<std::string>());
  EXPECT_FALSE(QvPrefs::GetDevicePrefs("QvSdk", "None", std::optional<std::string>()).has_value());
  EXPECT_EQ(QvPrefs::ToJson(QvPrefs::SaveData()).find("\"staging_QvSdk_None\":null") != std::string::npos, true);

  QvPrefs::DeleteDevicePrefs("QvSdk.QvId", "Token");
  EXPECT_FALSE(Token().has_value());
  EXPECT_EQ(QvPrefs::SaveData().StringMap.count("staging_QvSdk.QvId_Token"), 0u);

  // A text written in clear by an earlier version reads back and is sealed on the way.
  PlayerPrefs::SetString("staging_QvSdk.QvGas_GameId", "g-1");
  EXPECT_EQ(QvPrefs::GetDevicePrefs("QvSdk.QvGas", "GameId", std::optional<std::string>()), "g-1");
  EXPECT_NE(PlayerPrefs::GetString("staging_QvSdk.QvGas_GameId"), "g-1");
  EXPECT_EQ(QvPrefs::GetDevicePrefs("QvSdk.QvGas", "GameId", std::optional<std::string>()), "g-1");
}

TEST_F(QvPrefsTest, FirstStartFindsNothing) {
  engine::LogCapture log;
  QvPrefs::LoadFileSave();
  EXPECT_TRUE(log.Contains("Loading save from prefs"));
  EXPECT_TRUE(log.Contains("No previous save data found"));
  EXPECT_TRUE(QvPrefs::SaveData().StringMap.empty());
}

TEST_F(QvPrefsTest, SaveWritesTheWrapperToFileAndEntries) {
  StoreAndSave();
  auto j = ReadFile();
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys.size(), 4u);
  EXPECT_EQ(j["Version"], "1");
  EXPECT_EQ(j["Hash"].get<std::string>().size(), 40u);
  EXPECT_EQ(j["Hash"], PlayerPrefs::GetString("0_QvPrefs.SaveData.Hash"));
  EXPECT_EQ(j["Data"], PlayerPrefs::GetString("0_QvPrefs.SaveData.Data"));
  EXPECT_EQ(j["Data"].get<std::string>().find("tok-1"), std::string::npos);
  auto plain = QvPrefs::Decrypt(j["Data"].get<std::string>());
  ASSERT_TRUE(plain);
  EXPECT_EQ(QvPrefs::SHA1Hash(*plain), j["Hash"]);
  EXPECT_EQ(*plain, R"({"IntMap":{"staging_QvSdk.QvId_IsGuest":1},"FloatMap":{"staging_QvSdk.QvId_Score":1.5},)"
                    R"("StringMap":{"staging_QvSdk.QvGas_UserName":null,"staging_QvSdk.QvId_Token":"tok-1"}})");
}

TEST_F(QvPrefsTest, LoadDecisions) {
  StoreAndSave();
  const std::string path = QvPrefs::SaveFilePath();

  {  // same hash in the file and the entries: the file is skipped, the mirror comes from the entries
    engine::LogCapture log;
    QvPrefs::Init();
    QvPrefs::LoadFileSave();
    EXPECT_TRUE(log.Contains("Skipped save loading from" + path));
    EXPECT_EQ(QvPrefs::SaveData().StringMap.at("staging_QvSdk.QvId_Token"), "tok-1");
  }
  {  // the key-value store lost its values: the file's save is applied and every value reappears
    ClearValuesKeepKey();
    engine::LogCapture log;
    QvPrefs::LoadFileSave();
    EXPECT_TRUE(log.Contains("Loaded save from " + path));
    EXPECT_EQ(Token(), "tok-1");
    EXPECT_TRUE(QvPrefs::GetDevicePrefs("QvSdk.QvId", "IsGuest", false));
    EXPECT_FLOAT_EQ(QvPrefs::GetDevicePrefs("QvSdk.QvId", "Score", 0.0f), 1.5f);
  }
  {  // a different save that is not newer: skipped
    QvPrefs::Save();
    auto j = ReadFile();
    QvPrefs::SetDevicePrefs("QvSdk.QvId", "Token", std::optional<std::string>("tok-2"));
    QvPrefs::Save();  // entries now hold tok-2 with a timestamp at least as new
    WriteFile(j);
    engine::LogCapture log;
    QvPrefs::Init();
    QvPrefs::LoadFileSave();
    EXPECT_TRUE(log.Contains("Skipped save loading from"));
    EXPECT_EQ(Token(), "tok-2");
  }
  {  // a tampered file: refused, the entries are used
    auto j = ReadFile();
    j["Timestamp"] = "99999999999";
    j["Hash"] = std::string(40, 'A');
    WriteFile(j);
    engine::LogCapture log;
    QvPrefs::Init();
    QvPrefs::LoadFileSave();
    EXPECT_TRUE(log.Contains("Failed to load save from file"));
    EXPECT_EQ(QvPrefs::SaveData().StringMap.at("staging_QvSdk.QvId_Token"), "tok-2");
  }
  {  // a file that is not a wrapper at all
    std::ofstream(path, std::ios::trunc) << "{\"Hash\":";
    engine::LogCapture log;
    QvPrefs::LoadFileSave();
    EXPECT_TRUE(log.Contains("Failed to load save from file at " + path));
    EXPECT_TRUE(log.Contains("Loading save from prefs"));
  }
  {  // damaged save entries leave the mirror as it was
    PlayerPrefs::SetString("0_QvPrefs.SaveData.Data", "not base64 !");
    std::filesystem::remove(path);
    engine::LogCapture log;
    QvPrefs::LoadFileSave();
    EXPECT_TRUE(log.Contains("Failed to load save from prefs"));
  }
}

// The install key lives beside the save file it opens, readable by the owner alone: losing the
// whole key-value store (its file deleted) loses neither, and the guest's secret comes back.
TEST_F(QvPrefsTest, TheSaveFileAndItsKeyOutliveTheLossOfTheKeyValueStore) {
  QvPrefs::SetDevicePrefs("QvSdk.QvGas", "ClientUserSecret", std::optional<std::string>("guest-secret"));
  StoreAndSave();
  const std::filesystem::path keyFile = std::filesystem::path(QvPrefs::SaveFilePath()).parent_path() / QvPrefs::KeyFileName;
  ASSERT_TRUE(std::filesystem::is_regular_file(keyFile));
  EXPECT_EQ(std::filesystem::status(keyFile).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_FALSE(PlayerPrefs::HasProtectedKey(QvPrefs::kInstallKeyEntry));
  EXPECT_FALSE(PlayerPrefs::HasKey(QvPrefs::kInstallKeyEntry));

  // The store is lost: its database file and its journal are gone.
  engine::ResetRegistry::ResetAll();
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    if (entry.path().filename().string().starts_with(PlayerPrefs::kFileName)) std::filesystem::remove(entry.path());
  Restart();
  PlayerPrefs::Reload();
  EXPECT_FALSE(Token().has_value());

  engine::LogCapture log;
  QvPrefs::LoadFileSave();
  EXPECT_TRUE(log.Contains("Loaded save from " + QvPrefs::SaveFilePath()));
  EXPECT_FALSE(log.Contains("unreadable"));
  EXPECT_EQ(QvPrefs::GetDevicePrefs("QvSdk.QvGas", "ClientUserSecret", std::optional<std::string>()), "guest-secret");
  EXPECT_EQ(Token(), "tok-1");
}

// A key an earlier version kept in the key-value store (a plain entry, or the protected one)
// moves into the key file, and the values it sealed stay readable.
TEST_F(QvPrefsTest, AnInstallKeyKeptInTheKeyValueStoreMovesIntoTheKeyFile) {
  StoreAndSave();
  const std::filesystem::path keyFile = std::filesystem::path(QvPrefs::SaveFilePath()).parent_path() / QvPrefs::KeyFileName;
  std::string key;
  {
    std::ifstream in(keyFile);
    std::getline(in, key);
  }
  ASSERT_FALSE(key.empty());
  for (bool plain : {true, false}) {
    SCOPED_TRACE(plain ? "plain entry" : "protected entry");
    std::filesystem::remove(keyFile);
    if (plain) PlayerPrefs::SetString(QvPrefs::kInstallKeyEntry, key);
    else PlayerPrefs::SetProtectedString(QvPrefs::kInstallKeyEntry, key);
    PlayerPrefs::Save();
    Restart();
    EXPECT_EQ(Token(), "tok-1");
    EXPECT_TRUE(std::filesystem::is_regular_file(keyFile));
    EXPECT_FALSE(PlayerPrefs::HasKey(QvPrefs::kInstallKeyEntry));
    EXPECT_FALSE(PlayerPrefs::HasProtectedKey(QvPrefs::kInstallKeyEntry));
  }
}

TEST_F(QvPrefsTest, ASaveUnderTheFormerSharedKeyIsReadOnceAndRewritten) {
  const std::string key(32, 'k'), iv(16, 'v');
  QvPrefs::SetLegacyCipher(key, iv);
  std::array<uint8_t, 32> k{};
  std::array<uint8_t, 16> v{};
  k.fill('k');
  v.fill('v');
  SimplerAES legacy(k, v);
  const std::string plain = R"({"IntMap":{},"FloatMap":{},"StringMap":{"staging_QvSdk.QvGas_ClientUserSecret":"s3cret"}})";
  std::filesystem::create_directories(std::filesystem::path(QvPrefs::SaveFilePath()).parent_path());
  WriteFile({{"Hash", QvPrefs::SHA1Hash(plain)}, {"Timestamp", "1700000000"}, {"Version", "1"}, {"Data", legacy.Encrypt(plain)}});

  engine::LogCapture log;
  QvPrefs::LoadFileSave();
  EXPECT_TRUE(log.Contains("Loaded save from"));
  EXPECT_EQ(QvPrefs::GetDevicePrefs("QvSdk.QvGas", "ClientUserSecret", std::optional<std::string>()), "s3cret");
  auto j = ReadFile();
  // The rewrite is no longer under the former key: that key does not read it back (a wrong key
  // may still pass the padding check, about one time in 256, so only the text is compared).
  EXPECT_NE(legacy.Decrypt(j["Data"].get<std::string>()).value_or(""), plain);
  EXPECT_EQ(QvPrefs::Decrypt(j["Data"].get<std::string>()), plain);
}

}  // namespace
}  // namespace publish::account
