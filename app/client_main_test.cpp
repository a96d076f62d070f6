// The client binary run as a child process: its options, and termination requests from the system.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/testing/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

// The client started with the arguments, its standard output and error read through one pipe.
class Client {
 public:
  explicit Client(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], 1);
      dup2(fds[1], 2);
      close(fds[0]);
      close(fds[1]);
      std::vector<char*> argv;
      std::string exe = CLIENT_BINARY;
      argv.push_back(exe.data());
      std::vector<std::string> copy = args;
      for (auto& a : copy) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(exe.c_str(), argv.data());
      _exit(127);
    }
    close(fds[1]);
    out_ = fds[0];
  }
  ~Client() {
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }

  // Reads output until it holds the text (true) or the time is up or the output ends (false).
  bool WaitFor(const std::string& text, std::chrono::seconds limit) {
    auto until = Clock::now() + limit;
    while (output_.find(text) == std::string::npos) {
      if (!ReadSome(until)) return false;
    }
    return true;
  }

  // The exit status, or -1 when the client has not ended within the time.
  int Wait(std::chrono::seconds limit) {
    auto until = Clock::now() + limit;
    while (ReadSome(until)) {
    }
    while (Clock::now() < until) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        waited_ = true;
        return status;
      }
      usleep(5000);
    }
    return -1;
  }

  void Signal(int signo) { kill(pid_, signo); }
  const std::string& Output() const { return output_; }

 private:
  bool ReadSome(Clock::time_point until) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0 || out_ < 0) return false;
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) return false;
    char buf[4096];
    ssize_t n = read(out_, buf, sizeof buf);
    if (n <= 0) return false;
    output_.append(buf, static_cast<size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  bool waited_ = false;
  std::string output_;
};

size_t Lines(const std::string& text) {
  size_t n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

TEST(ClientOptions, AMissingResourcesFolderOrAnEmptyDataPathIsOneClearError) {
  engine::TempDir dir;
  const std::string missing = dir.path() + "/no-such-resources";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  for (const Case& c : {Case{{"--data-path", dir.path(), "--resources", missing, "--frames", "5"},
                             "client: the resources folder " + missing + " does not exist"},
                        Case{{"--data-path", "", "--frames", "5"}, "client: --data-path needs a folder"},
                        Case{{"--resources", "", "--frames", "5"}, "client: --resources needs a folder"},
                        Case{{"--edition", "velmora", "--frames", "5"}, "client: unknown edition velmora"}}) {
    Client client(c.args);
    int status = client.Wait(std::chrono::seconds(30));
    ASSERT_TRUE(WIFEXITED(status)) << client.Output();
    EXPECT_NE(WEXITSTATUS(status), 0);
    // The message comes first and alone (the usage text may follow an option error).
    EXPECT_EQ(client.Output().rfind(c.message, 0), 0u) << client.Output();
    if (c.message.find("resources folder") != std::string::npos) {
      EXPECT_EQ(Lines(client.Output()), 1u) << client.Output();
    }
  }
  EXPECT_FALSE(std::filesystem::exists("client-data")) << "no silent fallback folder";
}

// A termination request during start-up and one at the title both end the client through its
// quit path: exit 0, the store saved and intact.
TEST(ClientSignals, SigtermDuringStartUpAndAtTheTitleExitCleanly) {
  struct Case {
    const char* name;
    const char* waitFor;
    int signo;
  };
  for (const Case& c : {Case{"start-up", "[CInputManager] Init InputManager", SIGTERM}, Case{"title", "Title ready", SIGTERM},
                        Case{"interrupt at the title", "Title ready", SIGINT}}) {
    SCOPED_TRACE(c.name);
    engine::TempDir dir;
    engine::Application::SetPersistentDataPath(dir.path());
    engine::PlayerPrefs::Reload();
    engine::PlayerPrefs::SetString("Saved", "intact");
    ASSERT_TRUE(engine::PlayerPrefs::Save());
    engine::PlayerPrefs::Reload();

    Client client({"--data-path", dir.path(), "--frames", "100000", "--stay-on-title"});
    ASSERT_TRUE(client.WaitFor(c.waitFor, std::chrono::seconds(60))) << client.Output();
    client.Signal(c.signo);
    int status = client.Wait(std::chrono::seconds(30));
    ASSERT_NE(status, -1) << "the client did not end: " << client.Output();
    ASSERT_TRUE(WIFEXITED(status)) << client.Output();
    EXPECT_EQ(WEXITSTATUS(status), 0) << client.Output();
    EXPECT_NE(client.Output().find("client: ran "), std::string::npos) << "the loop ended normally";

    engine::PlayerPrefs::Reload();
    EXPECT_EQ(engine::PlayerPrefs::GetString("Saved"), "intact");
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos) << e.path();
    engine::PlayerPrefs::Reload();
  }
}

