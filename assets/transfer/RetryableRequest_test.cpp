/*
 * Runs retryable requests against a local content server that can be told to fail, stall or
 * trickle, and checks the outcome on both sides: the request's error, text and remaining tries,
 * and the server's count of requests received. The fixture owns the server and the component that
 * runs the step tasks. Engine time moves only by what a test hands to Step, while the transfers
 * need real time, so a test loops over frames with a short sleep and a wall-clock deadline. One
 * test covers the switch to backup domains, and the last drives the awaitable form without the
 * component.
 */
#include "assets/transfer/RetryableRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "assets/transfer/ReDoMainReq.h"
#include "core/app/LoopRunner.h"
#include "engine/assets/AssetBundle.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/testing/EngineFixture.h"
#include "server/ContentServer.h"

namespace {

using server::Fault;

// An empty component, needed because StartCoroutine belongs to a component and Start() only yields
// steps.
class Host : public engine::MonoBehaviour {};

class RetryableRequestTest : public engine::testing::EngineFixture {
 protected:
  // The base fixture comes first because the host object is created in the engine it sets up. The
  // server gets two domains, which the backup domain test tells apart. Its certificate authority
  // must be known to the engine's web requests before the first https request.
  void SetUp() override {
    EngineFixture::SetUp();
    ASSERT_TRUE(srv.Start(2));
    engine::WebRequest::SetTrustedCaFile(srv.Tls().caCert);
    srv.PutFile("1/bundle", std::string(64, 'b'));
    host = engine::GameObject::Create("host")->AddComponent<Host>();
  }
  // The domain table is static, so a switched backup would otherwise carry over into the next
  // test.
  void TearDown() override {
    ReDoMainReq::ResetForTests();
    EngineFixture::TearDown();
  }
  // Runs the request; every frame, advance(seconds of real time so far) says how far the
  // engine's real-time clock moves after it.
  void Run(const std::shared_ptr<RetryableRequest>& req, const std::function<double()>& advance = [] { return 0.0; }) {
    bool completed = false;
    host->StartCoroutine(req->Start([&] { completed = true; }));
    // The deadline uses the wall clock, not the engine's, because a test may leave engine time
    // standing still or rush it forward.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!completed && std::chrono::steady_clock::now() < until) {
      Step(0.016f, advance());
      // Frames take almost no real time, so the sleep leaves some for the server and the sockets
      // to move data.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(completed);
  }
  // The domain index picks one of the server's hosts; both serve the same files.
  std::string Url(const std::string& path, int domain = 0) { return srv.BaseUrl(domain) + path; }

