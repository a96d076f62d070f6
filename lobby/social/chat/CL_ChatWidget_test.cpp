// The chat widget: which battle states show it, which rooms' messages it takes, and that an older
// message never replaces a newer one on its line.
#include "lobby/social/chat/CL_ChatWidget.h"

#include <gtest/gtest.h>

#include "battle/core/SampleBattleTestSupport.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/HudTestSupport.h"
#include "engine/base/Debug.h"
#include "lobby/social/chat/CChatPage.h"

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

// Over a battle, whose scene carries no chat screen, the widget's press opens one made from the
// chat screen template on top of the battle screen: a battle overlay while open (the battle's
// controls masked), closed by the battle's back, and the same screen opened again.
class ChatWidgetBattleTest : public battletest::SampleBattleFixture {};

TEST_F(ChatWidgetBattleTest, ThePressOverABattleOpensTheChatScreenOnTheBattleScreen) {
  engine::GameObject* hud = hudtest::MakeShippedHud();
  ASSERT_TRUE(hud);
  CBUI_Manager* ui = hud->GetComponent<CBUI_Manager>();
  ASSERT_TRUE(ui);
  Step();
  CL_ChatWidget* widget = hudtest::Part<CL_ChatWidget>(hud, "ChatWidget");
  ASSERT_TRUE(widget) << "the battle HUD carries the widget";
  ASSERT_FALSE(CChatPage::IsInstanceExist());

  engine::LogCapture logs;
  // The chat key before the chat has logged in makes no screen.
  CChatPage::AnswerToggleChat();
  EXPECT_FALSE(CChatPage::IsInstanceExist());
  widget->OnPressed();
  ASSERT_TRUE(CChatPage::IsInstanceExist());
  CChatPage* page = CChatPage::Instance();
  EXPECT_TRUE(page->IsBattleScreen());
  EXPECT_EQ(page->transform()->parent(), hud->transform());
  EXPECT_EQ(page->transform()->GetSiblingIndex(), hud->transform()->childCount() - 1) << "over the battle's screens";
  EXPECT_TRUE(page->gameObject()->activeSelf());
  EXPECT_TRUE(page->Shown());
  EXPECT_TRUE(ui->IsItemInManage(page));
  EXPECT_TRUE(ui->BattleControlMasked());
  Step();

  // The battle's back closes it: the screen goes out of sight and the controls come back.
  EXPECT_TRUE(ui->DismissLastOverlayItem());
  EXPECT_FALSE(page->Shown());
  EXPECT_FALSE(page->gameObject()->activeSelf());
  EXPECT_FALSE(ui->IsItemInManage(page));
  EXPECT_FALSE(ui->BattleControlMasked());

  widget->OnPressed();
  EXPECT_EQ(CChatPage::Instance(), page) << "one screen per battle";
  EXPECT_TRUE(page->gameObject()->activeSelf());
  EXPECT_EQ(logs.Count(engine::LogType::Error), 0u);
  engine::Object::Destroy(hud);
  Step();
  EXPECT_FALSE(CChatPage::IsInstanceExist()) << "gone with the battle screen";
}

}  // namespace chatwidgettest
