// The chat endpoint against real socket.io clients on loopback: logins, rooms, history, the guild
// room's membership, the message rules, rates and connection limits, bad frames, silent
// connections and a restart. The endpoint's clock is the test's, so rates and time-outs move only
// when the test moves them; waits for the network end when the awaited event arrives.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/app/Resources.h"
#include "engine/net/SocketIOClient.h"
#include "engine/net/SocketIOPacket.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebSocketClient.h"
#include "engine/testing/TempDir.h"
#include "server/ChatEndpoint.h"
#include "server/GameDatabase.h"
#include "server/GameHandlers.h"
#include "server/game/ChatStore.h"
#include "server/game/PlayerStore.h"

namespace chatendpointtest {

using Json = nlohmann::json;
using server::ChatEndpoint;
using server::ChatStore;
using server::GameDatabase;
using server::PlayerStore;

// Waits for the network: the bound only keeps a broken test from hanging.
template <class F>
bool WaitFor(F&& done, const std::function<void()>& pump) {
  // The deadline runs on the real steady clock, apart from the endpoint's now_ and a peer's own
  // clock. The condition is tested before the first pump, so a result that is already there costs
  // no wait and moves no peer's time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// One socket.io client as a player's game would hold it, driven wholly by the test's thread:
// events and acknowledgements are taken in while Pump runs, so a peer nobody pumps notices
// nothing. The handlers capture this, so a Peer must stay at its address; the fixture hands them
// out by unique_ptr for that reason.
struct Peer {
  engine::SocketIOClient io;
  std::vector<Json> received;  // [room, message] of every "roomMessage"
  std::string login;           // "confirmed", or the refusal's code
  // The client's own time in seconds, moved only by Pump. It is separate from the endpoint's now_
  // in milliseconds: a test about time-outs has to move each side it means to move.
  double now = 100;
  int closes = 0;

  // The handlers are set before Connect, so no login answer can come ahead of them. The query goes
  // in unescaped, which lets a test put its own percent sequences into the token.
  Peer(const std::string& url, const std::string& user, const std::string& token) {
    io.Url(url);
    io.Query("userName=" + user + "&token=" + token);
    io.On("roomMessage", [this](const std::string& a) { received.push_back(Json::parse(a)); });
    io.On("loginConfirmed", [this](const std::string&) { login = "confirmed"; });
    io.On("loginRejected", [this](const std::string& a) { login = Json::parse(a).at(0).get<std::string>(); });
    io.On("close", [this](const std::string&) { ++closes; });
    io.Connect();
  }
  // The default step is 16 ms of client time. WaitFor sleeps at least 1 ms between pumps, so
  // client time may run up to about sixteen times faster than real time; tests that must not trip
  // the ping interval or the reconnect delay pass 0 instead.
  void Pump(double advance = 0.016) {
    now += advance;
    io.Pump(now);
  }
  // Waits for either answer, so a refusal ends the wait as quickly as a confirmation and leaves
  // its code in login. The field is not cleared afterwards: a later login on the same peer cannot
  // be awaited with this method.
  bool LogIn() {
    WaitFor([&] { return !login.empty(); }, [&] { Pump(); });
    return login == "confirmed";
  }
  // The acknowledgement array of one request ([error, result]).
  Json Call(const std::string& event, Json args) {
    // Three ways to end besides a real answer: Emit reports false (NOT_SENT), the failure callback
    // runs, or the wait times out (both FAILED). Each yields the same two-element shape as an
    // acknowledgement, so a caller may read at(0) without checking and gets a readable mismatch,
    // not an exception.
    std::optional<Json> ack;
    bool failed = false;
    if (!io.Emit(event, args.dump(), [&](const std::string& a) { ack = Json::parse(a); },
                 [&](const std::string&) { failed = true; }))
      return Json::array({"NOT_SENT", nullptr});
    WaitFor([&] { return ack || failed; }, [&] { Pump(); });
    return ack.value_or(Json::array({"FAILED", nullptr}));
  }
  // Builds the full message object a client sends. The name argument is only the claimed
  // authorName; the endpoint puts the account's name there instead, so tests use it to try a
  // forged one.
  Json Say(const std::string& room, const std::string& text, const std::string& meta = "", const std::string& name = "me") {
    return Call("roomMessage", Json::array({room,
                                            {{"textMessage", text},
                                             {"authorName", name},
                                             {"titleId", "t"},
                                             {"iconId", "i"},
                                             {"metaMessage", meta},
                                             {"version", {1, 0}}}}));
  }
};

// Each test gets a fresh database in its own directory and an endpoint over TLS whose clock is
// now_. Tests change players, guilds and items straight in the database while the endpoint runs,
// which is how they show that a rule is read again at each request and not remembered from the
// login.
class ChatEndpointTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = std::make_unique<GameDatabase>(dir_.path() + "/server.sqlite");
    // One write per statement, before the endpoint starts, so its first query already finds the
    // tables.
    for (const std::string& sql : server::GameHandlers::Tables()) db_->Write([&](GameDatabase::Transaction& t) { t.Exec(sql); });
    // The trusted authority and the resource root are static settings shared by the whole process,
    // so TearDown sets both again; otherwise they would carry over into whichever test runs next.
    engine::WebRequest::SetTrustedCaFile(server::TestCertificates::Shared().caCert, true);
    // The sample design data: the "Chat" limits and the "Sticker" catalogue.
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    StartChat(25000, 60000);
  }
  // The endpoint on the test's clock with these ping times.
  void StartChat(int64_t pingIntervalMs, int64_t pingTimeoutMs) {
    // A test may call this again to get other ping times. The old endpoint is stopped before it is
    // replaced, and peers must be made afterwards, since they take the address from Url() when
    // they are created.
    if (chat_) chat_->Stop();
    ChatEndpoint::Options o;
    // Called from the endpoint's thread while the test moves the time from its own, hence the
    // atomic now_.
    o.clock = [this] { return now_.load(); };
    o.pingIntervalMs = pingIntervalMs;
    o.pingTimeoutMs = pingTimeoutMs;
    chat_ = std::make_unique<ChatEndpoint>(*db_, server::TestCertificates::Shared(), o);
    ASSERT_TRUE(chat_->Start());
  }
  void TearDown() override {
    // The endpoint goes first, so its thread is no longer serving anyone when the settings below
    // change.
    chat_->Stop();
    engine::WebRequest::SetTrustedCaFile("");
    engine::Resources::SetRoot("");
  }

