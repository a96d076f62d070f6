/*
 * Runs WebRequest against an httplib server on a loopback port in the same process, so the tests
 * control the size, delay and status of a reply. Tests that transfer data build requests from
 * peer.Url, start them with SendWebRequest and step engine frames until they report done. The
 * server's handlers run on its own threads, so what they share with the test is either atomic or
 * filled in before the server listens. Results are read on the test's thread once the frames have
 * been stepped.
 */
#include "engine/net/WebRequest.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/loop/BackgroundWorker.h"
#include "engine/loop/Engine.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/TempDir.h"

namespace engine {
namespace {

// A plain-http peer on a loopback port, run on its own thread for the test's lifetime.
class LoopbackServer {
 public:
  // The routes and the contents of big are set up before the listening thread starts, because the
  // handlers read them without a lock.
  LoopbackServer() {
    server.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
      // Sends the X-Ask value back, so a test can tell which value really went over the wire.
      res.set_header("X-Echo", req.get_header_value("X-Ask"));
      res.set_content("hello world", "text/plain");
    });
    server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such thing", "text/plain");
    });
    server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.body, req.get_header_value("Content-Type"));
    });
    server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      int now = ++running;
      int seen = maxRunning.load();
      // Raises the maximum without a lock. A failed exchange reloads seen: with now 3 and seen 2,
      // if another handler has just stored 4, seen becomes 4 and the loop ends, leaving the higher
      // value in place.
      while (now > seen && !maxRunning.compare_exchange_weak(seen, now)) {}
      // Holds the handler long enough for requests running side by side to overlap in the count.
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      --running;
      res.set_content("done", "text/plain");
    });
    server.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      // Stalls for about three seconds at most (300 naps of 10 ms), but looks at stopping between
      // naps so that shutdown is not held up for the whole time.
      for (int i = 0; i < 300 && !stopping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      res.set_content("late", "text/plain");
    });
    // Fills the body with a varying pattern, so that lost or swapped blocks show up when a
    // received copy is compared; a constant fill would only reveal a wrong length.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 2654435761u) >> 13);
    server.Get("/big", [this](const httplib::Request&, httplib::Response& res) { res.set_content(big, "application/octet-stream"); });
    // A reply without end, sent in chunks until the peer stops reading.
    server.Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream", [this](size_t, httplib::DataSink& sink) {
        static const std::string block(size_t{64} << 10, 'x');
        // Returning false ends the reply: either the server is shutting down or the peer no longer
        // takes data.
        return !stopping && sink.write(block.data(), block.size());
      });
    });
    // A reply that announces a terabyte (and would send it, slowly, if it were read).
    server.Get("/huge", [this](const httplib::Request&, httplib::Response& res) {
      // The one is widened before the shift, since shifting a 32-bit value by 40 is undefined.
      res.set_content_provider(uint64_t{1} << 40, "application/octet-stream",
                               [this](size_t, size_t length, httplib::DataSink& sink) {
                                 static const std::string block(size_t{64} << 10, 'y');
                                 return !stopping && sink.write(block.data(), std::min(length, block.size()));
                               });
    });
    // Binding happens here and not on the thread, so port is known and Url works as soon as the
    // constructor returns.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    // A stop that comes before the loop runs would be lost: wait for it.
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The order matters: the flag lets the long-running handlers return, stop ends the listening
  // loop, and the join waits for it while the members the handlers use are still alive. Destroying
  // a thread that is still joinable would terminate the process.
  ~LoopbackServer() {
    stopping = true;
    server.stop();
    thread.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

  httplib::Server server;
  // 3 MiB, six times the 512 KiB a frame hands over, so one body needs several frames.
  std::string big = std::string(size_t{3} << 20, '\0');
  int port = 0;
  std::thread thread;
  std::atomic<int> running{0}, maxRunning{0};
  std::atomic<bool> stopping{false};
};

// GoogleTest builds a new fixture for each test, so each has its own server, port and counters
// starting at zero.
class WebRequestTest : public testing::EngineFixture {
 protected:
  // Steps frames until every given request is done (or a real-time limit passes).
  void Pump(const std::vector<std::shared_ptr<WebRequest>>& requests, double limitSeconds = 10) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    auto allDone = [&] {
      for (auto& r : requests)
        if (!r->isDone()) return false;
      return true;
    };
    // Passing the limit is not reported here: the loop just ends, and the caller's checks on the
    // results have to catch it.
    while (!allDone() && std::chrono::steady_clock::now() < until) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  LoopbackServer peer;
};

