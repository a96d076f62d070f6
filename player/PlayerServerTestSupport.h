#pragma once
// Test support: the client with its game server pointed at the local game server on loopback
// (HTTPS with the test CA), in a fresh persistent data path.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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
#include "player/CapturedBattleTestSupport.h"
#include "publish/kits/CPublishKit_NoPublish.h"
#include "publish/kits/CPublishManager.h"
#include "server/GameApiServer.h"
#include "server/GameDatabase.h"
#include "server/game/RaisingDesign.h"
#include "server/game/StageDesign.h"
#include "server/game/UnitStore.h"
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
    // Each test starts from an empty database, so what one test stored (a guild's members, a
    // board's scores) never decides another's result in whatever order they run; the folder and
    // its key pairs stay shared.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
      std::error_code ec;
      std::filesystem::remove(Data().path() + "/server.sqlite" + suffix, ec);
    }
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

  using CapturedUpload = playertest::CapturedUpload;
  static std::vector<CapturedUpload> CapturedBattle(const std::string& levelId) { return playertest::CapturedBattle(levelId); }

  // Uploads a captured battle as the battle's recorder does it for the newest open attempt: its
  // hits fed to the client's own recorder, which summarises and sends them at each upload's tick.
  // Whether every upload was taken (none is without an open attempt). The uploads before sendFrom
  // are summarised but not sent. The hits name the team's units at the levels the server keeps for
  // them now (the captured battle's team may have stood at others), unless asCaptured.
  bool UploadBattle(const std::vector<CapturedUpload>& battle, const std::string& fieldBuffName = "Wave",
                    size_t sendFrom = 0, bool asCaptured = false) {
    bool taken = !battle.empty();
    for (const auto& payload : RecorderUploads(battle, asCaptured ? std::map<std::string, int32_t>() : TeamLevels(), sendFrom)) {
      auto request = CGlobalManager::GameServer()->Stage()->API_BattleStatus();
      Run(request->Request(fieldBuffName, payload));
      taken = taken && !request->isError();
    }
    return taken;
  }

  // The levels of the newest open attempt's team units, by unit id, as the server keeps them.
  std::map<std::string, int32_t> TeamLevels() {
    std::map<std::string, int32_t> out;
    OnServer([&](server::GameDatabase::Transaction& t) {
      auto open = t.Prepare("SELECT player_id, pass FROM user_stage_passes WHERE state = 1 ORDER BY rowid DESC LIMIT 1");
      if (!open.Step()) return;
      const int64_t player = open.Int(0);
      auto units = t.Prepare("SELECT unit_inv_id FROM user_stage_team_units WHERE player_id = ? AND pass = ?");
      units.Bind(1, player).Bind(2, open.Text(1));
      while (units.Step())
        if (auto unit = server::UnitStore::FindUnit(t, player, units.Text(0)))
          if (const auto* row = server::RaisingDesign::Get()->Unit(unit->unitId))
            out[unit->unitId] = server::RaisingDesign::UnitLevel(
                *row, {unit->totalExp, unit->skillLevel, unit->passive1Level, unit->passive2Level, unit->defenseLevel,
                       unit->breakLevel, unit->extraStarLevel});
    });
    return out;
  }

  // The report of the newest open attempt's battle: the captured battle of the level it entered
  // (its team is a new player's first), uploaded through the recorder. The local server believes a
  // won stage only with its battle's report.
  bool ReportBattle() {
    std::string stageId, levelId;
    OnServer([&](server::GameDatabase::Transaction& t) {
      auto open = t.Prepare("SELECT chapter_stage_id, level_id FROM user_stage_passes WHERE state = 1 ORDER BY rowid DESC LIMIT 1");
      if (!open.Step()) return;
      stageId = open.Text(0);
      levelId = open.Text(1);
    });
    if (const server::StageDesign::Stage* stage = server::StageDesign::Get()->Find(stageId, levelId)) levelId = stage->levelId;
    const bool boss = levelId == server::StageDesign::kWantedBossLevel;
    return UploadBattle(CapturedBattle(levelId), boss ? "WantedBoss" : "Wave");
  }

  // Changes the server's stored state directly, as time passing, earlier play or a purchase would.
  void OnServer(const std::function<void(server::GameDatabase::Transaction&)>& fn) {
    server::GameDatabase db(Data().path() + "/server.sqlite");
    db.Write(fn);
  }

  // One server folder for the test program: its key pairs are made once.
  static const engine::TempDir& Data() {
    static const engine::TempDir dir;
    return dir;
  }
  server::GameApiServer srv_{Data().path()};
  std::shared_ptr<CEngineWebTransport> transport_;
};

}  // namespace playertest