  // A stored player of the level (exp enough for level 2 unless told) and a live token for it.
  std::string Player(int64_t id, const std::string& name, int32_t exp = 100) {
    // Can be called again for the same id: the insert is then ignored, and loading and storing the
    // account still updates the name and exp. The account text is derived from the id, so two
    // players never share one.
    db_->Write([&](GameDatabase::Transaction& t) {
      t.Prepare("INSERT OR IGNORE INTO players (id, account, created_ms) VALUES (?1, ?2, 0)")
          .Bind(1, id)
          .Bind(2, "chat-test-" + std::to_string(id))
          .Run();
      PlayerStore::Account a = PlayerStore::Load(t, id, now_);
      a.name = name;
      a.exp = exp;
      PlayerStore::Store(t, a);
    });
    return Token(id);
  }
  // An issuedMs of 0 stands for the current test time; any other value dates the token, which is
  // how an expired one is made. The token is read out of the reply members the game server would
  // send, so the tests use the same path as a real login.
  std::string Token(int64_t id, int64_t issuedMs = 0) {
    std::string members;
    db_->Write([&](GameDatabase::Transaction& t) {
      members = ChatStore::ReplyMembers(t, id, issuedMs ? issuedMs : now_.load(), chat_->Url(), 0);
    });
    return Json::parse(members).at("chatToken").get<std::string>();
  }
  std::unique_ptr<Peer> Connect(int64_t id, const std::string& token) {
    return std::make_unique<Peer>(chat_->Url(), std::to_string(id), token);
  }
  // A refused login is reported with its code but does not stop the test, as EXPECT and not ASSERT
  // is used; the peer is returned either way.
  std::unique_ptr<Peer> LoggedIn(int64_t id, const std::string& name, int32_t exp = 100) {
    auto p = Connect(id, Player(id, name, exp));
    EXPECT_TRUE(p->LogIn()) << p->login;
    return p;
  }

  // The order of these members matters, as they are destroyed from last to first: the endpoint
  // goes before the clock it reads and the database it was given, and the database before the
  // directory its file lies in.
  engine::TempDir dir_;
  std::unique_ptr<GameDatabase> db_;
  std::atomic<int64_t> now_{1'900'000'000'000};
  std::unique_ptr<ChatEndpoint> chat_;
};

TEST_F(ChatEndpointTest, TwoClientsInAWorldRoomSeeEachOthersMessagesInOrderUnderTheServersAuthor) {
  auto a = LoggedIn(11, "Ann");
  auto b = LoggedIn(12, "Ben");
  // Both joins answer 1, the second one too, so the result is not the number of players in the
  // room.
  EXPECT_EQ(a->Call("roomJoin", Json::array({"default_0"})), Json::array({nullptr, 1}));
  EXPECT_EQ(b->Call("roomJoin", Json::array({"default_0"})), Json::array({nullptr, 1}));
  EXPECT_EQ(a->Say("default_0", "one", "", "Mallory"), Json::array({nullptr, 1})) << "acknowledged with the id";
  EXPECT_EQ(b->Say("default_0", "two"), Json::array({nullptr, 2}));
  EXPECT_EQ(a->Say("default_0", "three"), Json::array({nullptr, 3}));
  // The author is checked along with the other player: a sender gets its own message back as an
  // event, besides the acknowledgement. The acknowledgements went only to whoever was speaking, so
  // each peer still has to wait for its three events here.
  for (Peer* p : {a.get(), b.get()}) {
    ASSERT_TRUE(WaitFor([&] { return p->received.size() >= 3; }, [&] { p->Pump(); }));
    ASSERT_EQ(p->received.size(), 3u);
    std::vector<std::string> texts;
    for (const auto& e : p->received) {
      EXPECT_EQ(e.at(0), "default_0");
      texts.push_back(e.at(1).at("textMessage"));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"one", "two", "three"}));
    const Json& first = p->received[0].at(1);
    EXPECT_EQ(first.at("author"), "11");
    EXPECT_EQ(first.at("authorName"), "Ann") << "the account's name, not the forged one";
    EXPECT_EQ(first.at("timestamp"), now_.load());
    EXPECT_EQ(first.at("id"), 1);
    EXPECT_FALSE(first.contains("system"));
  }
  auto users = a->Call("roomGetAccessList", Json::array({"default_0", "userlist"}));
  ASSERT_TRUE(users.at(0).is_null());
  // Ids come back as strings, in the same form as a message's author.
  EXPECT_EQ(users.at(1), Json::array({"11", "12"}));
}

