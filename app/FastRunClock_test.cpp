#include "app/FastRunClock.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace {

// The wall clock is the test's: frames of any length, on any machine.
TEST(FastRunClockTest, FramesMoveItOnByAFrameWhateverTheyTookAndOnlyAStallAddsItsWallTime) {
  auto wall = std::make_shared<double>(1000.0);
  FastRunClock clock([wall] { return *wall; });
  EXPECT_DOUBLE_EQ(clock.Now(), 1000.0);
  struct Frame {
    double took;      // wall seconds the frame takes
    double stalled;   // of which its wait saw no progress
    double expected;  // the clock after it
  } frames[] = {
      {0.0001, 0.0, 1000.0 + 1.0 / 60},          // a quick frame: a frame's time
      {0.0, 0.0, 1000.0 + 2.0 / 60},             // no wall time at all
      {0.5, 0.0, 1000.0 + 3.0 / 60},             // a long frame (a load): still a frame's time
      {0.6, 0.5, 1000.0 + 4.0 / 60 + 0.5},       // a peer that did not answer: the stall counts
      {0.001, -1.0, 1000.0 + 5.0 / 60 + 0.5},    // a stall is never negative
  };
  double before = clock.Now();
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.took);
    // Inside the frame the clock stands still, so work measured on it ends in the same frame on
    // any machine.
    *wall += f.took / 2;
    EXPECT_DOUBLE_EQ(clock.Now(), before);
    *wall += f.took / 2;
    clock.EndFrame(1.0 / 60, f.stalled);
    EXPECT_NEAR(clock.Now(), f.expected, 1e-9);
    EXPECT_GT(clock.Now(), before) << "every frame moves it on";
    before = clock.Now();
  }
}

// A plain-http peer on a loopback port that answers each request only after a pause longer than
// a fast frame's wait for a silent peer, as a local server does on a machine loaded on every core.
class LatePeerForFastFrames {
 public:
  explicit LatePeerForFastFrames(std::chrono::milliseconds late) : late_(late) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(at);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&at), size) != 0 || listen(listener_, 4) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &size) != 0)
      return;
    port_ = ntohs(at.sin_port);
    thread_ = std::thread([this] {
      for (;;) {
        const int c = accept(listener_, nullptr, nullptr);
        if (c < 0 || stopping_) {
          if (c >= 0) close(c);
          return;
        }
        char buffer[4096];
        (void)!read(c, buffer, sizeof(buffer));
        std::this_thread::sleep_for(late_);
        static const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\nlate";
        (void)!send(c, reply.data(), reply.size(), MSG_NOSIGNAL);  // the asker may have gone
        close(c);
      }
    });
  }
  ~LatePeerForFastFrames() {
    stopping_ = true;
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    if (thread_.joinable()) thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  std::chrono::milliseconds late_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

// A late answer of a server this process runs is waited for: the frame's wait is no stall, so
// the clock does not jump and the run stays a function of its inputs. The same lateness of an
// outside peer is a stall, counted in wall time, so the game's own time-outs still come.
TEST(FastRunClockTest, ALateAnswerOfThisProcesssOwnServerIsWaitedForAndOnlyAnOutsidePeersIsAStall) {
  LatePeerForFastFrames peer(std::chrono::milliseconds(800));
  struct Case {
    const char* what;
    bool own;
  } cases[] = {{"this process's own server", true}, {"an outside peer", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.own) engine::WebRequest::CountAsOwnWork(peer.Url());
    auto request = engine::WebRequest::Get(peer.Url());
    request->SendWebRequest();
    const double stalled = SettlePendingWork();
    if (c.own) {
      EXPECT_EQ(stalled, 0.0);
      ASSERT_TRUE(request->isDone());
      EXPECT_EQ(request->text(), "late") << request->error();
      engine::WebRequest::CountAsOwnWork(peer.Url(), false);
    } else {
      EXPECT_GE(stalled, 0.45);
      EXPECT_FALSE(request->isDone());
      request->Abort();
    }
    EXPECT_EQ(engine::WebRequest::PendingCount(), 0u);
  }
}

}  // namespace
