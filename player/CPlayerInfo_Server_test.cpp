// The player state filled by replies of the local game server: the user and inventory requests,
// the sections they carry, the save files they leave and another player's login.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/app/Resources.h"
#include "net/CGameServer_Inventory.h"
#include "net/CGameServer_User.h"
#include "player/CPlayerInfo.h"
#include "player/PlayerServerTestSupport.h"
#include "publish/kits/SDKConstData.h"
#include "server/game/PlayerStore.h"
#include "services/analytics/CAnalyticsManager.h"

namespace {

using Role = server::GameApiServer::Role;
using EItemType = CPlayerInfo::CInventory::EItemType;
using EInventoryType = CPlayerInfo::CInventory::EInventoryType;

// Scripts the server's replies by role and path, runs the real client request, then checks both
// the player state the reply filled and the form the server received. PlayerHandlersTest builds on
// it but scripts nothing, so there the server's own handlers answer.
class PlayerServerTest : public playertest::LocalServerFixture {
 protected:
  // Filters the received requests by path and keeps their order, so sent[1] is the second send to
  // that path. The match is exact, letter case included: "User/API_modify" and "user/API_login"
  // must be written as the client sends them.
  std::vector<server::GameApiServer::Received> Sent(const std::string& path) {
    std::vector<server::GameApiServer::Received> out;
    for (auto& r : srv_.Requests())
      if (r.path == path) out.push_back(r);
    return out;
  }
  // The id is spliced into the JSON as it stands, so it must need no escaping. The paid bars are
  // fixed at 1, which makes the total free + 1. Both sections carry "clear", so the reply stands
  // for the whole state and not for a change to it.
  static std::string FetchReply(const std::string& id, int32_t free) {
    return R"({"err":"","mess":{},"_user":{"clear":true,"id":")" + id +
           R"(","name":"Ann","exp":9,"stamina":5000,"staminaSetTime":1767000000},
      "_inventory":{"clear":true,"magicBarFree":)" + std::to_string(free) +
           R"(,"magicBarPaid":1,"inventory":{"item":[{"invId":"i1","itemId":"_Item_GCoin_001","quantity":500}],
      "flag":[{"invId":"f1","itemId":"_Stage_C1S1","quantity":1}]}}})";
  }
};

TEST_F(PlayerServerTest, AFetchFillsTheAccountAndInventoryAndASaveRestoresTheBars) {
  // This reply is sent encrypted, while the one for P2 further down does not ask for it.
  srv_.Script(Role::Game, "User/API_fetch", {{.json = FetchReply("P1", 30), .encrypt = true}});
  CGameServer* gs = CGlobalManager::GameServer();
  auto fetch = gs->User()->API_Fetch();
  Run(fetch->Request());
  EXPECT_FALSE(fetch->isError()) << fetch->ToString();
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  EXPECT_EQ(info->AccountInfo()->PlayerId, "P1");
  EXPECT_EQ(info->AccountInfo()->PlayerName(), "Ann");
  EXPECT_EQ(info->Inventory()->GetCoin()->Quantity, 500);
  EXPECT_TRUE(info->StageInfo()->IsStageCompleted("_Stage_C1S1"));
  // 30 free and 1 paid bar add up to 31; the free count alone is checked after the reload.
  EXPECT_EQ(info->Inventory()->GetMagicBar()->Quantity, 31);
  ASSERT_TRUE(std::filesystem::is_regular_file(info->Inventory()->SaveFilePath()));

  // A restart: the entries come again from the server, the bars from the file at once.
  info->Inventory()->CleanCache();
  // Dropping the record matters as much as cleaning the cache: LocalSaveClass calls OnLoaded only
  // when no record was held before the load, so with the old record still in place the file's bars
  // would not be put back.
  CGlobalManager::SaveManager()->GetLoadOperation<CSaveManager::Inventory_SaveFile>()->DropRecord();
  Run(info->Load());
  EXPECT_EQ(info->Inventory()->GetMagicBarFree()->Quantity, 30);
  // The coin was 500 before the restart. It is not restored from the file, and GetCoin still
  // returns an entry to read, with quantity 0.
  EXPECT_EQ(info->Inventory()->GetCoin()->Quantity, 0);

  // Another player on this device: the first one's files go before the new sections merge.
  srv_.Script(Role::Game, "User/API_fetch", {{.json = FetchReply("P2", 4)}});
  auto other = gs->User()->API_Fetch();
  Run(other->Request());
  EXPECT_EQ(info->AccountInfo()->PlayerId, "P2");
  EXPECT_EQ(CSaveManager::RecordedOwner(), "P2");
  // 4 is P2's own count; a 30 here would mean that P1's bars had survived the change of player.
  EXPECT_EQ(info->Inventory()->GetMagicBarFree()->Quantity, 4);
}

