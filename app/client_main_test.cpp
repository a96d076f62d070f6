// The client binary run as a child process: its options, and termination requests from the system.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/Application.h"
#include "battle/core/CGlobalManager_GameState.h"
#include "core/device/CPlayerPrefs.h"
#include "core/device/CPlayerSetting.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/testing/TempDir.h"
#include "server/GameDatabase.h"

namespace {

using Clock = std::chrono::steady_clock;

// Exit status of a child that could not make its folder read-only.
constexpr int kNoReadOnlyFolder = 77;

// In the child: makes the folder read-only for this process (a read-only bind mount in a mount
// namespace of its own, which binds a root user too; else the folder's mode); whether a file can
// no longer be made in it.
bool MakeReadOnly(const std::string& folder) {
  const bool mounted = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                       mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND | MS_REC, nullptr) == 0 &&
                       mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  if (!mounted) chmod(folder.c_str(), 0555);
  const std::string probe = folder + "/probe";
  const int fd = open(probe.c_str(), O_CREAT | O_WRONLY, 0600);
  if (fd < 0) return true;
  close(fd);
  unlink(probe.c_str());
  return false;
}

// The client started with the arguments, its standard output and error read through one pipe;
// with a read-only folder, that folder cannot be written by the client.
class Client {
 public:
  explicit Client(const std::vector<std::string>& args, const std::string& readOnly = "") {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], 1);
      dup2(fds[1], 2);
      close(fds[0]);
      close(fds[1]);
      if (!readOnly.empty() && !MakeReadOnly(readOnly)) _exit(kNoReadOnlyFolder);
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