TEST_F(ChatEndpointTest, LoginsWithoutALiveTokenOfTheirOwnAreRejected) {
  const std::string own = Player(21, "Cat");
  const std::string foreign = Player(22, "Dan");
  // One millisecond older than the lifetime allows, so the case sits just past the limit.
  const std::string expired = Token(21, now_ - ChatStore::kTokenLifetimeMs - 1);
  struct Case {
    const char* what;
    std::string user, token;
  } cases[] = {{"no token", "21", ""},
               {"another player's token", "21", foreign},
               {"an expired token", "21", expired},
               {"a made-up token", "21", "0123456789abcdef"},
               {"a user name that is no id", "21x", own},
               {"a token with other characters", "21", own + "%26x"}};
  // In the last case %26 is an escaped ampersand. Code that decoded the query before splitting it
  // would see the player's live token followed by a stray x and accept the login; splitting first
  // keeps the extra characters in the token.
  for (const auto& c : cases) {
    Peer p(chat_->Url(), c.user, c.token);
    EXPECT_FALSE(p.LogIn()) << c.what;
    EXPECT_FALSE(p.login.empty()) << c.what;
    // The code proves more than a refusal: the socket is still open and answers requests, it just
    // has no player behind it. A closed connection would give NOT_SENT or FAILED.
    EXPECT_EQ(p.Call("roomJoin", Json::array({"default_0"})).at(0), "ERROR_NOT_LOGGED_IN") << c.what;
  }
  // This token was issued before the expired one for the same player and has been through the
  // failed attempts above, and none of that ended it.
  Peer good(chat_->Url(), "21", own);
  EXPECT_TRUE(good.LogIn());
}

// A logged-in socket that logs in again with a bad token is logged out: it leaves its rooms, its
// next request is refused and the room's messages stop reaching it.
TEST_F(ChatEndpointTest, ARefusedSecondLoginEndsTheSocketsLogin) {
  auto other = LoggedIn(25, "Ola");
  ASSERT_TRUE(other->Call("roomJoin", Json::array({"default_0"})).at(0).is_null());
  // A bare WebSocket is used because Peer sends one login query per connection, while this test
  // needs two on the same socket.
  engine::WebSocketClient raw;
  ASSERT_TRUE(raw.Connect(chat_->Url(), server::TestCertificates::Shared().caCert, true));
  std::vector<std::string> got;
  auto pump = [&] {
    for (auto& e : raw.Poll())
      if (e.kind == engine::WebSocketClient::Event::Kind::Message) got.push_back(e.text);
  };
  // The endpoint speaks first, so nothing is sent until its open packet is in. The login then adds
  // two frames, the namespace's 40 and the loginConfirmed event, which makes three in all and puts
  // the event at got[2].
  ASSERT_TRUE(WaitFor([&] { return !got.empty(); }, pump)) << "the open packet";
  raw.Send(engine::socketio::ConnectPacket("userName=24&token=" + Player(24, "Pia")));
  ASSERT_TRUE(WaitFor([&] { return got.size() >= 3; }, pump));
  ASSERT_EQ(got[2], R"(42["loginConfirmed","24"])");
  // The prefix reads 4 for an Engine.IO message, 2 for a socket.io event and 1 for the
  // acknowledgement id. The answer comes back as 43 and the same id, hence 431.
  raw.Send("421" + engine::socketio::Seal(R"(["roomJoin","default_0"])"));
  ASSERT_TRUE(WaitFor([&] { return got.size() >= 4; }, pump));
  ASSERT_EQ(got[3], R"(431[null,1])");
  EXPECT_EQ(chat_->Connections(), 2);
  got.clear();
  raw.Send(engine::socketio::ConnectPacket("userName=24&token=0123456789abcdef"));
  // Since got was cleared and there is no second open packet, a repeated login gives two frames:
  // 40 first, then the verdict at got[1].
  ASSERT_TRUE(WaitFor([&] { return got.size() >= 2; }, pump));
  EXPECT_EQ(got[1], R"(42["loginRejected","ERROR_BAD_TOKEN"])");
  EXPECT_EQ(chat_->Connections(), 1) << "the socket is logged in no more";
  // The room's next message reaches the other player only.
  ASSERT_TRUE(other->Say("default_0", "still there?").at(0).is_null());
  // This request also serves as a fence. Frames on one socket arrive in order, so had the room's
  // message been sent to it, that would lie ahead of this answer, take got[2] and fail the check
  // below as well as the count at the end.
  raw.Send("422" + engine::socketio::Seal(R"(["roomGetAccessList","default_0","userlist"])"));
  ASSERT_TRUE(WaitFor([&] { return got.size() >= 3; }, pump));
  EXPECT_EQ(got[2], R"(432["ERROR_NOT_LOGGED_IN",null])") << "the next request is a stranger's";
  EXPECT_EQ(other->Call("roomGetAccessList", Json::array({"default_0", "userlist"})).at(1), Json::array({"25"}))
      << "out of the room it had joined";
  EXPECT_EQ(std::count_if(got.begin(), got.end(), [](const std::string& f) { return f.find("roomMessage") != std::string::npos; }), 0);
}

