// The progress script against the local game server: the sample script's modifiers advance on the
// flags the server grants, run their operations and then (or not) the caller's continuation; the
// server refuses what breaks its rules; the decoder turns script objects into their kinds.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <yaml-cpp/yaml.h>

#include "data/CB_ChapterData.h"
#include "data/CDatabase.h"
#include "engine/scene/SceneManager.h"
#include "ui/popups/CUI_MessageBox.h"
#include "data/CGameSetting.h"
#include "engine/app/Resources.h"
#include "engine/base/Debug.h"
#include "net/CGameServer_GameProgress.h"
#include "net/CGameServer_User.h"
#include "battle/core/CGlobalManager_BattleScene.h"
#include "player/CGameProgressManager.h"
#include "player/CPlayerInfo.h"
#include "player/PlayerServerTestSupport.h"
#include "root/PlayerHooks.h"
#include "server/game/ProgressScript.h"
#include "data/CLocalizationManager.h"
#include "services/analytics/CAnalyticsManager.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/popups/CUI_TutorialBox.h"
#include "ui/popups/CUI_Utility.h"

namespace {

using Role = server::GameApiServer::Role;
using EItemType = CPlayerInfo::CInventory::EItemType;
using EInventoryType = CPlayerInfo::CInventory::EInventoryType;
using ELoadingMode = CGameProgressManager::ELoadingMode;
namespace ops = flag_operations;

class GameProgressTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    CGameSetting::Init();
    LocalServerFixture::SetUp();
  }
  void LogIn(const std::string& account) {
    CLoginServer* login = CGlobalManager::LoginServer();
    auto request = login->API_Login();
    const std::string credential = nlohmann::json{{"id", account}, {"code", ""}}.dump();
    RunUntilDone(login->StartCoroutine(request->Request(credential, "")));
    ASSERT_FALSE(request->isError()) << request->ToString();
    nlohmann::json mess = nlohmann::json::parse(request->mess.value_or("{}"));
    auto game = CGlobalManager::GameServer()->User()->API_Login();
    Run(game->Request(mess.at("id").get<std::string>(), mess.at("pass").get<std::string>(), true));
    ASSERT_FALSE(game->isError()) << game->ToString();
  }
  std::vector<std::string> Submitted() {
    std::vector<std::string> out;
    for (auto& r : srv_.Requests())
      if (r.path == "UserGameProgress/API_submit") out.push_back(r.form.at("gameProgress"));
    return out;
  }
  static bool Owns(const std::string& flag) {
    return CPlayerInfo::CurrentInventory().ItemExist(flag, EItemType::flag, EInventoryType::REGULAR);
  }
  static int32_t Herbs() {
    return CPlayerInfo::CurrentInventory().ItemCount("_Item_Herb", EItemType::item, EInventoryType::REGULAR);
  }
  // Runs a check to its end; whether the normal action ran.
  bool Check() {
    auto ran = std::make_shared<bool>(false);
    Run(CGlobalManager::GameProgress()->CheckFlag([ran] { *ran = true; }, ELoadingMode::SHOW_LOADING_BOX));
    return *ran;
  }
};