class Waiter : public MonoBehaviour {};

// Holds the request by value, so it lives as long as the coroutine does. The string behind seen is
// only pointed to and must outlive it. It is written after the yield resumes, so a filled string
// also tells that the wait is over.
IEnumerator AwaitRequest(std::shared_ptr<WebRequest> r, std::string* seen) {
  co_yield r->SendWebRequest();
  *seen = r->text();
}

TEST_F(WebRequestTest, GetDeliversBodyAndHeadersToAWaitingStepTask) {
  auto r = WebRequest::Get(peer.Url("/hello"));
  r->SetRequestHeader("X-Ask", "first");
  r->SetRequestHeader("x-ask", "second");  // replaces, case-insensitively
  std::string seen;
  GameObject::Create("host")->AddComponent<Waiter>()->StartCoroutine(AwaitRequest(r, &seen));
  Pump({r});
  // Pump returns as soon as the request is done; one more frame lets the waiting coroutine resume
  // and fill seen.
  Step();
  ASSERT_EQ(r->result(), WebRequest::Result::Success) << r->error();
  EXPECT_EQ(seen, "hello world");
  EXPECT_EQ(r->responseCode(), 200);
  EXPECT_EQ(r->GetResponseHeader("x-echo").value_or(""), "second");
  EXPECT_EQ(r->GetResponseHeader("Content-Length").value_or(""), "11");
  EXPECT_EQ(r->downloadedBytes(), 11u);
  EXPECT_FLOAT_EQ(r->downloadProgress(), 1.0f);
}

TEST_F(WebRequestTest, HeadPostRangeAndErrorStatus) {
  auto head = WebRequest::Head(peer.Url("/hello"));
  // The length is passed because the data holds a zero byte: 3 + 1 + 4 = 8. Without it the string
  // would end after "raw".
  auto post = WebRequest::Post(peer.Url("/echo"), std::string("raw\0body", 8), "application/x-test");
  auto range = WebRequest::Get(peer.Url("/hello"));
  // Skips bytes 0 to 5, "hello ", which leaves "world" and a 206 reply.
  range->SetRequestHeader("Range", "bytes=6-");
  auto missing = WebRequest::Get(peer.Url("/missing"));
  for (auto& r : {head, post, range, missing}) r->SendWebRequest();
  Pump({head, post, range, missing});

  EXPECT_EQ(head->result(), WebRequest::Result::Success);
  // A HEAD reply announces the 11 bytes a GET would bring but carries none of them.
  EXPECT_EQ(head->GetResponseHeader("content-length").value_or(""), "11");
  EXPECT_TRUE(head->bytes().empty());
  EXPECT_EQ(post->text(), std::string("raw\0body", 8));
  EXPECT_EQ(post->GetResponseHeader("content-type").value_or(""), "application/x-test");
  EXPECT_EQ(range->responseCode(), 206);
  EXPECT_EQ(range->text(), "world");
  // The exchange itself worked, yet an error status still counts as a failure of its own kind,
  // with the code kept readable.
  EXPECT_EQ(missing->result(), WebRequest::Result::ProtocolError);
  EXPECT_EQ(missing->responseCode(), 404);
  EXPECT_NE(missing->error().find("404"), std::string::npos);
}

TEST_F(WebRequestTest, BodyIntoAFileOrChunksAndARefusedChunkEndsTheTransfer) {
  TempDir dir;
  // The test does not create sub itself, so the download has to cope with a missing parent
  // directory.
  const std::string path = dir.path() + "/sub/body.txt";
  auto toFile = WebRequest::Get(peer.Url("/hello"));
  toFile->downloadHandler(std::make_shared<DownloadHandlerFile>(path));
  std::string chunks;
  auto toChunks = WebRequest::Get(peer.Url("/hello"));
  toChunks->downloadHandler(std::make_shared<DownloadHandlerScript>([&](const uint8_t* d, size_t n) {
    chunks.append(reinterpret_cast<const char*>(d), n);
    return true;
  }));
  auto refused = WebRequest::Get(peer.Url("/hello"));
  refused->downloadHandler(std::make_shared<DownloadHandlerScript>([](const uint8_t*, size_t) { return false; }));
  for (auto& r : {toFile, toChunks, refused}) r->SendWebRequest();
  Pump({toFile, toChunks, refused});

  ASSERT_EQ(toFile->result(), WebRequest::Result::Success) << toFile->error();
  std::ifstream in(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "hello world");
  EXPECT_TRUE(toFile->downloadHandler()->isDone());
  EXPECT_EQ(chunks, "hello world");
  EXPECT_EQ(refused->result(), WebRequest::Result::DataProcessingError);
  EXPECT_FALSE(refused->error().empty());
}