TEST(ClientSignals, ASecondSignalExitsAtOnce) {
  engine::TempDir dir;
  Client client({"--data-path", dir.path(), "--frames", "100000", "--stay-on-title"});
  ASSERT_TRUE(client.WaitFor("Title ready", std::chrono::seconds(60))) << client.Output();
  // Both arrive before the frame in which the first would end the loop is over (two different
  // signals, since a pending signal sent twice is delivered once).
  client.Signal(SIGTERM);
  client.Signal(SIGINT);
  int status = client.Wait(std::chrono::seconds(30));
  ASSERT_NE(status, -1);
  ASSERT_TRUE(WIFEXITED(status)) << client.Output();
  EXPECT_TRUE(WEXITSTATUS(status) == 128 + SIGTERM || WEXITSTATUS(status) == 128 + SIGINT) << client.Output();
}

}  // namespace

// The run a new user starts: the login road, the stage select, the first stage played by hand
// (auto play is not open on it yet) to its win, the server's rewards and the lobby again.
TEST(ClientRun, AFastRunPlaysTheFirstStageToItsResultAndBackToTheLobby) {
  engine::TempDir dir;
  Client client({"--data-path", dir.path(), "--fast", "--play-stage", "first"});
  const int status = client.Wait(std::chrono::seconds(600));
  const std::string& out = client.Output();
  const std::string tail = out.size() > 4000 ? out.substr(out.size() - 4000) : out;
  ASSERT_NE(status, -1) << "the run did not end: " << tail;
  ASSERT_TRUE(WIFEXITED(status)) << tail;
  EXPECT_EQ(WEXITSTATUS(status), 0) << tail;
  for (const char* line : {"Run: stage chosen: _Stage_C1S1", "Run: battle started: stage _Stage_C1S1",
                           "the player's turns are played by hand", "Wave 1/3 starts", "Wave 3/3 starts",
                           "Run: battle ended: WIN", "Run: result shown: rewards granted: ",
                           "Run: back in the lobby after stage _Stage_C1S1"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << tail;
}

// A process killed outright at some moment of its battle (no handler runs, a save may be half
// written) starts again into the saved battle or a clean lobby and plays on to the lobby.
TEST(ClientRun, AKillDuringTheBattleRestartsIntoAResumeOrACleanLobby) {
  for (int delayMs : {0, 350, 900}) {
    SCOPED_TRACE(delayMs);
    engine::TempDir dir;
    {
      Client first({"--data-path", dir.path(), "--fast", "--play-stage", "first"});
      ASSERT_TRUE(first.WaitFor("Run: battle started", std::chrono::seconds(300))) << first.Output();
      usleep(static_cast<useconds_t>(delayMs) * 1000);
      first.Signal(SIGKILL);
      ASSERT_NE(first.Wait(std::chrono::seconds(30)), -1);
    }
    Client again({"--data-path", dir.path(), "--fast", "--play-stage", "first"});
    const int status = again.Wait(std::chrono::seconds(600));
    const std::string& out = again.Output();
    const std::string tail = out.size() > 4000 ? out.substr(out.size() - 4000) : out;
    ASSERT_NE(status, -1) << "the run did not end: " << tail;
    ASSERT_TRUE(WIFEXITED(status)) << tail;
    EXPECT_EQ(WEXITSTATUS(status), 0) << tail;
    EXPECT_NE(out.find("Run: back in the lobby after stage"), std::string::npos) << tail;
  }
}
