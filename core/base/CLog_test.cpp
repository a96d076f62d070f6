/*
 * Checks which messages reach the engine log, under which type and with what text. The level and
 * the category filter are process-wide, so the fixture resets them around each test, and its
 * capture member gathers the written entries for the assertions. The cases run from level
 * thresholds and category filtering to exception routing, out-of-range levels, deferred
 * serialisation and named loggers.
 */
#include "core/base/CLog.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/base/Debug.h"
#include "engine/base/LogFilter.h"

using engine::LogCapture;
using engine::LogType;
using Level = CLog::LogLevel;

class CLogTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  // These are the logger's own starting values. Restoring them after a test as well as before it
  // keeps a changed level or filter from leaking into other tests of the same process.
  static void Reset() {
    CLog::CurrentLogLevel(Level::Debug);
    CLog::LogCategories({});
  }
  LogCapture capture_;
};

TEST_F(CLogTest, DefaultLevelWritesUpToDebugAndNeverFatal) {
  // The type is compared only for rows that expect a write; in the others it is a filler.
  struct Case { Level level; bool written; LogType type; } cases[] = {
      {Level::Trace, false, LogType::Log}, {Level::Debug, true, LogType::Log},
      {Level::Info, true, LogType::Log},   {Level::Warn, true, LogType::Warning},
      {Level::Error, true, LogType::Error}, {Level::Exception, true, LogType::Error},
      {Level::Fatal, false, LogType::Log}, {Level::Off, false, LogType::Log},
  };
  for (auto& c : cases) {
    capture_.Clear();
    CLog::L(c.level, "m");
    auto entries = capture_.Entries();
    ASSERT_EQ(entries.size(), c.written ? 1u : 0u) << static_cast<int>(c.level);
    if (c.written) {
      EXPECT_EQ(entries[0].type, c.type);
    }
  }
  // Trace lets both calls past the level check, so the absence of "f" shows that Fatal is dropped
  // by the switch in Write.
  CLog::CurrentLogLevel(Level::Trace);
  CLog::Fatal("f");
  CLog::Trace("t");
  EXPECT_EQ(capture_.Messages(LogType::Log), std::vector<std::string>{"t"});
  CLog::CurrentLogLevel(Level::Off);
  CLog::Error("e");
  EXPECT_EQ(capture_.Count(LogType::Error), 0u);
}

TEST_F(CLogTest, ItsOwnLevelAloneDecidesUnderTheEngineLogsWarningFilter) {
  engine::LogFilter::Minimum(LogType::Warning);
  CLog::Info("info line");
  CLog::Trace("trace line");
  engine::Debug::Log("engine line");
  // Reset does not touch the engine's own filter, so the test puts it back itself.
  engine::LogFilter::Minimum(LogType::Log);
  EXPECT_TRUE(capture_.Contains("info line"));
  EXPECT_FALSE(capture_.Contains("trace line")) << "the logger's level still holds";
  EXPECT_FALSE(capture_.Contains("engine line"));
}

TEST_F(CLogTest, CategoryFilterAndPrefix) {
  CLog::LogCategories({"A"});
  CLog::Debug("one", "A");
  CLog::Debug("two", "B");
  CLog::Debug("three");
  // "two" is dropped because B is not in the set, while "three" has no category to be tested.
  EXPECT_EQ(capture_.Messages(LogType::Log), (std::vector<std::string>{"[A] one", "three"}));
}

TEST_F(CLogTest, ExceptionsGoToExceptionLogOnlyWithoutCategory) {
  std::runtime_error e("boom");
  CLog::Exception(e);
  CLog::Exception(e, "Net");
  EXPECT_EQ(capture_.Messages(LogType::Exception), std::vector<std::string>{"boom"});
  EXPECT_EQ(capture_.Messages(LogType::Error), std::vector<std::string>{"[Net] boom"});
}

TEST_F(CLogTest, OutOfRangeLevelRaisesOnlyWhenNotFilteredOut) {
  // -1 is below Debug (6), so it passes the level check, matches no case and reaches the throw.
  EXPECT_THROW(CLog::L(static_cast<Level>(-1), "x"), std::out_of_range);
  EXPECT_NO_THROW(CLog::L(static_cast<Level>(9), "x"));  // above the current level: dropped
  // Raising the level to 10 lets the same 9 through the check, so it now raises.
  CLog::CurrentLogLevel(static_cast<Level>(10));
  EXPECT_THROW(CLog::L(static_cast<Level>(9), "x"), std::out_of_range);
}

TEST_F(CLogTest, ObjectSerialisesOnlyAboveInfo) {
  int made = 0;
  auto toJson = [&] { ++made; return std::string("{\"a\":1}"); };
  CLog::CurrentLogLevel(Level::Info);
  CLog::Object(toJson);
  // Object requires a level strictly above Info, so the callable is not even run here.
  EXPECT_EQ(made, 0);
  CLog::CurrentLogLevel(Level::Debug);
  CLog::Object(toJson);
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(capture_.Contains("{\"a\":1}"));
}

TEST_F(CLogTest, LoggersCarryCategoryAndLevel) {
  auto a = CLogManager::GetLogger("Lottery", Level::Trace);
  auto b = CLogManager::GetLogger("Lottery", Level::Trace);
  EXPECT_NE(a, b);
  // The logger's own level is only the level its Log messages carry: Trace (7) still exceeds the
  // process-wide Debug (6).
  a->Log("hidden");
  EXPECT_EQ(capture_.Entries().size(), 0u);
  CLog::CurrentLogLevel(Level::Trace);
  b->Log("shown");
  a->Warn("w");
  EXPECT_EQ(capture_.Messages(LogType::Log), std::vector<std::string>{"[Lottery] shown"});
  EXPECT_EQ(capture_.Messages(LogType::Warning), std::vector<std::string>{"[Lottery] w"});
  CLogManager::Logger()->Info("global");
  EXPECT_TRUE(capture_.Contains("global"));
  EXPECT_FALSE(capture_.Contains("[] global"));
}
