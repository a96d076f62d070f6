// The chat screen's keys in the running lobby: the back key leaves the chat page once (a box over
// the chat answers it first), and the chat key leaves it as the exit button does.
#include <gtest/gtest.h>

#include "core/device/CInputManager.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/LobbyShellTestSupport.h"
#include "lobby/social/chat/CSocketIOManager.h"
#include "player/PlayerServerTestSupport.h"
#include "server/ChatEndpoint.h"
#include "server/TestCertificates.h"
#include "server/game/PlayerStore.h"
#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/RuntimeServices.h"
#include "engine/app/Application.h"
#include "lobby/CUI_URL.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/social/chat/CChatPage.h"
#include "lobby/social/chat/CChatPageOverlay.h"
#include "engine/object/GameObject.h"
#include "ui/popups/CUI_OverlayItem.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/popups/CUI_Utility.h"

namespace {

// A popup that closes on the back key and counts the presses it answered.
class BoxOverTheChat : public CUI_OverlayItem {
 public:
  int backs = 0;
  void Dismiss() override {
    if (CUI_OverlayManager* m = UIOverlayManager.Get()) m->RemoveOverlayItem(this);
  }
  void OnBackBtn() override {
    ++backs;
    Dismiss();
  }
};

class ChatKeysTest : public lobby_testing::LobbyShellFixture {
 protected:
  void SetUp() override {
    LobbyShellFixture::SetUp();
    engine::InputSystem::ResetForTests();
    WriteAllPageTemplates();
    ASSERT_NE(EnterLobby(), nullptr);
    GoAndSettle("Lobby/Forge");
  }
  CChatPage* OpenChat() {
    GoAndSettle("Lobby/Chat");
    EXPECT_EQ(History().CurrentUrl().url, "Lobby/Chat");
    CChatPage* page = CChatPage::IsInstanceExist() ? CChatPage::Instance() : nullptr;
    EXPECT_TRUE(page && page->Shown());
    return page;
  }
  void Tap(const char* key) {
    engine::InputSystem::keyboard().Tap(key);
    Step();
  }
};

TEST_F(ChatKeysTest, BackLeavesTheChatPageOnceAndAPopupOverItAnswersFirst) {
  CChatPage* page = OpenChat();
  ASSERT_TRUE(page);
  ASSERT_NE(page->Overlay(), nullptr);
  EXPECT_EQ(CGlobalManager::UIOverlay()->GetLastItem(), page->Overlay());

  Tap("escape");
  Settle();
  // One page back: the forge, not the lobby's home behind it.
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/Forge");
  EXPECT_FALSE(page->Shown());
  EXPECT_EQ(page->Overlay(), nullptr);

  // A popup opened over the chat answers the key first; the chat under it stays.
  page = OpenChat();
  ASSERT_TRUE(page);
  auto* box = engine::GameObject::CreateUI("Box")->AddComponent<BoxOverTheChat>();
  CGlobalManager::UIOverlay()->AddOverlayItem(box);
  // A few frames only: the bare lobby's requests have no server, and their retry box would come
  // over the chat later.
  Tap("escape");
  StepFrames(3);
  EXPECT_EQ(box->backs, 1);
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/Chat");
  EXPECT_TRUE(page->Shown());

  Tap("escape");
  Settle();
  EXPECT_EQ(box->backs, 1);
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/Forge");
}

TEST_F(ChatKeysTest, TheChatKeyLeavesTheShownChatOnce) {
  CChatPage* page = OpenChat();
  ASSERT_TRUE(page);
  Tap("enter");
  Settle();
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/Forge");
  EXPECT_FALSE(page->Shown());
  // The chat is not logged in here: the key opens nothing.
  Tap("enter");
  Settle();
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/Forge");
}

// With the chat logged in, the chat key shows the screen over the open page without an address of
// its own; leaving it then stays on that page, where the exit of a screen opened at its address
// goes back in the lobby's history.
class ChatKeyboardTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    lobby_testing::UseSampleTables(resources_.path());
    engine::SystemInfo::SetSystemMemorySize(4096);
    LocalServerFixture::SetUp();
    engine::InputSystem::ResetForTests();
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    for (const char* id : {"Lobby_ChatPage", "Lobby_SettingPage"}) lobby_testing::WriteContentTemplate(resources_.path(), id);
    chat_ = std::make_unique<server::ChatEndpoint>(*srv_.Database(), server::TestCertificates::Shared());
    ASSERT_TRUE(chat_->Start());
    srv_.SetChatUrl(chat_->Url());
    const std::string player = LogIn(std::string("chatkeys_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_FALSE(player.empty());
    // Level 2, so the screen takes input.
    OnServer([&](server::GameDatabase::Transaction& t) {
      auto a = server::PlayerStore::Load(t, std::stoll(player), 0);
      a.exp = 100;
      server::PlayerStore::Store(t, a);
    });
    Run(lobby_testing::LoadSampleTexts());
    manager_ = CLobbySceneBuilder::Build();
    ASSERT_TRUE(StepUntil([&] { return manager_->Ready() && CGlobalManager::SocketIO()->Ready(); }));
  }
  void TearDown() override {
    if (CSocketIOManager* m = CGlobalManager::SocketIO()) m->Logout();
    chat_->Stop();
    srv_.SetChatUrl("");
    LocalServerFixture::TearDown();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }
  void Settle() { StepFrames(120, 1.0f / 60.0f); }
  void Tap(const char* key) {
    engine::InputSystem::keyboard().Tap(key);
    StepFrames(1);
  }
  std::string Url() { return CLobbyManager::History()->CurrentUrl().url; }

  engine::TempDir resources_;
  std::unique_ptr<server::ChatEndpoint> chat_;
  CLobbyManager* manager_ = nullptr;
};

TEST_F(ChatKeyboardTest, TheChatKeyShowsTheScreenOverThePageAndItsExitStaysThere) {
  CUI_URL::Go("Lobby/Setting", nullptr);
  Settle();
  ASSERT_EQ(Url(), "Lobby/Setting");
  // Not made yet: the key opens the chat at its address, and its exit goes back.
  Tap("enter");
  Settle();
  ASSERT_EQ(Url(), "Lobby/Chat");
  CChatPage* page = CChatPage::IsInstanceExist() ? CChatPage::Instance() : nullptr;
  ASSERT_TRUE(page && page->Shown());
  EXPECT_FALSE(page->ShownWithKeyboard());
  page->OnExitPressed();
  Settle();
  EXPECT_EQ(Url(), "Lobby/Setting");
  EXPECT_FALSE(page->Shown());

  // Made: the key shows it where the player is.
  Tap("enter");
  Settle();
  EXPECT_TRUE(page->Shown());
  EXPECT_TRUE(page->ShownWithKeyboard());
  EXPECT_EQ(Url(), "Lobby/Setting");
  // Each way out hides it and leaves the player on the settings page.
  for (const char* key : {"enter", "escape"}) {
    SCOPED_TRACE(key);
    if (std::string(key) == "escape") {
      Tap("enter");
      Settle();
      ASSERT_TRUE(page->ShownWithKeyboard());
    }
    Tap(key);
    Settle();
    EXPECT_FALSE(page->Shown());
    EXPECT_EQ(Url(), "Lobby/Setting");
  }
  // Opened at its address again, the exit goes back once more.
  CUI_URL::Go("Lobby/Chat", nullptr);
  Settle();
  ASSERT_TRUE(page->Shown());
  EXPECT_FALSE(page->ShownWithKeyboard());
  page->OnExitPressed();
  Settle();
  EXPECT_EQ(Url(), "Lobby/Setting");
}

}  // namespace
