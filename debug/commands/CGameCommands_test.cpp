/*
 * Runs command lines through gamecommand::RunLine and checks the exact text each one writes to the
 * log, because that text is the only answer a command gives. A log capture is opened before each
 * line and engine frames are stepped afterwards, since an answer may come some frames later. Web
 * commands talk to a small HTTP server on a second thread, so those tests wait for an answer
 * instead of a fixed number of frames. The last test uses the popup fixture and looks at the
 * opened box instead of the log.
 */
#include "debug/commands/CGameCommands.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "core/base/CUtility.h"
#include "engine/base/Debug.h"
#include "engine/testing/EngineFixture.h"
#include "ui/popups/CUI_AnnouncementBox.h"
#include "ui/popups/PopupTestSupport.h"

namespace {

class GameCommandTest : public engine::testing::EngineFixture {
 protected:
  // Runs the line as the console does and returns the log lines it wrote.
  std::vector<std::string> Run(const std::string& line, int frames = 5) {
    // The capture has to exist before the line runs, or an answer written at once would be missed.
    engine::LogCapture log;
    gamecommand::RunLine(line);
    StepFrames(frames);
    return log.Messages(engine::LogType::Log);
  }
  // For answers whose frame count is not known, such as web requests. It steps until a log line
  // starts with one of the two answer prefixes, then returns just those lines, so other log output
  // does not disturb the comparison. If none came, the result is empty and the caller's check
  // fails.
  std::vector<std::string> RunUntilAnswer(const std::string& line) {
    engine::LogCapture log;
    gamecommand::RunLine(line);
    StepUntil([&] {
      // rfind with position 0 can match only at the start, so this is a prefix test.
      for (const auto& m : log.Messages(engine::LogType::Log))
        if (m.rfind("Result: ", 0) == 0 || m.rfind("Error: ", 0) == 0) return true;
      return false;
    });
    std::vector<std::string> answers;
    for (const auto& m : log.Messages(engine::LogType::Log))
      if (m.rfind("Result: ", 0) == 0 || m.rfind("Error: ", 0) == 0) answers.push_back(m);
    return answers;
  }
};

TEST(GameCommandWords, SplitsAtEverySingleBlankAndReadsNumbersStrictly) {
  // Blanks are not merged: two in a row enclose an empty word, and a trailing blank adds an empty
  // last word.
  EXPECT_EQ(gamecommand::SplitWords("getpropint  key"), (std::vector<std::string>{"getpropint", "", "key"}));
  EXPECT_EQ(gamecommand::SplitWords("debug"), (std::vector<std::string>{"debug"}));
  EXPECT_EQ(gamecommand::SplitWords("a b "), (std::vector<std::string>{"a", "b", ""}));
  struct Case {
    const char* text;
    std::optional<int32_t> value;
  } cases[] = {{"7", 7}, {" -12 ", -12}, {"+3", 3}, {"x", std::nullopt}, {"", std::nullopt}, {"2147483647", INT32_MAX},
               {"-2147483648", INT32_MIN}, {"2147483648", std::nullopt}, {"1e3", std::nullopt}, {"-", std::nullopt}};
  // Surrounding blanks and a plus sign are accepted. Both int32 limits are read, while 2147483648,
  // one past the upper limit, gives no value instead of wrapping, and "1e3" is refused whole
  // instead of being read as 1.
  for (const Case& c : cases) EXPECT_EQ(gamecommand::ParseInt32(c.text), c.value) << c.text;
  // A known status gives its name, an unknown one its number as text.
  EXPECT_EQ(gamecommand::HttpStatusName(404), "NotFound");
  EXPECT_EQ(gamecommand::HttpStatusName(599), "599");
}

TEST_F(GameCommandTest, EachCommandAnswersItsLine) {
  struct Case {
    const char* line;
    const char* answer;
  } cases[] = {
      {"debug x", "Successfully set debug mode to 1\n"},
      {"debug 7", "Successfully set debug mode to 7\n"},
      {"setpropint level high", "Successfully setPropInt level to 0\n"},
      {"setpropint level 12 ignored", "Successfully setPropInt level to 12\n"},
      {"setpropstr channel web extra", "Successfully setPropStr channel to web\n"},
      // No publish kit here: the value stays the command's initial one, and the empty word
      // between two blanks is the key asked for.
      {"getpropint  channel", "GetPropInt : -2147483648\n"},
      {"SetBannerList https://banners.example/list.json", "Successfully SetBannerList to https://banners.example/list.json\n"},
  };
  // The table also fixes the fallbacks: a word that is no number counts as 1 for debug but as 0
  // for setpropint. Words after the last expected argument are dropped, so "web extra" stores
  // "web".
  for (const Case& c : cases) {
    const auto lines = Run(c.line);
    // Exactly one line must come back; the assertion also guards the index below.
    ASSERT_EQ(lines.size(), 1u) << c.line;
    EXPECT_EQ(lines[0], c.answer) << c.line;
  }
}

// Names are matched with case, so "Debug" is unknown although "debug" exists. An empty line still
// has one word, the empty one, which is why its answer ends in a blank after "command".
TEST_F(GameCommandTest, UnknownNamesAndMissingArgumentsRunNothing) {
  struct Case {
    const char* line;
    const char* answer;
  } cases[] = {
      {"Debug 7", "Error: unknown command Debug\n"},
      {"", "Error: unknown command \n"},
      {"setpropint key", "Error: missing argument\n"},
      {"GetRequest", "Error: missing argument\n"},
      {"message", "Error: missing argument\n"},
  };
  for (const Case& c : cases) {
    const auto lines = Run(c.line);
    ASSERT_EQ(lines.size(), 1u) << c.line;
    EXPECT_EQ(lines[0], c.answer) << c.line;
  }
}

TEST_F(GameCommandTest, MessageFailsAtOnceWithoutAChatOrWithTooManyWords) {
  // The word count is checked before the connection: three words give the usage error even though
  // there is no chat here, while one or two words get as far as the connection check.
  EXPECT_EQ(Run("message a b c"), (std::vector<std::string>{"Error: message needs a text, or a room and a text\n"}));
  EXPECT_EQ(Run("message hello"), (std::vector<std::string>{"Error: no chat connection\n"}));
  EXPECT_EQ(Run("message guild_1 hello"), (std::vector<std::string>{"Error: no chat connection\n"}));
}

TEST_F(GameCommandTest, WebRequestsReportBodiesStatusesAndUnreachableHosts) {
  httplib::Server server;
  server.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("fine", "text/plain"); });
  server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("no such page", "text/plain");
  });
  // Each connection serves one request and is then closed, so no idle connection keeps a server
  // worker busy when the server stops.
  server.set_keep_alive_max_count(1);
  // Binding happens before the thread starts, because the system picks the port and the addresses
  // below need its number.
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });
  const std::string base = "http://127.0.0.1:" + std::to_string(port);

  // Both parts arrive as one log entry, so a single element is expected here.
  EXPECT_EQ(RunUntilAnswer("GetRequest " + base + "/ok"), (std::vector<std::string>{"Result: fine\nError: \n"}));
  EXPECT_EQ(RunUntilAnswer("HttpGetRequest " + base + "/ok"), (std::vector<std::string>{"Result: fine\nError: \n"}));
  EXPECT_EQ(RunUntilAnswer("HttpGetRequest " + base + "/missing"),
            (std::vector<std::string>{"Error: Code NotFound: no such page\n"}));
  // For this command only the error prefix is checked, not the wording, unlike HttpGetRequest
  // above.
  const auto refused = RunUntilAnswer("GetRequest " + base + "/missing");
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].rfind("Error: ", 0), 0u);
  // A scheme the engine does not open fails with its reason instead of hanging.
  const auto plain = RunUntilAnswer("HttpGetRequest http://example.invalid/x");
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].rfind("Error: ", 0), 0u);

  // Stopping ends the listen call in the thread; without it the join would wait forever.
  server.stop();
  thread.join();
  engine::WebRequest::CloseConnections();
}