// Every handler has a limit: a reply that announces more, or keeps sending past it, ends with an
// error and nothing past the limit is kept; a body of exactly the limit arrives whole.
TEST_F(WebRequestTest, ARepliesBodyPastItsHandlersLimitEndsTheTransferWithAnError) {
  auto endless = WebRequest::Get(peer.Url("/endless"));  // the default limit
  auto huge = WebRequest::Get(peer.Url("/huge"));
  // Counts the bytes handed to the script handler below; no file is involved.
  size_t toFile = 0;
  auto endlessChunks = WebRequest::Get(peer.Url("/endless"));
  auto chunks = std::make_shared<DownloadHandlerScript>([&toFile](const uint8_t*, size_t n) {
    toFile += n;
    return true;
  });
  chunks->bodyLimit(size_t{1} << 20);
  endlessChunks->downloadHandler(chunks);
  auto exact = WebRequest::Get(peer.Url("/big"));
  exact->downloadHandler(std::make_shared<DownloadHandlerBuffer>());
  // Tests both sides of the boundary: 3145728 bytes under a limit of 3145728 must pass, while the
  // same body under 3145727 must fail.
  exact->downloadHandler()->bodyLimit(peer.big.size());
  auto over = WebRequest::Get(peer.Url("/big"));
  over->downloadHandler()->bodyLimit(peer.big.size() - 1);
  for (auto& r : {endless, huge, endlessChunks, exact, over}) r->SendWebRequest();
  Pump({endless, huge, endlessChunks, exact, over}, 60);

  for (auto& r : {endless, huge, endlessChunks, over}) {
    EXPECT_EQ(r->result(), WebRequest::Result::DataProcessingError) << r->url() << ": " << r->error();
    // A refused chunk gives the same result value, so the text is what shows that the limit ended
    // the transfer.
    EXPECT_NE(r->error().find("limit"), std::string::npos) << r->error();
  }
  EXPECT_LE(endless->bytes().size(), DownloadHandler::kDefaultBodyLimit);
  EXPECT_TRUE(huge->bytes().empty());
  EXPECT_LE(toFile, size_t{1} << 20);
  EXPECT_LT(over->bytes().size(), peer.big.size());
  ASSERT_EQ(exact->result(), WebRequest::Result::Success) << exact->error();
  // Compared inside EXPECT_TRUE so that a mismatch does not print two 3 MiB strings.
  EXPECT_TRUE(exact->text() == peer.big);
}

TEST_F(WebRequestTest, AbortAndTimeOutEndTheRequestWithAnError) {
  auto aborted = WebRequest::Get(peer.Url("/stall"));
  auto op = aborted->SendWebRequest();
  Step();
  aborted->Abort();
  // Done directly after Abort, with no further frame stepped.
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(aborted->error(), "Request aborted");

  auto timed = WebRequest::Get(peer.Url("/stall"));
  timed->timeout(1);
  timed->SendWebRequest();
  Pump({timed});
  // Left alone, the peer would answer after about three seconds and the request would succeed, so
  // this result shows that the time limit struck first.
  EXPECT_EQ(timed->result(), WebRequest::Result::ConnectionError);
  EXPECT_FALSE(timed->error().empty());
  EXPECT_EQ(WebRequest::PendingCount(), 0u);
}

