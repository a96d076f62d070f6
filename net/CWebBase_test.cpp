/*
 * Drives a client through whole request cycles against a scripted server and checks what the
 * caller sees: error code, text, parsed reply, cookie, sending order, background flag and domain.
 * The fixture gives each test a new client, transport and data folder, and PostAndWait runs one
 * POST as a coroutine, stepping frames until it ends. A client's first POST also fetches the
 * server key, so tests that count frames or sends get the key out of the way beforehand. Tests
 * about requests in flight set holdReplies, after which a reply arrives only when ReleaseOne lets
 * it go.
 */
#include "net/CWebBase.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/device/CPlayerPrefs.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/object/GameObject.h"
#include "engine/testing/TempDir.h"
#include "engine/testing/EngineFixture.h"
#include "assets/transfer/ReDoMainReq.h"
#include "net/WebTestSupport.h"
#include "core/device/CPlayerSetting.h"

namespace {

using nettest::ScriptedServer;
using Reply = ScriptedServer::Reply;

// Adds nothing to the base class, so the tests see the base's own behaviour.
class Client : public CWebBase {};

class WebBaseTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The path moves to the temporary folder before the preferences are reloaded and their caches
    // reset; in the other order they could still hold values from the previous place.
    engine::Application::SetPersistentDataPath(dir_.path());
    engine::PlayerPrefs::Reload();
    CPlayerPrefs::ResetCachesForTests();
    client_ = engine::GameObject::Create("client")->AddComponent<Client>();
    client_->SetDomain("https://127.0.0.1:1/");
    // Set before the first request, because a client otherwise uses the engine's own web requests.
    client_->SetTransport(server_.transport);
  }

  std::shared_ptr<CWebBase::WebRespond> PostAndWait(const std::string& path, CWebBase::Form form = {}) {
    auto respond = std::make_shared<CWebBase::WebRespond>();
    auto task = client_->StartCoroutine(client_->WebRequestPost(respond, path, std::move(form)));
    // The cap of 50 frames turns a task that never ends into a failed expectation instead of a
    // hang. The respond is returned even then, perhaps unfilled.
    for (int i = 0; i < 50 && !task.IsDone(); ++i) Step();
    EXPECT_TRUE(task.IsDone());
    return respond;
  }

  void TearDown() override {
    EngineFixture::TearDown();
    // The path is reset before the reload and while dir_ still exists, since members are destroyed
    // only after TearDown.
    engine::Application::ResetForTests();
    engine::PlayerPrefs::Reload();
  }

  engine::TempDir dir_;
  // Not owned by the fixture: the component belongs to its game object, so nothing here deletes
  // it.
  Client* client_ = nullptr;
  ScriptedServer server_;
};