// A socket that logs in as another player is that player's alone: the rooms the last one
// joined (a guild room the new player is no member of) hand it nothing.
TEST_F(ChatEndpointTest, ASecondLoginLeavesTheRoomsOfTheSocketsLastPlayer) {
  db_->Write([&](GameDatabase::Transaction& t) {
    t.Exec("INSERT INTO guilds VALUES (58, 'G', '', '', 1, 1, 'pve', '{}', 30, 0, 0)");
  });
  // The guildmate logs in before any membership is stored and can still join the room afterwards,
  // so membership is looked up at the join and not kept from the login.
  auto guildmate = LoggedIn(26, "Ida");
  Player(27, "Jon");
  db_->Write([&](GameDatabase::Transaction& t) {
    t.Exec("INSERT INTO guild_members VALUES (26, 58, 'master', 0)");
    t.Exec("INSERT INTO guild_members VALUES (27, 58, 'member', 0)");
  });
  ASSERT_TRUE(guildmate->Call("roomJoin", Json::array({"guild_58"})).at(0).is_null());
  engine::WebSocketClient raw;
  ASSERT_TRUE(raw.Connect(chat_->Url(), server::TestCertificates::Shared().caCert, true));
  std::vector<std::string> got;
  auto pump = [&] {
    for (auto& e : raw.Poll())
      if (e.kind == engine::WebSocketClient::Event::Kind::Message) got.push_back(e.text);
  };
  ASSERT_TRUE(WaitFor([&] { return !got.empty(); }, pump)) << "the open packet";
  raw.Send(engine::socketio::ConnectPacket("userName=27&token=" + Token(27)));
  ASSERT_TRUE(WaitFor([&] { return got.size() >= 3; }, pump));
  ASSERT_EQ(got[2], R"(42["loginConfirmed","27"])");
  raw.Send("421" + engine::socketio::Seal(R"(["roomJoin","guild_58"])"));
  ASSERT_TRUE(WaitFor([&] { return got.size() >= 4; }, pump));
  ASSERT_EQ(got[3], R"(431[null,1])");
  // The same socket logs in as a player of no guild.
  got.clear();
  // This login is accepted, unlike the refused one in the test before. Leaving the old rooms must
  // therefore follow from the change of player and not just from a rejection.
  raw.Send(engine::socketio::ConnectPacket("userName=28&token=" + Player(28, "Kai")));
  ASSERT_TRUE(WaitFor([&] { return got.size() >= 2; }, pump));
  ASSERT_EQ(got[1], R"(42["loginConfirmed","28"])");
  EXPECT_EQ(guildmate->Call("roomGetAccessList", Json::array({"guild_58", "userlist"})).at(1), Json::array({"26"}))
      << "the guild room no longer holds the socket";
  ASSERT_TRUE(guildmate->Say("guild_58", "guild only").at(0).is_null());
  raw.Send("422" + engine::socketio::Seal(R"(["roomJoin","default_0"])"));
  // Looks for the answer by its prefix and not by position, so that a leaked guild message ahead
  // of it would be found by the count below and not upset the wait. Once 432 is in, anything sent
  // to this socket earlier is in too.
  ASSERT_TRUE(WaitFor([&] { return std::any_of(got.begin(), got.end(), [](const std::string& f) { return f.rfind("432", 0) == 0; }); },
                      pump));
  EXPECT_EQ(std::count_if(got.begin(), got.end(), [](const std::string& f) { return f.find("guild only") != std::string::npos; }), 0)
      << "the guild's message reached a player of no guild";
}

TEST_F(ChatEndpointTest, APlayerHasAtMostTwoConnections) {
  const std::string token = Player(31, "Eve");
  auto first = Connect(31, token);
  // Both connections use the same token: a login does not use it up, so the third is refused for
  // the number of connections and not for its token.
  auto second = Connect(31, token);
  ASSERT_TRUE(first->LogIn());
  ASSERT_TRUE(second->LogIn());
  auto third = Connect(31, token);
  EXPECT_FALSE(third->LogIn());
  EXPECT_EQ(third->login, "ERROR_TOO_MANY_CONNECTIONS");
  EXPECT_EQ(chat_->Connections(), 2);
}

