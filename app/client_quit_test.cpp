// The client binary quits cleanly while its tables are still loading: every worker thread it
// started is stopped and joined before the process's exit handlers run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/testing/TempDir.h"

extern char** environ;

namespace {

struct ClientRun {
  pid_t pid = -1;
  std::string log;
  int frames = 0;
};

// Starts the client for the given number of frames, its output into the log file.
ClientRun Start(const std::string& dataPath, const std::string& log, int frames) {
  ClientRun run;
  run.log = log;
  run.frames = frames;
  const std::string framesText = std::to_string(frames);
  std::vector<std::string> args = {CLIENT_BINARY, "--frames", framesText, "--fast", "--data-path", dataPath,
                                   "--resources", CLIENT_RESOURCES_DIR};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  if (posix_spawn(&run.pid, CLIENT_BINARY, &actions, nullptr, argv.data(), environ) != 0) run.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

// The exit status text of a finished run ("exit 0" when clean); the client is killed when it has
// not ended within the time limit.
std::string Wait(const ClientRun& run) {
  if (run.pid < 0) return "not started";
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int status = 0;
  while (true) {
    pid_t done = waitpid(run.pid, &status, WNOHANG);
    if (done == run.pid) break;
    if (done < 0) return "wait failed";
    if (std::chrono::steady_clock::now() > deadline) {
      kill(run.pid, SIGKILL);
      waitpid(run.pid, &status, 0);
      return "hung";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ClientExit, QuittingDuringTheTableLoadExitsCleanlyEveryTime) {
#ifdef NDEBUG
  constexpr int kRuns = 100;
#else
  constexpr int kRuns = 10;  // the sanitizer build is slow; the Release pass makes the hundred runs
#endif
  constexpr int kParallel = 4;  // a busy machine shows the fault far more often
  engine::TempDir dir;
  int duringLoad = 0;
  for (int first = 0; first < kRuns; first += kParallel) {
    std::vector<ClientRun> runs;
    for (int i = first; i < first + kParallel && i < kRuns; ++i) {
      const std::string slot = dir.path() + "/run" + std::to_string(i);
      // The tables load from about the twentieth frame on, on worker threads, for many frames.
      runs.push_back(Start(slot, slot + ".log", 20 + (i * 37) % 280));
    }
    for (const auto& run : runs) {
      std::string result = Wait(run);
      std::string log = ReadAll(run.log);
      EXPECT_EQ(result, "exit 0") << "after " << run.frames << " frames:\n" << log;
      if (log.find("[LoadDatabase] over: ") == std::string::npos) ++duringLoad;
    }
  }
  // Runs must really end while the tables load, not only after (how many depends on the speed of
  // the build and the machine).
  EXPECT_GE(duringLoad, 1);
}

}  // namespace
