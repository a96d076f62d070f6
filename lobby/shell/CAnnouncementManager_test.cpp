/*
 * Tests the announcement manager against a booted global manager and its chat manager. Messages
 * are raised directly on the chat event, so acceptance shows at once in announcementList and
 * refusal in the collected warnings. Begin times are computed from the system clock, as Handle
 * does, while the waits are passed by stepping the engine with large real-time steps. The later
 * tests follow a notice to its box on screen and to what the player's answer triggers.
 */
#include "lobby/shell/CAnnouncementManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/app/CGlobalManager.h"
#include "core/app/GlobalTestSupport.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "lobby/social/chat/CSocketIOManager.h"
#include "ui/popups/CUI_AnnouncementBox.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/IUI_Button.h"

namespace {

// The first of the two rooms set in SetUp, and so the one the manager listens to.
constexpr const char* kEventRoom = "event_room_1";

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Builds the JSON by joining strings without escaping, so kind, text and begin must not contain
// quotes or backslashes. begin is sent as a string, loop as a number.
std::string Notice(const std::string& kind, const std::string& text, const std::string& begin, int loop = 2) {
  return R"({"AnnouncementTypeString":")" + kind + R"(","text":")" + text + R"(","timeBegin":")" + begin +
         R"(","loopTime":)" + std::to_string(loop) + "}";
}

class AnnouncementTest : public client_testing::GlobalManagerFixture {
 protected:
  void SetUp() override {
    GlobalManagerFixture::SetUp();
    ASSERT_NE(Boot(), nullptr);
    socket = CGlobalManager::SocketIO();
    ASSERT_NE(socket, nullptr);
    // Two rooms, so that a test can show that notices in the second one are ignored.
    socket->_defaultEventRoomIdList = {kEventRoom, "event_room_2"};
    manager = engine::GameObject::Create("Announcements")->AddComponent<CAnnouncementManager>();
    // These steps let Start run and Subscribe find the chat manager; a message raised before that
    // would reach no listener.
    Step();
    Step();
    // Collects warnings only; the manager's ordinary log of an accepted notice must not count as
    // one.
    logId = engine::Debug::AddHandler([this](const engine::LogEntry& e) {
      if (e.type == engine::LogType::Warning) warnings.push_back(e.message);
    });
  }
  void TearDown() override {
    // The handler refers to this fixture, so it is removed before the rest is torn down.
    engine::Debug::RemoveHandler(logId);
    GlobalManagerFixture::TearDown();
  }
  // A message as the chat service delivers it; the service's own posts carry its system flag.
  static ProcessedMessage Message(std::string text, std::string room = kEventRoom, std::string author = "system",
                                  std::vector<int32_t> version = {1, 0}, bool fromService = true) {
    ProcessedMessage m;
    m.textMessage = std::move(text);
    m.roomName = std::move(room);
    m.author = std::move(author);
    m.version = std::move(version);
    m.system = fromService;
    return m;
  }
  // The event calls its listeners directly, so the outcome can be checked without a Step.
  void Raise(const ProcessedMessage& m) { socket->OnRoomMessageDequeue.Invoke(m); }
  static std::string In(int64_t ms) { return std::to_string(NowMs() + ms); }
  // Compares the start only, because the rest varies with the author or the exception's text.
  bool WarnedWith(const std::string& start) const {
    for (const auto& w : warnings)
      if (w.rfind(start, 0) == 0) return true;
    return false;
  }

  CSocketIOManager* socket = nullptr;
  CAnnouncementManager* manager = nullptr;
  std::vector<std::string> warnings;
  int logId = 0;
};

TEST_F(AnnouncementTest, AcceptsOnlyTimelyServerNoticesOfTheFirstEventRoom) {
  struct Case {
    const char* name;
    ProcessedMessage message;
    bool accepted;
    const char* warning;  // the start of the expected warning, or none
  };
  // The accepted notices carry different texts, so the check for repeats does not interfere. 60000
  // ms leaves ample room for the loop to run, while 800 ms falls within the one-second limit.
  const Case cases[] = {
      {"a timely announcement", Message(Notice("announcement", "hello", In(60000))), true, nullptr},
      {"a timely kick", Message(Notice("kick", "bye", In(60000))), true, nullptr},
      {"kind missing means announcement", Message(R"({"text":"plain","timeBegin":")" + In(60000) + R"("})"), true, nullptr},
      {"another event room", Message(Notice("announcement", "a", In(60000)), "event_room_2"), false, nullptr},
      {"a chat room", Message(Notice("announcement", "b", In(60000)), "world_1"), false, nullptr},
      {"no version", Message(Notice("announcement", "c", In(60000)), kEventRoom, "system", {}), false, nullptr},
      {"a player posting in the room", Message(Notice("kick", "d", In(60000)), kEventRoom, "player_7", {1, 0}, false),
       false, "[AnnouncementBox]Ignored"},
      {"a player who named themselves system", Message(Notice("kick", "k", In(60000)), kEventRoom, "system", {1, 0}, false),
       false, "[AnnouncementBox]Ignored"},
      {"empty text", Message(Notice("announcement", "", In(60000))), false, nullptr},
      {"not an object", Message("\"just text\""), false, nullptr},
      {"malformed JSON", Message("{\"text\":"), false, "[AnnouncementBox]Exception: "},
      {"kind in the wrong case", Message(Notice("Kick", "e", In(60000))), false, "[AnnouncementBox]Exception: "},
      {"an unknown kind", Message(Notice("banner", "f", In(60000))), false, "[AnnouncementBox]Exception: "},
      {"begin within a second", Message(Notice("announcement", "g", In(800))), false, nullptr},
      {"begin in the past", Message(Notice("announcement", "h", In(-5000))), false, nullptr},
      {"begin empty", Message(Notice("announcement", "i", "")), false, nullptr},
      {"begin not a number", Message(Notice("announcement", "j", "soon")), false, nullptr},
  };
  for (const Case& c : cases) {
    warnings.clear();
    // The list is kept from case to case, so its growth is checked, not its size.
    size_t before = manager->announcementList.size();
    Raise(c.message);
    EXPECT_EQ(manager->announcementList.size(), before + (c.accepted ? 1 : 0)) << c.name;
    // A case with no expected warning must produce none at all: those messages are dropped
    // silently.
    if (c.warning)
      EXPECT_TRUE(WarnedWith(c.warning)) << c.name;
    else
      EXPECT_TRUE(warnings.empty()) << c.name << ": " << (warnings.empty() ? "" : warnings.front());
  }
  // Records are stored in order of arrival, so 1 is the kick and 2 the notice that sent neither
  // kind nor loopTime, which therefore keeps -1.
  EXPECT_EQ(manager->announcementList[1].announcementType, CAnnouncementManager::AnnouncementType::kick);
  EXPECT_EQ(manager->announcementList[2].loopTime, -1);
}

