// The client against a server set of its own: the `server` program started as a separate process,
// as on another machine, and the client pointed at it only by the addresses the server prints.
// Every edition that can log in there plays the campaign's first stage to its result, and the
// server's list leads the lobby to the same documents (news, banners, version check) as the list
// of the servers the client starts itself.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/testing/TempDir.h"

extern char** environ;

namespace {

std::string ReadChildLog(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A child process with its output (both streams) in a log file.
struct ChildProcess {
  pid_t pid = -1;
  std::string logPath;

  ChildProcess(const std::string& binary, std::vector<std::string> args, std::string log) : logPath(std::move(log)) {
    args.insert(args.begin(), binary);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~ChildProcess() { Stop(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // "exit N", "signal N", or "hung" when it was killed at the deadline.
  std::string Wait(std::chrono::seconds limit) {
    if (pid < 0) return "not started";
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
      if (waitpid(pid, &status, WNOHANG) == pid) break;
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        pid = -1;
        return "hung";
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid = -1;
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    return WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status)) : "status " + std::to_string(status);
  }
  // Asks it to end as an operator does (SIGTERM) and waits for it.
  std::string Stop() {
    if (pid < 0) return "not running";
    kill(pid, SIGTERM);
    return Wait(std::chrono::seconds(30));
  }
  std::string Log() const { return ReadChildLog(logPath); }
};

bool LogHas(const std::string& log, const std::string& text) { return log.find(text) != std::string::npos; }

// The lines of a log that report an error.
std::string ErrorLinesOf(const std::string& log) {
  std::istringstream in(log);
  std::string line, out;
  while (std::getline(in, line))
    if (LogHas(line, "[error]") || LogHas(line, "[exception]")) out += line + "\n";
  return out;
}

// The server started apart, and the addresses it printed ("trusted CA", "domain 0", "server list",
// "account service" ...), read once its last line is out.
class ServerApartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<ChildProcess>(
        SERVER_BINARY,
        std::vector<std::string>{"--content", CLIENT_CONTENT_NETWORK_DIR, "--resources", CLIENT_RESOURCES_DIR,
                                 "--development-login", "yes", "--publisher-platform", "yes", "--tls-dir", dir_.path() + "/tls", "--data",
                                 dir_.path() + "/server-data"},
        dir_.path() + "/server.log");
    ASSERT_GE(server_->pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!LogHas(server_->Log(), "chat: ") && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::istringstream lines(server_->Log());
    for (std::string line; std::getline(lines, line);)
      if (const size_t colon = line.find(": "); colon != std::string::npos)
        printed_[line.substr(0, colon)] = line.substr(colon + 2);
    for (const char* key : {"trusted CA", "domain 0", "server list", "account service", "publisher platform", "chat"})
      ASSERT_TRUE(printed_.count(key)) << key << " not printed:\n" << server_->Log();
  }
  void TearDown() override {
    if (server_) EXPECT_EQ(server_->Stop(), "exit 0") << server_->Log();
  }

  // The client as a player starts it against that server, to its end.
  struct Run {
    std::string status, log;
  };
  Run Client(const std::string& name, std::vector<std::string> options) {
    std::vector<std::string> args = {"--data-path", dir_.path() + "/" + name, "--resources", CLIENT_RESOURCES_DIR, "--fast",
                                     "--server-list", printed_["server list"], "--ca-file", printed_["trusted CA"],
                                     "--content-url", printed_["domain 0"], "--account-url", printed_["account service"]};
    args.insert(args.end(), options.begin(), options.end());
    ChildProcess client(CLIENT_BINARY, args, dir_.path() + "/" + name + ".log");
    Run run;
    run.status = client.Wait(std::chrono::seconds(240));
    run.log = client.Log();
    return run;
  }

  engine::TempDir dir_;
  std::unique_ptr<ChildProcess> server_;
  std::map<std::string, std::string> printed_;
};

// Each edition on a fresh installation: the development login, the studio account service or the
// publisher platform of the address the server printed. The lobby reads the news and banner lists the server's list names and
// the news pages this network serves, and the battle is the one the client's own servers give (the
// same sample, the same seed).
TEST_F(ServerApartTest, EveryEditionPlaysTheFirstStageByThePrintedAddresses) {
  for (const char* edition : {"NoPublisher", "Velmora", "VelmoraEN", "Steam", "Dovrel"}) {
    SCOPED_TRACE(edition);
    const Run run = Client(edition, {"--edition", edition, "--play-stage", "first", "--publisher-platform",
                                     printed_["publisher platform"]});
    EXPECT_EQ(run.status, "exit 0") << run.log;
    EXPECT_TRUE(LogHas(run.log, "Run: battle ended: WIN after tick 113")) << run.log;
    EXPECT_TRUE(LogHas(run.log, "Loading news data: " + printed_["domain 0"] + "lobby/news_list.json")) << run.log;
    // The news list's web pages are the ones this content network serves, under the port it runs on,
    // in the edition's language (the English edition's at the top, the Chinese ones' in their folder).
    const std::string page = std::string(edition) == "VelmoraEN" ? "lobby/news/winter.html" : "lobby/news/zh-cn/winter.html";
    EXPECT_TRUE(LogHas(run.log, "Loading " + printed_["domain 0"] + page)) << run.log;
    EXPECT_FALSE(LogHas(run.log, "Couldn't connect")) << run.log;
    EXPECT_EQ(ErrorLinesOf(run.log), "") << "no address is missing from the server's list";
  }
}

// The publisher edition logs in through the set's publisher platform: without its address the
// client says so in one line instead of waiting on the title.
TEST_F(ServerApartTest, ThePublisherEditionWithoutThePlatformsAddressIsRefusedAtOnce) {
  const Run run = Client("Dovrel", {"--edition", "Dovrel", "--play-stage", "first"});
  EXPECT_EQ(run.status, "exit 2") << run.log;
  EXPECT_TRUE(LogHas(run.log, "give its address with --publisher-platform")) << run.log;
  EXPECT_EQ(std::count(run.log.begin(), run.log.end(), '\n'), 1) << run.log;
}

// The publisher edition's second run keeps the SDK user the platform issued: the same player.
// Its SDK user lies in the installation's folder, and its store pays through the platform.
TEST_F(ServerApartTest, ThePublisherEditionKeepsItsPlatformUserBetweenRuns) {
  const std::vector<std::string> options = {"--edition", "Dovrel", "--until-scene", "Lobby", "--publisher-platform",
                                            printed_["publisher platform"]};
  const Run first = Client("DovrelKept", options);
  ASSERT_EQ(first.status, "exit 0") << first.log;
  std::ifstream kept(dir_.path() + "/DovrelKept/publisher/publisher_sdk_user");
  std::string uid, key;
  ASSERT_TRUE(std::getline(kept, uid) && std::getline(kept, key)) << "the SDK user and its key are kept";
  const Run second = Client("DovrelKept", options);
  ASSERT_EQ(second.status, "exit 0") << second.log;
  std::ifstream again(dir_.path() + "/DovrelKept/publisher/publisher_sdk_user");
  std::string uidAgain;
  ASSERT_TRUE(std::getline(again, uidAgain));
  EXPECT_EQ(uidAgain, uid);
}

// Without the development option the server serves no publisher platform: no address is printed
// and no platform secret is made.
TEST(ServerApartPlatform, ThePlatformIsOffWithoutTheDevelopmentOption) {
  engine::TempDir dir;
  ChildProcess server(SERVER_BINARY,
                      {"--resources", CLIENT_RESOURCES_DIR, "--tls-dir", dir.path() + "/tls", "--data", dir.path() + "/data"},
                      dir.path() + "/server.log");
  ASSERT_GE(server.pid, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!LogHas(server.Log(), "chat: ") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(LogHas(server.Log(), "chat: ")) << server.Log();
  EXPECT_FALSE(LogHas(server.Log(), "publisher platform")) << server.Log();
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/data/publisher")) << "no platform secret is made";
  EXPECT_EQ(server.Stop(), "exit 0") << server.Log();
}

}  // namespace