  server::ContentServer srv;
  Host* host = nullptr;
};

TEST_F(RetryableRequestTest, RetriesFailedTriesAndSucceedsOnTheLastOne) {
  // The last value of a fault is how many requests it hits: 2 here, so tries one and two fail and
  // the third is served. With -1 it does not run out.
  srv.SetFault(-1, "1/bundle", Fault{Fault::Kind::Error500, 0, 1, 0, 2});
  // Faults and counts go by path without the query, so "1/bundle?crc=1" still meets the fault set
  // on "1/bundle".
  auto req = RetryableRequest::Get(Url("1/bundle?crc=1"), 3, 5.0f);
  Run(req);
  EXPECT_TRUE(req->isDone());
  EXPECT_FALSE(req->isHttpError());
  EXPECT_EQ(req->getText(), std::string(64, 'b'));
  EXPECT_EQ(req->FileSize, 64);
  EXPECT_EQ(srv.RequestCount("1/bundle"), 3);
}

TEST_F(RetryableRequestTest, TheLastFailureSetsTheErrorAndZeroTriesIsAFailure) {
  srv.SetFault(-1, "1/bundle", Fault{Fault::Kind::Error500, 0, 1, 0, -1});
  engine::LogCapture log;
  auto req = RetryableRequest::Get(Url("1/bundle"), 2, 5.0f);
  Run(req);
  ASSERT_TRUE(req->error().has_value());
  EXPECT_NE(req->error()->find("500"), std::string::npos);
  EXPECT_EQ(srv.RequestCount("1/bundle"), 2);
  // Two tries failed but one error was logged: a failure that is followed by another try is not
  // reported as an error.
  EXPECT_EQ(log.Messages(engine::LogType::Error).size(), 1u);

  // With zero tries the request is done and failed before it is started; running it still calls
  // the completion, so a caller waiting for that does not hang.
  auto none = RetryableRequest::Get(Url("1/bundle"), 0, 5.0f);
  EXPECT_TRUE(none->isDone());
  EXPECT_TRUE(none->isHttpError());
  Run(none);
  EXPECT_EQ(none->error(), std::optional<std::string>("no tries"));
  EXPECT_TRUE(none->getBytes().empty());
  // Still the two requests from the first part: a request without tries sends nothing.
  EXPECT_EQ(srv.RequestCount("1/bundle"), 2);
}

TEST_F(RetryableRequestTest, StalledTriesAbortAfterTheLimitThatGrowsPerRetry) {
  srv.SetFault(-1, "1/bundle", Fault{Fault::Kind::Stall, 0, 1, 0, -1});
  engine::LogCapture log;
  auto req = RetryableRequest::Get(Url("1/bundle"), 3, 5.0f, 0.0f, 2.0f);
  std::vector<std::pair<int32_t, float>> seen;
  Run(req, [&] {
    // Notes the limit once per try, on the first frame where the number of tries left has changed.
    if (seen.empty() || seen.back().first != req->triesLeft()) seen.emplace_back(req->triesLeft(), req->timeout());
    // Real time moves half a second a frame, once the running try has reached the server: on a busy
    // machine a try could otherwise time out before its request was even sent.
    const int32_t sent = 3 - req->triesLeft() + 1;
    // With 3 tries left the server must have seen 1 request, with 1 left it must have seen 3.
    // Until then the clock stands still; after that a 5 second limit is used up in about ten
    // frames.
    return srv.RequestCount("1/bundle") >= sent ? 0.5 : 0.0;
  });
  EXPECT_EQ(req->error(), std::optional<std::string>("timeout"));
  EXPECT_EQ(seen, (std::vector<std::pair<int32_t, float>>{{3, 5.0f}, {2, 7.0f}, {1, 9.0f}}));
  // The limit grows after the last failure too: 5 + 3 * 2 = 11, though no try runs with it.
  EXPECT_EQ(req->timeout(), 11.0f);
  EXPECT_EQ(srv.RequestCount("1/bundle"), 3);
  // A stalled last try is logged as one warning and not as an error, unlike the server error in
  // the test above.
  EXPECT_EQ(log.Messages(engine::LogType::Warning).size(), 1u);
  EXPECT_TRUE(log.Messages(engine::LogType::Error).empty());
}

TEST_F(RetryableRequestTest, ASlowTransferThatKeepsReceivingIsNeverAborted) {
  // The file goes out in pieces of 4 bytes, so 64 bytes make 16 pieces.
  srv.SetFault(-1, "1/bundle", Fault{Fault::Kind::Trickle, 0, 4, 10, -1});
  auto req = RetryableRequest::Get(Url("1/bundle"), 1, 5.0f);
  uint64_t last = 0;
  double total = 0;
  Run(req, [&] {
    // Four seconds of silence before every new chunk: 16 chunks, a minute in all.
    if (req->downloadedBytes() == last) return 0.0;
    // Each jump of 4 seconds stays below the 5 second limit and is made only after new bytes came
    // in, so the silence has to be counted from the last bytes received for the request to
    // survive.
    last = req->downloadedBytes();
    total += 4.0;
    return 4.0;
  });
  EXPECT_FALSE(req->isHttpError()) << req->error().value_or("");
  EXPECT_EQ(req->getText(), std::string(64, 'b'));
  // Pieces that arrive within one frame count as one jump, so the sum can fall short of 16 * 4 =
  // 64 seconds. More than 20 still proves that the whole transfer took several times the limit.
  EXPECT_GT(total, 20.0);
}

// A download job with more loads than the engine runs at once: the ones waiting for a transfer
// have their silence counted from the start of their own transfer, not from when they were queued.
TEST_F(RetryableRequestTest, ARequestWaitingForATransferIsNotTimedOutBeforeItStarts) {
  // A file of its own, so that the stall does not touch the request that waits.
  srv.PutFile("1/silent", std::string(64, 's'));
  srv.SetFault(-1, "1/silent", Fault{Fault::Kind::Stall, 0, 1, 0, -1});
  const int32_t busy = engine::WebRequest::kMaxActive;
  std::vector<std::shared_ptr<RetryableRequest>> silent;
  int32_t completed = 0;
  // Takes up every transfer slot with a request that gets no answer. The number in the query only
  // makes the addresses differ.
  for (int32_t i = 0; i < busy; ++i) {
    silent.push_back(RetryableRequest::Get(Url("1/silent?n=" + std::to_string(i)), 1, 5.0f));
    host->StartCoroutine(silent.back()->Start([&] { ++completed; }));
  }
  // It gets a slot only once a silent request has timed out, after about 5 seconds or 50 frames.
  // Were its silence counted from here, its own limit of 5 seconds would run out at about the same
  // time.
  auto waiting = RetryableRequest::Get(Url("1/bundle"), 1, 5.0f);
  host->StartCoroutine(waiting->Start([&] { ++completed; }));
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (completed < busy + 1 && std::chrono::steady_clock::now() < until) {
    Step(0.016f, 0.1);  // a tenth of a second of real time a frame
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(completed, busy + 1);
  for (const auto& s : silent) EXPECT_TRUE(s->isHttpError());
  EXPECT_FALSE(waiting->isHttpError()) << waiting->error().value_or("");
  EXPECT_EQ(waiting->getText(), std::string(64, 'b'));
}

TEST_F(RetryableRequestTest, AbortEndsTheRunAndDownloadStreamsIntoTheCallback) {
  srv.SetFault(-1, "1/bundle", Fault{Fault::Kind::Stall, 0, 1, 0, 1});
  auto req = RetryableRequest::Get(Url("1/bundle"), 3, 5.0f);
  Run(req, [&] {
    // Waits until the server has seen the request, so a running try is aborted and not one still
    // unsent. The clock does not move, so the stall limit cannot be what ends the run.
    if (srv.RequestCount("1/bundle") == 1) req->Abort();
    return 0.0;
  });
  EXPECT_TRUE(req->isHttpError());
  // Two tries were left, yet none was sent after the abort. Run also needs the completion
  // callback, so an aborted step task still calls it; the awaitable run does not.
  EXPECT_EQ(srv.RequestCount("1/bundle"), 1);

  // The stall was set for one request and is used up, so this download is answered normally.
  std::string received;
  std::string rangeSent;
  // The path may be empty because the chunk callback takes the bytes and no file is opened.
  auto dl = RetryableRequest::Download(
      Url("1/bundle"), "", 64, [&](const uint8_t* d, int32_t n, int32_t) { received.append(reinterpret_cast<const char*>(d), n); },
      [&](engine::WebRequest& r, FileStreamingDownloadHandler&) {
        // Bytes 60 to 63 of the 64 remain, hence the four letters expected below.
        r.SetRequestHeader("Range", "bytes=60-");
        rangeSent = r.GetRequestHeader("Range").value_or("");
      },
      3, 5.0f);
  Run(dl);
  EXPECT_EQ(rangeSent, "bytes=60-");
  EXPECT_EQ(received, "bbbb");
}

TEST_F(RetryableRequestTest, BackupDomainsReplaceTheHostOnlyAndCycle) {
  const std::string a = srv.Host(0), b = srv.Host(1);
  // The last value of an entry is the index of the backup in use, -1 while the original host still
  // serves.
  ReDoMainReq::Configure({{a, {b, a}, -1}, {"cdn.example.com", {"b1.example.com", "b2.example.com"}, -1}});
  ReDoMainReq::Init();
  EXPECT_TRUE(ReDoMainReq::IsInit());
  // The host also stands in the query, which shows that only the host part of the address is
  // replaced.
  const std::string url = "https://" + a + "/1/bundle?from=" + a;
  EXPECT_EQ(ReDoMainReq::ReDoMain(url), url);  // not switched yet

  srv.SetFault(0, "1/bundle", Fault{Fault::Kind::Error500, 0, 1, 0, -1});
  auto first = RetryableRequest::Get(ReDoMainReq::ReDoMain(url), 1, 5.0f);
  Run(first);
  ASSERT_TRUE(first->isHttpError());
  // The failure is reported with the original address, which is the one the table is keyed by.
  ReDoMainReq::ReqFailed(url);
  const std::string switched = ReDoMainReq::ReDoMain(url);
  EXPECT_EQ(switched, "https://" + b + "/1/bundle?from=" + a);  // the query keeps its text
  auto second = RetryableRequest::Get(switched, 1, 5.0f);
  Run(second);
  EXPECT_FALSE(second->isHttpError());
  // Counts the second domain alone: the one request after the switch went there.
  EXPECT_EQ(srv.RequestCount("1/bundle", 1), 1);

  const std::string cdn = "https://cdn.example.com/x/cdn.example.com.txt";
  // The index goes from -1 to 0, then 1, then back to 0. The original host is not part of the
  // cycle unless it is listed as a backup, as in the first entry.
  ReDoMainReq::ReqFailed(cdn);
  EXPECT_EQ(ReDoMainReq::ReDoMain(cdn), "https://b1.example.com/x/cdn.example.com.txt");
  ReDoMainReq::ReqFailed(cdn);
  EXPECT_EQ(ReDoMainReq::ReDoMain(cdn), "https://b2.example.com/x/cdn.example.com.txt");
  ReDoMainReq::ReqFailed(cdn);
  EXPECT_EQ(ReDoMainReq::ReDoMain(cdn), "https://b1.example.com/x/cdn.example.com.txt");
  // Addresses whose host is not in the table never change, even when the text appears elsewhere.
  for (const char* other : {"https://other.example.com/cdn.example.com", "https://cdn.example.com.evil.org/x",
                            "https://user@b1.example.com/"}) {
    // The three hosts are an unlisted one, one that merely begins with a listed name, and a backup
    // that is not itself a key.
    ReDoMainReq::ReqFailed(other);
    EXPECT_EQ(ReDoMainReq::ReDoMain(other), other);
  }
  EXPECT_EQ(ReDoMainReq::Map()[1].ToString(), "(k:cdn.example.com, i:0, b1.example.com;b2.example.com)");
}

TEST_F(RetryableRequestTest, BundleRequestsOpenTheBodyOfTheirSuccessfulTry) {
  const std::string packed = engine::AssetBundle::Pack({}, {{"note", engine::AssetKind::Text, "inside"}});
  srv.PutFile("1/ui/box", packed);
  // Half of the packed bytes: a body that arrives in full over HTTP but cannot be opened as a
  // bundle.
  srv.PutFile("1/ui/cut", packed.substr(0, packed.size() / 2));
  srv.SetFault(-1, "1/ui/box", Fault{Fault::Kind::Error500, 0, 1, 0, 1});  // the first try fails

  auto req = RetryableRequest::AssetBundle(Url("1/ui/box") + "?crc=1", 2, 5.0f);
  EXPECT_EQ(req->getAssetBundle(), nullptr) << "no try has succeeded yet";
  Run(req);
  ASSERT_FALSE(req->isHttpError()) << req->error().value_or("");
  auto bundle = req->getAssetBundle();
  ASSERT_NE(bundle, nullptr);
  // The name is the address's path; the "?crc=1" is gone.
  EXPECT_EQ(bundle->name(), "1/ui/box");
  EXPECT_EQ(bundle->LoadAsset<engine::TextFile>("note")->text(), "inside");
  EXPECT_EQ(req->getAssetBundle(), bundle) << "opened once";
  bundle->Unload(true);

  engine::LogCapture log;
  auto cut = RetryableRequest::AssetBundle(Url("1/ui/cut"), 1, 5.0f);
  Run(cut);
  // The transfer itself succeeded, so the request reports no error. A caller has to check the
  // bundle for null as well.
  EXPECT_FALSE(cut->isHttpError());
  EXPECT_EQ(cut->getAssetBundle(), nullptr);
  EXPECT_GE(log.Count(engine::LogType::Error), 1u) << "a body that is not a whole bundle is refused";
  auto failed = RetryableRequest::AssetBundle(Url("1/missing"), 1, 5.0f);
  Run(failed);
  EXPECT_TRUE(failed->isHttpError());
  EXPECT_EQ(failed->getAssetBundle(), nullptr);
}

// The same tries run by an awaitable task of their own, driven by the loop runner rather than a
// component; an abort ends the run at its next step.
TEST_F(RetryableRequestTest, AnAwaitableRunRetriesLikeTheStepTaskAndStopsOnAbort) {
  // No component runs this request, so the loop runner must be set up before StartAsync for the
  // task to be stepped.
  LoopRunner::Init();
  srv.SetFault(-1, "1/bundle", Fault{Fault::Kind::Error500, 0, 1, 0, 1});
  auto req = RetryableRequest::Get(Url("1/bundle"), 3, 5.0f);
  bool completed = false;
  int progress = 0;
  req->StartAsync([&] { completed = true; }, [&](uint64_t, int64_t) { ++progress; }, 0);
  ASSERT_TRUE(req->task().IsValid());
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Waits for the task rather than the callback, because the task also ends on an exception or an
  // abort.
  while (!req->task().IsCompleted() && std::chrono::steady_clock::now() < until) {
    Step(0.016f, 0.016);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(req->task().IsCompleted());
  EXPECT_FALSE(req->task().IsFaulted());
  EXPECT_TRUE(completed);
  EXPECT_GE(progress, 1);
  EXPECT_FALSE(req->isHttpError());
  EXPECT_EQ(req->getText(), std::string(64, 'b'));
  EXPECT_EQ(srv.RequestCount("1/bundle"), 2);

  // A run whose server never answers: the abort ends it at once, without a completion.
  srv.PutFile("1/slow", std::string(64, 's'));
  srv.SetFault(-1, "1/slow", Fault{Fault::Kind::Stall, 0, 1, 0, -1});
  // A limit of 60 seconds is far beyond the few frames stepped here, so only the abort can end the
  // run.
  auto stalled = RetryableRequest::Get(Url("1/slow"), 3, 60.0f);
  bool stalledCompleted = false;
  stalled->StartAsync([&] { stalledCompleted = true; }, nullptr, 0);
  StepFrames(5);
  EXPECT_FALSE(stalled->task().IsCompleted());
  stalled->Abort();
  StepFrames(3);
  EXPECT_TRUE(stalled->task().IsCompleted());
  // Done because no tries are left, not because one succeeded.
  EXPECT_TRUE(stalled->isDone());
  EXPECT_EQ(stalled->error(), std::optional<std::string>("abort"));
  EXPECT_FALSE(stalledCompleted);
}

}  // namespace
