// The chat widget: which battle states show it, which rooms' messages it takes, and that an older
// message never replaces a newer one on its line.
#include "lobby/social/chat/CL_ChatWidget.h"

#include <gtest/gtest.h>

#include "engine/base/Debug.h"

#include "data/SampleTestSupport.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Text.h"
#include "lobby/social/chat/CSocketIOManager.h"

namespace chatwidgettest {

using S = CL_ChatWidget::EUIState;

TEST(ChatWidgetTest, TheBattleStatesThatShowTheWidget) {
  struct Case {
    S state;
    bool withAuto, withoutAuto;
  } cases[] = {
      {S::None, false, false},        {S::Setup, false, false},    {S::PlayerTurn, true, true},
      {S::PlayerTurn_CardControl, true, false},                     {S::NoUnitTurn, true, true},
      {S::EnemyTurn, true, true},     {S::GameEnd, false, false},  {S::Menu, false, false},
      {S::Formation, true, true},     {static_cast<S>(9), false, false},
  };
  for (const auto& c : cases) {
    const int state = static_cast<int>(c.state);
    EXPECT_EQ(CL_ChatWidget::ShowsInBattle(c.state, true, true, true), c.withAuto) << state;
    EXPECT_EQ(CL_ChatWidget::ShowsInBattle(c.state, true, true, false), c.withoutAuto) << state;
    // The player's option off, or a level without chat, hides it in every state.
    EXPECT_FALSE(CL_ChatWidget::ShowsInBattle(c.state, false, true, true)) << state;
    EXPECT_FALSE(CL_ChatWidget::ShowsInBattle(c.state, true, false, true)) << state;
  }
}

class ChatWidgetLineTest : public tabletest::SampleFixture {};

TEST_F(ChatWidgetLineTest, TheLineShowsTheNewestWorldMessageAndNoEventRoomMessage) {
  LoadSample();
  CSocketIOManager* chat = CGlobalManager::SocketIO();
  ASSERT_NE(chat, nullptr);
  chat->_defaultChatRoomIdList = {"default_0"};
  chat->_defaultEventRoomIdList = {"event_0"};
  engine::GameObject* go = engine::GameObject::Create("ChatWidget");
  engine::GameObject* textGo = engine::GameObject::Create("Text");
  textGo->transform()->SetParent(go->transform(), false);
  auto* text = textGo->AddComponent<engine::Text>();
  // Wide enough for the whole line: the widget cuts what does not fit.
  if (engine::RectTransform* rt = text->rectTransform()) rt->sizeDelta({4000.0f, 80.0f});
  auto* widget = go->AddComponent<CL_ChatWidget>();
  Step();
  EXPECT_EQ(text->text(), "No messages yet");

  auto message = [](const char* room, int64_t timestamp, const char* body) {
    ProcessedMessage m;
    m.roomName = room;
    m.timestamp = timestamp;
    m.author = "100100200";
    m.authorName = "Ann";
    m.textMessage = body;
    return m;
  };
  widget->RoomMessageDequeue(message("default_0", 2000, "newer"));
  widget->RoomMessageDequeue(message("default_0", 1000, "older"));
  widget->RoomMessageDequeue(message("event_0", 3000, "an announcement"));
  Step();
  ASSERT_TRUE(widget->Held().has_value());
  EXPECT_EQ(widget->Held()->textMessage, "newer");
  EXPECT_EQ(text->text(), "[default_0] Ann: newer") << "a room without channel info is named by its id";
  engine::Object::Destroy(go);
  Step();
}

TEST_F(ChatWidgetLineTest, ALabelNotYetLaidOutGetsTheWholeLineOnceItHasItsSize) {
  LoadSample();
  engine::LogCapture log;
  engine::GameObject* go = engine::GameObject::CreateUI("ChatWidget");
  engine::GameObject* textGo = engine::GameObject::CreateUI("Text", go->transform());
  auto* text = textGo->AddComponent<engine::Text>();
  engine::RectTransform* rt = text->rectTransform();
  ASSERT_NE(rt, nullptr);
  rt->sizeDelta({0.0f, 0.0f});
  go->AddComponent<CL_ChatWidget>();
  StepFrames(2);
  EXPECT_EQ(text->text(), "") << "nothing is fitted into a label without a size";
  rt->sizeDelta({4000.0f, 80.0f});
  Step();
  EXPECT_EQ(text->text(), "No messages yet");
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u) << "the line was not cut to its first character";
  engine::Object::Destroy(go);
  Step();
}

}  // namespace chatwidgettest