// Frames stepped as fast as possible wait between them for the work they depend on: a request
// takes as many frames when its peer answers at once as when it answers late, a background job
// likewise, and a peer that does not answer costs one limit per frame instead of a hang.
TEST_F(WebRequestTest, FastFramesWaitForPendingWorkSoTheirCountDoesNotDependOnThePeersSpeed) {
  EXPECT_TRUE(Engine::WaitForPendingWork(std::chrono::seconds(5))) << "nothing to wait for";
  std::vector<int> frames;
  for (const char* path : {"/hello", "/slow"}) {
    SCOPED_TRACE(path);
    auto r = WebRequest::Get(peer.Url(path));
    std::string seen;
    GameObject::Create("host")->AddComponent<Waiter>()->StartCoroutine(AwaitRequest(r, &seen));
    int n = 0;
    // The cap of 50 frames turns a request that never finishes into a failed check instead of an
    // endless loop.
    for (; seen.empty() && n < 50; ++n) {
      EXPECT_TRUE(Engine::WaitForPendingWork(std::chrono::seconds(5)));
      Step();
    }
    EXPECT_FALSE(seen.empty());
    frames.push_back(n);
  }
  // One peer answers at once and the other after 150 ms; equal counts show that the delay was
  // spent in the wait and not in extra frames.
  EXPECT_EQ(frames[0], frames[1]) << "a late answer took more frames";

  auto job = BackgroundWorker::Run([] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); });
  EXPECT_TRUE(Engine::WaitForPendingWork(std::chrono::seconds(5)));
  EXPECT_TRUE(job->IsDone());

  auto stalled = WebRequest::Get(peer.Url("/stall"));
  stalled->SendWebRequest();
  const auto before = std::chrono::steady_clock::now();
  EXPECT_FALSE(Engine::WaitForPendingWork(std::chrono::milliseconds(50)));
  // Two seconds leaves slack over the 50 ms limit on a busy machine, but is still shorter than the
  // three-second stall, so waiting for the reply would fail here.
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
  EXPECT_FALSE(stalled->isDone());
  stalled->Abort();
}

