/*
 * Builds a console tab that holds a socket object, a sleeping test object and a small login
 * component linking the two. When the tab is first shown, the login component copies the current
 * user, token, room and server address into the test and the socket, and only then activates the
 * test. The test's own start reads those values, so they must be in place before it wakes.
 */
#include "debug/tests/SocketIOTestTab.h"

#include "core/app/CGlobalManager.h"
#include "debug/console/CDebugConsoleKit.h"
#include "debug/console/ConsoleList.h"
#include "debug/tests/TestSocketIO.h"
#include "engine/net/SocketIOComponent.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "lobby/social/chat/CSocketIOManager.h"
#include "net/CGameServer.h"

namespace {
constexpr float kSocketTabHeight = 940;

// Reads the playing user's chat login when the tab is first shown (a chat set up after the console
// counts), then wakes the test, which logs in with it.
class SocketIOTestTabLogin : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::SocketIOComponent> socket;
  engine::Ref<TestSocketIO> test;

 protected:
  void OnEnable() override {
    // activeSelf is the test object's own flag and stays true after the first wake, so hiding and
    // showing the tab again does not copy the login a second time.
    if (!test || test->gameObject()->activeSelf()) return;
    if (CGameServer* server = CGlobalManager::GameServer()) test->userName = server->UserId;
    if (CSocketIOManager* chat = CGlobalManager::SocketIO()) {
      test->loginToken = chat->AuthToken;
      if (!chat->DefaultChatRoomIds().empty()) test->joinRoom = chat->DefaultChatRoomIds().front();
      if (socket && chat->Socket()) socket->Client().Url(chat->Socket()->Client().Url());
    }
    test->gameObject()->SetActive(true);
  }
};
}  // namespace

TestSocketIO* AddSocketIOTestTab(CDebugConsoleKit& kit) {
  engine::GameObject* tab = consoleui::Rect("ChatTestTab", kit.TabArea(), 0, 0, CDebugConsoleKit::kWidth, kSocketTabHeight);
  // The tab is inactive while it is built, so OnEnable cannot run before login->socket and
  // login->test are set.
  tab->SetActive(false);
  consoleui::Label("Note", tab->transform(), 40, 20, 1000, 50, 30)
      ->text("The transcript and its Submit button are drawn at the screen's top left.");
  // TestSocketIO::Start looks the socket up by this object name.
  engine::GameObject* socketObject = consoleui::Rect(TestSocketIO::kSocketObjectName, tab->transform(), 0, 0, 0, 0);
  auto* socket = socketObject->AddComponent<engine::SocketIOComponent>();
  engine::GameObject* testObject = consoleui::Rect("TestSocketIO", tab->transform(), 0, 0, 0, 0);
  testObject->SetActive(false);
  auto* test = testObject->AddComponent<TestSocketIO>();
  auto* login = tab->AddComponent<SocketIOTestTabLogin>();
  login->socket = engine::Ref<engine::SocketIOComponent>(socket);
  login->test = engine::Ref<TestSocketIO>(test);
  kit.AddTab("Chat test", tab);
  return test;
}