TEST_F(ChatEndpointTest, AGuildRoomIsOnlyForItsMembersCheckedOnEveryRequest) {
  db_->Write([&](GameDatabase::Transaction& t) {
    t.Exec("INSERT INTO guilds VALUES (57, 'G', '', '', 1, 1, 'pve', '{}', 30, 0, 0)");
  });
  auto member = LoggedIn(41, "Fay");
  // Member and stranger are at the same stage, logged in with a live token and the default level.
  // The one difference is the guild_members row added next, so the refusals below can only come
  // from that.
  auto stranger = LoggedIn(42, "Gus");
  db_->Write([&](GameDatabase::Transaction& t) { t.Exec("INSERT INTO guild_members VALUES (41, 57, 'master', 0)"); });
  EXPECT_TRUE(member->Call("roomJoin", Json::array({"guild_57"})).at(0).is_null());
  EXPECT_TRUE(member->Say("guild_57", "inside").at(0).is_null());
  for (const char* event : {"roomJoin", "roomRecentHistory", "roomHistoryInfo"})
    EXPECT_EQ(stranger->Call(event, Json::array({"guild_57"})).at(0), "ERROR_NOT_GUILD_MEMBER") << event;
  EXPECT_EQ(stranger->Say("guild_57", "let me in").at(0), "ERROR_NOT_GUILD_MEMBER");
  EXPECT_EQ(stranger->Call("roomHistoryGet", Json::array({"guild_57", 0, 100})).at(0), "ERROR_NOT_GUILD_MEMBER");
  // Once out of the guild, the member's next request is refused, although the room was joined.
  db_->Write([&](GameDatabase::Transaction& t) { t.Exec("DELETE FROM guild_members WHERE player_id = 41"); });
  // Having joined the room is not enough: the row is gone from the database and nobody told the
  // endpoint, yet the next message is refused.
  EXPECT_EQ(member->Say("guild_57", "still here?").at(0), "ERROR_NOT_GUILD_MEMBER");
  // guild_0 has the form of a guild room, so it is judged by membership, and a player who is now
  // in no guild does not count as a member of guild 0. A name of no known form, such as lobby,
  // gets the other code.
  EXPECT_EQ(member->Call("roomJoin", Json::array({"guild_0"})).at(0), "ERROR_NOT_GUILD_MEMBER");
  EXPECT_EQ(member->Call("roomJoin", Json::array({"lobby"})).at(0), "ERROR_UNKNOWN_ROOM");
}

// A socket joined a guild room while its player was a member; once the player has left the
// guild, the room's messages no longer reach it (and it is out of the room's list).
TEST_F(ChatEndpointTest, AGuildRoomsMessagesReachOnlySocketsWhosePlayerIsStillInTheGuild) {
  db_->Write([&](GameDatabase::Transaction& t) {
    t.Exec("INSERT INTO guilds VALUES (59, 'G', '', '', 1, 1, 'pve', '{}', 30, 0, 0)");
  });
  auto stays = LoggedIn(45, "Hal");
  auto leaves = LoggedIn(46, "Ivy");
  db_->Write([&](GameDatabase::Transaction& t) {
    t.Exec("INSERT INTO guild_members VALUES (45, 59, 'master', 0)");
    t.Exec("INSERT INTO guild_members VALUES (46, 59, 'member', 0)");
  });
  for (Peer* p : {stays.get(), leaves.get()}) ASSERT_TRUE(p->Call("roomJoin", Json::array({"guild_59"})).at(0).is_null());
  // Whether the peer got a message of that text: its own later request's answer comes after
  // every event sent to it before.
  auto got = [](Peer& p, const std::string& text) {
    // Neither peer has joined default_0, which is fine because reading its history data needs no
    // join. Choosing another room keeps this request apart from the guild check, so it works for
    // the player who has left as well.
    EXPECT_TRUE(p.Call("roomHistoryInfo", Json::array({"default_0"})).at(0).is_null());
    return std::any_of(p.received.begin(), p.received.end(),
                       [&](const Json& m) { return m.at(1).value("textMessage", "") == text; });
  };
  ASSERT_TRUE(stays->Say("guild_59", "both of us").at(0).is_null());
  EXPECT_TRUE(got(*stays, "both of us"));
  EXPECT_TRUE(got(*leaves, "both of us"));
  db_->Write([&](GameDatabase::Transaction& t) { t.Exec("DELETE FROM guild_members WHERE player_id = 46"); });
  // The send is where the stale socket has to be left out: player 46 has asked for nothing since
  // losing the membership, so no request of its own could have removed it.
  ASSERT_TRUE(stays->Say("guild_59", "guild only").at(0).is_null());
  EXPECT_TRUE(got(*stays, "guild only"));
  EXPECT_FALSE(got(*leaves, "guild only")) << "the guild's message reached a player who left it";
  EXPECT_EQ(stays->Call("roomGetAccessList", Json::array({"guild_59", "userlist"})).at(1), Json::array({"45"}));
}

