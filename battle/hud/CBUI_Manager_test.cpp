/*
 * Tests the battle HUD with real components inside a sample battle: the manager that keeps the UI
 * state, the overlay stack and auto mode, then the unit queue, the HUD over a unit, the loaded HUD
 * template and two mode panels. Every fixture builds on SampleBattleFixture, which supplies the
 * battle manager and the stepping. A test creates its components, steps once so that they start
 * and register, drives them through the manager and reads the outcome from recorders or getters.
 * Delays and easing are checked by stepping past them with fixed frame times.
 */
#include "battle/hud/CBUI_Manager.h"

#include <gtest/gtest.h>

#include <functional>

#include "battle/core/CB_Camera.h"
#include "battle/core/SampleBattleTestSupport.h"
#include "battle/hud/CBUI_BattleUI.h"
#include "battle/hud/CBUI_Component_Genernal.h"
#include "battle/hud/CBUI_TurnControls.h"
#include "battle/input/CBUI_ActionSelection.h"
#include "battle/input/CBUI_CardBar.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/ui/Canvas.h"
#include "data/CB_LevelData.h"
#include "player/CGameProgressManager.h"
#include "services/CPlayerSetting_GameSetting.h"

namespace {

using EState = CBUI_Manager::EState;

// A HUD part that writes down every state it is told.
class RecordingPart : public CBUI_Component_Genernal {
 public:
  void Show(bool show, bool) override { shown = show; }
  void OnUIState(EState state, bool) override { seen.push_back(state); }
  // Kept in order of arrival and not cleared by any test, so comparing the whole list also proves
  // that no extra state came in between.
  std::vector<EState> seen;
  bool shown = false;
};

// An overlay with fixed answers. Dismiss only counts the question and returns the chosen reply; it
// does not unregister the item, so a willing item leaves the stack only if the manager takes it
// off.
class Item : public CBUI_Manager::IBattleOverlayItem {
 public:
  explicit Item(bool willing, bool stopsAuto = false) : willing(willing), stopsAuto(stopsAuto) {}
  bool Dismiss() override {
    ++asked;
    return willing;
  }
  bool StopAutoMode() override { return stopsAuto; }
  bool willing;
  bool stopsAuto;
  int asked = 0;
};

class BattleUIManagerTest : public battletest::SampleBattleFixture {
 protected:
  void SetUp() override {
    SampleBattleFixture::SetUp();
    ui = engine::GameObject::Create("BattleUI")->AddComponent<CBUI_Manager>();
    part = engine::GameObject::Create("Part")->AddComponent<RecordingPart>();
    // The step lets the manager install itself and the part register before a test begins. The
    // level is handed over afterwards, and the fixture keeps the shared pointer so that a test can
    // still change its parameters.
    Step();
    level = std::make_shared<CB_LevelData>();
    level->m_id = "_Level_Test";
    manager->levelData(level);
  }
  // Adds one of the flag that unlocks auto fight, asking the progress manager for its id so that
  // the tests do not repeat it.
  void GiveAutoFlag() {
    AddItem(CGlobalManager::GameProgress()->GetAutoFightFlag(), CPlayerInfo::CInventory::EItemType::flag, 1);
  }

