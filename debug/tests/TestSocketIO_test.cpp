// The chat channel test against the local server set's real chat endpoint, logged in with the
// chat token the game server handed: opened from the debug console it shows the room's history
// newest last-first, and its greeting once sent; "Submit" before the join sends nothing; a login
// the service refuses only logs. The transcript's lines and the event log texts are checked apart.
#include "debug/tests/TestSocketIO.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "debug/console/CDebugConsoleKit.h"
#include "debug/console/OpenDebugConsole.h"
#include "engine/app/Resources.h"
#include "engine/base/Debug.h"
#include "engine/net/SocketIOComponent.h"
#include "engine/object/GameObject.h"
#include "engine/ui/GUI.h"
#include "lobby/social/chat/CSocketIOManager.h"
#include "lobby/social/chat/ProcessedMessage.h"
#include "player/PlayerServerTestSupport.h"
#include "server/ChatEndpoint.h"
#include "server/game/ChatStore.h"
#include "server/game/PlayerStore.h"
#include "engine/testing/EngineFixture.h"

namespace socketiotest {

// Runs the test component against a local game server and a real chat endpoint. Each test gets a
// newly named player who is logged in and already in the room default_0 through the game's own
// chat manager.
class TestSocketIOServerTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    LocalServerFixture::SetUp();
    chat_ = std::make_unique<server::ChatEndpoint>(*srv_.Database(), server::TestCertificates::Shared());
    ASSERT_TRUE(chat_->Start());
    // The game server needs the chat address before the player logs in below, as the login is what
    // leads the chat manager to the endpoint.
    srv_.SetChatUrl(chat_->Url());
    // Messages left by an earlier test would otherwise show up in the history and in StoredTexts.
    OnServer([](server::GameDatabase::Transaction& t) { t.Exec("DELETE FROM chat_messages"); });
    // The counter is static, so it goes on across the tests of one run: socket_test_1,
    // socket_test_2 and so on.
    static int runs = 0;
    player_ = LogIn("socket_test_" + std::to_string(++runs));
    ASSERT_FALSE(player_.empty());
    manager_ = CGlobalManager::SocketIO();
    ASSERT_NE(manager_, nullptr);
    // The player may chat (level 2).
    OnServer([&](server::GameDatabase::Transaction& t) {
      auto a = server::PlayerStore::Load(t, std::stoll(player_), 0);
      a.exp = 100;
      server::PlayerStore::Store(t, a);
    });
    // Waits for the game's own chat to join, so that the token and the default room are there for
    // the console tab to copy.
    ASSERT_TRUE(Until([&] { return manager_->JoinedRoomList.count("default_0") > 0; }));
  }
  void TearDown() override {
    // The manager logs out while the endpoint is still running; the endpoint stops only
    // afterwards.
    manager_->Logout();
    chat_->Stop();
    srv_.SetChatUrl("");
    LocalServerFixture::TearDown();
    engine::Resources::SetRoot("");
  }
  // Steps frames until done, letting the network run (the bound only ends a broken test).
  bool Until(const std::function<bool()>& done) {
    // The limit is 30 seconds of real time, while each pass advances the game by 16 ms. A
    // condition that already holds returns true without stepping a frame.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Step(0.016f, 0.016);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // Reads the texts from the database rather than from a client, so it shows what the service
  // really stored. It covers at most 100 messages, and a body without textMessage gives an empty
  // string.
  std::vector<std::string> StoredTexts(const std::string& room) {
    std::vector<std::string> texts;
    OnServer([&](server::GameDatabase::Transaction& t) {
      for (const auto& s : server::ChatStore::Recent(t, room, 100))
        texts.push_back(nlohmann::json::parse(s.body).value("textMessage", std::string()));
    });
    return texts;
  }
  // A test built by hand: the socket object and the component with the given login.
  TestSocketIO* BuildTest(const std::string& token) {
    auto* socketObject = engine::GameObject::Create(TestSocketIO::kSocketObjectName);
    socketObject->AddComponent<engine::SocketIOComponent>()->Client().Url(chat_->Url());
    // The component is active at once, but its Start waits for a stepped frame, so the login
    // fields below must be set before the caller steps.
    auto* test = engine::GameObject::Create("Test")->AddComponent<TestSocketIO>();
    test->userName = player_;
    test->loginToken = token;
    test->joinRoom = "default_0";
    return test;
  }

  std::unique_ptr<server::ChatEndpoint> chat_;
  std::string player_;
  CSocketIOManager* manager_ = nullptr;
};

