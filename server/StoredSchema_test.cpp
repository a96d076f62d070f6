// Database files a server finds at start: what it kept before is served again, and a file it
// cannot serve (empty, table-less, damaged, of another shape) is refused at start with one line
// that names the file and the cause, and is left as it was.
#include "server/StoredSchema.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "engine/testing/TempDir.h"
#include "server/AccountService.h"
#include "server/GameApiServer.h"
#include "server/GameDatabase.h"

namespace server {
namespace storedschematest {

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void MakeDatabase(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct StoredCase {
  const char* name;
  std::function<void(const std::string& file)> make;
  const char* cause;
};

TEST(StoredDatabaseTest, TheGameServerRefusesAFileItCannotServeAndLeavesItAsItWas) {
  const std::vector<StoredCase> cases = {
      {"a zero-length file", [](const std::string& f) { WriteBytes(f, ""); }, "is empty"},
      {"a database without tables", [](const std::string& f) { MakeDatabase(f, "PRAGMA user_version = 7;"); },
       "is empty"},
      {"a file that is no database", [](const std::string& f) { WriteBytes(f, std::string(8192, 'x')); },
       "is not a readable database"},
      {"a players table of another shape",
       [](const std::string& f) { MakeDatabase(f, "CREATE TABLE players (id INTEGER PRIMARY KEY, name TEXT);"); },
       "table \"players\" has no column \"account\""},
      {"a column of another type",
       [](const std::string& f) {
         MakeDatabase(f, "CREATE TABLE sessions (token_hash BLOB PRIMARY KEY, player_id INTEGER, expires_ms INTEGER);");
       },
       "column \"sessions.token_hash\" is of type \"BLOB\""},
      {"a required column the server never fills",
       [](const std::string& f) {
         MakeDatabase(f, "CREATE TABLE server_keys (name TEXT PRIMARY KEY, pem TEXT NOT NULL, owner TEXT NOT NULL);");
       },
       "required column \"owner\""},
  };
  for (const StoredCase& c : cases) {
    engine::TempDir dir;
    const std::string data = dir.path() + "/data";
    std::filesystem::create_directories(data);
    const std::string file = data + "/server.sqlite";
    c.make(file);
    const std::string before = Slurp(file);
    GameApiServer game(data);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(game.Start()) << c.name;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(file), std::string::npos) << c.name << ": " << said;
    EXPECT_NE(said.find(c.cause), std::string::npos) << c.name << ": " << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.name << ": " << said;
    EXPECT_EQ(Slurp(file), before) << c.name << ": the refused file was changed";
  }
}

TEST(StoredDatabaseTest, ANewFolderStartsAndAKeptDatabaseIsServedAgain) {
  engine::TempDir dir;
  const std::string data = dir.path() + "/fresh/data";
  std::string key;
  {
    GameApiServer game(data);
    ASSERT_TRUE(game.Start());
    key = game.PublicKeyBase64(GameApiServer::Role::Game);
  }
  GameApiServer again(data);
  ASSERT_TRUE(again.Start());
  EXPECT_EQ(again.PublicKeyBase64(GameApiServer::Role::Game), key);
  // A folder that is there but holds no database yet (a client's data folder) starts too.
  engine::TempDir other;
  GameApiServer inExisting(other.path());
  EXPECT_TRUE(inExisting.Start());
}

TEST(StoredDatabaseTest, TheAccountServiceRefusesADamagedOrMisshapenFileNamingIt) {
  const std::vector<StoredCase> cases = {
      {"a file that is no database", [](const std::string& f) { WriteBytes(f, std::string(8192, 'x')); },
       "is not a readable database"},
      {"a tokens table of another shape",
       [](const std::string& f) { MakeDatabase(f, "CREATE TABLE tokens (digest TEXT PRIMARY KEY, kind TEXT);"); },
       "table \"tokens\" has no column"},
  };
  for (const StoredCase& c : cases) {
    engine::TempDir dir;
    AccountService::Options options;
    options.databasePath = dir.path() + "/accounts.sqlite";
    c.make(options.databasePath);
    AccountService accounts(options);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(accounts.Start()) << c.name;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(options.databasePath), std::string::npos) << c.name << ": " << said;
    EXPECT_NE(said.find(c.cause), std::string::npos) << c.name << ": " << said;
  }
  // Accounts kept before are served again.
  engine::TempDir dir;
  AccountService::Options options;
  options.databasePath = dir.path() + "/accounts.sqlite";
  for (int run = 0; run < 2; ++run) {
    AccountService accounts(options);
    EXPECT_TRUE(accounts.Start()) << run;
  }
}

// A file the server marked as fitting its tables at one start is compared again, and refused as
// a file never marked would be, once anything changed its tables, its bytes or the server's
// statements since.
TEST(StoredDatabaseTest, AFileTheServerMarkedIsStillRefusedOnceItIsOldDamagedOrChanged) {
  const auto tablesOf = [](const std::string& f) {
    std::vector<std::string> names;
    sqlite3* db = nullptr;
    sqlite3_open(f.c_str(), &db);
    sqlite3_exec(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'", [](void* out, int, char** row, char**) {
      static_cast<std::vector<std::string>*>(out)->push_back(row[0]);
      return 0;
    }, &names, nullptr);
    sqlite3_close(db);
    return names;
  };
  const std::vector<StoredCase> cases = {
      {"a column dropped since", [](const std::string& f) { MakeDatabase(f, "ALTER TABLE players DROP COLUMN created_ms;"); },
       "table \"players\" has no column \"created_ms\""},
      {"a table made again of another type",
       [](const std::string& f) {
         MakeDatabase(f, "DROP TABLE sessions;"
                         "CREATE TABLE sessions (token_hash BLOB PRIMARY KEY, player_id INTEGER, expires_ms INTEGER);");
       },
       "column \"sessions.token_hash\" is of type \"BLOB\""},
      {"every table dropped",
       [&](const std::string& f) {
         std::string drop;
         for (const std::string& t : tablesOf(f)) drop += "DROP TABLE \"" + t + "\";";
         MakeDatabase(f, "PRAGMA foreign_keys = OFF;" + drop);
       },
       "is empty"},
      {"its pages overwritten",
       [](const std::string& f) {
         std::fstream file(f, std::ios::binary | std::ios::in | std::ios::out);
         file.seekp(4096);
         file << std::string(4096, 'x');
       },
       "refuses its database"},
      {"an older server's file with its own mark",
       [](const std::string& f) {
         std::filesystem::remove(f);
         StoredSchemaCheck older;
         older.schema.push_back("CREATE TABLE IF NOT EXISTS players (id INTEGER PRIMARY KEY, name TEXT);");
         MakeDatabase(f, older.schema[0]);
         ASSERT_TRUE(MarkStoredSchema(f, older));
         ASSERT_FALSE(StoredSchemaFault(f, older).has_value());
       },
       "table \"players\" has no column \"account\""},
  };
  for (const StoredCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::TempDir dir;
    const std::string data = dir.path() + "/data";
    const std::string file = data + "/server.sqlite";
    {
      GameApiServer game(data);
      ASSERT_TRUE(game.Start());
    }
    {
      GameApiServer again(data);
      ASSERT_TRUE(again.Start()) << "a marked file that stays as it was is served";
    }
    c.make(file);
    GameApiServer game(data);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(game.Start());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(c.cause), std::string::npos) << said;
  }
  // The account service's file alike.
  engine::TempDir dir;
  AccountService::Options options;
  options.databasePath = dir.path() + "/accounts.sqlite";
  {
    AccountService accounts(options);
    ASSERT_TRUE(accounts.Start());
  }
  MakeDatabase(options.databasePath, "DROP TABLE tokens; CREATE TABLE tokens (digest TEXT PRIMARY KEY, kind TEXT);");
  AccountService accounts(options);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(accounts.Start());
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("table \"tokens\" has no column"), std::string::npos) << said;
}