TEST_F(GameProgressTest, TheSampleScriptAdvancesOnGrantedFlagsAndRunsItsOperations) {
  LogIn("progress-a");
  CGameProgressManager* progress = CGlobalManager::GameProgress();
  EXPECT_EQ(progress->GetAutoFightFlag(), "_Stage_c01s03n") << "before the first check";

  Run(progress->JumpOpening());
  // The prologue's lesson battle is that battle's to record, and the prologue waits for it.
  for (const char* flag : CGameProgressManager::kOpeningFlags) {
    const std::string_view f(flag);
    EXPECT_EQ(Owns(flag), f != "_Stage_c00s02n" && f != CGameProgressManager::kPrologueModifier) << flag;
  }

  std::vector<std::pair<std::string, CAnalyticsManager::EventParams>> events;
  CGlobalManager::Analytics()->OnEventSent.Add(
      [&](const std::string& name, const CAnalyticsManager::EventParams& p) { events.emplace_back(name, p); });
  engine::LogCapture log;
  const int32_t herbs = Herbs();
  // The prologue and the campaign wait for their stages, the welcome is granted
  // twice in a row and stops at its wait step, the forge page's completion lets the action run.
  EXPECT_TRUE(Check());
  EXPECT_EQ(Submitted(), (std::vector<std::string>{"ProgressModifier_Welcome", "ProgressModifier_Welcome",
                                                   "ProgressModifier_ForgePage"}));
  for (const char* flag : {"_Flag_Welcome", "_Flag_WelcomeGift", "_Flag_ForgeIntro"}) EXPECT_TRUE(Owns(flag)) << flag;
  EXPECT_FALSE(Owns("_Flag_LotteryEntered"));
  EXPECT_EQ(Herbs(), herbs + 2) << "the step's server operation";
  EXPECT_TRUE(log.Contains("Debug Message from GameProgressOperation: Welcome"));
  EXPECT_TRUE(log.Contains("Debug Message from GameProgressOperation: Forge"));
  EXPECT_FALSE(log.Contains("Debug Message from GameProgressOperation: Opening"));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].first, "TutorialComplete");
  EXPECT_EQ(events[0].second.at("step"), "gift");
  EXPECT_EQ(progress->GetAutoFightFlag(), "_Stage_C1S3");
  EXPECT_FALSE(progress->IsChecking());

  // Nothing is pending now but wait steps: no submit, the action runs.
  EXPECT_TRUE(Check());
  EXPECT_EQ(Submitted().size(), 3u);

  // A wait step moves on only with its own flag; the next check then finds the modifier done.
  Run(progress->SetFlag("_Flag_LotteryEntered", ELoadingMode::SHOW_LOADING_BOX));
  EXPECT_TRUE(Owns("_Flag_LotteryEntered"));
  const size_t flagRequests = srv_.Requests().size();
  Run(progress->SetFlag("_Flag_LotteryEntered", ELoadingMode::NONE));
  EXPECT_EQ(srv_.Requests().size(), flagRequests) << "an owned flag is not asked for";
}

// Each function the sample script opens on the bottom menu is pointed at on it in the same step:
// the step that grants the opening flag presents that flag in the menu, so the button whose
// highlight the flag turns on lights up as the player comes back to the lobby.
TEST_F(GameProgressTest, TheSampleScriptPointsAtEachMenuFunctionInTheStepThatOpensIt) {
  LogIn("progress-menu");
  Check();
  struct Case {
    const char* modifier;
    const char* flag;
  } cases[] = {{"ProgressModifier_Forge", "_Flag_UnlockForge"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modifier);
    const CGameProgressManager::IProgressModifier* found = nullptr;
    for (const auto& m : CGlobalManager::GameProgress()->Modifiers())
      if (m && m->GetId() == c.modifier) found = m.get();
    ASSERT_NE(found, nullptr);
    const CGameProgressManager::FlagProgress* step = nullptr;
    for (const auto& p : found->Progress)
      if (p.Flag == c.flag) step = &p;
    ASSERT_NE(step, nullptr);
    std::vector<std::string> pointed;
    for (const auto& op : step->Operation)
      if (auto* menu = dynamic_cast<ops::FlagOperation_ShowFunctionInMenu*>(op.get())) pointed.push_back(menu->_Flag);
    EXPECT_EQ(pointed, std::vector<std::string>{c.flag});
  }
}

TEST_F(GameProgressTest, AStepWithOperationsWithholdsTheActionUnlessTheForgePageCompletesAfterIt) {
  LogIn("progress-b");
  CGameProgressManager* progress = CGlobalManager::GameProgress();
  Run(progress->JumpOpening());
  // Without the forge page's step, the welcome's played steps withhold the continuation.
  Run(progress->SetFlag("_Flag_ForgeIntro", ELoadingMode::NONE));
  EXPECT_FALSE(Check());
  EXPECT_EQ(Submitted(), (std::vector<std::string>{"ProgressModifier_Welcome", "ProgressModifier_Welcome"}));
}