  CBUI_Manager* ui = nullptr;
  RecordingPart* part = nullptr;
  std::shared_ptr<CB_LevelData> level;
};

TEST_F(BattleUIManagerTest, InstallsItselfAsTheBattleUIAndRegistersParts) {
  // The battle holds its UI through an interface; the cast shows which implementation was
  // installed and that it leads back to this very manager.
  auto installed = std::dynamic_pointer_cast<CBUI_BattleUI>(manager->BattleUI);
  ASSERT_TRUE(installed);
  EXPECT_EQ(installed->Manager(), ui);
  EXPECT_TRUE(part->Registered());
  manager->BattleUI->SetUIState(EState::PlayerTurn, true);
  EXPECT_EQ(part->seen, std::vector<EState>{EState::PlayerTurn});
}

TEST_F(BattleUIManagerTest, TheScreenCanvasIsTheFirstOnItsObjectAsCanvasesComeAndGo) {
  engine::GameObject* go = ui->gameObject();
  engine::Canvas* first = nullptr;
  engine::Canvas* second = nullptr;
  struct Case {
    const char* what;
    std::function<void()> change;
    std::function<engine::Canvas*()> expected;
  };
  // The cases run in order on one object and build on each other. The lambdas read the two
  // pointers when they are called, so an expected value is taken after its change has been made.
  const Case cases[] = {
      {"none yet", [] {}, [] { return nullptr; }},
      {"one added", [&] { first = go->AddComponent<engine::Canvas>(); }, [&] { return first; }},
      {"a second added after it", [&] { second = go->AddComponent<engine::Canvas>(); }, [&] { return first; }},
      {"the first destroyed", [&] { engine::Object::DestroyImmediate(first); }, [&] { return second; }},
      {"the second destroyed too", [&] { engine::Object::DestroyImmediate(second); }, [] { return nullptr; }},
  };
  // Asking once before each change gives the manager the chance to remember an answer. An answer
  // kept past the change, such as the destroyed first canvas, would then fail the comparison.
  for (const Case& c : cases) {
    (void)ui->ScreenCanvas();  // asked before the change
    c.change();
    EXPECT_EQ(ui->ScreenCanvas(), c.expected()) << c.what;
    EXPECT_EQ(ui->ScreenCanvas(), go->GetComponent<engine::Canvas>()) << c.what;
  }
}

TEST_F(BattleUIManagerTest, AVetoStopsTheChangeAndLaterListenersAreNotAsked) {
  std::vector<std::string> asked;
  ui->AddUIStateListener([&](EState, bool) { asked.push_back("first"); return true; });
  // The id is kept because removing this listener is the last part of the test. It refuses nothing
  // but Menu, so the delayed change below gets through.
  const int vetoId = ui->AddUIStateListener([&](EState state, bool) {
    asked.push_back("veto");
    return state != EState::Menu;
  });
  ui->AddUIStateListener([&](EState, bool) { asked.push_back("last"); return true; });

  // The state becomes current at once, while the parts are told 0.3 seconds later. That gap is
  // what the refused Menu request falls into.
  ui->SetUIState(EState::PlayerTurn_CardControl, true, 0.3f);
  asked.clear();
  ui->SetUIState(EState::Menu, true, 0.0f);
  // The listener added third is missing: the asking ends at the first refusal, so a listener with
  // side effects can count on hearing only of requests the earlier ones accepted.
  EXPECT_EQ(asked, (std::vector<std::string>{"first", "veto"}));
  EXPECT_EQ(ui->CurrentUIState(), EState::PlayerTurn_CardControl);
  EXPECT_TRUE(part->seen.empty());
  // The pending delayed change still comes.
  for (int i = 0; i < 30; ++i) Step(0.016f, 0.016);
  // Thirty steps of 0.016 make 0.48 seconds, past the 0.3 second delay. The single entry shows
  // that the refused request neither cancelled the pending change nor told the parts about itself.
  EXPECT_EQ(part->seen, std::vector<EState>{EState::PlayerTurn_CardControl});

  ui->RemoveUIStateListener(vetoId);
  ui->SetUIState(EState::Menu, true, 0.0f);
  EXPECT_EQ(ui->CurrentUIState(), EState::Menu);
}

TEST_F(BattleUIManagerTest, ANewerChangeCancelsTheDelayedOneAndTheCardZoom) {
  CPlayerSetting_GameSetting::ZoomOutOnCardSelect(true);
  auto* camera = engine::GameObject::Create("Camera")->AddComponent<CB_Camera>();
  // A value other than the 0.3 checked below, so that a camera nobody touched would fail the
  // check.
  camera->m_cameraZoomLevel = 0.6f;
  ui->SetUIState(EState::PlayerTurn_CardControl, true, 0.3f);
  EXPECT_EQ(ui->CurrentUIState(), EState::PlayerTurn_CardControl);
  ui->SetUIState(EState::PlayerTurn, true, 0.0f);
  EXPECT_EQ(ui->CurrentUIState(), EState::PlayerTurn);
  // Forty steps of 0.016 make 0.64 seconds, long enough for the first change to arrive had it not
  // been cancelled. The record then holds PlayerTurn alone.
  for (int i = 0; i < 40; ++i) Step(0.016f, 0.016);
  EXPECT_EQ(part->seen, std::vector<EState>{EState::PlayerTurn});
  // Before any card was aimed the camera returns to the starting zoom.
  EXPECT_FLOAT_EQ(camera->m_cameraZoomLevel, 0.3f);

  // Without a delay the zoom acts at once: 0.5 is remembered, card control goes to 1.0, and
  // leaving it brings 0.5 back.
  camera->m_cameraZoomLevel = 0.5f;
  ui->SetUIState(EState::PlayerTurn_CardControl, true, 0.0f);
  EXPECT_FLOAT_EQ(camera->m_cameraZoomLevel, 1.0f);
  ui->SetUIState(EState::PlayerTurn, true, 0.0f);
  EXPECT_FLOAT_EQ(camera->m_cameraZoomLevel, 0.5f);

  // With the player's setting off, card control must leave the zoom where it was.
  CPlayerSetting_GameSetting::ZoomOutOnCardSelect(false);
  camera->m_cameraZoomLevel = 0.7f;
  ui->SetUIState(EState::PlayerTurn_CardControl, true, 0.0f);
  EXPECT_FLOAT_EQ(camera->m_cameraZoomLevel, 0.7f);
}

TEST_F(BattleUIManagerTest, BattleControlStaysMaskedWhileAnyItemOrCutInRemains) {
  Item lower(true), upper(true);
  ui->RegisterOverlayItem(&lower);
  ui->RegisterOverlayItem(&upper);
  EXPECT_TRUE(ui->BattleControlMasked());
  // The lower item goes first, so the mask must depend on what is still registered and not on
  // which item leaves.
  ui->UnregisterOverlayItem(&lower);
  EXPECT_TRUE(ui->BattleControlMasked());
  ui->UnregisterOverlayItem(&upper);
  EXPECT_FALSE(ui->BattleControlMasked());

  // A cut-in masks the controls and blocks input without changing the UI state, which is still
  // Setup because this test requests no change.
  ui->SetCutInMode(true);
  EXPECT_TRUE(ui->BattleControlMasked());
  EXPECT_EQ(ui->CurrentUIState(), EState::Setup);
  EXPECT_TRUE(ui->ScreenInputBlocked());
  // An overlay that comes and goes during the cut-in leaves an empty stack, yet the mask must hold
  // until the cut-in itself ends.
  ui->RegisterOverlayItem(&lower);
  ui->UnregisterOverlayItem(&lower);
  EXPECT_TRUE(ui->BattleControlMasked());
  ui->SetCutInMode(false);
  EXPECT_FALSE(ui->BattleControlMasked());
  EXPECT_FALSE(ui->ScreenInputBlocked());
}

TEST_F(BattleUIManagerTest, DismissingTakesWillingItemsOffFromTheTop) {
  Item a(true), b(true), c(true), d(true);
  // Several items in a row make sure that taking one off during the pass does not cause the next
  // to be skipped.
  for (Item* item : {&a, &b, &c, &d}) ui->RegisterOverlayItem(item);
  ui->DismissAllOverlayItem();
  EXPECT_FALSE(ui->HasOverlayUI());
  EXPECT_FALSE(ui->BattleControlMasked());

  Item refusing(false), below(true);
  ui->RegisterOverlayItem(&below);
  ui->RegisterOverlayItem(&refusing);
  // A refusal still uses up the back press; the item stays.
  EXPECT_TRUE(ui->DismissLastOverlayItem());
  EXPECT_TRUE(ui->IsItemInManage(&refusing));
  // The pass starts at the top and stops at the first refusal. The willing item underneath is
  // therefore not even asked, as its count of 0 shows.
  ui->DismissAllOverlayItem();
  EXPECT_TRUE(ui->IsItemInManage(&refusing));
  EXPECT_TRUE(ui->IsItemInManage(&below));
  EXPECT_TRUE(ui->BattleControlMasked());
  EXPECT_EQ(below.asked, 0);
}

TEST_F(BattleUIManagerTest, AutoBlockComesFromItemsThatStopAutoOrTheMenu) {
  // The second argument makes an item stop auto mode; a plain overlay masks the controls but lets
  // auto mode go on.
  Item plain(true), stopping(true, true);
  ui->RegisterOverlayItem(&plain);
  EXPECT_FALSE(ui->HasAutoBlock());
  ui->RegisterOverlayItem(&stopping);
  EXPECT_TRUE(ui->HasAutoBlock());
  ui->UnregisterOverlayItem(&stopping);
  ui->UnregisterOverlayItem(&plain);
  // No item is registered any more, so both answers now come from the open menu alone.
  ui->MenuOpen = true;
  EXPECT_TRUE(ui->HasAutoBlock());
  EXPECT_TRUE(ui->HasOverlayUI());
}

TEST_F(BattleUIManagerTest, AutoModeNeedsTheLevelTheFlagAndARunningBattle) {
  // Without the auto-fight flag the mode stays off and the stored choice is kept.
  CPlayerSetting_GameSetting::GameAutoMode(1);
  EXPECT_EQ(ui->GetGameAutoMode(), CBUI_Manager::EAutoMode::NON_AUTO);
  // Assigning the mode normally writes the player's stored setting. While auto mode is unavailable
  // the write is dropped, so the stored 1 survives and can apply again later.
  ui->GameAutoMode = CBUI_Manager::EAutoMode::NON_AUTO;
  EXPECT_EQ(CPlayerSetting_GameSetting::GameAutoMode(), 1);

  GiveAutoFlag();
  ui->GameAutoMode = CBUI_Manager::EAutoMode::AUTO;
  EXPECT_EQ(ui->GetGameAutoMode(), CBUI_Manager::EAutoMode::AUTO);
  ui->GameAutoMode = CBUI_Manager::EAutoMode::NON_AUTO;
  EXPECT_EQ(CPlayerSetting_GameSetting::GameAutoMode(), 0);
  ui->GameAutoMode = CBUI_Manager::EAutoMode::AUTO;

  // The end of the battle overrides what is read, not what is stored: going back to UNIT_TURN
  // gives AUTO again without a new assignment.
  manager->SetGamePhase(CB_Manager::EGamePhase::ENDED);
  EXPECT_EQ(ui->GetGameAutoMode(), CBUI_Manager::EAutoMode::NON_AUTO);
  manager->SetGamePhase(CB_Manager::EGamePhase::UNIT_TURN);
  EXPECT_EQ(ui->GetGameAutoMode(), CBUI_Manager::EAutoMode::AUTO);
}

TEST_F(BattleUIManagerTest, ALevelWithoutAutoKeepsTheStoredChoice) {
  GiveAutoFlag();
  CPlayerSetting_GameSetting::GameAutoMode(0);
  level->m_param()->SetBoolean("GameAutoModeAvailable", false);
  // The level forbids auto mode, so the assignment changes neither the mode read back nor the
  // stored 0.
  ui->GameAutoMode = CBUI_Manager::EAutoMode::AUTO;
  EXPECT_EQ(ui->GetGameAutoMode(), CBUI_Manager::EAutoMode::NON_AUTO);
  EXPECT_EQ(CPlayerSetting_GameSetting::GameAutoMode(), 0);
  // Having no level at all counts as auto mode being unavailable.
  manager->levelData(nullptr);
  EXPECT_EQ(ui->GetGameAutoMode(), CBUI_Manager::EAutoMode::NON_AUTO);
}

TEST_F(BattleUIManagerTest, LevelSettingsOfMenuBinAndSpeed) {
  struct Case {
    std::string showMenu;
    bool menuShown;
    bool menuButton;
  };
  // An empty text means that the parameter is not set, which shows the bar with its button
  // enabled. Upper and lower case are both accepted. The two FIRST_TIME values differ in what they
  // take away: one hides the whole bar, the other keeps it and disables only the button.
  for (const Case& c : std::vector<Case>{{"", true, true},
                                         {"false", false, true},
                                         {"TRUE", true, true},
                                         {"FALSE_ON_FIRST_TIME", false, true},
                                         {"DISABLE_ON_FIRST_TIME", true, false}}) {
    auto row = std::make_shared<CB_LevelData>();
    row->m_id = "_Level_Menu";
    if (!c.showMenu.empty()) row->m_param()->SetString("ShowMenu", c.showMenu);
    // Each row gets its own manager, so no result can be left over from the row before.
    auto* fresh = engine::GameObject::Create("UI")->AddComponent<CBUI_Manager>();
    fresh->SetLevelUI(row);
    EXPECT_EQ(fresh->MenuBarShown(), c.menuShown) << c.showMenu;
    EXPECT_EQ(fresh->MenuButtonEnabled(), c.menuButton) << c.showMenu;
  }
  struct Speed {
    int32_t value;
    float scale;
  };
  // The level gives a speed step, not a factor: step 3 runs the battle at 2.0 and step 2 at 1.5. A
  // value outside the steps, such as 5, gives 1.0.
  for (const Speed& s : std::vector<Speed>{{4, 4.0f}, {3, 2.0f}, {2, 1.5f}, {1, 1.0f}, {5, 1.0f}}) {
    auto row = std::make_shared<CB_LevelData>();
    row->m_param()->SetInt("GameSpeed", s.value);
    row->m_param()->SetString("ShowRubbishBin", "False");
    ui->SetLevelUI(row);
    EXPECT_FLOAT_EQ(CB_Manager::GameTime::gameTimeScale(), s.scale) << s.value;
    EXPECT_FLOAT_EQ(CB_Manager::GameTime::trueTimeScale(), s.scale) << s.value;
    EXPECT_FALSE(ui->RubbishBinShown());
  }
}

}  // namespace