TEST_F(TestSocketIOServerTest, FromTheConsoleItShowsTheHistoryLastFirstAndSendsItsGreetingOnlyOnceJoined) {
  // Posted before the console opens, so these three can reach the transcript only through the
  // history request.
  for (const char* text : {"a", "b", "c"}) ASSERT_TRUE(chat_->Post("default_0", std::stoll(player_), text));
  engine::LogCapture log;
  CDebugConsoleKit* kit = OpenDebugConsole();
  ASSERT_NE(kit, nullptr);
  kit->ShowTab("Chat test");
  // One frame lets the woken test run its Start; the join needs answers from the network and is
  // not done yet.
  Step();
  auto found = engine::GameObject::FindObjectsOfType<TestSocketIO>(true);
  ASSERT_EQ(found.size(), 1u);
  TestSocketIO* test = found.front();
  EXPECT_EQ(test->userName, player_) << "the playing user, with the token the game server handed";
  EXPECT_FALSE(test->Submit()) << "not joined yet";

  // _logined turns true before the history arrives, so the transcript must have text as well.
  ASSERT_TRUE(Until([&] { return test->_logined && test->_receivedMessages.size() > 0; }));
  EXPECT_TRUE(log.Contains("[SocketIO] loginConfirmed received: loginConfirmed"));
  EXPECT_EQ(test->_roomName, "default_0");
  // The groups are the id, the time, the author and the text, in that order.
  const std::regex line(R"(RM/default_0\$ \((\d+)\)\[(\d+)\] (\S+): (.*))");
  std::vector<std::string> texts;
  std::vector<int64_t> ids;
  std::istringstream lines(test->_receivedMessages);
  for (std::string l; std::getline(lines, l);) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(l, m, line)) << l;
    EXPECT_EQ(m[3].str(), player_);
    // The bound tells milliseconds from seconds: a present-day time in seconds has ten digits and
    // would fall far below it.
    EXPECT_GT(std::stoll(m[2].str()), 1'600'000'000'000) << "a time in milliseconds";
    ids.push_back(std::stoll(m[1].str()));
    texts.push_back(m[4].str());
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"c", "b", "a"}));
  // Ids falling from line to line confirm that the newest message is at the top of the history.
  EXPECT_TRUE(ids[0] > ids[1] && ids[1] > ids[2]);
  EXPECT_EQ(StoredTexts("default_0"), (std::vector<std::string>{"a", "b", "c"})) << "the early Submit sent nothing";

  // The transcript is on screen, under the button.
  bool shown = false, button = false;
  for (const auto& box : engine::GUI::drawnBoxes()) {
    shown = shown || box.content == test->_receivedMessages;
    button = button || box.content == "Submit";
  }
  EXPECT_TRUE(shown && button);

  ASSERT_TRUE(test->Submit());
  // Submit does not write to the transcript, so finding the greeting there proves that it went to
  // the service and came back. The colon and the line feed make the match cover the whole message
  // text.
  ASSERT_TRUE(Until([&] { return test->_receivedMessages.find(": Hello world!\n") != std::string::npos; }));
  EXPECT_EQ(StoredTexts("default_0"), (std::vector<std::string>{"a", "b", "c", "Hello world!"}));
  EXPECT_EQ(test->_receivedMessages.find("RM/default_0$ ("), 0u);
}