TEST_F(GameProgressTest, AFailedSubmitSkipsItsModifierAndAPausedOrRunningCheckEndsAtOnce) {
  LogIn("progress-c");
  CGameProgressManager* progress = CGlobalManager::GameProgress();
  Run(progress->JumpOpening());

  progress->SetPause(true);
  EXPECT_FALSE(Check());
  EXPECT_TRUE(Submitted().empty());
  progress->SetPause(false);

  // Every submit fails from here on, also the one the stopped check leaves in flight.
  srv_.Script(Role::Game, "UserGameProgress/API_submit", {{.json = R"({"err":"ERROR_SERVER_BUSY"})"}});
  // A second check while the first waits for the server ends at once without its action.
  auto first = std::make_shared<bool>(false), second = std::make_shared<bool>(false);
  CGlobalManager::Instance()->StartCoroutine(progress->CheckFlag([first] { *first = true; }, ELoadingMode::NONE));
  Step();
  ASSERT_TRUE(progress->IsChecking());
  Run(progress->CheckFlag([second] { *second = true; }, ELoadingMode::NONE));
  EXPECT_FALSE(*second);
  // A check stopped half-way (a scene load stops every task) does not block the next one.
  CGlobalManager::Instance()->StopAllCoroutines();
  Step();
  EXPECT_FALSE(progress->IsChecking());
  EXPECT_FALSE(*first);

  EXPECT_TRUE(Check()) << "nothing ran, so nothing withholds the action";
  auto sent = Submitted();
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(sent.end() - 2, sent.end()),
            (std::vector<std::string>{"ProgressModifier_Welcome", "ProgressModifier_ForgePage"}))
      << "each modifier with a pending step is tried once";
  EXPECT_FALSE(Owns("_Flag_Welcome"));
  EXPECT_FALSE(progress->IsChecking());
}

TEST_F(GameProgressTest, TheServerRefusesWhatBreaksTheScriptAndChangesNothing) {
  LogIn("progress-d");
  CGameServer* gs = CGlobalManager::GameServer();
  Run(CGlobalManager::GameProgress()->JumpOpening());
  struct Case {
    const char* path;
    const char* key;
    const char* value;
    const char* err;
  } cases[] = {
      {"submit", "gameProgress", "ProgressModifier_Nowhere", "ERROR_PROGRESS_NOT_FOUND"},
      {"submit", "gameProgress", "ProgressModifier_Prologue", "ERROR_PROGRESS_WAITING"},
      {"flag", "flag", "_Stage_c00s02n", "ERROR_FLAG_NOT_ALLOWED"},
      {"submit", "gameProgress", "Campaign", "ERROR_PROGRESS_WAITING"},
      {"flag", "flag", "_Flag_NotInTheScript", "ERROR_FLAG_NOT_ALLOWED"},
      {"flag", "flag", "", "ERROR_FLAG_NOT_ALLOWED"},
  };
  const int32_t herbs = Herbs();
  for (const auto& c : cases) {
    std::shared_ptr<CGameServer::ServerRespond> r;
    if (std::string(c.path) == "submit") {
      auto s = gs->GameProgress()->API_SubmitProgress();
      Run(s->Request(c.value));
      r = s;
    } else {
      auto f = gs->GameProgress()->API_SetProgressFlag();
      Run(f->Request(c.value));
      r = f;
    }
    EXPECT_EQ(r->err, c.err) << c.value;
  }
  EXPECT_EQ(Herbs(), herbs);
  EXPECT_FALSE(Owns("_Flag_NotInTheScript"));
  EXPECT_FALSE(Owns("_Flag_Welcome"));
}

TEST_F(GameProgressTest, AMalformedServerOperationRefusesTheWholeStep) {
  server::ProgressScript::Use(R"({"GameProgress":{"Broken":{"Priority":1,"Progress":[
      {"Flag":"_Flag_Broken","Operation":[{"_AddItem":"_Item_Herb,many"}]}]}}})");
  LogIn("progress-e");
  auto s = CGlobalManager::GameServer()->GameProgress()->API_SubmitProgress();
  engine::LogCapture log;
  Run(s->Request("Broken"));
  EXPECT_EQ(s->err, "ERROR_PROGRESS_SCRIPT");
  EXPECT_FALSE(Owns("_Flag_Broken"));
  EXPECT_TRUE(log.Contains("_AddItem count is no number"));
}