namespace {

// The HUD the client's battle loads, read through the template reader from the sample content.
class ShippedBattleHUDTest : public battletest::SampleBattleFixture {};

TEST_F(ShippedBattleHUDTest, TheHudTemplateInstallsItsManagerAndItsPartsFollowTheState) {
  const std::string file = std::string(CLIENT_SOURCE_DIR) + "/content/bundles/ui_battle/_prefab_BattleHUD.template.yaml";
  std::string error;
  auto tpl = engine::ObjectTemplate::Parse(CBUI_Manager::HUD_TEMPLATE_ID, battletest::ReadFile(file), file, error);
  ASSERT_TRUE(tpl) << error;
  engine::GameObject* hud = tpl->Instantiate();
  ASSERT_TRUE(hud);
  Step();
  CBUI_Manager* ui = CBUI_Manager::Instance();
  ASSERT_TRUE(ui);
  auto installed = std::dynamic_pointer_cast<CBUI_BattleUI>(manager->BattleUI);
  ASSERT_TRUE(installed);
  EXPECT_EQ(installed->Manager(), ui);
  // The test creates none of these parts itself, so each instance must have come from the template
  // and started during the one step above.
  ASSERT_TRUE(CBUI_ActionSelection::Instance() && CBUI_CardBar::Instance() && CBUI_PlayerTurnPanel::Instance() &&
              CBUI_CostMeter::Instance() && CBUI_EndTurnButton::Instance() && CBUI_ErrorMessage::Instance());
  ASSERT_TRUE(ui->enemyMovingPanel);

  manager->BattleUI->SetUIState(IB_BattleUI::EUIState::EnemyTurn, true);
  EXPECT_FALSE(ui->enemyMovingPanel->IsShown()) << "the banner follows the enemy's moves, not the UI state";
  EXPECT_FALSE(CBUI_PlayerTurnPanel::Instance()->Shown());
  ui->enemyMovingPanel->Show(true, false);
  manager->BattleUI->SetUIState(IB_BattleUI::EUIState::PlayerTurn, true);
  EXPECT_TRUE(ui->enemyMovingPanel->IsShown()) << "only its callers take it away";
  ui->enemyMovingPanel->Show(false, false);
  EXPECT_TRUE(CBUI_PlayerTurnPanel::Instance()->Shown());
  EXPECT_TRUE(CBUI_PlayerTurnPanel::Instance()->CharIconShown());
  manager->BattleUI->SetUIState(IB_BattleUI::EUIState::PlayerTurn_CardControl, true);
  EXPECT_TRUE(CBUI_PlayerTurnPanel::Instance()->Shown());
  // Aiming a card keeps the turn panel on screen and takes away only the character icon.
  EXPECT_FALSE(CBUI_PlayerTurnPanel::Instance()->CharIconShown());
}

}  // namespace

