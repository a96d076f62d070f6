#pragma once
// Test support: the client with its game server pointed at the local game server on loopback
// (HTTPS with the test CA), in a fresh persistent data path.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "core/app/GlobalTestSupport.h"
#include "core/cson/CSON.h"
#include "engine/net/WebRequest.h"
#include "engine/testing/TempDir.h"
#include "net/CEngineWebTransport.h"
#include "net/CGameServer.h"
#include "net/CGameServer_Stage.h"
#include "net/CGameServer_User.h"
#include "net/CLoginServer.h"
#include "net/ServerListIns.h"
#include "player/CPlayerInfo.h"
#include "publish/kits/CPublishKit_NoPublish.h"
#include "publish/kits/CPublishManager.h"
#include "server/GameApiServer.h"
#include "server/GameDatabase.h"
#include "ui/presentations/CL_GetNewItemPage.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace playertest {

class LocalKit : public CPublishKit_NoPublish {
 public:
  explicit LocalKit(std::string list) : list_(std::move(list)) {}
  std::string GameServerListURL() override { return list_; }
  std::string PayChannel() override { return "local"; }

 private:
  std::string list_;
};

class LocalServerFixture : public client_testing::GlobalManagerFixture {
 protected:
  void SetUp() override {
    GlobalManagerFixture::SetUp();
    ASSERT_TRUE(srv_.Start());
    engine::WebRequest::SetTrustedCaFile(server::TestCertificates::Shared().caCert);
    srv_.SetServerList(R"({"loginServer":")" + srv_.BaseUrl(server::GameApiServer::Role::Login) +
                       R"(","gameServerList":[["id","name","url"],["1","Local",")" +
                       srv_.BaseUrl(server::GameApiServer::Role::Game) + R"("]]})");
    Boot();
    Connect();
  }
  // Points the running client (again, after a restart) at the local server.
  void Connect() {
    auto kit = std::make_shared<LocalKit>(srv_.ServerListUrl());
    kit->GameServerData = IPublishKit::CGameServerData{.Url = srv_.BaseUrl(server::GameApiServer::Role::Game)};
    CGlobalManager::Publish()->publishKit = kit;
    transport_ = std::make_shared<CEngineWebTransport>();
    ServerListIns::Clear();
    ServerListIns::SetTransport(transport_);
    CGlobalManager::GameServer()->SetTransport(transport_);
    CGlobalManager::LoginServer()->SetTransport(transport_);
  }
  void TearDown() override {
    ServerListIns::SetTransport(nullptr);
    ServerListIns::Clear();
    srv_.Stop();
    engine::WebRequest::SetTrustedCaFile("");
    GlobalManagerFixture::TearDown();
  }

  // Steps frames (with real time for the server's threads) until the task ends; the bound is wall
  // time, generous enough for a busy machine.
  void RunUntilDone(const engine::Coroutine& task, double seconds = 60) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!task.IsDone() && std::chrono::steady_clock::now() < until) StepWaiting();
    ASSERT_TRUE(task.IsDone());
  }
  // The same, tapping the items-got display away whenever it waits for a tap, as a player does.
  void RunTappingItemsGot(const engine::Coroutine& task, double seconds = 60) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!task.IsDone() && std::chrono::steady_clock::now() < until) {
      StepWaiting();
      CL_GetNewItemPage* items = CL_GetNewItemPage::Instance();
      if (items && items->GetNewItem && items->GetNewItem->isRunning && items->GetNewItem->clickableBGDarkenAsButton)
        items->GetNewItem->clickableBGDarkenAsButton->SimulateClickOnce();
    }
    ASSERT_TRUE(task.IsDone());
  }
  void Run(engine::IEnumerator routine) { RunUntilDone(CGlobalManager::Instance()->StartCoroutine(std::move(routine))); }

  // The login server's development login of the account, then the game login that fetches every
  // save; the player id the server gave (empty, with a failure recorded, when a step failed).
  std::string LogIn(const std::string& account) {
    CLoginServer* login = CGlobalManager::LoginServer();
    // A request that meets a lapsed session logs in again through the publish kit, which takes
    // the login server's account: the same player, as on a device.
    login->UserId = account;
    auto request = login->API_Login();
    RunUntilDone(login->StartCoroutine(request->Request(nlohmann::json{{"id", account}, {"code", ""}}.dump(), "")));
    EXPECT_FALSE(request->isError()) << request->ToString();
    if (request->isError()) return {};
    nlohmann::json mess = nlohmann::json::parse(request->mess.value_or("{}"), nullptr, false);
    if (!mess.is_object() || !mess.contains("id") || !mess.contains("pass")) return {};
    auto game = CGlobalManager::GameServer()->User()->API_Login();
    Run(game->Request(mess["id"].get<std::string>(), mess["pass"].get<std::string>(), true));
    EXPECT_FALSE(game->isError()) << game->ToString();
    return game->isError() ? std::string() : CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId;
  }

  // What the wave mode's recorder uploads for the newest open attempt of a battle that ran that
  // many world ticks: a summary every ten ticks and one at its end, the first with a hit of the
  // attempt's first team unit on the first unit its waves field. The local server believes a won
  // stage only with its battle's report. Whether every summary was taken (none is without an
  // open attempt).
  bool ReportBattle(int32_t endTick = 25) {
    std::string hitter, hit;
    OnServer([&](server::GameDatabase::Transaction& t) {
      auto open = t.Prepare("SELECT player_id, pass FROM user_stage_passes WHERE state = 1 ORDER BY rowid DESC LIMIT 1");
      if (!open.Step()) return;
      const int64_t player = open.Int(0);
      const std::string pass = open.Text(1);
      auto unit = t.Prepare(
          "SELECT u.unit_id FROM user_stage_team_units s JOIN user_units u ON u.player_id = s.player_id AND "
          "u.inv_id = s.unit_inv_id WHERE s.player_id = ? AND s.pass = ? LIMIT 1");
      unit.Bind(1, player).Bind(2, pass);
      if (unit.Step()) hitter = unit.Text(0);
      auto drops = t.Prepare("SELECT drops FROM user_stage_drops WHERE player_id = ? AND pass = ?");
      drops.Bind(1, player).Bind(2, pass);
      if (!drops.Step()) return;
      const auto units = nlohmann::json::parse(drops.Text(0), nullptr, false);
      if (units.is_array() && !units.empty() && units[0].is_object()) hit = units[0].value("unitId", "");
    });
    bool taken = true;
    int32_t last = 0;
    for (int32_t tick = 10; last < endTick; tick += 10) {
      const int32_t at = std::min(tick, endTick);
      nlohmann::json maxDamage = nlohmann::json::array();
      if (last == 0 && !hitter.empty() && !hit.empty())
        maxDamage.push_back({{"unitId", hit}, {"team", "Enemy"}, {"damagerId", hitter}, {"damagerTeam", "Player1"},
                             {"damage", 120}, {"damageType", "PHYISCAL_DAMAGE"}, {"tick", 1}});
      const nlohmann::json summary{
          {"tick", at},
          {"lastTick", last},
          {"unitDamage", {{"buffs", nlohmann::json::array()}, {"maxDamage", maxDamage}, {"random", nlohmann::json::array()}}}};
      auto upload = CGlobalManager::GameServer()->Stage()->API_BattleStatus();
      Run(upload->Request("Wave", CSON::FromJSON(summary)));
      taken = taken && !upload->isError();
      last = at;
    }
    return taken;
  }

  // Changes the server's stored state directly, as time passing, earlier play or a purchase would.
  void OnServer(const std::function<void(server::GameDatabase::Transaction&)>& fn) {
    server::GameDatabase db(Data().path() + "/server.sqlite");
    db.Write(fn);
  }

  // One server database for the suite: its key pairs are made once.
  static const engine::TempDir& Data() {
    static const engine::TempDir dir;
    return dir;
  }
  server::GameApiServer srv_{Data().path()};
  std::shared_ptr<CEngineWebTransport> transport_;
};

}  // namespace playertest