// The mark stands for the comparison of those very statements with the tables as they were
// marked: it is what spares a start the comparison, and nothing else is taken on its word.
TEST(StoredSchemaMarkTest, TheMarkStandsForTheComparisonOfItsStatementsUntilTheTablesChange) {
  engine::TempDir dir;
  const std::string file = dir.path() + "/marked.sqlite";
  MakeDatabase(file, "CREATE TABLE t (a TEXT);");
  StoredSchemaCheck wider;
  wider.schema.push_back("CREATE TABLE IF NOT EXISTS t (a TEXT, b INTEGER);");
  ASSERT_EQ(StoredSchemaFault(file, wider).value_or(""), "its table \"t\" has no column \"b\"");
  // Marked against the statements although it does not fit them: the check takes the mark's word.
  ASSERT_TRUE(MarkStoredSchema(file, wider));
  EXPECT_EQ(StoredSchemaFault(file, wider).value_or(""), "");
  StoredSchemaCheck other = wider;
  other.schema.push_back("CREATE TABLE IF NOT EXISTS u (c TEXT);");
  EXPECT_EQ(StoredSchemaFault(file, other).value_or(""), "its table \"t\" has no column \"b\"") << "other statements";
  // A table's index is a change of the file's tables like any other.
  MakeDatabase(file, "CREATE INDEX t_a ON t(a);");
  EXPECT_EQ(StoredSchemaFault(file, wider).value_or(""), "its table \"t\" has no column \"b\"") << "the tables changed";
  // The mark's own table is no table of the file's: a file that holds only it holds none.
  MakeDatabase(file, "DROP TABLE t;");
  ASSERT_TRUE(MarkStoredSchema(file, wider));
  wider.mustHoldTables = true;
  EXPECT_EQ(StoredSchemaFault(file, wider).value_or(""), "is empty: it holds no tables");
}

}  // namespace storedschematest
}  // namespace server