#include "battle/core/CB_TurnData.h"
#include "battle/hud/CBUI_UnitQueue.h"

namespace {

class UnitQueueTest : public battletest::SampleBattleFixture {
 protected:
  void SetUp() override {
    SampleBattleFixture::SetUp();
    auto* go = engine::GameObject::Create("HUD");
    go->AddComponent<CBUI_Manager>();
    bar = go->AddComponent<CBUI_UnitQueue>();
    Step();
  }
  CBUI_UnitQueue* bar = nullptr;
};

TEST_F(UnitQueueTest, SlotsWidenAroundTheActingUnitOnly) {
  // The acting unit's slot is 50 wider than a normal one, so every later slot moves by 50: slot 1
  // stands at 170 instead of 120, slot 5 at 610 instead of 560. In both rows the gap narrows from
  // 120 to 80 after slot 4.
  const std::vector<float> front{0, 170, 290, 410, 530, 610, 690};
  const std::vector<float> world{0, 120, 240, 360, 480, 560};
  for (size_t i = 0; i < front.size(); ++i) EXPECT_FLOAT_EQ(bar->_GetItemPos(int32_t(i), 0), front[i]) << i;
  for (size_t i = 0; i < world.size(); ++i)
    EXPECT_FLOAT_EQ(bar->_GetItemPos(int32_t(i), CBUI_UnitQueue::NO_CURRENT), world[i]) << i;
}

TEST_F(UnitQueueTest, APreviewMovesOnlyTheShownActingUnitBack) {
  auto a = SpawnRow("_Unit_Aria", EB_Team::Player1, 0);
  auto b = SpawnRow("_Unit_Bram", EB_Team::Enemy, 0);
  auto c = SpawnRow("_Unit_Cael", EB_Team::Enemy, 1);
  ASSERT_TRUE(a && b && c);
  // One step of delay is 1800 fine units and the gauge spans 12 steps, so the unit at 1800 * 5
  // shows 5/12.
  a->m_delay.m_fineDelay = 0;
  b->m_delay.m_fineDelay = 1800 * 2;
  c->m_delay.m_fineDelay = 1800 * 5;
  CB_WorldData::UnitList queue{a, b, c};
  CB_Manager::ProcessUnitQueue(queue, true);
  manager->TrueWorldData()->m_currentUnitId = a->m_id;
  auto turn = std::make_shared<CB_TurnData_True>(1);

  bar->SetTurnQueue(turn);
  EXPECT_EQ(bar->ShownIds(), (std::vector<int32_t>{a->m_id, b->m_id, c->m_id}));
  EXPECT_TRUE(bar->Find(a->m_id)->current);
  EXPECT_FLOAT_EQ(bar->Find(c->m_id)->sp, 5.0f / 12.0f);

  // A preview cost of 3 puts the acting unit between the others, which wait 2 and 5 steps, so it
  // takes slot 1. It is still the acting unit there, hence the position for slot 1 with slot 1
  // current.
  bar->SetSPUsing(turn, a, 0, 3);
  EXPECT_EQ(bar->ShownIds(), (std::vector<int32_t>{b->m_id, a->m_id, c->m_id}));
  EXPECT_FLOAT_EQ(bar->Find(a->m_id)->x, bar->_GetItemPos(1, 1));
  EXPECT_FLOAT_EQ(bar->Find(a->m_id)->sp, 3.0f / 12.0f);
  // The preview moves only what is shown; the unit's real delay stays 0, and setting the queue
  // again restores the real order.
  EXPECT_EQ(a->m_delay.m_fineDelay, 0);

  bar->SetTurnQueue(turn);
  EXPECT_EQ(bar->ShownIds(), (std::vector<int32_t>{a->m_id, b->m_id, c->m_id}));
  EXPECT_FLOAT_EQ(bar->DecoScale(), 1.0f);
}

}  // namespace