TEST_F(TestSocketIOServerTest, ALoginTheServiceRefusesOnlyLogsAndSubmitStaysSilent) {
  const struct {
    const char* label;
    std::string token;
  } cases[] = {{"no token set", ""}, {"a made-up token", "abcde"}, {"a token the service never handed", "0123456789abcdef"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    engine::LogCapture log;
    TestSocketIO* test = BuildTest(c.token);
    ASSERT_TRUE(Until([&] { return log.Contains("[SocketIO] loginRejected received: loginRejected "); }));
    // Ten more frames give a join or a message that should not happen the time to show itself.
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_FALSE(test->_logined);
    EXPECT_FALSE(test->Submit());
    EXPECT_TRUE(test->_receivedMessages.empty());
    // Both objects go before the next case: Start finds the socket object by name and could
    // otherwise pick up the one left from this case.
    engine::Object::DestroyImmediate(test->gameObject());
    engine::Object::DestroyImmediate(engine::GameObject::Find(TestSocketIO::kSocketObjectName));
  }
  EXPECT_TRUE(StoredTexts("default_0").empty());
}

// Needs no server: the handlers and text builders are called directly.
class TestSocketIOTexts : public engine::testing::EngineFixture {};

TEST_F(TestSocketIOTexts, TranscriptLinesEventTextsAndTheMissingSocket) {
  ProcessedMessage m;
  // The id does not fit in 32 bits, so a narrowing on the way to the text would change the digits.
  m.id = 9'000'000'000;
  m.timestamp = 1'767'225'600'123;
  m.author = "42";
  m.textMessage = "hi there";
  EXPECT_EQ(TestSocketIO::RoomLine("default", m), "RM/default$ (9000000000)[1767225600123] 42: hi there\n");
  EXPECT_EQ(TestSocketIO::DirectLine(m), "DM$ (9000000000)[1767225600123] 42: hi there\n");
  EXPECT_EQ(TestSocketIO::EventText("close", ""), "close ") << "no payload: the name and a blank";

  engine::LogCapture log;
  TestSocketIO& alone = *engine::GameObject::Create("Alone")->AddComponent<TestSocketIO>();
  // The frame runs Start, which logs its error and leaves the component without a client; the
  // handlers below still work because they only log or append.
  Step();
  EXPECT_EQ(log.Count(engine::LogType::Error, "the test cannot start"), 1u) << "no \"SocketIO\" object in the scene";
  log.Clear();
  alone.OnBoop("boop", R"([{"this":"that"}])");
  const std::string rule(53, '#');
  EXPECT_EQ(log.Messages(engine::LogType::Log),
            (std::vector<std::string>{"[SocketIO] Boop received: boop [{\"this\":\"that\"}]", rule, "THIS: that", rule}));
  log.Clear();
  alone.OnBoop("boop", "");
  // With an empty payload the handler stops after its first log line, so neither the rules nor the
  // THIS line appear.
  EXPECT_EQ(log.Messages(engine::LogType::Log), (std::vector<std::string>{"[SocketIO] Boop received: boop "}));
  alone.OnDirectMessage(m);
  EXPECT_EQ(alone._receivedMessages, TestSocketIO::DirectLine(m));
  EXPECT_FALSE(alone.Submit());
}

TEST_F(TestSocketIOTexts, AGuiFieldCutsItsTextOnACharacterAtItsLimit) {
  // The limit counts characters, not bytes: the accented letter takes two bytes, so a limit of 2
  // keeps three bytes and does not split it.
  const struct {
    std::string text;
    size_t limit;
    std::string kept;
  } cases[] = {{"Hello World", 1000, "Hello World"}, {"Hello", 3, "Hel"}, {"h\xC3\xA9llo", 2, "h\xC3\xA9"}, {"", 5, ""}, {"abc", 0, ""}};
  engine::GUI::ResetForTests();
  for (const auto& c : cases) EXPECT_EQ(engine::GUI::TextField(engine::Rect(0, 0, 10, 10), c.text, c.limit), c.kept) << c.text;
  // The last case has limit 0, so the box drawn last must be empty too.
  EXPECT_EQ(engine::GUI::drawnBoxes().back().content, "");
}

}  // namespace socketiotest