// One client serves all the cases in turn, so a case must leave nothing behind that changes the
// next one. Only the first has to fetch the key.
TEST_F(WebBaseTest, EveryKindOfReplyEndsInItsErrorCodeOrItsText) {
  struct Case {
    const char* what;
    Reply reply;
    std::string err;
    std::string text;  // "" to skip
    bool parsed;
  };
  const std::string ok = R"({"err":"","mess":{"a":1}})";
  // The section cases fence in the depth limit. With 62 arrays the _inventory object is 63 levels
  // deep and the whole reply 64, which is accepted; with 64 arrays they are 65 and 66, and even
  // the shallow _user section is lost with the rest.
  std::vector<Case> cases = {
      {"plain", Reply(ok), "", ok, true},
      {"gzip", Reply(ok).Gzip(), "", ok, true},
      {"labelled gzip but plain JSON", Reply(ok).BadGzip(), "", ok, true},
      {"labelled gzip, neither gzip nor JSON", Reply("<html>").BadGzip(), "Unknown", "<html>", false},
      {"not JSON", Reply("Bad Gateway"), "Unknown", "Bad Gateway", false},
      {"a JSON array", Reply("[1]"), "Unknown", "[1]", false},
      {"err of another type", Reply(R"({"err":5})"), "Unknown", "", false},
      {"server code", Reply(R"({"err":"Maintain","mess":{}})"), "Maintain", "", true},
      {"encrypted", Reply(ok).Encrypted(), "", ok, true},
      {"encrypted with a code", Reply(R"({"err":"NotLogined"})").Encrypted(), "NotLogined", "", true},
      {"encrypted and gzip", Reply(ok).Gzip().Encrypted(), "", ok, true},
      {"encrypted field not Base64", Reply(R"({"encrypted":"%%%"})"), "Unknown", "", false},
      {"encrypted field under another key", Reply(R"({"encrypted":"AAAAAAAAAAAAAAAAAAAAAA=="})"), "Unknown", "", false},
      {"nested too deeply", Reply(std::string(300, '[') + std::string(300, ']')), "Unknown", "", false},
      {"deep but within bounds", Reply(R"({"err":"","mess":)" + std::string(60, '[') + std::string(60, ']') + "}"), "",
       "", true},
      // The whole reply goes when one section is deeper than the section readers read.
      {"a section too deep for its reader",
       Reply(R"({"err":"","_user":{"a":1},"_inventory":{"x":)" + std::string(64, '[') + std::string(64, ']') + "}}"),
       "Unknown", "", false},
      {"a section as deep as its reader reads",
       Reply(R"({"err":"","_inventory":{"x":)" + std::string(62, '[') + std::string(62, ']') + "}}"), "", "", true},
      {"HTTP 500", Reply::Failure(500), "ERROR_NETWORK", "", false},
      {"HTTP 401", Reply::Failure(401), "HTTP/1.1 401", "", false},
  };
  for (const auto& c : cases) {
    server_.Script("User/API_x", {c.reply});
    auto r = PostAndWait("User/API_x");
    EXPECT_EQ(r->err, c.err) << c.what;
    if (!c.text.empty()) {
      EXPECT_EQ(r->text, c.text) << c.what;
    }
    // Separate from err: a reply carrying a server code such as Maintain is still parsed, while a
    // failed exchange or an unreadable reply leaves json null.
    EXPECT_EQ(r->json != nullptr, c.parsed) << c.what;
    // The kept key must go on failures too. The map is keyed by the respond's address, so a
    // leftover entry could be taken for that of a later respond at the same address.
    EXPECT_TRUE(client_->reqKeyDict().empty()) << c.what;
  }
}

// ReadReply is called without a POST, so no key is kept for this respond. The encrypted member is
// then ignored and err comes from the outer object, with the text left as received.
TEST_F(WebBaseTest, AnEncryptedMemberWithoutAKeptKeyIsReadFromTheOuterReply) {
  auto respond = std::make_shared<CWebBase::WebRespond>();
  IWebTransport::Response response = nettest::JsonReply(R"({"err":"X","encrypted":"AAAA"})");
  client_->ReadReply(*respond, response, "https://127.0.0.1:1/User/API_x", 0.0);
  EXPECT_EQ(respond->err, "X");
  EXPECT_EQ(respond->text, R"({"err":"X","encrypted":"AAAA"})");
}

TEST_F(WebBaseTest, TheCookieComesFromEveryReplyThatSetsOne) {
  // The second reply fails with HTTP 500 and its cookie still replaces the first; the third sets
  // none, which must not clear the kept one.
  server_.Script("User/API_x", {Reply("{}").Cookie("sid=1; Path=/; HttpOnly"),
                                Reply::Failure(500).Cookie("sid=2"),
                                Reply("{}")});
  PostAndWait("User/API_x");
  EXPECT_EQ(client_->Cookie(), "sid=1; Path=/; HttpOnly");
  PostAndWait("User/API_x");
  EXPECT_EQ(client_->Cookie(), "sid=2");
  PostAndWait("User/API_x");
  EXPECT_EQ(client_->Cookie(), "sid=2");
  // Three entries for three posts: the key fetch that went out before them is not in this list.
  ASSERT_EQ(server_.cookies.size(), 3u);
  EXPECT_EQ(server_.cookies[0], "");
  EXPECT_EQ(server_.cookies[2], "sid=2");
  auto headers = server_.transport->sent.back()->request.headers;
  // Looking a header up by name in a map yields an empty text when it is missing, so the
  // expectation fails without an exception.
  std::map<std::string, std::string> named(headers.begin(), headers.end());
  EXPECT_EQ(named["Accept-Encoding"], "gzip");
  EXPECT_EQ(named["Accept-Tablize"], "tablize");
  EXPECT_EQ(named["Bundle-Version"], "0");
  client_->ClearCookie();
  EXPECT_EQ(client_->Cookie(), "");
}