TEST_F(PlayerServerTest, ModifySendsOnlyWhatChangesAndRefillSendsTheCount) {
  srv_.Script(Role::Game, "User/API_modify", {{.json = R"({"err":"","mess":{},"_user":{"name":"Bo"}})"}});
  // Two replies for one path are used up in order: the refill of 3 gets the new stamina, the
  // refill of 1 after it gets the error.
  srv_.Script(Role::Game, "User/API_staminaRefill",
              {{.json = R"({"err":"","mess":{},"_user":{"stamina":12000,"staminaSetTime":1767000000}})"},
               {.json = R"({"err":"ERROR_MATERIAL_NOT_ENOUGH"})"}});
  CGameServer* gs = CGlobalManager::GameServer();
  auto modify = gs->User()->API_Modify();
  Run(modify->Request("Bo", "", "", ""));
  EXPECT_FALSE(modify->isError()) << modify->ToString();
  auto sent = Sent("User/API_modify");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].form.at("name"), "Bo");
  EXPECT_TRUE(sent[0].form.count("enableLog"));  // the analytics metadata
  // An empty argument means "leave as it is", so its field has to be missing from the form, not
  // sent as an empty text.
  for (const char* absent : {"message", "title", "favUnit"}) EXPECT_FALSE(sent[0].form.count(absent)) << absent;
  EXPECT_EQ(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerName(), "Bo");

  auto refill = gs->User()->API_StaminaRefill();
  Run(refill->Request(3));
  EXPECT_FALSE(refill->isError());
  EXPECT_EQ(Sent("User/API_staminaRefill").at(0).form.at("count"), "3");
  EXPECT_EQ(CGlobalManager::PlayerInfo()->AccountInfo()->_Stamina, 12000);
  auto again = gs->User()->API_StaminaRefill();
  Run(again->Request(1));
  EXPECT_EQ(again->err, "ERROR_MATERIAL_NOT_ENOUGH");
  // The refused reply has no "_user" section, so the 12000 of the earlier refill must still stand.
  EXPECT_EQ(CGlobalManager::PlayerInfo()->AccountInfo()->_Stamina, 12000);
}

TEST_F(PlayerServerTest, LoginAndGetUserReadTheirReplies) {
  srv_.Script(Role::Game, "user/API_login",
              {{.json = R"({"err":"","mess":{"isNewPlayer":true,"recommendedAppVersion":"1.2","chatRoomIds":["w1"]},
                "_user":{"clear":true,"id":"P9"}})"}});
  srv_.Script(Role::Game, "user/API_getUser", {{.json = R"({"err":"","mess":{"users":[{"id":"P3","name":"C"}]}})"}});
  CGameServer* gs = CGlobalManager::GameServer();
  auto login = gs->User()->API_Login();
  Run(login->Request("u1", "pass", true));
  EXPECT_FALSE(login->isError()) << login->ToString();
  ASSERT_TRUE(login->Respond);
  EXPECT_TRUE(gs->isNewPlayer);
  EXPECT_EQ(gs->RecommendedAppVersion, "1.2");
  // The user id comes from the reply's "_user" section (P9), not from the id the login was sent
  // with (u1).
  EXPECT_EQ(gs->UserId, "P9");
  auto form = Sent("user/API_login").at(0).form;
  EXPECT_EQ(form.at("id"), "u1");
  EXPECT_EQ(form.at("fetchAllSave"), "true");
  EXPECT_EQ(form.at("appChannel"), "local");
  EXPECT_EQ(form.count("uid"), 0u) << "no publisher login: no uid";

  // With the publisher SDK's login held, the login names its account.
  SDKConstData::loginModel = std::make_shared<LoginModel>();
  SDKConstData::loginModel->uid = "dv-7";
  auto again = gs->User()->API_Login();
  Run(again->Request("u1", "pass", false));
  // The login model is static, so it is let go before the assertions: a failing ASSERT leaves the
  // test at once, and a model still held would add its uid to logins of later tests.
  SDKConstData::loginModel.reset();
  const auto sent = Sent("user/API_login");
  ASSERT_EQ(sent.size(), 2u);
  // Asserted first because form.at throws when the field is missing. Of this second login the sent
  // form is checked, not the reply.
  ASSERT_EQ(sent[1].form.count("uid"), 1u);
  EXPECT_EQ(sent[1].form.at("uid"), "dv-7");

  auto users = gs->User()->API_GetUser();
  Run(users->Request({"P3", "P4"}));
  // Two ids are asked for and the scripted reply holds one user, so the list follows the reply and
  // not the request.
  ASSERT_EQ(users->Respond.users.size(), 1u);
  EXPECT_EQ(users->Respond.users[0].name, "C");
  EXPECT_EQ(Sent("user/API_getUser").at(0).form.at("userIds"), R"(["P3","P4"])");
}

}  // namespace

