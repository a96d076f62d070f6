// The chat room manager against the local server set's real chat endpoint: the game login hands
// it the chat, it joins the rooms and hands out their history, it sees another player's messages
// in order under the server's author, and after the endpoint restarts it connects again after
// its delay and receives what it missed once. The queue's own rules (the bound of 500, the drain
// only once every room has loaded, the three catch-up cases) are shown on the same road.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/device/CPlayerPrefs.h"
#include "engine/app/Resources.h"
#include "engine/net/SocketIOClient.h"
#include "engine/net/SocketIOComponent.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "ui/popups/CUI_Utility.h"
#include "lobby/social/chat/CChatPage.h"
#include "lobby/social/chat/CL_ChatPage.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "core/device/CPlayerSetting.h"
#include "lobby/social/chat/CSocketIOManager.h"
#include "player/PlayerServerTestSupport.h"
#include "server/ChatEndpoint.h"
#include "server/game/ChatStore.h"
#include "server/game/PlayerStore.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "net/CGameServer_UnitInventory.h"
#include "server/game/UnitStore.h"

namespace chatmanagertest {

using Json = nlohmann::json;

class CSocketIOManagerTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    // The sample design data, where the chat endpoint reads its limits and stickers.
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    LocalServerFixture::SetUp();
    chat_ = std::make_unique<server::ChatEndpoint>(*srv_.Database(), server::TestCertificates::Shared());
    ASSERT_TRUE(chat_->Start());
    srv_.SetChatUrl(chat_->Url());
    // The suite shares one server database: each test starts with empty rooms.
    OnServer([](server::GameDatabase::Transaction& t) { t.Exec("DELETE FROM chat_messages"); });
    static int runs = 0;
    player_ = LogIn("chat_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                    std::to_string(++runs));
    ASSERT_FALSE(player_.empty());
    manager_ = CGlobalManager::SocketIO();
    ASSERT_NE(manager_, nullptr);
    subscription_ = manager_->OnRoomMessageDequeue.Add([this](const ProcessedMessage& m) { handed_.push_back(m); });
    // The player may chat (level 2), as may the other player of the test.
    OnServer([&](server::GameDatabase::Transaction& t) {
      t.Prepare("INSERT OR IGNORE INTO players (id, account, created_ms) VALUES (?1, 'chat-test-other', 0)").Bind(1, kOther).Run();
      for (int64_t id : std::vector<int64_t>{std::stoll(player_), kOther}) {
        auto a = server::PlayerStore::Load(t, id, 0);
        a.exp = 100;
        if (id == kOther) a.name = "Other";
        server::PlayerStore::Store(t, a);
      }
    });
  }
  void TearDown() override {
    manager_->OnRoomMessageDequeue.Remove(subscription_);
    manager_->Logout();
    other_.reset();
    chat_->Stop();
    srv_.SetChatUrl("");
    LocalServerFixture::TearDown();
    engine::Resources::SetRoot("");
  }

  // Steps frames until done, letting the network run (the bound only ends a broken test).
  bool Until(const std::function<bool()>& done, double realPerFrame = 0.016) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Step(0.016f, realPerFrame);
      if (other_) other_->Pump(Now());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  static double Now() { return engine::Time::realtimeSinceStartupAsDouble(); }
  bool Joined() {
    return manager_->JoinedRoomList.count("default_0") && manager_->JoinedRoomList.count("event_0") &&
           manager_->InitFlag("default_0").value_or(false) && manager_->InitFlag("event_0").value_or(false);
  }
  // A second player in the first world room, on a socket.io client of its own.
  void OtherJoins() {
    std::string members;
    srv_.Database()->Write([&](server::GameDatabase::Transaction& t) {
      members = server::ChatStore::ReplyMembers(t, kOther, NowMs(), chat_->Url(), 0);
    });
    other_ = std::make_unique<engine::SocketIOClient>();
    other_->Url(chat_->Url());
    other_->Query("userName=" + std::to_string(kOther) + "&token=" + Json::parse(members)["chatToken"].get<std::string>());
    bool confirmed = false, joined = false;
    other_->On("loginConfirmed", [&](const std::string&) { confirmed = true; });
    other_->Connect();
    ASSERT_TRUE(Until([&] { return confirmed; }));
    other_->Emit("roomJoin", R"(["default_0"])", [&](const std::string&) { joined = true; });
    ASSERT_TRUE(Until([&] { return joined; }));
  }
  void OtherSays(const std::string& text) {
    bool acked = false;
    other_->Emit("roomMessage", Json::array({"default_0", {{"textMessage", text}, {"authorName", "Forged"}}}).dump(),
                 [&](const std::string&) { acked = true; });
    ASSERT_TRUE(Until([&] { return acked; }));
  }
  static int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  }
  std::vector<std::string> HandedTexts(const std::string& room) const {
    std::vector<std::string> out;
    for (const auto& m : handed_)
      if (m.roomName == room) out.push_back(m.textMessage);
    return out;
  }

  static constexpr int64_t kOther = 990001;
  std::unique_ptr<server::ChatEndpoint> chat_;
  std::unique_ptr<engine::SocketIOClient> other_;
  std::string player_;
  CSocketIOManager* manager_ = nullptr;
  int subscription_ = 0;
  std::vector<ProcessedMessage> handed_;
};