TEST_F(WebBaseTest, QueuedRequestsGoOneAtATimeByPriorityThenInOrder) {
  server_.transport->holdReplies = true;
  server_.Script("User/API_x", {Reply("{}")});
  // The key first, so that the posts below only wait for the queue.
  auto key = client_->StartCoroutine(client_->CheckKey());
  // One step sends the key fetch, which is then held until it is released below.
  Step();
  server_.transport->ReleaseOne();
  StepFrames(2);
  ASSERT_TRUE(key.IsDone());

  std::vector<std::shared_ptr<CWebBase::WebRespond>> responds;
  std::vector<engine::Coroutine> tasks;
  for (int i = 0; i < 3; ++i) {
    auto r = std::make_shared<CWebBase::WebRespond>();
    // The queue is sorted by ascending priority, so -1 puts the last post ahead of the two that
    // set none.
    if (i == 2) r->Priority = -1;
    responds.push_back(r);
    tasks.push_back(client_->StartCoroutine(client_->WebRequestPost(r, "User/API_x", {{"n", std::to_string(i)}})));
  }
  // A direct request goes beside the queue.
  auto direct = std::make_shared<CWebBase::WebRespond>();
  direct->IgnoreQueue = true;
  auto directTask = client_->StartCoroutine(client_->WebRequestPost(direct, "User/API_x", {{"n", "direct"}}));
  std::vector<std::string> order;
  StepFrames(3);
  // Three queued posts and the direct one make 4. The count adds the queue's size to the number
  // being sent, so it stays the same when a request moves from one to the other.
  EXPECT_EQ(client_->OutstandingCount(), 4u) << "queued or on their way, all unanswered";
  for (int round = 0; round < 4; ++round) {
    StepFrames(3);
    // At most one request from the queue and the direct one may be waiting for a reply together.
    EXPECT_LE(server_.transport->HeldCount(), 2u);
    while (server_.transport->ReleaseOne()) {
    }
  }
  StepFrames(3);
  for (const auto& form : server_.received["User/API_x"]) order.push_back(form.at("n"));
  // The direct post passes the queue, 2 follows by its priority, and 0 and 1 keep the order in
  // which they were added.
  EXPECT_EQ(order, (std::vector<std::string>{"direct", "2", "0", "1"}));
  for (auto& t : tasks) EXPECT_TRUE(t.IsDone());
  EXPECT_TRUE(directTask.IsDone());
  EXPECT_EQ(client_->OutstandingCount(), 0u);
}

TEST_F(WebBaseTest, TheAppRunsInTheBackgroundUntilTheLastRequestInFlightEnds) {
  server_.Script("User/API_x", {Reply("{}")});
  PostAndWait("User/API_x");  // fetches the key
  // Both settings are tried because the flag must return to the player's choice, not simply to
  // false.
  for (bool setting : {false, true}) {
    SCOPED_TRACE(setting ? "the player lets the app run in the background" : "the player does not");
    CPlayerSetting::RunInBackground(setting);
    engine::Application::runInBackground(setting);
    server_.transport->holdReplies = true;
    auto queued = std::make_shared<CWebBase::WebRespond>();
    auto direct = std::make_shared<CWebBase::WebRespond>();
    direct->IgnoreQueue = true;
    auto a = client_->StartCoroutine(client_->WebRequestPost(queued, "User/API_x", {}));
    auto b = client_->StartCoroutine(client_->WebRequestPost(direct, "User/API_x", {}));
    StepFrames(2);
    ASSERT_EQ(server_.transport->HeldCount(), 2u);
    EXPECT_TRUE(engine::Application::runInBackground());
    server_.transport->ReleaseOne();
    StepFrames(2);
    // Either request may be the one released first; what matters is that exactly one reply has
    // been let go.
    EXPECT_TRUE(a.IsDone() || b.IsDone());
    EXPECT_TRUE(engine::Application::runInBackground()) << "one request is still in flight";
    server_.transport->ReleaseOne();
    StepFrames(2);
    EXPECT_TRUE(a.IsDone() && b.IsDone());
    EXPECT_EQ(engine::Application::runInBackground(), setting);
    server_.transport->holdReplies = false;
  }
  // A request whose task is stopped while it waits lets go as well.
  CPlayerSetting::RunInBackground(false);
  server_.transport->holdReplies = true;
  auto stopped = std::make_shared<CWebBase::WebRespond>();
  stopped->IgnoreQueue = true;
  auto task = client_->StartCoroutine(client_->WebRequestPost(stopped, "User/API_x", {}));
  StepFrames(2);
  EXPECT_TRUE(engine::Application::runInBackground());
  EXPECT_EQ(client_->OutstandingCount(), 1u);
  client_->StopCoroutine(task);
  // The test gives up its own handle as well, so that it does not hold on to the stopped task.
  task = engine::Coroutine();
  StepFrames(2);
  // The reply is still held at this point, so it is the stop that ends the request's claim on the
  // flag and the count.
  EXPECT_FALSE(engine::Application::runInBackground());
  EXPECT_EQ(client_->OutstandingCount(), 0u) << "a dropped request is no longer counted";
}