TEST_F(ChatEndpointTest, MessagesBreakingTheRulesAreRefusedAndNothingIsPosted) {
  auto p = LoggedIn(51, "Hal");
  ASSERT_TRUE(p->Call("roomJoin", Json::array({"default_1"})).at(0).is_null());
  ASSERT_TRUE(p->Call("roomJoin", Json::array({"event_0"})).at(0).is_null()) << "the event room is readable";
  // 140 characters make 420 bytes, so a limit counted in bytes would refuse this text.
  std::string cjk140;
  for (int i = 0; i < 140; ++i) cjk140 += "\xe5\xad\x97";  // one UTF-16 unit, three bytes each
  EXPECT_TRUE(p->Say("default_1", cjk140).at(0).is_null()) << "140 units are allowed";
  // The messages are sent while this array is being built, one after another from top to bottom;
  // the loop after it only compares the codes. Anything a case depends on has to be in place
  // before this point.
  struct Case {
    const char* what;
    Json ack;
    const char* code;
  } cases[] = {
      {"141 units", p->Say("default_1", std::string(141, 'a')), "ERROR_TEXT_TOO_LONG"},
      {"a 2 KiB text", p->Say("default_1", std::string(2048, 'b')), "ERROR_TEXT_TOO_LONG"},
      {"a size tag", p->Say("default_1", "<SIZE=90>big</size>"), "ERROR_TEXT_NOT_ALLOWED"},
      {"a quad tag", p->Say("default_1", "<quad material=1>"), "ERROR_TEXT_NOT_ALLOWED"},
      {"a closing quad tag alone", p->Say("default_1", "x</QUAD>"), "ERROR_TEXT_NOT_ALLOWED"},
      {"a meta message of another kind", p->Say("default_1", "", "system:mute"), "ERROR_BAD_META_MESSAGE"},
      {"a sticker not in the catalogue", p->Say("default_1", "", "sticker:NoSuch"), "ERROR_BAD_META_MESSAGE"},
      {"a sticker locked behind an item", p->Say("default_1", "", "sticker:Sticker_Medal"), "ERROR_STICKER_LOCKED"},
      {"nothing at all", p->Say("default_1", ""), "ERROR_EMPTY_MESSAGE"},
      {"the event room", p->Say("event_0", "hi"), "ERROR_ROOM_READ_ONLY"},
      {"a room not joined", p->Say("default_2", "hi"), "ERROR_NOT_IN_ROOM"},
      {"a text of the wrong type", p->Call("roomMessage", Json::array({"default_1", {{"textMessage", 5}}})), "ERROR_BAD_MESSAGE"},
      {"no message object", p->Call("roomMessage", Json::array({"default_1", "hi"})), "ERROR_BAD_MESSAGE"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.ack.at(0), c.code) << c.what;
  // With 0 exp the player is below the required level but may still join, and so read; only
  // sending is locked.
  auto low = LoggedIn(52, "Ida", 0);
  ASSERT_TRUE(low->Call("roomJoin", Json::array({"default_1"})).at(0).is_null());
  EXPECT_EQ(low->Say("default_1", "hi").at(0), "ERROR_CHAT_LOCKED") << "below level 2";
  // The clock has not moved since the test began, and thirteen refused messages lie between this
  // one and the first. With five messages allowed in ten seconds, this passes only because
  // refusals do not count towards the limit.
  EXPECT_TRUE(p->Say("default_1", "", "sticker:Sticker_Wave").at(0).is_null()) << "a sticker for everyone";
  // The item is stored while the player stays connected, and the same sticker that was locked
  // above now passes: what a player owns is checked for each message.
  db_->Write([&](GameDatabase::Transaction& t) { PlayerStore::Put(t, 51, PlayerStore::Item{"", "_Item_EventMedal", "item", 0, 1, std::nullopt}); });
  EXPECT_TRUE(p->Say("default_1", "", "sticker:Sticker_Medal").at(0).is_null()) << "unlocked by the item";
  auto info = p->Call("roomHistoryInfo", Json::array({"default_1"}));
  // The three are the text of 140 units and the two stickers. Refused messages do not use up an id
  // either.
  EXPECT_EQ(info.at(1).at("lastMessageId"), 3) << "only the allowed messages were posted";
}

TEST_F(ChatEndpointTest, FiveMessagesInTenSecondsAndTwelveInAMinute) {
  auto p = LoggedIn(61, "Jo");
  ASSERT_TRUE(p->Call("roomJoin", Json::array({"default_0"})).at(0).is_null());
  int sent = 0;
  auto burst = [&](int n) {
    for (int i = 0; i < n; ++i) EXPECT_TRUE(p->Say("default_0", "m" + std::to_string(++sent)).at(0).is_null()) << sent;
  };
  burst(5);
  // Five messages at time 0 fill the ten-second limit. This refusal must not be counted, or the
  // minute would hold 6 + 5 = 11 after the next burst and the second message of the last burst
  // would fail.
  EXPECT_EQ(p->Say("default_0", "sixth").at(0), "ERROR_RATE_LIMIT");
  now_ += 10'001;
  burst(5);
  now_ += 10'001;
  // Now 20,002 ms in, with 5 + 5 + 2 = 12 messages sent. Only these two fall within the last ten
  // seconds, so the refusal that follows can come from the minute's limit alone.
  burst(2);
  EXPECT_EQ(p->Say("default_0", "thirteenth").at(0), "ERROR_RATE_LIMIT") << "twelve within the minute";
  // At 60,002 ms the five messages from time 0 are over a minute old. The other seven still count,
  // which leaves room under twelve.
  now_ += 40'000;
  EXPECT_TRUE(p->Say("default_0", "later").at(0).is_null()) << "the first ones left the minute";
}

TEST_F(ChatEndpointTest, HistoryAnswersTheRecentFiftyAndCatchesUpAfterAnId) {
  auto p = LoggedIn(71, "Kim");
  // Sixty posts without moving the clock: Post is the service's own way in and is not held to the
  // players' rate limits. The ids run from 1 to 60, so the last fifty begin at 11.
  for (int i = 1; i <= 60; ++i) ASSERT_TRUE(chat_->Post("default_2", 71, "h" + std::to_string(i)));
  auto recent = p->Call("roomRecentHistory", Json::array({"default_2"}));
  ASSERT_TRUE(recent.at(0).is_null());
  ASSERT_EQ(recent.at(1).size(), 50u);
  EXPECT_EQ(recent.at(1).front().at("id"), 11);
  EXPECT_EQ(recent.at(1).back().at("textMessage"), "h60");
  // The id given is the last one the client already has and is itself left out: after 55 come 56
  // to 60.
  auto after = p->Call("roomHistoryGet", Json::array({"default_2", 55, 100}));
  ASSERT_EQ(after.at(1).size(), 5u);
  EXPECT_EQ(after.at(1).front().at("id"), 56);
  // A count above the maximum is not an error; the room holds 60 messages and all of them come
  // back. An argument of the wrong type is refused, as the next line shows.
  EXPECT_EQ(p->Call("roomHistoryGet", Json::array({"default_2", 0, 1000})).at(1).size(), 60u) << "at most 100";
  EXPECT_EQ(p->Call("roomHistoryGet", Json::array({"default_2", "x", 5})).at(0), "ERROR_BAD_ARGUMENTS");
  auto info = p->Call("roomHistoryInfo", Json::array({"default_2"}));
  EXPECT_EQ(info.at(1), (Json{{"historyMaxGetMessages", 100}, {"historyMaxSize", 1000}, {"historySize", 60}, {"lastMessageId", 60}}));
  // The service's own post is marked as such.
  ASSERT_TRUE(chat_->Post("event_0", 0, "news"));
  auto news = p->Call("roomRecentHistory", Json::array({"event_0"}));
  EXPECT_EQ(news.at(1).at(0).value("system", false), true);
}

TEST_F(ChatEndpointTest, ARoomKeepsItsLastThousandMessages) {
  // Works on the store directly and in one transaction, as sending this many messages through a
  // client would run into the rate limits.
  db_->Write([&](GameDatabase::Transaction& t) {
    for (int i = 0; i < 1005; ++i) ChatStore::Append(t, "default_0", "{}");
    // 1005 were appended and 1000 remain, but the last id is 1005. Ids come from a count that
    // trimming does not lower; taken from the size, the next id would be 1001 and collide with a
    // message still held, and clients catching up by id would miss messages.
    EXPECT_EQ(ChatStore::Size(t, "default_0"), 1000);
    EXPECT_EQ(ChatStore::LastId(t, "default_0"), 1005);
    EXPECT_EQ(ChatStore::Append(t, "default_0", "{}"), 1006) << "ids keep growing";
  });
}

TEST_F(ChatEndpointTest, BadFramesAreDroppedAndTheConnectionKept) {
  auto p = LoggedIn(81, "Lou");
  engine::WebSocketClient raw;
  ASSERT_TRUE(raw.Connect(chat_->Url(), server::TestCertificates::Shared().caCert, true));
  std::vector<std::string> got;
  auto pump = [&] {
    for (auto& e : raw.Poll())
      if (e.kind == engine::WebSocketClient::Event::Kind::Message) got.push_back(e.text);
  };
  ASSERT_TRUE(WaitFor([&] { return !got.empty(); }, pump)) << "the open packet";
  // The same player as the peer above, so the two connections a player may have are both in use.
  raw.Send(engine::socketio::ConnectPacket("userName=81&token=" + Token(81)));
  ASSERT_TRUE(WaitFor([&] { return got.size() >= 3; }, pump));
  EXPECT_EQ(got[1], "40");
  EXPECT_EQ(got[2], R"(42["loginConfirmed","81"])");
  got.clear();
  // The first two frames carry no acknowledgement id and get no answer at all. The other three
  // have ids 7, 8 and 9: an envelope that does not open, a sealed object where an array is needed,
  // and a proper event sent without its envelope, which is refused although its content would be
  // valid.
  for (const std::string& bad : {std::string("x"), std::string("4"), std::string("427[\"en\", \"AAAA\",\"AAAA\",\"AAAA\"]"),
                                 std::string("428") + engine::socketio::Seal(R"({"not":"an array"})"),
                                 std::string("429[\"roomJoin\",\"default_0\"]")})
    raw.Send(bad);
  // A frame over 16 KiB: refused by its acknowledgement id.
  raw.Send("4210" + engine::socketio::Seal("[\"roomMessage\",\"default_0\",{\"textMessage\":\"" + std::string(17000, 'z') + "\"}]"));
  raw.Send("4211" + engine::socketio::Seal(R"(["roomJoin","default_0"])"));
  ASSERT_TRUE(WaitFor([&] { return got.size() >= 5; }, pump));
  // Comparing the whole list checks the silence as well: an answer to either of the first two
  // frames would show up here as an extra entry. The five are the three bad events, the oversized
  // frame (17,000 characters against 16,384 bytes) and the good request.
  EXPECT_EQ(got, (std::vector<std::string>{R"(437["ERROR_BAD_EVENT",null])", R"(438["ERROR_BAD_EVENT",null])",
                                          R"(439["ERROR_BAD_EVENT",null])", R"(4310["ERROR_FRAME_TOO_LARGE",null])",
                                          R"(4311[null,1])"}))
      << "each bad frame dropped or refused; the connection still answers";
  EXPECT_TRUE(raw.IsOpen());
  EXPECT_TRUE(p->Call("roomJoin", Json::array({"default_0"})).at(0).is_null());
}

TEST_F(ChatEndpointTest, AConnectionSilentPastThePingTimeOutIsClosed) {
  StartChat(1000, 2000);
  auto quiet = LoggedIn(91, "Max");
  auto lively = LoggedIn(92, "Ned");
  // A bare socket that logs in and then says nothing: it sees the close frame itself.
  Player(93, "Oli");
  engine::WebSocketClient raw;
  ASSERT_TRUE(raw.Connect(chat_->Url(), server::TestCertificates::Shared().caCert, true));
  // Keeps whole events and not just the texts, because the close arrives as an event of its own
  // kind.
  std::vector<engine::WebSocketClient::Event> rawEvents;
  auto pumpRaw = [&] {
    for (auto& e : raw.Poll()) rawEvents.push_back(e);
  };
  auto rawSaw = [&](const std::string& text) {
    return std::any_of(rawEvents.begin(), rawEvents.end(), [&](const auto& e) { return e.text == text; });
  };
  ASSERT_TRUE(WaitFor([&] { return raw.IsOpen(); }, pumpRaw));
  raw.Send(engine::socketio::ConnectPacket("userName=93&token=" + Token(93)));
  ASSERT_TRUE(WaitFor([&] { return rawSaw(R"(42["loginConfirmed","93"])"); }, pumpRaw));
  // 2.5 s of silence is still inside the 3 s allowed, so all three connections are alive when the
  // lively one pings.
  now_ += 2500;
  // The lively one pings at the interval the open packet set (one second); a request's round
  // trip after it shows the endpoint has read the ping.
  lively->Pump(1.1);
  EXPECT_TRUE(lively->Call("roomHistoryInfo", Json::array({"default_0"})).at(0).is_null());
  now_ += 600;
  // By now 3.1 s have passed for the quiet peer and the bare socket, but 0.6 s for the lively one,
  // counted from its ping. The test calls the sweep itself, so the outcome depends on now_ alone.
  chat_->SweepSilent();
  EXPECT_EQ(chat_->Connections(), 1) << "silent for 3.1 s against 1 s + 2 s";
  // Pumping by 0 lets the close come in while the client's clock stands still, so the reconnect
  // delay does not run out and bring the connection back before it is seen as closed.
  EXPECT_TRUE(WaitFor([&] { return !quiet->io.IsWebSocketConnected(); }, [&] { quiet->Pump(0); }));
  ASSERT_TRUE(WaitFor(
      [&] {
        return std::any_of(rawEvents.begin(), rawEvents.end(),
                           [](const auto& e) { return e.kind == engine::WebSocketClient::Event::Kind::Closed; });
      },
      pumpRaw));
  // The 1000 in the text is the WebSocket status code for a normal closure; that the ping interval
  // of this test is also 1000 is a coincidence.
  EXPECT_TRUE(rawSaw("ping timeout (1000)")) << "a normal close with the reason, as the endpoint's socket promises";
  EXPECT_TRUE(lively->io.IsConnected());
}

TEST_F(ChatEndpointTest, AfterARestartTheClientConnectsAgainAfterItsDelayAndLogsInAgain) {
  auto p = LoggedIn(95, "Oz");
  // Starts at 1 for the login already made. The peer's login field still reads confirmed from
  // then, so it could not show that a second login took place.
  int confirmed = 1;
  p->io.On("loginConfirmed", [&](const std::string&) { ++confirmed; });
  chat_->Stop();
  // Client time is held at 0 steps until the close is noticed and the endpoint is back up. The
  // first attempt after the delay then finds it listening, on the same port the peer's URL names.
  ASSERT_TRUE(WaitFor([&] { return p->closes == 1; }, [&] { p->Pump(0); }));
  ASSERT_TRUE(chat_->Start());
  const int attempts = p->io.Attempts();
  p->Pump(4.9);
  EXPECT_EQ(p->io.Attempts(), attempts) << "not before the reconnect delay";
  // 4.9 + 0.2 = 5.1 s of client time since the close, so the two checks place the delay between
  // 4.9 and 5.1 s.
  p->Pump(0.2);
  EXPECT_EQ(p->io.Attempts(), attempts + 1);
  ASSERT_TRUE(WaitFor([&] { return confirmed == 2; }, [&] { p->Pump(0); })) << "the login query is sent again";
  EXPECT_TRUE(p->Call("roomJoin", Json::array({"default_0"})).at(0).is_null());
}

}  // namespace chatendpointtest