// A transfer to a peer this process serves is its own work, a transfer elsewhere may never end:
// only the second counts as outside, however the address spells the same peer, and a peer
// marked twice stays this process's own until both marks are taken back.
TEST_F(WebRequestTest, TransfersToThePeersThisProcessServesAreNotCountedAsOutside) {
  auto stalled = WebRequest::Get(peer.Url("/stall"));
  stalled->SendWebRequest();
  // The .invalid domain is reserved and never resolves, so no real host is contacted.
  auto outside = WebRequest::Get("https://outside.invalid:9/x");
  outside->SendWebRequest();
  EXPECT_EQ(WebRequest::PendingOutsideCount(), 2u) << "no peer is marked yet";
  const std::string url = peer.Url("/");
  const std::string other = "HTTP" + url.substr(url.find("://")) + "?a=1#b";
  struct Case {
    const char* what;
    // Each pair is an address and whether to mark it (true) or take one mark back (false), applied
    // in order.
    std::vector<std::pair<std::string, bool>> marks;
    size_t outside;
  };
  const std::vector<Case> cases{
      {"marked by its own address", {{url, true}}, 1},
      {"marked in another spelling", {{other, true}}, 1},
      {"marked and taken back", {{url, true}, {url, false}}, 2},
      {"marked twice, taken back once", {{url, true}, {url, true}, {url, false}}, 1},
      {"another port of the same host", {{url.substr(0, url.rfind(':')) + ":1/", true}}, 2},
      {"the default port, not the peer's", {{url.substr(0, url.rfind(':')) + "/", true}}, 2},
      {"an address without a host", {{"nothing", true}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [address, own] : c.marks) WebRequest::CountAsOwnWork(address, own);
    EXPECT_EQ(WebRequest::PendingOutsideCount(), c.outside);
    EXPECT_EQ(WebRequest::PendingCount(), 2u);
    // Every mark of the case taken back, so the next one starts clean.
    for (const auto& [address, own] : c.marks)
      for (int i = 0; i < 3; ++i) WebRequest::CountAsOwnWork(address, false);
    EXPECT_EQ(WebRequest::PendingOutsideCount(), 2u);
  }
  stalled->Abort();
  outside->Abort();
}

TEST_F(WebRequestTest, OnlyAFewTransfersRunAtOnceAndTheRestWaitInTurn) {
  std::vector<std::shared_ptr<WebRequest>> all;
  // Three times as many as may run at once, so most have to queue.
  for (int i = 0; i < 3 * WebRequest::kMaxActive; ++i) {
    all.push_back(WebRequest::Get(peer.Url("/slow")));
    all.back()->SendWebRequest();
  }
  EXPECT_EQ(WebRequest::PendingCount(), all.size());
  Pump(all, 20);
  for (auto& r : all) EXPECT_EQ(r->text(), "done");
  EXPECT_LE(peer.maxRunning.load(), WebRequest::kMaxActive);
  // The upper bound alone would also hold if transfers ran one after another; this shows that they
  // overlap.
  EXPECT_GE(peer.maxRunning.load(), 2);
}

TEST_F(WebRequestTest, UrlsOutsideHttpsOrLoopbackHttpAreRefusedAtOnce) {
  struct Case {
    const char* url;
    bool allowed;
  };
  // The refused addresses include near misses: a host that merely starts with localhost, a
  // loopback address that is only the beginning of a longer name, and a scheme with no host after
  // it.
  for (const Case& c : {Case{"https://cdn.example.com/a", true}, Case{"HTTPS://cdn.example.com", true},
                        Case{"http://127.0.0.1:8080/x", true}, Case{"http://localhost/x", true},
                        Case{"http://[::1]:80/x", true}, Case{"http://example.com/x", false},
                        Case{"http://localhost.example.com/x", false}, Case{"http://user@127.0.0.1.evil/x", false},
                        Case{"file:///etc/passwd", false}, Case{"ftp://127.0.0.1/x", false},
                        Case{"gopher://127.0.0.1/", false}, Case{"no scheme", false}, Case{"https://", false}}) {
    EXPECT_EQ(WebRequest::IsAllowedUrl(c.url), c.allowed) << c.url;
    // Allowed addresses are only classified, never sent, so the test does not reach out to them.
    if (c.allowed) continue;
    auto r = WebRequest::Get(c.url);
    EXPECT_TRUE(r->SendWebRequest()->isDone()) << c.url;
    EXPECT_EQ(r->result(), WebRequest::Result::ConnectionError);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(r->error().rfind("Refused URL ", 0), 0u) << r->error();
  }
}

// Large bodies arrive whole and in order although each frame hands over only its share and the
// transfers pause in between.
TEST_F(WebRequestTest, LargeBodiesArriveWholeOverSeveralFramesWithABoundedShareEach) {
  // Sized up front, because the handlers keep references to the elements and growing the vector
  // would invalidate them.
  std::vector<std::string> bodies(3);
  std::vector<std::shared_ptr<WebRequest>> requests;
  size_t thisFrame = 0;
  for (auto& body : bodies) {
    auto r = WebRequest::Get(peer.Url("/big"));
    r->downloadHandler(std::make_shared<DownloadHandlerScript>([&body, &thisFrame](const uint8_t* d, size_t n) {
      body.append(reinterpret_cast<const char*>(d), n);
      // One counter for all three handlers, so it measures a frame's total and not one request's
      // part. It has no lock and relies on the handlers running within Step.
      thisFrame += n;
      return true;
    }));
    r->SendWebRequest();
    requests.push_back(r);
  }
  size_t most = 0;
  int frames = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  auto allDone = [&] {
    for (auto& r : requests)
      if (!r->isDone()) return false;
    return true;
  };
  // A loop of its own instead of Pump, because the counter has to be reset before each frame and
  // read after it.
  while (!allDone() && std::chrono::steady_clock::now() < until) {
    thisFrame = 0;
    Step();
    most = std::max(most, thisFrame);
    ++frames;
  }
  for (size_t i = 0; i < requests.size(); ++i) {
    ASSERT_EQ(requests[i]->result(), WebRequest::Result::Success) << requests[i]->error();
    EXPECT_EQ(requests[i]->downloadedBytes(), peer.big.size());
    EXPECT_TRUE(bodies[i] == peer.big) << "body " << i << " differs";
  }
  // The pump's share of a frame (512 KiB) and at most one chunk past it.
  EXPECT_LE(most, size_t{640} << 10);
  // Three bodies make 9 MiB; at no more than 640 KiB a frame, the division gives at least 14
  // frames.
  EXPECT_GE(frames, static_cast<int>(3 * peer.big.size() / (size_t{640} << 10)));
}

}  // namespace
}  // namespace engine