TEST_F(WebBaseTest, RequestsStartingInTheKillWindowFailWithoutBeingSent) {
  server_.Script("User/API_x", {Reply("{}")});
  PostAndWait("User/API_x");  // fetches the key
  size_t sent = server_.transport->sent.size();
  client_->StartCoroutine(client_->KillAllRequest());
  // Three frames in, the window of kKillFrames (5) is still open when the next post starts.
  StepFrames(3);
  auto killed = PostAndWait("User/API_x");
  EXPECT_EQ(killed->err, CWebBase::ERROR_KILL_BY_SYSTEM);
  EXPECT_EQ(server_.transport->sent.size(), sent);
  // Six more frames outlast the window whatever the killed post took.
  StepFrames(6);
  auto later = PostAndWait("User/API_x");
  EXPECT_FALSE(later->isError()) << later->ToString();
  // Exactly one more send shows that the kill did not cost the client its server key.
  EXPECT_EQ(server_.transport->sent.size(), sent + 1);
}

TEST_F(WebBaseTest, RelativePathsResolveAgainstTheDomain) {
  server_.Script("api/User/API_x", {Reply("{}")});
  client_->SetDomain("https://127.0.0.1:1/api/");
  PostAndWait("User/API_x");
  // The first send is the key fetch, so this shows that it too keeps the domain's /api/ path.
  EXPECT_EQ(server_.transport->sent.front()->request.url, "https://127.0.0.1:1/api/User/API_GetKey");
  EXPECT_EQ(server_.transport->sent.back()->request.url, "https://127.0.0.1:1/api/User/API_x");
  auto get = std::make_shared<CWebBase::WebRespond>();
  get->IgnoreQueue = true;
  // An absolute address is used as it stands, whatever the domain. Only the outgoing request is
  // checked, not its reply.
  auto task = client_->StartCoroutine(client_->WebRequestGet(get, "https://other.invalid/doc.json"));
  StepFrames(2);
  EXPECT_EQ(server_.transport->sent.back()->request.url, "https://other.invalid/doc.json");
  EXPECT_EQ(server_.transport->sent.back()->request.method, "GET");
}

TEST_F(WebBaseTest, BeforeItsFirstAnswerAFailingClientMovesToTheBackupDomain) {
  // The backup list is static and outlives a test, so it is cleared both before and after.
  ReDoMainReq::ResetForTests();
  ReDoMainReq::Configure({{"127.0.0.1:1", {"127.0.0.1:2", "127.0.0.1:3"}}});
  ReDoMainReq::Init();
  // The first 503 moves the client from port 1 to port 2. The good reply then sets CheckReady, so
  // the last 503 leaves it on port 2 and port 3 is never tried.
  server_.Script("User/API_x", {Reply::Failure(503), Reply("{}"), Reply::Failure(503)});
  client_->SetDomain("https://127.0.0.1:1/");
  PostAndWait("User/API_x");  // the key fetch answers, but only a reply counts as an answer
  EXPECT_EQ(client_->Domain(), "https://127.0.0.1:2/");
  PostAndWait("User/API_x");
  EXPECT_TRUE(client_->CheckReady());
  PostAndWait("User/API_x");
  EXPECT_EQ(client_->Domain(), "https://127.0.0.1:2/");
  ReDoMainReq::ResetForTests();
}

}  // namespace
