#pragma once
// Test support for the game server's refusals: the client against the local server with the
// sample game's design data, requests of any form sent through the client's own envelope and
// request cycle, and a snapshot of everything the server keeps of a player, read from its
// database, so a test can show that a refused request changed nothing.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/Resources.h"
#include "net/CGameServer.h"
#include "player/PlayerServerTestSupport.h"
#include "server/GameDatabase.h"

namespace servertest {

class ForgedRequestFixture : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    LocalServerFixture::SetUp();
    // A fresh account per test: the suite shares one server database, also across repeats.
    static int runs = 0;
    account_ = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + std::to_string(++runs);
    player_ = LogIn(account_);
    ASSERT_FALSE(player_.empty());
  }
  void TearDown() override {
    LocalServerFixture::TearDown();
    engine::Resources::SetRoot("");
  }

  // One post of the game-server client with exactly this form; the request record after it.
  std::shared_ptr<CGameServer::ServerRespond> Send(const std::string& path, CWebBase::Form form) {
    CGameServer* gs = CGlobalManager::GameServer();
    auto r = std::make_shared<CGameServer::ServerRespond>();
    RunUntilDone(gs->StartCoroutine(gs->Post(r, path, std::move(form), true)));
    return r;
  }

  int64_t PlayerId() const { return std::stoll(player_); }

  // Every row the server keeps for the player, table by table, as one text. Rows of other
  // players and the server's own tables (keys, sessions) are left out.
  std::string Holdings() const { return Holdings(player_); }
  std::string Holdings(const std::string& playerId) const {
    server::GameDatabase db(Data().path() + "/server.sqlite");
    std::string out;
    db.Read([&](server::GameDatabase::Transaction& t) {
      std::vector<std::pair<std::string, std::string>> tables;
      auto list = t.Prepare("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
      std::vector<std::string> names;
      while (list.Step()) names.push_back(list.Text(0));
      for (const auto& name : names) {
        if (name == "sessions" || name == "server_keys" || name == "players") continue;
        bool keyed = false;
        auto columns = t.Prepare("SELECT name FROM pragma_table_info(?)");
        columns.Bind(1, name);
        while (columns.Step()) keyed = keyed || columns.Text(0) == "player_id";
        if (!keyed) continue;
        auto rows = t.Prepare("SELECT * FROM \"" + name + "\" WHERE player_id = ? ORDER BY rowid");
        rows.Bind(1, std::stoll(playerId));
        while (rows.Step()) {
          out += name + ":";
          for (int32_t c = 0; c < rows.ColumnCount(); ++c) out += " " + (rows.IsNull(c) ? std::string("null") : rows.Text(c));
          out += "\n";
        }
      }
    });
    return out;
  }

  std::string account_, player_;
};

}  // namespace servertest