CSON::CSONPtr Yaml(const std::string& text) { return CSON::LoadCSONByYaml(YAML::Load(text)); }

TEST_F(GameProgressTest, TheDecoderTakesTheFirstKeyOfItsOrderAndReadsEachKindsValue) {
  using Decoder = CGameProgressManager::CProgressModifierGeneral;
  struct Case {
    const char* yaml;
    const char* kind;
  } cases[] = {
      {"{_Battle: _Stage_C1S1, _Lobby: x}", "FlagOperation_Battle"},
      {"{_Lobby: x, _Story: s}", "FlagOperation_Story"},
      {"{_Lobby: x}", "FlagOperation_Lobby"},
      {"{_AddItem: '_Item_Herb,2'}", "FlagOperation_ServerOperation"},
      {"{Something: else}", "FlagOperation_ServerOperation"},
      {"{_TutorialBox: {}, _ShowFunctionInUrl: {}}", "FlagOperation_ShowFunctionInUrl"},
      {"{_PromptReview: x, _AnalyticsLog: {EventType: Login}}", "FlagOperation_AnalyticsLog"},
  };
  for (const auto& c : cases) {
    auto op = Decoder::DecodeOperation(Yaml(c.yaml));
    ASSERT_TRUE(op) << c.yaml;
    EXPECT_STREQ(op->Kind(), c.kind) << c.yaml;
  }

  auto message = [](const char* v) { return ops::FlagOperation_MessageBoxOk(v)._mess; };
  EXPECT_EQ(message("Lobby,Tip,Hello"), (std::vector<std::string>{"Lobby", "Tip", "Hello"}));
  EXPECT_EQ(message("Single"), (std::vector<std::string>{"Single"}));
  EXPECT_EQ(ops::FlagOperation_Scene(*Yaml("{SceneName: Other, LoadingScreenMode: LIGHT}")).p.LoadingScreenMode, 1);
  EXPECT_EQ(ops::FlagOperation_Scene(*Yaml("{SceneName: Other, LoadingScreenMode: 2}")).p.LoadingScreenMode, 2);
  EXPECT_EQ(ops::FlagOperation_ShowDiffUnlock(*Yaml("{ChapterId: C1}"))._LevelName, static_cast<int32_t>(EStageLevelName::HARD));
  EXPECT_EQ(ops::FlagOperation_ShowDiffUnlock(*Yaml("{ChapterId: C1, LevelName: LUNATIC}"))._LevelName,
            static_cast<int32_t>(EStageLevelName::LUNATIC));
  engine::LogCapture log;
  ops::FlagOperation_AnalyticsLog unknown(*Yaml("{EventType: NoSuchEvent}"));
  EXPECT_TRUE(log.Contains("Unknown event type: NoSuchEvent"));
  EXPECT_TRUE(unknown._param.empty());
}

TEST_F(GameProgressTest, OperationsWithNothingToPresentEndAtOnce) {
  const char* quick[] = {"{_AddUnit: {UnitId: _Unit_Aria}}", "{_AddUnit: {UnitId: _Unit_Aria, ShowUI: false}}",
                         "{_ShowFunctionInMenu: {Flag: _Flag_Forge}}",
                         "{_ShowFunctionInUrl: {Flag: _Flag_Forge, Url: Lobby/Forge, Param: {}}}",
                         "{_AddItem: '_Item_Herb,2'}"};
  for (const char* yaml : quick) {
    auto op = CGameProgressManager::CProgressModifierGeneral::DecodeOperation(Yaml(yaml));
    auto task = op->Operate();
    EXPECT_FALSE(task.MoveNext()) << yaml;
    EXPECT_FALSE(CGlobalManager::UIUtility()->IsLoadingBoxShown()) << yaml;
  }
}