// A bad option value is named with its option on standard error, and the client exits with 2
// before it starts anything.
TEST(ClientOptions, ABadValueNamesItsOptionAndExitsWithTwo) {
  engine::TempDir dir;
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  for (const Case& c : {Case{{"--frames", "abc"}, "client: --frames \"abc\": "},
                        Case{{"--frames", "-5"}, "client: --frames \"-5\": "},
                        Case{{"--frames", "12x"}, "client: --frames \"12x\": "},
                        Case{{"--battle-frames", "0"}, "client: --battle-frames \"0\": "},
                        Case{{"--screenshot-at", "10"}, "client: --screenshot-at 10 needs a file name"},
                        Case{{"--screenshot-at", "ten", "shot.png"}, "client: --screenshot-at \"ten\": "},
                        Case{{"--play-stage"}, "client: --play-stage needs a stage id"},
                        Case{{"--play-stage", ""}, "client: --play-stage \"\": needs a stage id"},
                        Case{{"--log-level", "Loud"}, "client: --log-level \"Loud\": "},
                        Case{{"--lobby-url", "Title"}, "client: --lobby-url \"Title\": "},
                        Case{{"--publisher-platform", "http://localhost:1/"}, "client: --publisher-platform \"http://localhost:1/\": "},
                        Case{{"--publisher-platform", "localhost:1"}, "client: --publisher-platform \"localhost:1\": "}}) {
    std::vector<std::string> args{"--data-path", dir.path()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Client client(args);
    const int status = client.Wait(std::chrono::seconds(30));
    ASSERT_TRUE(WIFEXITED(status)) << client.Output();
    EXPECT_EQ(WEXITSTATUS(status), 2) << c.message << "\n" << client.Output();
    EXPECT_EQ(client.Output().rfind(c.message, 0), 0u) << client.Output();
    EXPECT_LE(Lines(client.Output()), 2u) << "the line and the pointer to --help: " << client.Output();
  }
}

// Pictures: several frames each get their own, a relative name is taken from the working folder,
// and a picture that cannot be written or a frame the run never reaches fails the run.
TEST(ClientOptions, ScreenshotsAreWrittenWhereAskedOrTheRunFails) {
  engine::TempDir dir;
  engine::TempDir work;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::create_directories(work.path() + "/sub");
  std::filesystem::current_path(work.path());
  {
    Client client({"--data-path", dir.path(), "--frames", "6", "--screenshot-at", "2", "early.png", "--screenshot-at", "4",
                   "sub/late.png"});
    const int status = client.Wait(std::chrono::seconds(60));
    ASSERT_TRUE(WIFEXITED(status)) << client.Output();
    EXPECT_EQ(WEXITSTATUS(status), 0) << client.Output();
  }
  std::filesystem::current_path(before);
  EXPECT_TRUE(std::filesystem::is_regular_file(work.path() + "/early.png"));
  EXPECT_TRUE(std::filesystem::is_regular_file(work.path() + "/sub/late.png"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/early.png")) << "not in the data folder";
  struct Case {
    std::vector<std::string> shot;
    std::string message;
  };
  const std::string missing = work.path() + "/no-such-folder/shot.png";
  for (const Case& c : {Case{{"--screenshot-at", "2", missing}, "client: --screenshot-at 2 " + missing + ": the picture could not be written"},
                        Case{{"--screenshot-at", "50", work.path() + "/never.png"},
                             "client: --screenshot-at 50 " + work.path() + "/never.png: the run ended after 6 frames"}}) {
    std::vector<std::string> args{"--data-path", dir.path(), "--frames", "6"};
    args.insert(args.end(), c.shot.begin(), c.shot.end());
    Client client(args);
    const int status = client.Wait(std::chrono::seconds(60));
    ASSERT_TRUE(WIFEXITED(status)) << client.Output();
    EXPECT_NE(WEXITSTATUS(status), 0) << client.Output();
    EXPECT_NE(client.Output().find(c.message), std::string::npos) << client.Output();
  }
}

// The texts' language is chosen among those the content holds: the stage's name on the way to the
// battle is the English one with --language en, the default language's without; a language the
// content does not hold is refused with exit 2, once the texts are loaded.
TEST(ClientOptions, TheLanguageOptionChoosesAmongTheContentsLanguages) {
  struct Case {
    std::vector<std::string> language;
    std::string line;
  };
  for (const Case& c : {Case{{"--language", "en"}, "Run: stage chosen: _Stage_C1S1 \"Driftwood Shore\" "},
                        Case{{}, "Run: stage chosen: _Stage_C1S1 \"漂木海岸\" "}}) {
    engine::TempDir dir;
    std::vector<std::string> args{"--data-path", dir.path(), "--fast", "--play-stage", "first"};
    args.insert(args.end(), c.language.begin(), c.language.end());
    Client client(args);
    EXPECT_TRUE(client.WaitFor(c.line, std::chrono::seconds(300))) << client.Output();
  }
  engine::TempDir dir;
  Client client({"--data-path", dir.path(), "--frames", "3000", "--language", "fr"});
  const int status = client.Wait(std::chrono::seconds(120));
  ASSERT_TRUE(WIFEXITED(status)) << client.Output();
  EXPECT_EQ(WEXITSTATUS(status), 2) << client.Output();
  EXPECT_NE(client.Output().find("client: --language \"fr\": the texts hold en, zh-cn"), std::string::npos) << client.Output();
}

// The last line of a text that is not empty.
std::string LastLine(const std::string& text) {
  std::string rest = text;
  while (!rest.empty() && rest.back() == '\n') rest.pop_back();
  const size_t cut = rest.rfind('\n');
  return cut == std::string::npos ? rest : rest.substr(cut + 1);
}

// A data folder that holds a player's data but cannot be written (mounted read-only), or whose
// certificate folder cannot take the new certificates: the embedded servers cannot start, and the
// client says so in one last line that names the folder and exits with an error, never an abort.
TEST(ClientOptions, ADataFolderTheServersCannotWriteEndsWithOneClearLine) {
  struct Case {
    const char* name;
    bool readOnly;
    std::string blocker;  // a folder made where the certificate file goes
  };
  for (const Case& c : {Case{"read-only", true, ""}, Case{"certificate path taken", false, "local-server/tls/ca.pem"}}) {
    SCOPED_TRACE(c.name);
    engine::TempDir dir;
    {
      // The folder holds what a first start leaves.
      Client first({"--data-path", dir.path(), "--frames", "3"});
      const int status = first.Wait(std::chrono::seconds(60));
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << first.Output();
    }
    if (!c.blocker.empty()) {
      std::filesystem::remove(dir.path() + "/" + c.blocker);
      std::filesystem::create_directories(dir.path() + "/" + c.blocker);
    }
    Client client({"--data-path", dir.path(), "--frames", "3"}, c.readOnly ? dir.path() : std::string());
    const int status = client.Wait(std::chrono::seconds(60));
    if (c.readOnly) chmod(dir.path().c_str(), 0755);
    ASSERT_NE(status, -1) << client.Output();
    if (c.readOnly && WIFEXITED(status) && WEXITSTATUS(status) == kNoReadOnlyFolder) {
      // Neither a mount namespace nor the folder's mode binds this user here: the second case
      // still takes the same road.
      std::fprintf(stderr, "note: no read-only folder can be made on this machine\n");
      continue;
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << ": "
                                   << client.Output();
    EXPECT_NE(WEXITSTATUS(status), 0);
    const std::string line = LastLine(client.Output());
    EXPECT_EQ(line.rfind("client: the local servers cannot start in " + dir.path() + "/local-server: ", 0), 0u)
        << client.Output();
  }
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

// With the title left to the player, the run's taps go to the title once it takes input: the
// agreement's box, the server list and its second server, and the call to start log the player in.
TEST(ClientTitle, TapsBeforeTheLobbyLogInByTheTitlesOwnControls) {
  engine::TempDir dir;
  // The screen is 720 by 1280 (y from its foot), the title drawn at the PC's reduced UI scale: the tick
  // box, the server button, the list's second row, Enter.
  Client client({"--data-path", dir.path(), "--fast", "--frames", "3000", "--stay-on-title", "--until-scene", "Lobby", "--lobby-url",
                 "tap:148,73", "--lobby-url", "tap:360,118", "--lobby-url", "tap:360,603", "--lobby-url", "tap:360,168"});
  const int status = client.Wait(std::chrono::seconds(300));
  const std::string& out = client.Output();
  const std::string tail = out.size() > 4000 ? out.substr(out.size() - 4000) : out;
  ASSERT_TRUE(WIFEXITED(status)) << tail;
  EXPECT_EQ(WEXITSTATUS(status), 0) << tail;
  EXPECT_EQ(out.find("the agreement is accepted for this headless run"), std::string::npos) << "the player ticked it";
  // The sample server names its servers in the player's language, here the default Chinese.
  EXPECT_NE(out.find("Title: server \"本地 2\" chosen"), std::string::npos) << tail;
  EXPECT_NE(out.find("Enter server complete"), std::string::npos) << tail;
  EXPECT_NE(out.find("scene \"Lobby\""), std::string::npos) << tail;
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
                           "Run: battle ended: WIN",
                           // The unit of the match strikes its own pose, its bow in its left hand.
                           "Victory pose: _Unit_Cael strikes its own pose from its bundle with its weapon Bow on Wrist_L",
                           "Run: result shown: rewards granted: ",
                           "Run: back in the lobby after stage _Stage_C1S1"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << tail;
  // The first wave's wolf carries a page of the legends: read over the battle as the wolf fell,
  // it is the player's once the battle's result is in, by the report of that fall.
  EXPECT_NE(out.find("Run: book page read: "), std::string::npos) << tail;
  int64_t page = 0;
  server::GameDatabase((std::filesystem::path(dir.path()) / "local-server" / "game" / "server.sqlite").string())
      .Read([&](server::GameDatabase::Transaction& t) {
        auto q = t.Prepare("SELECT quantity FROM user_items WHERE item_id = '_Item_Book_Legends_P1' AND type = 'flag'");
        if (q.Step()) page = q.Int(0);
      });
  EXPECT_EQ(page, 1) << tail;
}

// What a run shows, read from its output: the run's own lines in order (the battle's end tick
// among them) and the frames it ran.
std::vector<std::string> ClientRunSignature(const std::string& out) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < out.size()) {
    size_t end = out.find('\n', at);
    if (end == std::string::npos) end = out.size();
    const std::string line = out.substr(at, end - at);
    if (line.find("[StageRun] Run: ") != std::string::npos || line.rfind("client: ran ", 0) == 0) lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

// How a client ended, for a failure's message: its exit code, or the signal that ended it.
std::string HowItEnded(int status) {
  if (status == -1) return "still running when the time was up";
  if (WIFEXITED(status)) return "exited with " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("ended by signal ") + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
  return "ended with status " + std::to_string(status);
}

std::string ClientRunFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fast run is a function of its inputs: two runs of the default road on fresh data folders, side
// by side, one of them held still again and again as a loaded machine holds a process (its frames
// then take longer, its threads and its local server race differently), play the same battle to
// the same tick, run the same frames and draw the same pixels at the same frames (in the battle
// and on the stage select after it), and are granted the same drops.
TEST(ClientRun, TwoFastRunsOfTheSameRoadShowTheSameFramesHoweverTheMachineRunsThem) {
  const std::vector<int> frames{10500, 12000};
  engine::TempDir dirs[2];
  std::vector<std::unique_ptr<Client>> runs;
  for (engine::TempDir& dir : dirs) {
    std::vector<std::string> args{"--data-path", dir.path(), "--fast", "--play-stage", "first"};
    for (int frame : frames) {
      args.insert(args.end(), {"--screenshot-at", std::to_string(frame), dir.path() + "/at-" + std::to_string(frame) + ".png"});
    }
    runs.push_back(std::make_unique<Client>(args));
  }
  // Mostly short stops; now and then one longer than a frame's wait for a silent peer, as a
  // machine loaded on every core holds a process, so that its local server's answer comes later
  // than that wait: the run is slowed, never taken for stalled.
  std::atomic<bool> ended{false};
  std::thread holder([&] {
    for (int cycle = 1; !ended; ++cycle) {
      std::this_thread::sleep_for(std::chrono::milliseconds(80));
      runs[1]->Signal(SIGSTOP);
      std::this_thread::sleep_for(std::chrono::milliseconds(cycle % 12 == 0 ? 700 : 50));
      runs[1]->Signal(SIGCONT);
    }
  });
  std::vector<std::string> signatures[2];
  const int status0 = runs[0]->Wait(std::chrono::seconds(600));
  const int status1 = runs[1]->Wait(std::chrono::seconds(600));
  ended = true;
  holder.join();
  const int statuses[2] = {status0, status1};
  for (size_t i = 0; i < runs.size(); ++i) {
    const int status = statuses[i];
    const std::string& out = runs[i]->Output();
    ASSERT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "run " << i << " " << HowItEnded(status) << ":\n" << out;
    signatures[i] = ClientRunSignature(out);
    ASSERT_FALSE(signatures[i].empty()) << out;
    EXPECT_NE(out.find("Run: battle ended: WIN after tick "), std::string::npos) << out;
  }
  EXPECT_EQ(signatures[0], signatures[1]);
  for (int frame : frames) {
    SCOPED_TRACE(frame);
    const std::string name = "/at-" + std::to_string(frame) + ".png";
    const std::string first = ClientRunFileBytes(dirs[0].path() + name);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == ClientRunFileBytes(dirs[1].path() + name)) << "the two runs drew different pixels";
  }
}

// A stage the player has not opened: the server refuses the entry, its box says why in the
// player's language, and the run fails at once with that reason instead of waiting out its bound.
TEST(ClientRun, ALockedStageFailsAtOnceWithTheServersReason) {
  engine::TempDir dir;
  Client client({"--data-path", dir.path(), "--fast", "--language", "en", "--play-stage", "_Stage_C1S3"});
  const int status = client.Wait(std::chrono::seconds(600));
  const std::string& out = client.Output();
  const std::string tail = out.size() > 4000 ? out.substr(out.size() - 4000) : out;
  ASSERT_NE(status, -1) << "the run did not end: " << tail;
  ASSERT_TRUE(WIFEXITED(status)) << tail;
  EXPECT_EQ(WEXITSTATUS(status), 1) << tail;
  EXPECT_NE(out.find("Run: failed: the stage _Stage_C1S3 was refused: \"This stage is not open yet.\""), std::string::npos) << tail;
  EXPECT_EQ(out.find("Error code not found"), std::string::npos) << tail;
  EXPECT_EQ(out.find("did not end within"), std::string::npos) << tail;
}

// A saved battle whose record passes its digest but whose battle does not decode: the next start
// clears it with one line and goes back to the lobby, and the run plays the stage fresh to its end.
TEST(ClientRun, ASavedBattleThatDoesNotDecodeIsClearedAndTheStagePlayedFresh) {
  engine::TempDir dir;
  {
    Client first({"--data-path", dir.path(), "--fast", "--play-stage", "first"});
    // Once the battle has saved itself, the player quits in the middle of it.
    ASSERT_TRUE(first.WaitFor("Wave 2/3 starts", std::chrono::seconds(300))) << first.Output();
    first.Signal(SIGTERM);
    ASSERT_NE(first.Wait(std::chrono::seconds(30)), -1);
  }
  {
    // The record rewritten as the battle would write it, its battle text Base64 of bytes that are
    // no battle, its digest made anew.
    engine::Application::SetPersistentDataPath(dir.path());
    engine::PlayerPrefs::Reload();
    // The player's entries are those of the player who signed in last on this device.
    CPlayerPrefs::SetAccountSource([](std::optional<std::string>& playerId) {
      playerId = CPlayerSetting::LastPlayerId();
      return playerId.has_value();
    });
    using CGameState = CGlobalManager::CBattleScene::CGameState;
    CGameState record = CGameState::Load();
    ASSERT_EQ(record.State, CGameState::EState::GAME) << "the first run saved its battle";
    record.GameStateStr = "//79/Pz7+vn4";  // ff fe fd fc fb fa f9 f8
    record.Save();
    CPlayerPrefs::SetAccountSource(nullptr);
    ASSERT_TRUE(engine::PlayerPrefs::Save());
    engine::PlayerPrefs::Reload();
  }
  Client again({"--data-path", dir.path(), "--fast", "--play-stage", "first"});
  const int status = again.Wait(std::chrono::seconds(600));
  const std::string& out = again.Output();
  const std::string tail = out.size() > 4000 ? out.substr(out.size() - 4000) : out;
  ASSERT_NE(status, -1) << "the run did not end: " << tail;
  ASSERT_TRUE(WIFEXITED(status)) << tail;
  EXPECT_EQ(WEXITSTATUS(status), 0) << tail;
  size_t cleared = 0;
  for (size_t at = out.find("The saved battle is cleared"); at != std::string::npos; at = out.find("The saved battle is cleared", at + 1))
    ++cleared;
  EXPECT_EQ(cleared, 1u) << tail;
  EXPECT_NE(out.find("Run: the saved battle of stage _Stage_C1S1 could not be set up: the stage is played fresh"),
            std::string::npos)
      << tail;
  EXPECT_NE(out.find("Run: battle ended: WIN"), std::string::npos) << tail;
  EXPECT_NE(out.find("Run: back in the lobby after stage _Stage_C1S1"), std::string::npos) << tail;
}

// Runs in a row on one folder, as a player comes back day after day: each exits 0, the result's
// popups are answered as a player answers them (the favourability's "BOND UP" popup and the items
// its level grants come once the units' bond has grown, some fifteen runs on), and the field
// placement the team keeps stays where the first run put it instead of creeping on each run.
TEST(ClientRun, RunsInARowAnswerTheResultsPopupsAndKeepThePlacement) {
  engine::TempDir dir;
  std::string firstOffsets;
  bool bond = false;
  for (int run = 1; run <= 20 && !bond; ++run) {
    SCOPED_TRACE(run);
    Client client({"--data-path", dir.path(), "--fast", "--play-stage", "first"});
    const int status = client.Wait(std::chrono::seconds(600));
    const std::string& out = client.Output();
    const std::string tail = out.size() > 4000 ? out.substr(out.size() - 4000) : out;
    ASSERT_NE(status, -1) << "the run did not end: " << tail;
    ASSERT_TRUE(WIFEXITED(status)) << tail;
    ASSERT_EQ(WEXITSTATUS(status), 0) << tail;
    // "moved from (A) to (B)" names two different points, else the run says it kept the placement.
    static const std::regex moved("moved from \\(([^)]*)\\) to \\(([^)]*)\\)");
    for (std::sregex_iterator it(out.begin(), out.end(), moved), end; it != end; ++it)
      EXPECT_NE((*it)[1].str(), (*it)[2].str()) << it->str();
    // A story stage of the walk forms no team.
    if (out.find("Run: story stage ") != std::string::npos) continue;
    const size_t saved = out.find("field formation saved with the team: offsets ");
    ASSERT_NE(saved, std::string::npos) << tail;
    const std::string offsets = out.substr(saved, out.find('\n', saved) - saved);
    if (run == 1) {
      firstOffsets = offsets;
    } else {
      EXPECT_EQ(offsets, firstOffsets) << "the placement crept";
      EXPECT_NE(out.find("Run: placement kept: unit "), std::string::npos) << tail;
    }
    bond = out.find("Run: a unit's favourability popup (BOND UP) is shown: tapped to close it") != std::string::npos;
  }
  EXPECT_TRUE(bond) << "no run showed a favourability popup";
}

// Runs in a row on one folder walk the campaign to its last stage: each takes the next stage of any
// kind, the story stages are read through the story player and show cleared, a battle is played
// again only while the next stage waits for the player's level, and the walk goes on through
// chapters 2 and 3, whatever the day, within twenty runs.
TEST(ClientRun, RunsInARowWalkTheCampaignThroughItsStoryStagesToItsLastStage) {
  engine::TempDir dir;
  std::vector<std::string> chosen;
  // Once the campaign is cleared, every later run plays again a cleared battle with plays left today.
  for (int run = 1; run <= 20; ++run) {
    SCOPED_TRACE(run);
    Client client({"--data-path", dir.path(), "--fast", "--play-stage", "first"});
    const int status = client.Wait(std::chrono::seconds(600));
    const std::string& out = client.Output();
    const std::string tail = out.size() > 4000 ? out.substr(out.size() - 4000) : out;
    ASSERT_NE(status, -1) << "the run did not end: " << tail;
    ASSERT_TRUE(WIFEXITED(status)) << tail;
    ASSERT_EQ(WEXITSTATUS(status), 0) << tail;
    static const std::regex stage("Run: stage chosen: (\\S+) ");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, stage)) << tail;
    const std::string id = m[1].str();
    const bool campaignCleared = std::find(chosen.begin(), chosen.end(), "_Stage_C3S5") != chosen.end();
    EXPECT_TRUE(std::find(chosen.begin(), chosen.end(), id) == chosen.end() || id == "_Stage_C1S3" || campaignCleared)
        << id << " was played again";
    chosen.push_back(id);
    if (id == "_Stage_C1S4") {
      EXPECT_NE(out.find("Run: the story scene plays _Story_C1"), std::string::npos) << tail;
      EXPECT_NE(out.find("Run: back in the lobby after story stage _Stage_C1S4"), std::string::npos) << tail;
    } else if (const auto entered = out.find("Run: the progress script entered the battle of stage ");
               entered != std::string::npos) {
      // The progress script may enter a battle of its own after the result: the run plays it and
      // comes back from that one, naming the stage it chose first and then the script's battle.
      const std::string scripted = out.substr(entered + std::string("Run: the progress script entered the battle of stage ").size());
      EXPECT_NE(out.find("Run: back in the lobby after stage " + id + " and the progress script's battle of stage " +
                             scripted.substr(0, scripted.find('\n')),
                         entered),
                std::string::npos)
          << tail;
    } else if (out.find("Run: story stage ") != std::string::npos) {
      EXPECT_NE(out.find("Run: back in the lobby after story stage " + id), std::string::npos) << tail;
    } else {
      EXPECT_NE(out.find("Run: back in the lobby after stage " + id), std::string::npos) << tail;
    }
    if (id == "_Stage_C1S2") {
      // The second wave's golem tells its story, whose last line wakes it in the battle: its
      // speech bubble shows while the story holds the battle, with no wait given up.
      const auto told = out.find("Run: the battle tells the story _Story_C1S2: 4 lines");
      ASSERT_NE(told, std::string::npos) << tail;
      const auto bubble = out.find("the speech bubble of unit ", told);
      EXPECT_NE(bubble, std::string::npos) << tail;
      EXPECT_LT(bubble, out.find("Run: battle ended: WIN", told)) << tail;
      EXPECT_EQ(out.find("[Story] the battle's queue did not play"), std::string::npos) << tail;
      EXPECT_EQ(out.find("[Story] no step is registered"), std::string::npos) << tail;
      // The wave's banner waits for the story to leave the screen rather than standing over it.
      const auto storyGone = out.find("Unregistering action map: Story", told);
      const auto banner = out.find("[Wave] the wave banner comes in: 2/2");
      ASSERT_NE(banner, std::string::npos) << tail;
      EXPECT_GT(banner, storyGone) << tail;
    }
    if (out.find("Run: the next stage _Stage_C1S5 is locked") != std::string::npos)
      EXPECT_EQ(id, "_Stage_C1S3") << "the last cleared battle is played while 1-5 waits";
    if (id == "_Stage_C2S1") EXPECT_NE(out.find("of chapter _Chapter_2"), std::string::npos) << tail;
    if (id == "_Stage_C3S1") EXPECT_NE(out.find("of chapter _Chapter_3"), std::string::npos) << tail;
    EXPECT_EQ(out.find("Run: the next stage _Stage_C3S5 is locked"), std::string::npos) << "the last boss opens on any day";
  }
  // The walk's new stages in their order, each once.
  std::vector<std::string> firsts;
  for (const auto& id : chosen)
    if (std::find(firsts.begin(), firsts.end(), id) == firsts.end()) firsts.push_back(id);
  std::vector<std::string> campaign;
  for (int chapter = 1; chapter <= 3; ++chapter)
    for (int stage = 1; stage <= 5; ++stage) campaign.push_back("_Stage_C" + std::to_string(chapter) + "S" + std::to_string(stage));
  EXPECT_EQ(firsts, campaign);
}

// The prologue's two lesson battles, played in a row as a player follows them: each lesson's
// phase comes from the stage's cues, the run closes every box the lesson shows, the first battle
// ends in its result, the second through its closing story in the lobby with its stage recorded.
TEST(ClientRun, TheProloguesLessonBattlesArePlayedAsTheLessonsAsk) {
  engine::TempDir dir;
  struct Case {
    const char* stage;
    std::vector<const char*> lines;
  } cases[] = {
      {"_Stage_c00s01n",
       {"Cs Event_Tutorial_1", "Run: the battle tells the story _Chapter_prologue_01: 3 lines", "Cs Event_Tutorial_1_End",
        "Run: the lesson says \"The beetle is coming for us!", "Cs Event_Tutorial_Move",
        "Run: the lesson says \"The beetle is out of reach.", "Run: battle ended: WIN",
        "Run: back in the lobby after stage _Stage_c00s01n"}},
      {"_Stage_c00s02n",
       {"Run: the lesson says \"", "Run: the battle tells the story _Chapter_prologue_04: 4 lines",
        "Run: battle ended: the battle went back to the lobby", "Run: back in the lobby after stage _Stage_c00s02n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage);
    Client client({"--data-path", dir.path(), "--fast", "--language", "en", "--play-stage", c.stage});
    const int status = client.Wait(std::chrono::seconds(900));
    const std::string& out = client.Output();
    const std::string tail = out.size() > 4000 ? out.substr(out.size() - 4000) : out;
    ASSERT_NE(status, -1) << "the run did not end: " << tail;
    ASSERT_TRUE(WIFEXITED(status)) << tail;
    EXPECT_EQ(WEXITSTATUS(status), 0) << tail;
    size_t at = 0;
    for (const char* line : c.lines) {
      const size_t found = out.find(line, at);
      EXPECT_NE(found, std::string::npos) << line << "\n" << tail;
      if (found != std::string::npos) at = found;
    }
    EXPECT_EQ(out.find("Reply error"), std::string::npos) << tail;
  }
  // The closing battle's stage is held: the next run names it cleared.
  Client again({"--data-path", dir.path(), "--fast", "--play-stage", "_Stage_c00s02n"});
  ASSERT_TRUE(again.WaitFor("(cleared before)", std::chrono::seconds(300))) << again.Output();
  again.Signal(SIGKILL);
  ASSERT_NE(again.Wait(std::chrono::seconds(30)), -1);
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
    // The battle taken up again keeps its recorder, whose last upload names how each unit ended
    // it: the crown for the team's few falls, which only that end confirms, is held.
    SCOPED_TRACE(out.find("the title offers the unfinished battle: resume") != std::string::npos ? "resumed" : "fresh");
    int64_t fallsCrown = 0;
    server::GameDatabase((std::filesystem::path(dir.path()) / "local-server" / "game" / "server.sqlite").string())
        .Read([&](server::GameDatabase::Transaction& t) {
          auto q = t.Prepare("SELECT quantity FROM user_items WHERE item_id = '_Stage_C1S1_Star3'");
          if (q.Step()) fallsCrown = q.Int(0);
        });
    EXPECT_EQ(fallsCrown, 1) << tail;
  }
}

namespace {

// The lines a run writes when a view asks for a sprite the content lacks or gets one without
// pixels.
std::vector<std::string> SpriteWarnings(const std::string& out) {
  std::vector<std::string> found;
  for (const char* what : {"Sprite not found: ", "Sprite has no pixels: "})
    for (size_t at = out.find(what); at != std::string::npos; at = out.find(what, at + 1))
      found.push_back(out.substr(at, out.find('\n', at) - at));
  return found;
}

}  // namespace

// Every road the client takes as a player would shows only sprites the content holds, with their
// pixels: a new player's start into the lobby and a visit of its pages, and the stage modes played
// to their ends (the first stages, the dungeon they open, the wanted boss and an arena match).
TEST(ClientRun, NoRoadOfTheClientAsksForAMissingOrBlankSprite) {
  const std::vector<std::string> pages = {
      "Lobby/StageSelect/Main", "Lobby/StageSelect/Main/Stage?Chapter=_Chapter_1", "Lobby/StageSelect/Tower",
      "Lobby/StageSelect/Event", "Lobby/StageSelect/EventPass", "Lobby/Team", "Lobby/Team/UnitList",
      "Lobby/WeaponInventory", "Lobby/Warehouse", "Lobby/Warehouse/FieldGuide", "Lobby/Forge", "Lobby/Lottery",
      "Lobby/Store", "Lobby/Shop", "Lobby/BundleStore", "Lobby/Arena", "Lobby/Arena/ArenaPvP", "Lobby/Arena/ArenaPvE",
      "Lobby/Friend", "Lobby/Friend/FriendSupport", "Lobby/Guild", "Lobby/Mission", "Lobby/Message", "Lobby/News",
      "Lobby/Event", "Lobby/LoginEvent", "Lobby/Setting", "Lobby/PlayerInfo/TitleSelect", "Lobby/Chat"};
  std::vector<std::string> tour = {"--fast", "--frames", "12000"};
  for (const std::string& page : pages) {
    tour.push_back("--lobby-url");
    tour.push_back(page);
  }
  struct Road {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> reached;
    bool modesBelieved = false;  // the server believed the dungeon's clear and the boss fight
  };
  std::vector<std::string> opened;
  // The log names a page by its address without the query.
  for (const std::string& page : pages) opened.push_back("Lobby: opened " + page.substr(0, page.find('?')) + " at frame ");
  const Road roads[] = {
      {"the lobby's pages", tour, opened},
      {"the stage modes",
       {"--fast", "--play-stage", "first", "--play-stage", "first", "--play-stage", "first", "--play-stage", "_Stage_Dungeon1",
        "--play-stage", "_Stage_WantedBoss_01", "--play-stage", "arena"},
       {"Run: back in the lobby after stage _Stage_Dungeon1", "Run: back in the lobby after stage _Stage_WantedBoss_01",
        "Run: back in the lobby after the arena match"},
       true},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    engine::TempDir dir;
    std::vector<std::string> args = {"--data-path", dir.path()};
    args.insert(args.end(), road.args.begin(), road.args.end());
    Client client(args);
    const int status = client.Wait(std::chrono::seconds(600));
    const std::string& out = client.Output();
    const std::string tail = out.size() > 4000 ? out.substr(out.size() - 4000) : out;
    ASSERT_NE(status, -1) << "the run did not end: " << tail;
    ASSERT_TRUE(WIFEXITED(status)) << tail;
    EXPECT_EQ(WEXITSTATUS(status), 0) << tail;
    for (const std::string& line : road.reached) EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << tail;
    EXPECT_EQ(SpriteWarnings(out), std::vector<std::string>{});
    if (!road.modesBelieved) continue;
    // Back in the lobby is not yet a win the server took: the dungeon's clear flag is the
    // player's, and the player's boss fight stands on the board as a valid one with a score (the
    // board's other fights are the sample's own players').
    int64_t dungeonCleared = 0, validFights = 0, fights = 0, bestScore = 0;
    server::GameDatabase((std::filesystem::path(dir.path()) / "local-server" / "game" / "server.sqlite").string())
        .Read([&](server::GameDatabase::Transaction& t) {
          auto flag = t.Prepare("SELECT quantity, player_id FROM user_items WHERE item_id = '_Stage_Dungeon1' AND type = 'flag'");
          if (!flag.Step()) return;
          dungeonCleared = flag.Int(0);
          auto fought = t.Prepare(
              "SELECT COUNT(*), COALESCE(SUM(valid = 'valid'), 0), COALESCE(MAX(score), 0) FROM wanted_boss_fight"
              " WHERE player_id = ?");
          fought.Bind(1, flag.Int(1));
          if (fought.Step()) {
            fights = fought.Int(0);
            validFights = fought.Int(1);
            bestScore = fought.Int(2);
          }
        });
    EXPECT_EQ(dungeonCleared, 1) << tail;
    EXPECT_EQ(fights, 1) << tail;
    EXPECT_EQ(validFights, 1) << tail;
    EXPECT_GT(bestScore, 0) << tail;
  }
}

// A page that goes back by itself as it opens (the wanted-boss ranking of an event not known says
// so in a box and returns to the page before) counts as visited: the visit does not open it again
// and again, each time with one more box over the page.
TEST(ClientRun, AnAddressWhosePageGoesBackAsItOpensIsVisitedOnce) {
  engine::TempDir dir;
  Client client({"--data-path", dir.path(), "--fast", "--frames", "2000", "--lobby-url", "Lobby/Arena/ArenaPvP/RankingPage",
                 "--lobby-url", "Lobby/Arena/ArenaPvE/RankingPage"});
  const int status = client.Wait(std::chrono::seconds(600));
  const std::string& out = client.Output();
  const std::string tail = out.size() > 4000 ? out.substr(out.size() - 4000) : out;
  ASSERT_NE(status, -1) << "the run did not end: " << tail;
  ASSERT_TRUE(WIFEXITED(status)) << tail;
  EXPECT_EQ(WEXITSTATUS(status), 0) << tail;
  EXPECT_NE(out.find("Lobby: opened Lobby/Arena/ArenaPvE/RankingPage at frame "), std::string::npos) << tail;
  size_t entries = 0;
  for (size_t at = out.find("The wanted-boss event 0 is not known"); at != std::string::npos;
       at = out.find("The wanted-boss event 0 is not known", at + 1))
    ++entries;
  EXPECT_EQ(entries, 1u) << tail;
}

// The login's pack promotions are passed on with the back key; a box the opened page shows over
// them (here the unknown boss's error) is the player's to read, and the back key leaves it open.
TEST(ClientRun, ABoxThePageOpensOverThePromotionsStaysForThePlayerToRead) {
  engine::TempDir dir;
  Client client({"--data-path", dir.path(), "--fast", "--frames", "1500", "--lobby-url",
                 "Lobby/Arena/ArenaPvE/RankingPage?BossId=_NoSuchBoss"});
  const int status = client.Wait(std::chrono::seconds(600));
  const std::string& out = client.Output();
  const std::string tail = out.size() > 4000 ? out.substr(out.size() - 4000) : out;
  ASSERT_NE(status, -1) << "the run did not end: " << tail;
  ASSERT_TRUE(WIFEXITED(status)) << tail;
  EXPECT_EQ(WEXITSTATUS(status), 0) << tail;
  const size_t shown = out.find("[MessageBox] Showing message box of type: OK");
  ASSERT_NE(shown, std::string::npos) << "the unknown boss's error box: " << tail;
  EXPECT_EQ(out.find("Overlay back CUI_MessageBox", shown), std::string::npos) << "the visit closed the page's box: " << tail;
}
