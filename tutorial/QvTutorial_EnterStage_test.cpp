// The first-visit chapter played on the lobby with the sample content's tutorial layer and texts:
// the lobby put back on its home with the menu open, the three welcome lines, then the name box,
// behind which the chapter waits (the skip question within reach) until the name is handled;
// and against the local game server, the whole way: the name taken by the server, the role
// reported once, the tour of the menu, and the way from the stage tab through the map's chapter 1
// button and its first stage to the team page's go button; the second form's naming with its role
// report made once per player.
#include "tutorial/QvTutorial_EnterStage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "assets/bundles/CAssetBundleManager.h"
#include "core/device/CPlayerPrefs.h"
#include "core/app/RuntimeServices.h"
#include "engine/object/GameObject.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/PlayerServerTestSupport.h"
#include "server/game/PlayerStore.h"
#include "ui/tutorial/QvTutorialCUIButtonRef.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "tutorial/TutorialChapterTestSupport.h"
#include "tutorial/QvTutorialGOFollowTargetGlobalXYPos.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "lobby/stages/StageSelectTestSupport.h"
#include "lobby/team/CTeamSelectPage.h"
#include "data/CLocalizationManager.h"
#include "tutorial/QvInputAreaDarkenBlocker.h"
#include "tutorial/QvTutorialDialogController.h"
#include "tutorial/QvTutorialMasterManager.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/popups/CUI_TextBox.h"

namespace enter_stage_chapter_test {

using tutorial_testing::LiveOne;

class EnterStageChapterTest : public tutorial_testing::ChapterFixture {
 protected:
  static CUI_TextBox* NameBox() {
    CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
    return overlay ? dynamic_cast<CUI_TextBox*>(overlay->GetLastItem()) : nullptr;
  }
};

TEST_F(EnterStageChapterTest, TheWelcomeLinesLeadToTheNameBoxWhichTheChapterWaitsBehind) {
  // The player starts elsewhere with the menu closed: the chapter brings both back home.
  QvTutorialChapterLogic::goToURL("Lobby/StageSelect");
  CL_BottomMenu* menu = lobby->BottomMenu.Get();
  ASSERT_NE(menu, nullptr);
  menu->SetOpened(false, false);
  StepFrames(5);

  Start("EnterStage");
  tutorial_testing::ChapterPlayer player = Player("EnterStage");
  StepFrames(2);
  EXPECT_EQ(History().CurrentUrl().url, "Lobby");
  EXPECT_TRUE(menu->IsOpened());
  EXPECT_EQ(menu->Page(), 0);

  for (const char* id : {"Dialog_00100", "Dialog_00200", "Dialog_00300"}) {
    ASSERT_FALSE(player.Line(id).empty()) << id;
    EXPECT_EQ(player.ReadLine(), player.Line(id)) << id;
  }
  // The name box opens with nothing of the tutorial left over it, and the chapter waits on it
  // with the skip question armed.
  ASSERT_TRUE(StepFramesUntil([] { return NameBox() != nullptr; }));
  EXPECT_EQ(LiveOne<QvTutorialDialogController>(), nullptr);
  StepFrames(30);
  EXPECT_EQ(tutorials->PlayingChapter(), std::optional<std::string>("EnterStage"));
  EXPECT_TRUE(tutorials->nowAllowEarlyExitLogic());
  EXPECT_EQ(finishes, 0);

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
  void OnCreateRole(CSON::CSONPtr parameters) override {
    ++roles;
    last = parameters;
    LocalKit::OnCreateRole(std::move(parameters));
  }
  int roles = 0;
  CSON::CSONPtr last;
};

class EnterStageServerTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    engine::SystemInfo::SetSystemMemorySize(4096);
    lobby_testing::UseSampleTables(resources_.path());
    for (const auto& [key, type] : lobby_testing::PageClasses()) WriteTemplate("Lobby_" + key + "Page", type);
    tutorial_testing::WriteChapterTemplates(resources_.path());
    LocalServerFixture::SetUp();
    kit = std::make_shared<RoleCountingKit>(srv_.ServerListUrl());
    IPublishKit::CGameServerData game;
    game.Url = srv_.BaseUrl(server::GameApiServer::Role::Game);
    kit->GameServerData = game;
    CGlobalManager::Publish()->publishKit = kit;
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    CPlayerSetting::Language("en");
    const std::string id = LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_FALSE(id.empty());
    // A rename takes a name-change card in this edition.
    OnServer([&](server::GameDatabase::Transaction& t) {
      server::PlayerStore::AddItem(t, std::stoll(id), "_Item_NameChangeCard", "item", 2);
    });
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
    engine::Resources::SetRoot("");
  }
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
  tutorial_testing::ChapterPlayer Player(const std::string& chapterId = "EnterStage") {
    return tutorial_testing::ChapterPlayer(
        chapterId, [this](const std::function<bool()>& done) { return Until(done); }, [this] { Step(); });
  }
  CGlobalManager::CLobbyScene::CLobbyUrlHistory& History() { return *CLobbyManager::History(); }
  engine::TempDir resources_;
  std::shared_ptr<RoleCountingKit> kit;
  CLobbyManager* lobby = nullptr;
  QvTutorialMasterManager* tutorials = nullptr;
  int finishes = 0;
};

