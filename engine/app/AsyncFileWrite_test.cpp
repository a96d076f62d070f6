// Whole-file writes: done off the thread that asks, failures reported, and a writer killed mid-way
// leaves one of the whole versions.
#include "engine/app/AsyncFileWrite.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/testing/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(AsyncFileWriteTest, WritesOffThreadAndReportsFailures) {
  engine::TempDir dir;
  const std::string path = (fs::path(dir.path()) / "f").string();
  auto write = engine::AsyncFileWrite::Start(path, "one");
  for (int i = 0; i < 20000 && !write->IsDone(); ++i) std::this_thread::sleep_for(std::chrono::microseconds(100));
  ASSERT_TRUE(write->IsDone());
  EXPECT_FALSE(write->Failed());
  EXPECT_EQ(ReadAll(path), "one");
  EXPECT_FALSE(fs::exists(path + ".tmp"));

  // A folder in the way: the rename fails, the old content is not touched and no temporary stays.
  const std::string blocked = (fs::path(dir.path()) / "d").string();
  fs::create_directories(blocked + "/x");
  std::string error;
  EXPECT_FALSE(engine::AsyncFileWrite::WriteNow(blocked, "two", error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(fs::exists(blocked + ".tmp"));
  EXPECT_FALSE(engine::AsyncFileWrite::WriteNow((fs::path(dir.path()) / "missing" / "f").string(), "x", error));
}

// A child process rewrites the file over and over and is killed at some moment: the file that
// stays is always one of the whole versions.
TEST(AsyncFileWriteTest, AWriteKilledMidWayLeavesAWholeFile) {
  engine::TempDir dir;
  const std::string path = (fs::path(dir.path()) / "file").string();
  std::string error;
  const std::string a(1 << 20, 'a'), b(1 << 20, 'b');
  ASSERT_TRUE(engine::AsyncFileWrite::WriteNow(path, a, error)) << error;
  for (int round = 0; round < 5; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::string e;
      for (int i = 0;; ++i) engine::AsyncFileWrite::WriteNow(path, i % 2 ? a : b, e);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + 15 * round));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::string left = ReadAll(path);
    EXPECT_TRUE(left == a || left == b) << "round " << round << ": " << left.size() << " bytes";
  }
}

}  // namespace