// Until the composition root has installed its presenter no operation can reach a scene or a
// page: each ends its step in the frame it starts, says why where something was to be shown, and
// leaves no box behind but the battle's refusal.
TEST_F(GameProgressTest, WithoutAPresenterEveryOperationEndsItsStepAtOnceAndSaysWhy) {
  CGameProgressManager::SetPresenter(nullptr);
  struct Reinstall {
    ~Reinstall() { PlayerHooks::Install(); }
  } reinstall;
  struct Case {
    const char* yaml;
    const char* logged;  // null: nothing to say
    bool refusalShown;
  } cases[] = {
      {"{_Battle: _Stage_C1S1}", "No battle controller: the battle _Stage_C1S1 cannot be entered", true},
      {"{_Story: _Stage_C1S1}", nullptr, false},
      {"{_Lobby: x}", nullptr, false},
      {"{_Scene: {SceneName: Other}}", nullptr, false},
      {"{_AddUnit: {UnitId: _Unit_Aria, ShowUI: true}}", "The new-unit popup for _Unit_Aria cannot be presented", false},
      {"{_ShowDiffUnlock: {ChapterId: _Chapter_1}}", "The difficulty unlock of _Chapter_1 cannot be presented", false},
      {"{_ShowChapterUnlock: {ChapterId: _Chapter_2, FromChapterId: _Chapter_1}}",
       "The chapter unlock of _Chapter_2 cannot be presented", false},
      {"{_ShowExploreUnlock: {BranchId: _Branch_01}}", "The explore unlock of _Branch_01 cannot be presented", false},
      {"{_ShowFunctionUnlock: {SpriteId: '', TextId: Forge}}", "The function unlock Forge cannot be presented", false},
      {"{_ShowFunctionInMenu: {Flag: _Flag_Forge}}", nullptr, false},
      {"{_TutorialBox: {TutorialBox: [{Title: T1, Message: M1}]}}", "The tutorial box could not be shown", false},
  };
  for (const auto& c : cases) {
    engine::LogCapture log;
    auto op = CGameProgressManager::CProgressModifierGeneral::DecodeOperation(Yaml(c.yaml));
    engine::Coroutine task = CGlobalManager::Instance()->StartCoroutine(op->Operate());
    EXPECT_TRUE(task.IsDone()) << c.yaml;
    if (c.logged) EXPECT_TRUE(log.Contains(c.logged)) << c.yaml;
    EXPECT_FALSE(CGlobalManager::UIUtility()->IsLoadingBoxShown()) << c.yaml;
    auto boxes = CGlobalManager::UIUtility()->OpenBoxes();
    EXPECT_EQ(boxes.size(), c.refusalShown ? 1u : 0u) << c.yaml;
    for (CUI_MessageBox* box : boxes) box->Dismiss();
  }
  EXPECT_EQ(ops::CurrentBattleLevelId(), "");
  EXPECT_FALSE(ops::LobbyManagerReady());
}

// The tutorial box shows one page per entry, its texts under the script's localisation root, and
// the step waits until the player closes the box.
TEST_F(GameProgressTest, TheTutorialBoxShowsTheScriptsPagesAndWaitsUntilItIsClosed) {
  auto op = CGameProgressManager::CProgressModifierGeneral::DecodeOperation(
      Yaml("{_TutorialBox: {LocalizationRoot: [Tutorial, Card], TutorialBox: [{Title: T1, Message: M1, ImageId: 'pic_{0}'}, "
           "{Title: T2, Message: M2}]}}"));
  engine::Coroutine task = CGlobalManager::Instance()->StartCoroutine(op->Operate());
  StepFrames(5);
  CUI_TutorialBox* box = nullptr;
  for (const auto& item : CGlobalManager::UIOverlay()->AllItems)
    if (auto* found = dynamic_cast<CUI_TutorialBox*>(item.Get()); found && !found->isDismissed()) box = found;
  ASSERT_TRUE(box) << "the box is shown";
  ASSERT_EQ(box->pages().size(), 2u);
  EXPECT_EQ(box->pages()[0].title, CLocalizationManager::GetString({"Tutorial", "Card", "T1"}));
  EXPECT_EQ(box->pages()[1].message, CLocalizationManager::GetString({"Tutorial", "Card", "M2"}));
  EXPECT_EQ(box->pages()[0].displayImageId, "pic_{0}");
  StepFrames(30);
  EXPECT_FALSE(task.IsDone()) << "the step waits for the player";
  box->Dismiss();
  RunUntilDone(task);
  EXPECT_FALSE(CGlobalManager::UIUtility()->IsLoadingBoxShown());
}