namespace {

// Through the local server's own handlers: the login server's session, then the game login.
class PlayerHandlersTest : public PlayerServerTest {
 protected:
  // The server judges titles by the sample game's item table.
  void SetUp() override {
    // The root is set before the base SetUp, so whatever that starts can already find the tables.
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    PlayerServerTest::SetUp();
  }
  void TearDown() override {
    PlayerServerTest::TearDown();
    // Undone in the reverse order, after the base has shut down. The root is shared by the whole
    // process and must not reach the next fixture.
    engine::Resources::SetRoot("");
  }
  // Logs in in two steps: the login server answers with an id and a pass, and the game login sends
  // both on. It hides the base fixture's LogIn, which returns the id. A failing ASSERT in here
  // ends this function but not the test that called it, so callers check the player id themselves.
  void LogIn(const std::string& account) {
    CLoginServer* login = CGlobalManager::LoginServer();
    auto request = login->API_Login();
    const std::string credential = nlohmann::json{{"id", account}, {"code", ""}}.dump();
    RunUntilDone(login->StartCoroutine(request->Request(credential, "")));
    ASSERT_FALSE(request->isError()) << request->ToString();
    // A reply without "mess" is read as an empty object; at("id") then throws and the test fails
    // there.
    nlohmann::json mess = nlohmann::json::parse(request->mess.value_or("{}"));
    auto game = CGlobalManager::GameServer()->User()->API_Login();
    Run(game->Request(mess.at("id").get<std::string>(), mess.at("pass").get<std::string>(), true));
    ASSERT_FALSE(game->isError()) << game->ToString();
    // Set last, so it stays empty when one of the steps above failed.
    playerId_ = mess.at("id").get<std::string>();
  }
  std::string playerId_;
};

TEST_F(PlayerHandlersTest, ALoginFillsTheAccountAndInventoryAndARestartRestoresTheSavedPart) {
  LogIn("account-a");
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  EXPECT_EQ(info->AccountInfo()->PlayerId, playerId_);
  EXPECT_EQ(info->Inventory()->GetCoin()->Quantity, 10000);
  EXPECT_EQ(info->Inventory()->ItemCount("_Item_StaminaPotion_001", EItemType::item, EInventoryType::REGULAR), 3);
  EXPECT_EQ(info->Inventory()->GetMagicBar()->Quantity, 300);
  EXPECT_EQ(info->AccountInfo()->Stamina(), info->AccountInfo()->StaminaMax());
  ASSERT_TRUE(std::filesystem::is_regular_file(info->Inventory()->SaveFilePath()));

  info->Inventory()->CleanCache();
  CGlobalManager::SaveManager()->GetLoadOperation<CSaveManager::Inventory_SaveFile>()->DropRecord();
  Run(info->Load());
  // The free bars alone make up the 300 counted before the restart, so a new account holds no paid
  // ones.
  EXPECT_EQ(info->Inventory()->GetMagicBarFree()->Quantity, 300);

  // The fetch and the inventory fetch answer the same state.
  auto fetch = CGlobalManager::GameServer()->Inventory()->API_Fetch();
  Run(fetch->Request());
  EXPECT_FALSE(fetch->isError()) << fetch->ToString();
  EXPECT_EQ(info->Inventory()->GetCoin()->Quantity, 10000);
}

TEST_F(PlayerHandlersTest, TheServerRepeatsTheChecksOfProfileChangesAndRefills) {
  LogIn("account-b");
  const std::string id = CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId;
  ASSERT_FALSE(id.empty());
  // The rename below takes a name-change card.
  OnServer([&](server::GameDatabase::Transaction& t) {
    // Written straight into the server's database, past the client. std::stoll throws on an empty
    // id, which is why the id is asserted above.
    server::PlayerStore::AddItem(t, std::stoll(id), "_Item_NameChangeCard", "item", 1);
  });
  CGameServer* gs = CGlobalManager::GameServer();
  struct Case {
    std::string name, message, title;
    const char* err;
  } cases[] = {
      {"<b>x</b>", "", "", "ERROR_PLAYER_NAME_NOT_ALLOWED"},
      {std::string(16, 'n'), "", "", "ERROR_PLAYER_NAME_NOT_ALLOWED"},
      {"", "<size=9>big</size>", "", "ERROR_TEXT_NOT_ALLOWED"},
      {"", "", "_Item_Title_Nobody", "ERROR_ITEM_NOT_FOUND"},
      {"Hero", "hello", "_Item_Title_Hero", ""},
  };
  // The refused cases run before the accepted one, and "Hero" can pass only if they have not used
  // up the card it needs. An empty err means accepted.
  for (const auto& c : cases) {
    auto modify = gs->User()->API_Modify();
    Run(modify->Request(c.name, c.message, c.title, ""));
    EXPECT_EQ(modify->err, c.err) << c.name << c.message << c.title;
  }
  auto* account = CGlobalManager::PlayerInfo()->AccountInfo().get();
  EXPECT_EQ(account->PlayerName(), "Hero");
  EXPECT_EQ(account->PlayerMessage(), "hello");
  EXPECT_EQ(account->Title.TitleId, "_Item_Title_Hero");

  auto tooMany = gs->User()->API_StaminaRefill();
  // A new account has 3 potions, so asking for 4 must be refused as a whole and take none.
  Run(tooMany->Request(4));
  EXPECT_EQ(tooMany->err, "ERROR_MATERIAL_NOT_ENOUGH");
  auto refill = gs->User()->API_StaminaRefill();
  Run(refill->Request(2));
  EXPECT_FALSE(refill->isError()) << refill->ToString();
  // Stamina starts full and a potion adds one full bar beyond the maximum: 1 + 2 = 3 times
  // StaminaMax. Of the 3 potions 1 is left, which also shows that the refused request cost
  // nothing.
  EXPECT_EQ(account->_Stamina, 3 * account->StaminaMax());
  EXPECT_EQ(CGlobalManager::PlayerInfo()->Inventory()->ItemCount("_Item_StaminaPotion_001", EItemType::item,
                                                                  EInventoryType::REGULAR),
            1);

  auto users = gs->User()->API_GetUser();
  Run(users->Request({playerId_, "999", "x"}));
  // The unknown id and the one that is no number are left out of the answer without failing the
  // request.
  ASSERT_EQ(users->Respond.users.size(), 1u);
  EXPECT_EQ(users->Respond.users[0].name, "Hero");
}

}  // namespace