TEST_F(CSocketIOManagerTest, TheLoginGivesTheChatWhichJoinsItsRoomsAndHandsOutTheirHistory) {
  EXPECT_EQ(manager_->DefaultChatRoomIds(), (std::vector<std::string>{"default_0"}));
  EXPECT_EQ(manager_->DefaultEventRoomIds(), (std::vector<std::string>{"event_0"}));
  EXPECT_EQ(manager_->MaxChannelCount, 3);
  EXPECT_EQ(manager_->AllChannelInfos.size(), 3u);
  EXPECT_TRUE(manager_->IsAuthTokenValid());
  chat_->PostSampleMessages();
  ASSERT_TRUE(Until([&] { return Joined(); }));
  EXPECT_EQ(manager_->JoinedRooms.count("default_0"), 1u) << "a room with a channel info";
  EXPECT_EQ(manager_->JoinedRooms.count("event_0"), 0u);
  ASSERT_TRUE(Until([&] { return manager_->Buffer("default_0") && manager_->Buffer("event_0"); })) << "the sample messages";
  const ProcessedMessage& greeting = *manager_->Buffer("default_0")->begin();
  EXPECT_EQ(greeting.authorName, "Rook");
  ASSERT_TRUE(manager_->LastChatMessage);
  EXPECT_EQ(manager_->LastChatMessage->roomName, "default_0") << "never an event room's message";
  EXPECT_TRUE(manager_->Buffer("event_0")->begin()->system);
}

// The raw emits hand their data to the endpoint as the acknowledged ones do (an array spread
// into arguments, a string as one) and give back the whole acknowledgement array; while the
// socket is down they are dropped unanswered.
TEST_F(CSocketIOManagerTest, RawEmitsSpreadTheirDataAndGetTheWholeAcknowledgement) {
  ASSERT_TRUE(Until([&] { return Joined(); }));
  ChatClient* client = manager_->Client();
  ASSERT_NE(client, nullptr);
  std::vector<std::string> acks(3);
  client->Emit("roomGetAccessList", R"(["default_0","userlist"])", [&](const std::string& a) { acks[0] = a; });
  client->Emit("roomHistoryInfo", R"("default_0")", [&](const std::string& a) { acks[1] = a; });
  client->Emit("roomJoin", [&](const std::string& a) { acks[2] = a; });
  client->Emit("roomLeave", R"("event_0")");
  client->Emit("roomLeave");
  ASSERT_TRUE(Until([&] { return !acks[0].empty() && !acks[1].empty() && !acks[2].empty(); }));
  EXPECT_EQ(Json::parse(acks[0]), Json::parse(R"([null,[")" + player_ + R"("]])"));
  const Json info = Json::parse(acks[1]);
  ASSERT_TRUE(info.is_array() && info.size() == 2);
  EXPECT_TRUE(info[0].is_null());
  EXPECT_TRUE(info[1].contains("lastMessageId"));
  EXPECT_EQ(Json::parse(acks[2])[0], "ERROR_BAD_ROOM") << "no room given, the endpoint's refusal comes whole";

  chat_->Stop();
  ASSERT_TRUE(Until([&] { return !manager_->Connected(); }, 0));
  bool answered = false;
  client->Emit("roomHistoryInfo", R"("default_0")", [&](const std::string&) { answered = true; });
  client->Emit("roomJoin", R"("default_0")", [&](const std::string&) { answered = true; },
               [&](const std::string&) { answered = true; });
  for (int i = 0; i < 20; ++i) Step(0.016f, 0.016);
  EXPECT_FALSE(answered);
}