TEST_F(AnnouncementTest, WithoutEventRoomsOnlyAMessageWithoutRoomCounts) {
  // With an empty list the manager compares room names with the empty string, so even the usual
  // event room no longer matches.
  socket->_defaultEventRoomIdList.clear();
  Raise(Message(Notice("announcement", "room", In(60000)), kEventRoom));
  EXPECT_TRUE(manager->announcementList.empty());
  Raise(Message(Notice("announcement", "no room", In(60000)), ""));
  EXPECT_EQ(manager->announcementList.size(), 1u);
}

TEST_F(AnnouncementTest, ARepeatIsScheduledOnceAndShownAtItsTime) {
  // Computed once: a second call to In could give another millisecond, and then the second message
  // would not be a repeat.
  const std::string begin = In(5000);
  Raise(Message(Notice("announcement", "maintenance at noon", begin, 3)));
  Raise(Message(Notice("announcement", "maintenance at noon", begin, 3)));
  EXPECT_EQ(manager->announcementList.size(), 1u);
  EXPECT_TRUE(WarnedWith("[AnnouncementBox]Received Same Announcement Data!"));
  // Another begin time is another notice.
  Raise(Message(Notice("announcement", "maintenance at noon", In(60000), 3)));
  EXPECT_EQ(manager->announcementList.size(), 2u);

  // Ten ordinary frames stay well short of the five seconds.
  StepFrames(10);
  EXPECT_EQ(engine::GameObject::Find("CUI_AnnouncementBox"), nullptr) << "not before its time";
  // Six steps of one second each in real time pass the wait of at most five seconds.
  for (int i = 0; i < 6; ++i) Step(0.016f, 1.0);
  engine::GameObject* shown = engine::GameObject::Find("CUI_AnnouncementBox");
  ASSERT_NE(shown, nullptr);
  auto* box = shown->GetComponent<CUI_AnnouncementBox>();
  // The manager hands over the text unchanged, so the trailing spaces are added on the popup side.
  EXPECT_EQ(box->Message->text(), "maintenance at noon      ");
  EXPECT_EQ(box->_loopLimit, 3);

  // Closing tells EXIT, on which the box goes.
  for (int i = 0; i < 25; ++i) Step(0.016f);  // the box takes presses 0.3 s after it opens
  // 25 steps of 0.016 s make 0.4 s, past the 0.3 s during which the box takes no press.
  ASSERT_TRUE(box->canPress);
  box->OnBackBtn();
  EXPECT_TRUE(box->isDismissed());
}

TEST_F(AnnouncementTest, AKickNoticeLogsOutToThePrepareSceneOnConfirmation) {
  Raise(Message(Notice("kick", "You have been signed out.", In(3000))));
  // Four one-second steps pass the three seconds of the notice.
  for (int i = 0; i < 4; ++i) Step(0.016f, 1.0);
  CUI_Utility* ui = CGlobalManager::UIUtility();
  auto boxes = ui->OpenBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->MessageText(), "You have been signed out.");
  // Gives the box time to accept presses, which the next check confirms.
  StepFrames(30);
  ASSERT_TRUE(boxes[0]->canPress());
  // Pressing OK runs the manager's callback, which loads the prepare scene; the new page and the
  // logout below both follow from it.
  boxes[0]->Ok->CallOnPressed();
  EXPECT_EQ(CGlobalManager::Instance()->page, CGlobalManager::Page::Prepare);
  EXPECT_GE(socket->LogoutCount(), 1);
}

TEST_F(AnnouncementTest, ADestroyedManagerLeavesTheChatEvent) {
  // Destroys at once, so OnDestroy has already removed the listener when the message is raised. A
  // listener left behind would run with a dangling this.
  engine::Object::DestroyImmediate(manager->gameObject());
  Raise(Message(Notice("announcement", "after", In(60000))));
  SUCCEED() << "no call into the destroyed manager";
}

}  // namespace