namespace chatendpointtest {

TEST_F(ChatEndpointTest, TheSampleGreetingIsWrittenInThePlayersLanguageOnceIntoAnEmptyRoom) {
  chat_->PostSampleMessages("zh-cn");
  chat_->PostSampleMessages("en");  // the history is no longer empty: nothing more is posted
  auto p = LoggedIn(72, "Ann");
  auto world = p->Call("roomRecentHistory", Json::array({"default_0"}));
  // One entry shows that the second call added nothing, even though it asked for another language:
  // what counts is whether the room has a history, not which texts are in it.
  ASSERT_EQ(world.at(1).size(), 1u);
  EXPECT_EQ(world.at(1).at(0).at("textMessage"), "大家好！竞技场见。");
  auto news = p->Call("roomRecentHistory", Json::array({"event_0"}));
  ASSERT_EQ(news.at(1).size(), 1u);
  EXPECT_NE(news.at(1).at(0).at("textMessage").get<std::string>().find("欢迎"), std::string::npos);
  // The world channels are named in the language the request gives.
  for (const auto& entry : {std::pair<std::string, std::string>{"zh-cn", "世界 1"}, {"en", "World 1"}, {"", "World 1"}}) {
    const std::string& language = entry.first;
    const std::string& name = entry.second;
    std::string members;
    // The language is passed for each reply and touches only the wording: the same player gets the
    // channel names in a different language from one call to the next.
    db_->Write([&](GameDatabase::Transaction& t) { members = ChatStore::ReplyMembers(t, 72, now_, chat_->Url(), 0, language); });
    EXPECT_EQ(Json::parse(members).at("defaultChannelList").at(0).at("Name"), name) << language;
  }
}

}  // namespace chatendpointtest
