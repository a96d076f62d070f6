// The first-visit chapter played on the lobby with the sample content's tutorial layer and texts:
// the lobby put back on its home with the menu open, the three welcome lines, then the name box,
// behind which the chapter waits (the skip question within reach) until the name is handled;
// and against the local game server, the whole way: the name taken by the server, the role
// reported once, the tour of the menu and the way to the stage tab.
#include "story/tutorial/QvTutorial_EnterStage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/RuntimeServices.h"
#include "engine/object/GameObject.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/PlayerServerTestSupport.h"
#include "server/game/PlayerStore.h"
#include "story/tutorial/QvTutorialCUIButtonRef.h"
#include "story/tutorial/QvTutorialGOFollowTargetGlobalXYPos.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "lobby/stages/StageSelectTestSupport.h"
#include "lobby/team/CTeamSelectPage.h"
#include "services/CLocalizationManager.h"
#include "story/tutorial/QvInputAreaDarkenBlocker.h"
#include "story/tutorial/QvTutorialDialogController.h"
#include "story/tutorial/QvTutorialMasterManager.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/popups/CUI_TextBox.h"

namespace enter_stage_chapter_test {

using engine::GameObject;

// The first active object of the type that is not on its way out, or null. Destroyed objects can
// still be found until the frame ends, so without the pending checks a test could pick up the
// dialogue of the step before.
template <class T>
T* LiveEnterStageOne() {
  for (T* found : GameObject::FindObjectsOfType<T>(false))
    if (found && !found->IsPendingDestroy() && !found->gameObject()->IsPendingDestroy()) return found;
  return nullptr;
}

// Plays the chapter on a lobby with sample tables and texts but without a game server, which is
// enough up to the name box.
class EnterStageChapterTest : public lobby_testing::LobbyShellFixture {
 protected:
  void SetUp() override {
    LobbyShellFixture::SetUp();
    WriteAllPageTemplates();
    for (const char* id : {"Lobby_StageSelectPage", "_StageSelectSubPage_Main", "_StageSelect_StageDetail", "Lobby_TutorialLayer",
                           "TutorialDialogPrefab", "TutorialPointingButtonFinger", "Tutorial2DRingHintParticleController",
                           "QvTutorialEyeHintParticlePrefab"})
      lobby_testing::WriteContentTemplate(resources_.path(), id);
    // Templates, map assets and tables are all written before EnterLobby, so the lobby finds them
    // when it is built.
    stage_testing::WriteMapAssets(resources_.path());
    CPlayerSetting::Language("en");
    lobby_testing::UseSampleTables(resources_.path());
    lobby = EnterLobby();
    // The texts load in a coroutine that runs on the lobby, so the lobby must exist first and
    // frames must pass until it is done.
    auto texts = lobby->StartCoroutine(lobby_testing::LoadSampleTexts());
    ASSERT_TRUE(StepUntil([&] { return texts.IsDone(); }));
    tutorials = QvTutorialMasterManager::Instance();
    ASSERT_NE(tutorials, nullptr);
    tutorials->OnChapterFinish.Add([this] { ++finishes; });
  }
  void TearDown() override {
    // The tables and texts are held outside the fixture and would otherwise carry over into the
    // next test.
    CDatabase::UnloadAll();
    CLocalizationManager::RefreshCache(nullptr);
    LobbyShellFixture::TearDown();
  }
  // The default of 900 frames at 1/60 second is 15 seconds of game time. The condition is tested
  // once more after the last step, so success in the final frame still counts.
  bool StepFramesUntil(const std::function<bool()>& done, int frames = 900) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      Step(1.0f / 60.0f);
    }
    return done();
  }
  // The expected text comes from the loaded tables, so the tests follow changes to the wording.
  static std::string Line(const std::string& id) { return CLocalizationManager::GetString({"TutorialDialog", "EnterStage", id}); }
  // Reads a line over the darkened screen and ends its step.
  std::string ReadLine() {
    QvTutorialDialogController* dialog = nullptr;
    EXPECT_TRUE(StepFramesUntil([&] { return (dialog = LiveEnterStageOne<QvTutorialDialogController>()) != nullptr; }));
    // The EXPECT above does not stop the test, so a missing dialogue returns an empty text, which
    // then fails the caller's comparison.
    if (!dialog) return {};
    // The first click brings up the whole line at once, so the text can be read without waiting
    // for it to be written out. The second click, on the darkened screen, ends the step.
    dialog->fullscreenBlockForDialogShowing->SimulateClickOnce();
    // Copied before the second click, which can take the dialogue away.
    const std::string text = dialog->messageText->text();
    QvInputAreaDarkenBlocker::Instance()->darkenClickButton->SimulateClickOnce();
    Step();
    Step();
    return text;
  }
  // Looks only at the newest overlay item; null when there is no overlay or when that item is not
  // a text box.
  static CUI_TextBox* NameBox() {
    CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
    return overlay ? dynamic_cast<CUI_TextBox*>(overlay->GetLastItem()) : nullptr;
  }

  CLobbyManager* lobby = nullptr;
  QvTutorialMasterManager* tutorials = nullptr;
  int finishes = 0;
};