// A scripted battle enters its stage through the battle controller: the entry the server took,
// the battle scene, and the level the progress rules then see as the current battle's; a stage
// the server refuses shows its error box and the step goes on.
TEST_F(GameProgressTest, AScriptedBattleEntersItsStageOrShowsWhyNot) {
  LogIn("progress-battle");
  Run(CGlobalManager::Instance()->LoadDatabase());
  ASSERT_TRUE(CDatabase::Level().GetData("_Level_C1S1"));
  EXPECT_EQ(ops::CurrentBattleLevelId(), "") << "outside a battle";

  auto refused = CGameProgressManager::CProgressModifierGeneral::DecodeOperation(Yaml("{_Battle: _Stage_C1S2}"));
  RunUntilDone(CGlobalManager::Instance()->StartCoroutine(refused->Operate()));
  auto boxes = CGlobalManager::UIUtility()->OpenBoxes();
  ASSERT_EQ(boxes.size(), 1u) << "the server's refusal is shown";
  boxes[0]->Dismiss();
  EXPECT_FALSE(engine::SceneManager::GetSceneByName("BattleLoader").isLoaded());
  EXPECT_FALSE(CGlobalManager::Battle()->loadingFlag()) << "the next entry may run";

  auto op = CGameProgressManager::CProgressModifierGeneral::DecodeOperation(Yaml("{_Battle: _Stage_C1S1}"));
  RunUntilDone(CGlobalManager::Instance()->StartCoroutine(op->Operate()));
  const auto& param = *CGlobalManager::Battle()->BattleParam;
  EXPECT_EQ(param.chapterStageId, "_Stage_C1S1");
  EXPECT_EQ(param.levelId, "_Level_C1S1") << "the chapter stage's level";
  EXPECT_FALSE(param.stagePass.empty()) << "the server took the entry";
  EXPECT_TRUE(CGlobalManager::UIUtility()->OpenBoxes().empty());
  for (int i = 0; i < 600 && !engine::SceneManager::GetSceneByName("BattleLoader").isLoaded(); ++i) StepFrames(1);
  StepFrames(5);
  ASSERT_TRUE(engine::SceneManager::GetSceneByName("BattleLoader").isLoaded());
  EXPECT_EQ(ops::CurrentBattleLevelId(), "_Level_C1S1");
  EXPECT_FALSE(CGlobalManager::UIUtility()->IsLoadingBoxShown());
  CDatabase::UnloadAll();
}

}  // namespace

namespace {

// A scripted battle names a level or a chapter stage; telling them apart asks the level table
// nothing it would report as missing, so a stage id leaves no "failed to read" line in the log.
TEST_F(GameProgressTest, AScriptedBattlesIdIsTakenAsALevelOrAStageWithoutAMissingRowLine) {
  LogIn("progress-entry");
  Run(CGlobalManager::Instance()->LoadDatabase());
  struct Case {
    const char* id;
    std::pair<std::string, std::string> entry;
  };
  const Case cases[] = {
      {"_Stage_C1S1", {"_Stage_C1S1", "_Level_C1S1"}},
      {"_Level_C1S1", {"", "_Level_C1S1"}},
      {"_Level_NoSuchLevel", {"", "_Level_NoSuchLevel"}},
  };
  for (const Case& c : cases) {
    engine::LogCapture log;
    EXPECT_EQ(ops::FlagOperation_Battle::EntryOf(c.id), c.entry) << c.id;
    EXPECT_FALSE(log.Contains("Failed to read id " + std::string(c.id))) << c.id;
  }
  CDatabase::UnloadAll();
}

}  // namespace
