// The chat screen's keys in the running lobby: the back key leaves the chat page once (a box over
// the chat answers it first), and the chat key leaves it as the exit button does.
#include <gtest/gtest.h>

#include "core/device/CInputManager.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "lobby/shell/LobbyShellTestSupport.h"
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

}  // namespace