// Starts the chapter away from home, reads the three lines and stops at the name box, checking
// that the chapter neither ends nor blocks its early exit while the box is open.
TEST_F(EnterStageChapterTest, TheWelcomeLinesLeadToTheNameBoxWhichTheChapterWaitsBehind) {
  // The player starts elsewhere with the menu closed: the chapter brings both back home.
  QvTutorialChapterLogic::goToURL("Lobby/StageSelect");
  CL_BottomMenu* menu = lobby->BottomMenu.Get();
  ASSERT_NE(menu, nullptr);
  menu->SetOpened(false, false);
  StepFrames(5);

  tutorials->StartPlayChapterNow("EnterStage");
  ASSERT_EQ(tutorials->PlayingChapter(), std::optional<std::string>("EnterStage"));
  StepFrames(2);
  EXPECT_EQ(History().CurrentUrl().url, "Lobby");
  EXPECT_TRUE(menu->IsOpened());
  EXPECT_EQ(menu->Page(), 0);

  for (const char* id : {"Dialog_00100", "Dialog_00200", "Dialog_00300"}) {
    // An empty expected line would equal the empty text ReadLine returns on failure, so the
    // comparison below means something only once this holds.
    ASSERT_FALSE(Line(id).empty()) << id;
    EXPECT_EQ(ReadLine(), Line(id)) << id;
  }
  // The name box opens with nothing of the tutorial left over it, and the chapter waits on it
  // with the skip question armed.
  ASSERT_TRUE(StepFramesUntil([] { return NameBox() != nullptr; }));
  EXPECT_EQ(LiveEnterStageOne<QvTutorialDialogController>(), nullptr);
  // Half a second of frames passes so that a chapter which ran on past the box would be noticed.
  StepFrames(30);
  EXPECT_EQ(tutorials->PlayingChapter(), std::optional<std::string>("EnterStage"));
  EXPECT_TRUE(tutorials->nowAllowEarlyExitLogic());
  EXPECT_EQ(finishes, 0);

  // The name is not entered in this test, so the chapter is ended by hand; the event must come
  // once and the tutorial's container must be switched off.
  tutorials->FinishChapter();
  Step();
  EXPECT_EQ(finishes, 1);
  EXPECT_EQ(tutorials->PlayingChapter(), std::nullopt);
  EXPECT_FALSE(tutorials->containerRoot->activeSelf());
}

// The local kit, counting the role reports it is given.
class RoleCountingKit : public playertest::LocalKit {
 public:
  using LocalKit::LocalKit;
  // Counts the report and then passes it on, so the local kit still behaves as usual.
  void OnCreateRole(CSON::CSONPtr parameters) override {
    ++roles;
    LocalKit::OnCreateRole(std::move(parameters));
  }
  int roles = 0;
};