namespace {

class UserRequestsTest : public playertest::LocalServerFixture {};

// The account check and the load figure go to the address their caller gives, outside the
// game-server protocol; the asset id list and the time ping are game-server requests.
TEST_F(UserRequestsTest, ThePlainRequestsAndTheAssetListReachTheServer) {
  // The login tells the server when the login screen was reached, as the analytics kept it.
  CAnalyticsManager::LogDataCache()->SetLong("reach_login_time", 1767000000);
  const std::string id = LogIn("account-plain");
  ASSERT_FALSE(id.empty());
  std::string reached;
  // Keeps the value of the last login that carried the field; reached stays empty when none did,
  // and the check below then fails.
  for (const auto& r : srv_.Requests())
    if (r.path == "user/API_login" && r.form.count("log.reach_login_time")) reached = r.form.at("log.reach_login_time");
  EXPECT_EQ(reached, "1767000000");
  CGameServer::CUser* user = CGlobalManager::GameServer()->User();
  const std::string base = srv_.BaseUrl(server::GameApiServer::Role::Game);
  struct Case {
    std::string userId;
    bool exist;
  };
  for (const Case& c : {Case{id, true}, Case{"999999999", false}, Case{"not a number", false}}) {
    auto exist = user->API_Exist();
    EXPECT_TRUE(exist->IgnoreQueue);
    Run(exist->Request(base, c.userId));
    // An unknown or malformed id must still get an answer: "does not exist" is a reply, not an
    // error.
    ASSERT_TRUE(exist->Respond) << exist->ToString();
    EXPECT_EQ(exist->Respond->exist, c.exist) << c.userId;
  }

  auto status = user->API_ServerStatus();
  Run(status->Request(base));
  EXPECT_FALSE(status->isError()) << status->ToString();
  EXPECT_EQ(status->Respond.status, 0);
  auto down = user->API_ServerStatus();
  Run(down->Request("https://127.0.0.1:9/"));
  EXPECT_TRUE(down->isError());
  // A server that cannot be reached leaves -1, which callers can tell from the 0 of a running one.
  EXPECT_EQ(down->Respond.status, -1);

  // The chat token carries the user's data but not the extra device data the login sends.
  auto token = user->API_ChatToken();
  Run(token->Request(std::nullopt, false));
  EXPECT_FALSE(token->isError()) << token->ToString();
  auto lastFormTo = [this](const std::string& path) {
    // decltype does not evaluate its operand, so front() is never called on an empty list. The
    // path is searched as a part of the received one, unlike in Sent, and the last match wins;
    // with no match the form stays empty, hence the ASSERT below.
    decltype(srv_.Requests().front().form) form;
    for (const auto& r : srv_.Requests())
      if (r.path.find(path) != std::string::npos) form = r.form;
    return form;
  };
  const auto chat = lastFormTo("Chat/API_authToken");
  ASSERT_FALSE(chat.empty()) << "the token request reached the server";
  EXPECT_EQ(chat.count("lang"), 1u);
  EXPECT_EQ(chat.count("log.role_id"), 1u);
  EXPECT_EQ(chat.count("log.device_height"), 0u);
  EXPECT_EQ(chat.count("log.isp"), 0u);
  // The counter-check: the login does send this field, so its absence from the chat form means
  // something.
  EXPECT_EQ(lastFormTo("user/API_login").count("log.device_height"), 1u);

  auto list = user->API_AssetIdList();
  EXPECT_TRUE(list->IgnoreQueue);
  Run(list->Request());
  ASSERT_TRUE(list->Respond) << list->ToString();
  EXPECT_TRUE(list->Respond->assetIdList.empty());

  // The ping runs every interval while its scene object lives.
  auto* owner = engine::GameObject::Create("Pinger");
  auto ping = user->TimeRequest();
  auto task = CGlobalManager::Instance()->StartCoroutine(ping->Sync(engine::Ref<engine::GameObject>(owner), 0.5f));
  auto pings = [this] {
    size_t n = 0;
    for (const auto& r : srv_.Requests()) n += r.path == "user/API_time" ? 1 : 0;
    return n;
  };
  // Counted after the start, as pings may already have gone out. Two more are awaited because a
  // single one would not show that the ping repeats.
  const size_t before = pings();
  ASSERT_TRUE(StepUntil([&] { return pings() >= before + 2; }, std::chrono::seconds(20)));
  engine::Object::Destroy(owner);
  // Destroying the scene object is what ends Sync; the wait proves that the routine stops and does
  // not outlive the test.
  ASSERT_TRUE(StepUntil([&] { return task.IsDone(); }, std::chrono::seconds(20)));
}

}  // namespace
