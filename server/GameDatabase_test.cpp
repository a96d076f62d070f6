// The game server's database: statements kept compiled between transactions answer as newly
// compiled ones do.
#include "server/GameDatabase.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/testing/TempDir.h"

namespace server {
namespace {

class GameDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_.Write([](GameDatabase::Transaction& t) {
      t.Exec("CREATE TABLE kv (k TEXT PRIMARY KEY, v INTEGER)");
      for (int i = 1; i <= 3; ++i)
        t.Prepare("INSERT INTO kv (k, v) VALUES (?, ?)").Bind(1, "k" + std::to_string(i)).Bind(2, int64_t{i}).Run();
    });
  }

  // The values the lookup finds for each key, in one read.
  std::vector<std::string> Lookups(const std::vector<std::string>& keys) {
    std::vector<std::string> out;
    db_.Read([&](GameDatabase::Transaction& t) {
      for (const auto& k : keys) {
        auto q = t.Prepare("SELECT v FROM kv WHERE k = ?");
        if (!k.empty()) q.Bind(1, k);
        out.push_back(q.Step() ? q.Text(0) : "none");
      }
    });
    return out;
  }

  engine::TempDir dir_;
  GameDatabase db_{dir_.path() + "/server.sqlite"};
};

TEST_F(GameDatabaseTest, AKeptStatementStartsUnboundAndAfreshInEveryUse) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    std::vector<std::string> found;
  };
  const Case cases[] = {
      {"each key in turn", {"k1", "k2", "k3"}, {"1", "2", "3"}},
      // An unbound parameter is NULL, as in a new statement: the binding of the use before is gone.
      {"a use without its binding after one with it", {"k2", ""}, {"2", "none"}},
      {"a key that is not there between two that are", {"k3", "k9", "k1"}, {"3", "none", "1"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Lookups(c.keys), c.found) << c.what;
    EXPECT_EQ(Lookups(c.keys), c.found) << c.what << ", in the next transaction";
  }
}

TEST_F(GameDatabaseTest, StatementsOfOneTextInUseAtOnceEachReadTheirOwnRows) {
  std::vector<std::string> seen;
  db_.Read([&](GameDatabase::Transaction& t) {
    auto outer = t.Prepare("SELECT k FROM kv ORDER BY k");
    while (outer.Step()) {
      auto inner = t.Prepare("SELECT k FROM kv ORDER BY k");
      ASSERT_TRUE(inner.Step());
      seen.push_back(outer.Text(0) + "/" + inner.Text(0));
    }
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"k1/k1", "k2/k1", "k3/k1"}));
}

TEST_F(GameDatabaseTest, WritesCommitAndFailuresRollBackWithKeptStatements) {
  auto bump = [&](int64_t by) {
    db_.Write([&](GameDatabase::Transaction& t) {
      t.Prepare("UPDATE kv SET v = v + ? WHERE k = 'k1'").Bind(1, by).Run();
      // Left on its first row: the commit is not held up by it.
      auto q = t.Prepare("SELECT k FROM kv ORDER BY k");
      EXPECT_TRUE(q.Step());
    });
  };
  bump(10);
  bump(5);
  EXPECT_EQ(Lookups({"k1"}), std::vector<std::string>{"16"});
  // A failing statement (a key already there) rolls the whole transaction back, and the same
  // texts answer again afterwards.
  EXPECT_THROW(db_.Write([&](GameDatabase::Transaction& t) {
    t.Prepare("UPDATE kv SET v = v + ? WHERE k = 'k1'").Bind(1, int64_t{100}).Run();
    t.Prepare("INSERT INTO kv (k, v) VALUES (?, ?)").Bind(1, "k2").Bind(2, int64_t{0}).Run();
  }),
               std::runtime_error);
  EXPECT_EQ(Lookups({"k1", "k2"}), (std::vector<std::string>{"16", "2"}));
  bump(1);
  EXPECT_EQ(Lookups({"k1"}), std::vector<std::string>{"17"});
}

TEST_F(GameDatabaseTest, StatementsOfEverChangingTextStillAnswer) {
  // Far more texts than are kept: each still compiles and answers.
  db_.Read([](GameDatabase::Transaction& t) {
    for (int i = 0; i < 1000; ++i) {
      auto q = t.Prepare("SELECT " + std::to_string(i) + " + v FROM kv WHERE k = 'k1'");
      ASSERT_TRUE(q.Step());
      EXPECT_EQ(q.Int(0), i + 1);
    }
  });
  EXPECT_EQ(Lookups({"k3"}), std::vector<std::string>{"3"});
  // A text that does not compile is refused as before, in every use.
  for (int i = 0; i < 2; ++i)
    EXPECT_THROW(db_.Read([](GameDatabase::Transaction& t) { t.Prepare("SELEC v FROM kv"); }), std::runtime_error);
}

}  // namespace
}  // namespace server