// Plays the chapter against a local game server with a newly logged-in player. The set-up order
// matters: resources, server, publish kit, login, item grant, player data, lobby, texts.
class EnterStageServerTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    // The root is set and the cache emptied before anything loads, so nothing cached by an earlier
    // test is used in place of this test's files.
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    engine::SystemInfo::SetSystemMemorySize(4096);
    lobby_testing::UseSampleTables(resources_.path());
    for (const auto& [key, type] : lobby_testing::PageClasses()) WriteTemplate("Lobby_" + key + "Page", type);
    for (const char* id : {"Lobby_StageSelectPage", "_StageSelectSubPage_Main", "_StageSelect_StageDetail", "Lobby_TutorialLayer",
                           "TutorialDialogPrefab", "TutorialPointingButtonFinger", "Tutorial2DRingHintParticleController",
                           "QvTutorialEyeHintParticlePrefab"})
      lobby_testing::WriteContentTemplate(resources_.path(), id);
    lobby_testing::WriteContentTemplate(resources_.path(), CTeamSelectPage::kTemplateId);
    stage_testing::WriteMapAssets(resources_.path());
    LocalServerFixture::SetUp();
    kit = std::make_shared<RoleCountingKit>(srv_.ServerListUrl());
    // The kit is given the local server's game address and installed before the login.
    IPublishKit::CGameServerData game;
    game.Url = srv_.BaseUrl(server::GameApiServer::Role::Game);
    kit->GameServerData = game;
    CGlobalManager::Publish()->publishKit = kit;
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    CPlayerSetting::Language("en");
    // The login uses the running test's name, which keeps the accounts of different tests apart.
    const std::string id = LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_FALSE(id.empty());
    // A rename takes a name-change card in this edition.
    OnServer([&](server::GameDatabase::Transaction& t) {
      server::PlayerStore::AddItem(t, std::stoll(id), "_Item_NameChangeCard", "item", 1);
    });
    // Runs after the card has been granted on the server, so that the loaded player data can
    // include it.
    Run(CGlobalManager::Database()->LoadAssetOnEnteringGame(true));
    lobby = CLobbySceneBuilder::Build();
    ASSERT_TRUE(StepUntil([&] { return lobby->Ready(); }));
    StepFrames(2);
    auto texts = lobby->StartCoroutine(lobby_testing::LoadSampleTexts());
    ASSERT_TRUE(StepUntil([&] { return texts.IsDone(); }));
    tutorials = QvTutorialMasterManager::Instance();
    ASSERT_NE(tutorials, nullptr);
    tutorials->OnChapterFinish.Add([this] { ++finishes; });
  }
  void TearDown() override {
    CLocalizationManager::RefreshCache(nullptr);
    LocalServerFixture::TearDown();
    engine::Resources::ClearCache();
    // The root is reset last, since the temporary directory it points to goes away with the
    // fixture.
    engine::Resources::SetRoot("");
  }
  // Writes a template that holds a single component: one text part naming the id and the component
  // type, encoded into the file <id>.asset under the resource root.
  void WriteTemplate(const std::string& id, const std::string& componentType) {
    engine::DataAsset asset;
    asset.name = id;
    auto part = std::make_shared<engine::TextAsset>();
    part->name = id;
    part->bytes = "name: " + id + "\ncomponents:\n  - type: " + componentType + "\n";
    asset.parts.push_back(part);
    std::ofstream(resources_.path() + "/" + id + ".asset", std::ios::binary) << engine::Resources::Encode(asset);
  }
  // Steps frames with real time for the server until the condition holds.
  bool Until(const std::function<bool()>& done) { return StepUntil(done, std::chrono::seconds(30)); }
  static std::string Line(const std::string& id) { return CLocalizationManager::GetString({"TutorialDialog", "EnterStage", id}); }
  // Works like the other fixture's ReadLine but waits with Until, because a line may depend on an
  // answer from the server.
  std::string ReadLine() {
    QvTutorialDialogController* dialog = nullptr;
    EXPECT_TRUE(Until([&] { return (dialog = LiveEnterStageOne<QvTutorialDialogController>()) != nullptr; }));
    if (!dialog) return {};
    dialog->fullscreenBlockForDialogShowing->SimulateClickOnce();
    const std::string text = dialog->messageText->text();
    QvInputAreaDarkenBlocker::Instance()->darkenClickButton->SimulateClickOnce();
    Step();
    Step();
    return text;
  }
  // Waits for the highlighted copy of the button, checks its line (none when empty) and presses
  // the copy as a player does.
  template <class Ref>
  bool PressHighlighted(const std::string& id, const std::string& line) {
    Ref* copied = nullptr;
    const bool shown = Until([&] {
      // The follow component marks the highlighted copy; the button reference is then taken from
      // the same object, so the real button, which has the same id, is not mistaken for it.
      auto* copy = LiveEnterStageOne<QvTutorialGOFollowTargetGlobalXYPos>();
      copied = copy ? copy->gameObject()->template GetComponent<Ref>() : nullptr;
      return copied != nullptr;
    });
    EXPECT_TRUE(shown) << id;
    if (!shown) return false;
    EXPECT_EQ(copied->ID, id);
    QvTutorialDialogController* dialog = LiveEnterStageOne<QvTutorialDialogController>();
    if (line.empty()) {
      EXPECT_EQ(dialog, nullptr) << id;
    } else if (dialog) {
      // Waits for the line to finish by itself instead of clicking it through. The result is not
      // checked here because an unfinished text fails the comparison that follows.
      Until([&] { return dialog->TextComplete(); });
      EXPECT_EQ(dialog->messageText->text(), Line(line)) << id;
    } else {
      ADD_FAILURE() << "no line at " << id;
    }
    // The press goes to the copy's own button, so whatever follows from it also shows that the
    // copy is linked to the real one.
    copied->Button()->SimulateClickOnce();
    Step();
    Step();
    return true;
  }
  CGlobalManager::CLobbyScene::CLobbyUrlHistory& History() { return *CLobbyManager::History(); }
  engine::TempDir resources_;
  std::shared_ptr<RoleCountingKit> kit;
  CLobbyManager* lobby = nullptr;
  QvTutorialMasterManager* tutorials = nullptr;
  int finishes = 0;
};