#include "battle/hud/CBFI_HUD.h"

namespace {

class FieldHudTest : public battletest::SampleBattleFixture {};

TEST_F(FieldHudTest, TheHitPointArcFollowsTheUnitAndItsPreview) {
  auto* ui = engine::GameObject::Create("HUD")->AddComponent<CBUI_Manager>();
  auto unit = SpawnRow("_Unit_Aria", EB_Team::Player1, 0);
  ASSERT_TRUE(unit);
  auto* hud = engine::GameObject::Create("UnitHud")->AddComponent<CBFI_HUD>();
  Step();
  hud->UpdateHud(unit);
  ASSERT_GT(hud->HpMax(), 0);
  EXPECT_EQ(hud->HpText(), std::to_string(unit->m_hp));
  // The arc is half a circle of fill: full hit points give 0.5, so the share of hit points is
  // halved.
  EXPECT_FLOAT_EQ(hud->HpBarFraction(), 0.5f * static_cast<float>(unit->m_hp) / static_cast<float>(hud->HpMax()));

  hud->ShowHpPreview(0);
  EXPECT_EQ(hud->HpText(), "0");
  EXPECT_TRUE(hud->HpPreviewDead());
  // The text changes at once but the bar eases, so it is compared after enough frames to settle,
  // and with a tolerance. The preview arc keeps marking the present hit points while the main bar
  // falls to 0.
  StepFrames(120);
  EXPECT_NEAR(hud->HpBarFraction(), 0.0f, 1e-3f);
  EXPECT_NEAR(hud->HpPreviewFraction(), 0.5f * static_cast<float>(unit->m_hp) / static_cast<float>(hud->HpMax()), 1e-3f);
  hud->StopHpPreview();
  EXPECT_EQ(hud->HpText(), std::to_string(unit->m_hp));
  EXPECT_FALSE(hud->HpPreviewShown());

  // The manager hides every info button through the registered overlays.
  hud->ShowShowUnitInfoBtn(true);
  ui->HideAllExtraUnitHud();
  EXPECT_FALSE(hud->UnitInfoBtnShown());
  // Hiding the field overlays reaches the HUD's overlay face, not its own show.
  ui->ShowFieldUI(false);
  EXPECT_FALSE(hud->FieldShown());
  EXPECT_TRUE(hud->Shown());
}

}  // namespace