TEST_F(GameCommandTest, AStalledServerTimesOutInRealTimeAndFailingTasksAreReported) {
  httplib::Server server;
  // Both flags are shared between the server's thread and the test's, hence atomic.
  std::atomic<bool> release{false};
  std::atomic<bool> asked{false};
  server.Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
    asked = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    res.set_content("late", "text/plain");
  });
  server.set_keep_alive_max_count(1);
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  engine::LogCapture log;
  gamecommand::RunLine("HttpGetRequest http://127.0.0.1:" + std::to_string(port) + "/slow");
  // The clock may move only once the server holds the request, so that the timeout hits a request
  // that is really waiting.
  ASSERT_TRUE(StepUntil([&] { return asked.load(); }));
  // Moves the engine's clock past the limit, so the test need not sit through the timeout.
  AdvanceRealtime(CGameCommand_HttpGetRequest::kTimeout + 1);
  StepFrames(3);
  EXPECT_EQ(log.Messages(engine::LogType::Log), (std::vector<std::string>{"Error: timed out\n"}));
  // Must come before the stop and the join: the handler loops until this is set, and its thread
  // could not end otherwise.
  release = true;
  engine::WebRequest::CloseConnections();
  server.stop();
  thread.join();

  // A command whose task throws: the runner writes the failure as an error line.
  struct Throwing : CGameCommand_Debug {
    engine::IEnumerator Request(std::string) override {
      // Yielding once first makes the throw happen on a later step of the coroutine, not on its
      // first.
      co_yield nullptr;
      throw std::runtime_error("broken");
    }
  };
  // Drops the timeout line, so the comparison below sees the second command alone.
  log.Clear();
  // This type has no command name, so it goes to the runner directly. The runner catches the
  // exception, logs its text and ends without asking for the command's response.
  CUtility::DoCommandRequest(std::make_shared<Throwing>(), "debug 1");
  StepFrames(4);
  EXPECT_EQ(log.Messages(engine::LogType::Log), (std::vector<std::string>{"Error: broken\n"}));
}

}  // namespace

namespace {

// The console's announcement line opens the lobby's ticker with the text after the command.
class AnnouncementCommandTest : public popuptest::PopupFixture {
 protected:
  void SetUp() override {
    PopupFixture::SetUp();
    RunSetup();
  }
};

TEST_F(AnnouncementCommandTest, TheAnnouncementLineOpensTheTickerWithItsText) {
  ASSERT_TRUE(gamecommand::RunLine("AnnouncementBox Servers restart at noon"));
  StepFrames(5);
  std::vector<std::string> shown;
  for (CUI_AnnouncementBox* box : engine::GameObject::FindObjectsOfType<CUI_AnnouncementBox>(false))
    if (box && box->Message) shown.push_back(box->Message->text());
  ASSERT_EQ(shown.size(), 1u);
  // Only the start of the text is compared, so the box may add something after it.
  EXPECT_EQ(shown[0].rfind("Servers restart at noon", 0), 0u) << shown[0];
  EXPECT_EQ(shown[0].find("AnnouncementBox"), std::string::npos) << "the command's name is not part of the text";
}

}  // namespace