// Takes the chapter through naming, the menu tour and the press on the stage tab, with the server
// handling the rename.
TEST_F(EnterStageServerTest, TheNewPlayerIsNamedToldAboutTheMenuAndSentToTheStageTab) {
  tutorials->StartPlayChapterNow("EnterStage");
  for (const char* id : {"Dialog_00100", "Dialog_00200", "Dialog_00300"}) EXPECT_EQ(ReadLine(), Line(id)) << id;
  CUI_TextBox* box = nullptr;
  // Waits in real time for a text box to be the newest overlay item and keeps it in box for the
  // input below.
  ASSERT_TRUE(Until([&] {
    CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
    return (box = overlay ? dynamic_cast<CUI_TextBox*>(overlay->GetLastItem()) : nullptr) != nullptr;
  }));
  StepFrames(25);  // the box answers only after its opening
  EXPECT_EQ(kit->roles, 0) << "the role is reported once the name is handled";
  box->InputField->text("Newcomer");
  box->Ok->SimulateClickOnce();
  // Waiting for the first of these lines also covers the rename's trip to the server, so the name
  // and the role count can be read directly after the loop.
  for (const char* id : {"Dialog_00400", "Dialog_00500", "Dialog_00600", "Dialog_00700", "Dialog_00800", "Dialog_00900"})
    EXPECT_EQ(ReadLine(), Line(id)) << id;
  EXPECT_EQ(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerName(), "Newcomer");
  EXPECT_EQ(kit->roles, 1);

  ASSERT_TRUE(PressHighlighted<QvTutorialCUIButtonRef>("StageSelectTab", "Dialog_01900"));
  // The page changes only if the press on the copy reached the real tab.
  ASSERT_TRUE(Until([&] { return History().CurrentUrl().url == "Lobby/StageSelect"; }));
  // The chapter goes on to point at the map's chapter button.
  EXPECT_EQ(tutorials->PlayingChapter(), std::optional<std::string>("EnterStage"));
  // The rest of the chapter is not played here, so it is ended by hand and must report its end
  // once.
  tutorials->FinishChapter();
  Step();
  ASSERT_TRUE(Until([&] { return finishes == 1; }));
  EXPECT_EQ(tutorials->PlayingChapter(), std::nullopt);
}

}  // namespace enter_stage_chapter_test