#include "battle/modes/CB_FieldBuffView_ArenaPVP.h"
#include "battle/modes/CB_FieldBuff_WantedBoss.h"

namespace {

// The arena's countdown and the wanted boss's score join the battle UI once they are in the
// scene: they move under its root and show only in the states of play.
TEST_F(BattleUIManagerTest, ModePanelsJoinTheBattleUIAndFollowItsStates) {
  auto* arena = engine::GameObject::Create("ArenaView")->AddComponent<CB_FieldBuffView_ArenaPVP>();
  auto* countdown = engine::GameObject::Create("TimePanel")->AddComponent<CB_FieldBuffView_ArenaPVP_TimePanel>();
  // Each panel starts under its own view, so it reaches the battle UI only because the view moves
  // there.
  countdown->transform()->SetParent(arena->transform(), false);
  arena->TimePanel = countdown;
  auto* boss = engine::GameObject::Create("BossView")->AddComponent<CB_FieldBuffView_WantedBoss>();
  auto* score = engine::GameObject::Create("Score")->AddComponent<CB_FieldBuffView_WantedBoss_NumberPanel>();
  score->transform()->SetParent(boss->transform(), false);
  boss->NumberPanel = score;
  Step();
  EXPECT_EQ(arena->transform()->parent(), ui->transform());
  EXPECT_EQ(boss->transform()->parent(), ui->transform());
  // An attack with an end time: the countdown shows in the turns and the formation.
  auto end = CSON::New();
  end->SetString(CB_FieldBuffView_ArenaPVP::TIME_END, "4070908800000");
  arena->OnCustomEvent(CB_FieldBuffView_ArenaPVP::EVENT_ARENA_PVP_UI, end);
  struct Case {
    EState state;
    bool countdown, score;
  };
  // The states alternate between showing and hiding, so a panel that ignored a change would keep
  // the wrong visibility from the row before. The score, unlike the countdown, stays hidden during
  // the formation.
  for (const Case& c : {Case{EState::Formation, true, false}, Case{EState::PlayerTurn, true, true},
                        Case{EState::Menu, false, false}, Case{EState::PlayerTurn_CardControl, true, true},
                        Case{EState::GameEnd, false, false}}) {
    SCOPED_TRACE(enumnames::Text(c.state));
    ui->SetUIState(c.state, false);
    Step();
    EXPECT_EQ(countdown->gameObject()->activeSelf(), c.countdown);
    EXPECT_EQ(score->gameObject()->activeSelf(), c.score);
  }
  // Gone views are no longer told.
  engine::Object::Destroy(arena->gameObject());
  engine::Object::Destroy(boss->gameObject());
  // The step lets the destruction take effect before the next state change, which must then pass
  // without reaching the destroyed views.
  Step();
  ui->SetUIState(EState::PlayerTurn, false);
  Step();
}

}  // namespace