TEST_F(CSocketIOManagerTest, AnotherPlayersMessagesArriveInOrderUnderTheServersAuthorAndOursToo) {
  ASSERT_TRUE(Until([&] { return Joined(); }));
  OtherJoins();
  OtherSays("first");
  OtherSays("second");
  std::optional<int32_t> sent;
  manager_->RoomMessage("third", [&](int32_t id) { sent = id; }, nullptr);
  ASSERT_TRUE(Until([&] { return sent.has_value() && HandedTexts("default_0").size() >= 3; }));
  EXPECT_EQ(HandedTexts("default_0"), (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_EQ(handed_[0].authorName, "Other") << "the name the server holds, not the forged one";
  EXPECT_EQ(handed_[0].author, std::to_string(kOther));
  EXPECT_EQ(handed_[2].author, player_);
  EXPECT_EQ(CPlayerPrefs::GetPlayerPrefs("CSocketIOManager", "default_0_LastMessageId", int32_t{0}), handed_[2].id)
      << "the newest id handed out is stored";
}

// A message's icon is the presentation record of the sender's favourite unit: the endpoint
// takes it from the unit it holds for the sender, the client from a unit the player holds.
TEST_F(CSocketIOManagerTest, AMessagesIconIsTheFavouriteUnitsPresentationRecord) {
  OnServer([&](server::GameDatabase::Transaction& t) {
    auto a = server::PlayerStore::Load(t, kOther, 0);
    a.favUnit = "_Unit_Bram";
    server::PlayerStore::Store(t, a);
  });
  ASSERT_TRUE(Until([&] { return Joined(); }));
  OtherJoins();
  OtherSays("look at my icon");
  ASSERT_TRUE(Until([&] { return HandedTexts("default_0").size() == 1; }));
  EXPECT_EQ(handed_[0].iconId, "_ua_Unit_Bram");

  OnServer([&](server::GameDatabase::Transaction& t) { server::UnitStore::EnsureStarting(t, std::stoll(player_), 0); });
  Run(lobby_testing::LoadSampleTexts());  // the unit table among the others
  auto fetch = CGlobalManager::GameServer()->UnitInventory()->API_Fetch();
  Run(fetch->Request());
  EXPECT_EQ(CSocketIOManager::IconIdOf("_Unit_Unheld"), "_Unit_Unheld") << "a unit the player does not hold stays";
  EXPECT_EQ(CSocketIOManager::IconIdOf(""), "");
  const auto held = CGlobalManager::PlayerInfo()->UnitInventory()->GetAllUnit(true);
  ASSERT_FALSE(held.empty());
  const std::string unitId = held.front()->UnitId;
  EXPECT_EQ(CSocketIOManager::IconIdOf(unitId), "_ua" + unitId);
}

TEST_F(CSocketIOManagerTest, AfterTheEndpointRestartsTheChatReconnectsAfterItsDelayAndReceivesWhatItMissedOnce) {
  ASSERT_TRUE(Until([&] { return Joined(); }));
  OtherJoins();
  OtherSays("before");
  ASSERT_TRUE(Until([&] { return HandedTexts("default_0").size() == 1; }));
  engine::SocketIOClient& io = manager_->Socket()->Client();
  chat_->Stop();
  other_.reset();
  ASSERT_TRUE(Until([&] { return !manager_->Connected(); }, 0));
  ASSERT_TRUE(chat_->Start());
  // Posted while the player is away.
  ASSERT_TRUE(chat_->Post("default_0", kOther, "missed 1"));
  ASSERT_TRUE(chat_->Post("default_0", kOther, "missed 2"));
  // The reconnection waits its delay of the game's real time, then the network (frames only).
  const int attempts = io.Attempts();
  const double lost = Now();
  ASSERT_TRUE(Until([&] { return io.Attempts() > attempts; }));
  EXPECT_LE(Now() - lost, 5.1);
  EXPECT_GE(Now() - lost, 4.9);
  ASSERT_TRUE(Until([&] { return HandedTexts("default_0").size() >= 3; }, 0));
  for (int i = 0; i < 30; ++i) Step(0.016f, 0);
  EXPECT_EQ(HandedTexts("default_0"), (std::vector<std::string>{"before", "missed 1", "missed 2"}))
      << "caught up from the stored id: nothing twice";
}

TEST_F(CSocketIOManagerTest, TheQueueKeepsFiveHundredDropsRepeatsAndHandsOutAHundredAFrameOldestFirst) {
  ASSERT_TRUE(Until([&] { return Joined(); }));
  Step();
  handed_.clear();
  auto message = [](int64_t id, int64_t timestamp) {
    ProcessedMessage m;
    m.id = id;
    m.timestamp = timestamp;
    m.textMessage = "q" + std::to_string(id);
    return m;
  };
  manager_->QueueMessage(message(1, 1001), "default_0");
  manager_->QueueMessage(message(1, 1001), "default_0");
  EXPECT_EQ(manager_->QueuedCount(), 1u) << "the same id and room is queued once";
  for (int64_t i = 2; i <= 600; ++i) manager_->QueueMessage(message(i, 1000 + i), "default_0");
  EXPECT_EQ(manager_->QueuedCount(), 500u);
  EXPECT_EQ(CPlayerPrefs::GetPlayerPrefs("CSocketIOManager", "default_0_LastMessageId", int32_t{0}), 100)
      << "the hundred dropped count as read";
  Step(0.016f, 0);
  ASSERT_EQ(handed_.size(), 100u) << "a hundred a frame";
  EXPECT_EQ(handed_.front().id, 101) << "the oldest by time first";
  EXPECT_EQ(handed_.back().id, 200);
  EXPECT_EQ(manager_->Buffer("default_0")->size(), 100u);
  for (int i = 0; i < 4; ++i) Step(0.016f, 0);
  ASSERT_EQ(handed_.size(), 500u);
  EXPECT_EQ(manager_->Buffer("default_0")->size(), 100u) << "a room keeps its last hundred";
  EXPECT_EQ(manager_->Buffer("default_0")->begin()->id, 501);
  manager_->QueueMessage(message(600, 1600), "default_0");
  EXPECT_EQ(manager_->QueuedCount(), 1u) << "after it was handed out, the same message is queued again";
}

TEST_F(CSocketIOManagerTest, ALoginRejectedForAnExpiredTokenGetsAFreshTokenAndLogsInAgain) {
  ASSERT_TRUE(Until([&] { return Joined(); }));
  // The token runs out while the endpoint is away.
  chat_->Stop();
  ASSERT_TRUE(Until([&] { return !manager_->Connected(); }, 0));
  OnServer([](server::GameDatabase::Transaction& t) { t.Exec("DELETE FROM chat_tokens"); });
  manager_->AuthTokenExpireTime = 1;
  const std::string old = manager_->AuthToken;
  ASSERT_TRUE(chat_->Start());
  ASSERT_TRUE(Until([&] { return manager_->AuthToken != old && Joined(); })) << "refreshed, logged in and joined again";
  EXPECT_TRUE(manager_->IsAuthTokenValid());
  int tokenRequests = 0;
  for (const auto& r : srv_.Requests())
    if (r.path.find("Chat/API_authToken") != std::string::npos) ++tokenRequests;
  EXPECT_EQ(tokenRequests, 1);
}

TEST_F(CSocketIOManagerTest, TheChatScreenShowsTheWorldTabWithTheRivalsGreeting) {
  chat_->PostSampleMessages();
  ASSERT_TRUE(Until([&] { return Joined() && manager_->Buffer("default_0"); }));
  auto tpl = engine::Resources::Load<engine::ObjectTemplate>("Lobby_ChatPage");
  ASSERT_TRUE(tpl);
  engine::GameObject* made = tpl->Instantiate(nullptr);
  ASSERT_NE(made, nullptr);
  auto* page = made->GetComponent<CL_ChatPage>();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->MessageList && page->WorldTab) << "the template names the page's views";
  Run(page->SetUp());
  page->Go("Lobby", "Chat", std::make_shared<CSON>());
  ASSERT_TRUE(Until([&] { return !page->ShownLines().empty(); }));
  EXPECT_EQ(page->Controller()->Channel, "default_0") << "the world channel";
  EXPECT_EQ(page->ShownLines(), (std::vector<std::string>{"Rook: Hello, everyone! Meet me in the arena."}));
  OtherJoins();
  OtherSays("<b>hi</b>");
  ASSERT_TRUE(Until([&] { return page->ShownLines().size() == 2; }));
  EXPECT_EQ(page->ShownLines().back(), "Other: <b>hi</b>") << "shown as it was written";
  // A text one unit over the endpoint's limit is cut before it is sent, and comes back once.
  page->Controller()->SubmitTextMessage(std::string(141, 'a'));
  ASSERT_TRUE(Until([&] { return page->ShownLines().size() == 3; }));
  EXPECT_EQ(page->ShownLines().back().substr(page->ShownLines().back().find(": ") + 2), std::string(140, 'a'));
  EXPECT_FALSE(page->Controller()->Sending()) << "the acknowledgement ended the send";
  // A sticker the player has not unlocked is refused by the endpoint and shows nothing; one he
  // has comes back as his own sticker line.
  page->Controller()->SubmitSticker("Sticker_Medal");
  ASSERT_TRUE(Until([&] { return !page->Controller()->Sending(); }));
  page->Controller()->SubmitSticker("Sticker_Wave");
  ASSERT_TRUE(Until([&] { return page->ShownLines().size() == 4; }));
  const std::string last = page->ShownLines().back();
  EXPECT_EQ(last.substr(last.find(": ") + 2), "[Sticker_Wave]");
  engine::Object::Destroy(made);
}

TEST_F(CSocketIOManagerTest, ATextSentWhileTheChatIsDownWaitsItsTimeOutSaysItIsReconnectingAndRefreshesTheToken) {
  ASSERT_TRUE(Until([&] { return Joined(); }));
  Run(lobby_testing::LoadSampleTexts());
  CPlayerSetting::Language("en");
  auto tpl = engine::Resources::Load<engine::ObjectTemplate>("Lobby_ChatPage");
  ASSERT_TRUE(tpl);
  engine::GameObject* made = tpl->Instantiate(nullptr);
  auto* page = made->GetComponent<CL_ChatPage>();
  ASSERT_NE(page, nullptr);
  Run(page->SetUp());
  page->Go("Lobby", "Chat", std::make_shared<CSON>());
  Step();
  chat_->Stop();
  ASSERT_TRUE(Until([&] { return !manager_->Connected(); }, 0));
  auto tokenRequests = [&] {
    int n = 0;
    for (const auto& r : srv_.Requests())
      if (r.path.find("Chat/API_authToken") != std::string::npos) ++n;
    return n;
  };
  const int before = tokenRequests();
  page->Controller()->SubmitTextMessage("anyone there?");
  for (int i = 0; i < 20; ++i) Step(0.016f, 0.016);
  EXPECT_TRUE(CGlobalManager::UIUtility()->OpenBoxes().empty()) << "no box with an empty error";
  EXPECT_TRUE(page->Controller()->Sending()) << "the send waits for its time-out";
  engine::Transform* mark = page->Controller()->transform()->Find("Frame/Connecting");
  ASSERT_NE(mark, nullptr);
  EXPECT_TRUE(mark->gameObject()->activeSelf());
  EXPECT_EQ(mark->gameObject()->GetComponent<engine::Text>()->text(), "The chat is reconnecting...");
  ASSERT_TRUE(Until([&] { return !page->Controller()->Sending(); }, 0.1));
  ASSERT_TRUE(Until([&] { return tokenRequests() > before; }, 0.1)) << "the time-out logs the chat in again";
  EXPECT_TRUE(CGlobalManager::UIUtility()->OpenBoxes().empty());
  engine::Object::Destroy(made);
  Step();
}

// A player who never chose a name reaches the others with an empty name: their chat shows the
// default name every other page shows for him, in their own language.
TEST_F(CSocketIOManagerTest, AnUnnamedPlayersLineShowsTheDefaultName) {
  ASSERT_TRUE(Until([&] { return Joined(); }));
  Run(lobby_testing::LoadSampleTexts());
  CPlayerSetting::Language("en");
  OnServer([&](server::GameDatabase::Transaction& t) {
    auto a = server::PlayerStore::Load(t, kOther, 0);
    a.name = "";
    server::PlayerStore::Store(t, a);
  });
  auto tpl = engine::Resources::Load<engine::ObjectTemplate>("Lobby_ChatPage");
  ASSERT_TRUE(tpl);
  engine::GameObject* made = tpl->Instantiate(nullptr);
  auto* page = made->GetComponent<CL_ChatPage>();
  ASSERT_NE(page, nullptr);
  Run(page->SetUp());
  page->Go("Lobby", "Chat", std::make_shared<CSON>());
  OtherJoins();
  OtherSays("hello");
  ASSERT_TRUE(Until([&] { return !page->ShownLines().empty(); }));
  EXPECT_EQ(page->ShownLines().back(), "Traveller: hello");
  engine::Object::Destroy(made);
  Step();
}

// The endpoint goes away while the client still holds its socket for open: the text goes out (or
// is refused by the socket) and its answer never comes. The send is dropped as one made while the
// chat is down: no callback, so no box with an empty error; the page's time-out logs in again.
TEST_F(CSocketIOManagerTest, ATextSentAsTheChatGoesDownIsDroppedWithoutAnAnswer) {
  ASSERT_TRUE(Until([&] { return Joined(); }));
  chat_->Stop();
  ASSERT_TRUE(manager_->Connected()) << "the loss is noticed only on the next frames";
  int answers = 0;
  manager_->RoomMessage("default_0", "anyone there?", [&](int32_t) { ++answers; },
                        [&](const std::string& error) {
                          ++answers;
                          ADD_FAILURE() << "an error answer: " << error;
                        });
  ASSERT_TRUE(Until([&] { return !manager_->Connected(); }, 0));
  for (int i = 0; i < 20; ++i) Step(0.016f, 0.016);
  EXPECT_EQ(answers, 0);
}

TEST_F(CSocketIOManagerTest, AfterAWorldChannelSwitchTheChatScreenShowsTheNewRoomAtOnce) {
  chat_->PostSampleMessages();
  ASSERT_TRUE(Until([&] { return Joined() && manager_->Buffer("default_0"); }));
  auto tpl = engine::Resources::Load<engine::ObjectTemplate>("Lobby_ChatPage");
  ASSERT_TRUE(tpl);
  engine::GameObject* made = tpl->Instantiate(nullptr);
  auto* page = made->GetComponent<CL_ChatPage>();
  ASSERT_NE(page, nullptr);
  Run(page->SetUp());
  page->Go("Lobby", "Chat", std::make_shared<CSON>());
  ASSERT_TRUE(Until([&] { return !page->ShownLines().empty(); }));
  // The new room is quiet: nothing that arrives from it could hide a stale line.
  bool done = false;
  auto run = [](CSocketIOManager* m, bool& flag) -> engine::IEnumerator {
    co_yield CGlobalManager::Instance()->StartCoroutine(m->CoSwitchChannel(1));
    flag = true;
  };
  CGlobalManager::Instance()->StartCoroutine(run(manager_, done));
  ASSERT_TRUE(Until([&] { return done && manager_->JoinedRoomList.count("default_1"); }));
  for (int i = 0; i < 5; ++i) Step(0.016f, 0.016);
  EXPECT_EQ(page->Controller()->Channel, "default_1");
  EXPECT_TRUE(page->ShownLines().empty()) << "the old room's lines are gone";
  engine::Object::Destroy(made);
  Step();
}

}  // namespace chatmanagertest