TEST_F(EnterStageServerTest, TheNewPlayerIsNamedToldAboutTheMenuAndWalkedIntoTheFirstStage) {
  tutorials->StartPlayChapterNow("EnterStage");
  tutorial_testing::ChapterPlayer player = Player();
  for (const char* id : {"Dialog_00100", "Dialog_00200", "Dialog_00300"}) EXPECT_EQ(player.ReadLine(), player.Line(id)) << id;
  CUI_TextBox* box = nullptr;
  ASSERT_TRUE(Until([&] {
    CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
    return (box = overlay ? dynamic_cast<CUI_TextBox*>(overlay->GetLastItem()) : nullptr) != nullptr;
  }));
  StepFrames(25);  // the box answers only after its opening
  EXPECT_EQ(kit->roles, 0) << "the role is reported once the name is handled";
  box->InputField->text("Newcomer");
  box->Ok->SimulateClickOnce();
  for (const char* id : {"Dialog_00400", "Dialog_00500", "Dialog_00600", "Dialog_00700", "Dialog_00800", "Dialog_00900"})
    EXPECT_EQ(player.ReadLine(), player.Line(id)) << id;
  EXPECT_EQ(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerName(), "Newcomer");
  EXPECT_EQ(kit->roles, 1);

  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIButtonRef>("StageSelectTab", "Dialog_01900"));
  ASSERT_TRUE(Until([&] { return History().CurrentUrl().url == "Lobby/StageSelect"; }));
  // The map's chapter 1 button, registered by the map itself, passes the press on: the page
  // opens the chapter's stage list.
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIButtonRef>("chaptersItem-_Chapter_1", "Dialog_02000"));
  ASSERT_TRUE(Until([&] { return History().CurrentUrl().url == "Lobby/StageSelect/Main/Stage"; }));
  EXPECT_EQ(History().CurrentUrl().cson->GetString("Chapter"), std::optional<std::string>("_Chapter_1"));
  // The sample names chapter 1's stages apart: its first stage's button is given the id the
  // chapter points at, as a page listing that stage would carry.
  QvTutorialCUIUGUIButtonRef* stage = nullptr;
  ASSERT_TRUE(Until(
      [&] { return (stage = QvTutorialChapterLogic::getButton<QvTutorialCUIUGUIButtonRef>("StageSelectButtons-_Stage_C1S1")) != nullptr; }));
  stage->ID = "StageSelectButtons-_Stage_c01s01n";
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIUGUIButtonRef>("StageSelectButtons-_Stage_c01s01n", "Dialog_02100"));
  ASSERT_TRUE(Until([&] { return History().CurrentUrl().url == "Lobby/StageSelect/Main/StageDetail"; }));
  EXPECT_EQ(player.ReadLine(), player.Line("Dialog_02200"));
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIButtonRef>("BattleStartButton", ""));
  ASSERT_TRUE(Until([&] { return History().CurrentUrl().url == "Lobby/StageSelect/Main/StageDetail/TeamFormation"; }));
  QvTutorialCUIButtonRef* go = nullptr;
  ASSERT_TRUE(Until([&] { return (go = QvTutorialChapterLogic::getButton<QvTutorialCUIButtonRef>("BattleRealGOButton")) != nullptr; }));
  go->shouldSimulateClick = false;  // the stage itself is not entered here
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIButtonRef>("BattleRealGOButton", ""));
  ASSERT_TRUE(Until([&] { return finishes == 1; }));
  EXPECT_EQ(tutorials->PlayingChapter(), std::nullopt);
  EXPECT_FALSE(tutorials->containerRoot->activeSelf());
}

// The second form names a player without a name and reports the role creation with its time, but
// only the first time for that player: a report already made (the player's preference says so)
// is not made again.
TEST_F(EnterStageServerTest, TheSecondFormNamesTheNewPlayerAndReportsTheRoleCreationOnce) {
  struct Case {
    const char* name;
    bool reportedBefore;
    int reports;
  } cases[] = {{"Newcomer", false, 1}, {"Renamed", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPlayerPrefs::SetPlayerPrefs("Analytics", "CreatedRole", c.reportedBefore);
    kit->roles = 0;
    finishes = 0;
    CGlobalManager::PlayerInfo()->AccountInfo()->PlayerName("");  // as a player who never chose one
    tutorials->StartPlayChapterNow("EnterStageV2");
    tutorial_testing::ChapterPlayer player = Player("EnterStageV2");
    for (const char* id : {"Dialog_00100", "Dialog_00200", "Dialog_00300"}) EXPECT_EQ(player.ReadLine(), player.Line(id)) << id;
    CUI_TextBox* box = nullptr;
    ASSERT_TRUE(Until([&] {
      CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
      return (box = overlay ? dynamic_cast<CUI_TextBox*>(overlay->GetLastItem()) : nullptr) != nullptr;
    }));
    StepFrames(25);  // the box answers only after its opening
    box->InputField->text(c.name);
    box->Ok->SimulateClickOnce();
    EXPECT_EQ(player.ReadLine(), player.Line("Dialog_00400"));
    EXPECT_EQ(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerName(), c.name);
    EXPECT_EQ(kit->roles, c.reports);
    if (c.reports) {
      ASSERT_NE(kit->last, nullptr);
      EXPECT_FALSE(kit->last->GetString("create_time", "").empty());
    }
    EXPECT_TRUE(CPlayerPrefs::GetPlayerPrefs("Analytics", "CreatedRole", false));
    tutorials->FinishChapter();
    Step();
    ASSERT_TRUE(Until([&] { return finishes == 1; }));
  }
}

}  // namespace enter_stage_chapter_test
