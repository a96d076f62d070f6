#include "battle/hud/CBUI_TurnControls.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "battle/core/CB_TurnData.h"
#include "battle/core/SampleBattleTestSupport.h"
#include "battle/hud/CBUI_ScreenHelpers.h"
#include "battle/hud/HudTestSupport.h"
#include "battle/modes/IB_ModePresentation.h"
#include "battle/units/CB_Skill.h"
#include "battle/units/CB_UnitObject.h"
#include "core/device/CPlayerSetting.h"
#include "services/CPlayerSetting_GameSetting.h"
#include "assets/CAssetPackage.h"
#include "assets/CAssetResolver.h"
#include "core/app/CGlobalManager.h"
#include "engine/app/Resources.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/testing/ReadCheck.h"
#include "engine/testing/TempDir.h"
#include "core/cson/CSON.h"
#include "services/audio/CAudioManager.h"
#include "services/audio/CB_UnitSoundboard.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/views/CClassIcon.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"

namespace {

using hudtest::Part;

class TurnControlsLookTest : public battletest::SampleBattleFixture {
 protected:
  void SetUp() override {
    SampleBattleFixture::SetUp();
    hud = hudtest::MakeShippedHud();
    ASSERT_TRUE(hud);
    Step();
    meter = CBUI_CostMeter::Instance();
    button = CBUI_EndTurnButton::Instance();
    panel = CBUI_PlayerTurnPanel::Instance();
    ASSERT_TRUE(meter && button && panel);
    unit = SpawnRow("_Unit_Aria", EB_Team::Player1, 0);
    ASSERT_TRUE(unit);
  }
  void GiveSP(int32_t sp, int32_t maxSp) {
    unit->Sp = sp;
    unit->m_status->SetInt("MaxSP", maxSp);
    unit->CleanAllCachedStatus();
  }
  engine::GameObject* MeterPart(const char* name) { return Part(hud, std::string("PlayerTurnPanel/CostMeter/") + name); }
  float Fill(const char* name) { return MeterPart(name)->GetComponent<engine::Image>()->fillAmount(); }

  engine::GameObject* hud = nullptr;
  CBUI_CostMeter* meter = nullptr;
  CBUI_EndTurnButton* button = nullptr;
  CBUI_PlayerTurnPanel* panel = nullptr;
  std::shared_ptr<CB_UnitObject> unit;
};

TEST_F(TurnControlsLookTest, TheMeterEasesToTheShownSpAndBlinksTheTrueSpBehindAPreview) {
  struct Case {
    int32_t sp, maxSp, preview;
    float bar, over;
    bool overShown, usingShown;
  };
  const Case cases[] = {
      {8, 12, 8, 8.0f / 12.0f, 0.0f, false, false},
      {8, 12, 3, 3.0f / 12.0f, 0.0f, false, true},
      // Above one bar of 12 the over bar carries the rest.
      {15, 18, 15, 1.0f, 3.0f / 12.0f, true, false},
  };
  for (const Case& c : cases) {
    GiveSP(c.sp, c.maxSp);
    meter->SetSP(unit, c.preview);
    EXPECT_EQ(Part<engine::Text>(hud, "PlayerTurnPanel/CostMeter/SPNumber")->text(), std::to_string(c.preview));
    EXPECT_EQ(MeterPart("SPBarUsing")->activeSelf(), c.usingShown) << c.sp << " " << c.preview;
    if (c.usingShown) {
      EXPECT_FLOAT_EQ(Fill("SPBarUsing"), static_cast<float>(c.sp) / 12.0f);
    }
    // The bar eases in real time, the same at every game speed.
    engine::Time::timeScale(0.0f);
    StepFrames(120);
    engine::Time::timeScale(1.0f);
    EXPECT_NEAR(meter->DrawnSP(), static_cast<float>(c.preview), 1e-3f);
    EXPECT_NEAR(Fill("SPBar"), c.bar, 1e-3f) << c.sp << " " << c.preview;
    EXPECT_EQ(MeterPart("SPBarOver")->activeSelf(), c.overShown);
    if (c.overShown) {
      EXPECT_NEAR(Fill("SPBarOver"), c.over, 1e-3f);
    }
    EXPECT_NEAR(Part(hud, "PlayerTurnPanel/CostMeter/SPNumber")->transform()->localScale().x, 1.0f, 1e-3f);
  }
}

TEST_F(TurnControlsLookTest, ReservationsLeaveTheTurnsSpAsItIs) {
  manager->TrueWorldData()->m_currentUnitId = unit->m_id;
  auto turn = std::make_shared<CB_TurnData_True>(1);
  GiveSP(7, 12);
  const int32_t first = meter->Subscribe(3);
  meter->Subscribe(2);
  meter->SetSP(turn);
  EXPECT_EQ(Part<engine::Text>(hud, "PlayerTurnPanel/CostMeter/SPNumber")->text(), "7");
  EXPECT_FALSE(MeterPart("SPBarUsing")->activeSelf()) << "nothing is previewed";
  EXPECT_EQ(meter->ExtraSPUsing(), 5) << "the reservations add up";
  meter->Unsubscribe(first);
  EXPECT_EQ(meter->ExtraSPUsing(), 2);
  meter->SetSP(turn, 4);
  EXPECT_EQ(Part<engine::Text>(hud, "PlayerTurnPanel/CostMeter/SPNumber")->text(), "4");
  EXPECT_TRUE(MeterPart("SPBarUsing")->activeSelf());
  meter->UnsubscribeAllExtraSPUsing();
  EXPECT_EQ(meter->ExtraSPUsing(), 0);
}

TEST_F(TurnControlsLookTest, TheButtonShowsTheFaceOfItsModeAndTheHintGrowsOnce) {
  using M = CBUI_EndTurnButton::EMode;
  for (M mode : {M::END, M::MOVE_CONFIRM, M::WAIT}) {
    button->Mode(mode);
    EXPECT_EQ(Part(hud, "PlayerTurnPanel/EndTurnButton/WaitParts")->activeSelf(), mode == M::WAIT);
    EXPECT_EQ(Part(hud, "PlayerTurnPanel/EndTurnButton/ConfirmMoveParts")->activeSelf(), mode == M::MOVE_CONFIRM);
    EXPECT_EQ(Part(hud, "PlayerTurnPanel/EndTurnButton/EndTurnParts")->activeSelf(), mode == M::END);
  }
  engine::Transform* hint = Part(hud, "PlayerTurnPanel/EndTurnButton/NothingCanDoNow")->transform();
  button->AnythingCanDoNow(false);
  StepFrames(40);
  const float grown = hint->localScale().x;
  EXPECT_GT(grown, 0.0f);
  // Asked again while it grows, the hint is not started over.
  button->AnythingCanDoNow(false);
  EXPECT_FLOAT_EQ(hint->localScale().x, grown);
  StepFrames(60);
  EXPECT_NEAR(hint->localScale().x, 1.7f, 1e-3f);
  button->AnythingCanDoNow(true);
  EXPECT_FLOAT_EQ(hint->localScale().x, 0.0f);
}

TEST_F(TurnControlsLookTest, ThePanelFollowsTheStateAndShowsTheUnit) {
  auto* group = Part<engine::CanvasGroup>(hud, "PlayerTurnPanel");
  ASSERT_TRUE(group);
  EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
  CBUI_Manager::Instance()->SetUIState(IB_BattleUI::EUIState::PlayerTurn, false);
  EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
  EXPECT_TRUE(Part(hud, "PlayerTurnPanel/Block")->activeSelf());
  panel->SetChar(unit);
  EXPECT_EQ(Part<engine::Text>(hud, "PlayerTurnPanel/CharIcon/Name")->text(), unit->unitData->m_name());
  const bool hasSkill = !unit->m_skill.empty() && unit->m_skill.front();
  EXPECT_EQ(Part(hud, "PlayerTurnPanel/SkillBarGameObject")->activeSelf(), hasSkill);

  // Animated, the panel fades out over a fifth of a second of real time.
  CBUI_Manager::Instance()->SetUIState(IB_BattleUI::EUIState::EnemyTurn, true);
  EXPECT_FALSE(Part(hud, "PlayerTurnPanel/Block")->activeSelf());
  StepFrames(20);
  EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
}

TEST_F(TurnControlsLookTest, AnErrorLineLeavesAfterEightTenthsOfASecondAndItsBackgroundFades) {
  CBUI_ErrorMessage* line = CBUI_ErrorMessage::Instance();
  ASSERT_TRUE(line);
  auto* text = Part<engine::Text>(hud, "ErrorLine/Text");
  auto* group = Part<engine::CanvasGroup>(hud, "ErrorLine");
  ASSERT_TRUE(text && group);
  line->Show("Not enough SP.");
  EXPECT_EQ(text->text(), "Not enough SP.");
  EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
  AdvanceRealtime(0.5);
  Step(0.016f, 0.0);
  EXPECT_EQ(text->text(), "Not enough SP.");
  AdvanceRealtime(0.4);
  Step(0.016f, 0.0);
  EXPECT_EQ(text->text(), "");
  EXPECT_FALSE(line->Shown());
  StepFrames(120);
  EXPECT_LT(group->alpha(), 0.01f);

  // Hide starts the fade at the next frame.
  line->Show("Auto play is on.");
  line->Hide();
  Step();
  EXPECT_EQ(text->text(), "");
}

// The turn panel's skill: the charge bar and its text, the card raised when the skill is ready,
// and the full-charge effect when the charge is at its maximum.
TEST_F(TurnControlsLookTest, TheSkillBarAndCardFollowTheFirstSkillsCharge) {
  CBUI_Manager::Instance()->SetUIState(IB_BattleUI::EUIState::PlayerTurn, false);
  StepFrames(30);
  ASSERT_FALSE(unit->m_skill.empty());
  const auto skill = unit->m_skill.front();
  ASSERT_TRUE(skill);
  struct Case {
    int32_t fullCoolDown, maxCharge, charge;
    bool stranger;
    float fill;
    std::string text;
    bool ready, maxed;
  };
  const Case cases[] = {
      {5, 10, 3, false, 0.6f, "3 / 5", false, false},
      // Charged to its cooldown but below the maximum: ready, without the effect.
      {5, 10, 5, false, 1.0f, "5 / 5", true, false},
      {5, 10, 10, false, 1.0f, "10 / 5", true, true},
      // No cooldown at all reads as a full bar.
      {0, 0, 0, false, 1.0f, "0 / 0", true, true},
      // A stranger's unit may not use its skill: empty bar, no text, the locked mark, card down.
      {5, 5, 5, true, 0.0f, "", false, false},
  };
  auto* vfx = Part<CBUI_PlayerTurnPanel_SkillBarMax_Vfx>(hud, "PlayerTurnPanel/SkillBarGameObject/SkillCoolDownOver");
  auto* card = Part(hud, "PlayerTurnPanel/SkillCardOff/SkillCard");
  ASSERT_TRUE(vfx && card);
  for (const Case& c : cases) {
    skill->FullCoolDown = c.fullCoolDown;
    skill->MaxCharge = c.maxCharge;
    skill->Charge(c.charge);
    unit->Ownership = c.stranger ? CPlayerInfo::EOwnership::STRANGER : CPlayerInfo::EOwnership::SELF;
    panel->SetChar(unit);
    const std::string label = std::to_string(c.charge) + " of " + std::to_string(c.fullCoolDown);
    EXPECT_NEAR(Part<engine::Image>(hud, "PlayerTurnPanel/SkillBarGameObject/SkillBar")->fillAmount(), c.fill, 1e-6f) << label;
    auto* text = Part(hud, "PlayerTurnPanel/SkillBarGameObject/SkillCoolDownText");
    EXPECT_EQ(text->activeSelf(), !c.stranger) << label;
    if (!c.stranger) {
      EXPECT_EQ(text->GetComponent<engine::Text>()->text(), c.text);
    }
    EXPECT_EQ(Part(hud, "PlayerTurnPanel/SkillBarGameObject/SkillNotAva")->activeSelf(), c.stranger);
    EXPECT_EQ(panel->SkillReady(), c.ready) << label;
    EXPECT_EQ(panel->SkillMaxed(), c.maxed) << label;
    EXPECT_EQ(vfx->IsShow(), c.maxed) << label;
    EXPECT_EQ(Part(hud, "PlayerTurnPanel/SkillCardOn/SkillReadyEffect")->activeSelf(), c.ready) << label;
    EXPECT_EQ(Part(hud, "PlayerTurnPanel/SkillBarGameObject/SkillPreviewBtn")->activeSelf(), !c.ready) << label;
    // The raise takes 0.3 s; a lowered card drops at once.
    StepFrames(30);
    // The charge and its caption read over the bar at every fill, the full yellow one too.
    engine::testing::ReadCheckOptions bar;
    bar.roots = {Part(hud, "PlayerTurnPanel/SkillBarGameObject/SkillCoolDownText"),
                 Part(hud, "PlayerTurnPanel/SkillBarGameObject/SkillCaption")};
    const auto faults = engine::testing::CheckReadable(bar);
    EXPECT_TRUE(faults.empty()) << label << "\n" << engine::testing::Describe(faults);
    const char* holder = c.ready ? "PlayerTurnPanel/SkillCardOn" : "PlayerTurnPanel/SkillCardOff";
    EXPECT_EQ(card->transform()->parent(), Part(hud, holder)->transform()) << label;
    EXPECT_NEAR(card->transform()->localPosition().y, c.ready ? 0.0f : -150.0f, 1e-3f) << label;
    EXPECT_EQ(card->GetComponent<CBUI_Card>()->m_Mode(), c.ready ? CBUI_Card::EMode::ON : CBUI_Card::EMode::OFF) << label;
  }
  // The card names the skill's action.
  auto* name = Part<engine::Text>(hud, "PlayerTurnPanel/SkillCardOff/SkillCard/Wrap/Inner/WeaponView/Name");
  if (!name) name = Part<engine::Text>(hud, "PlayerTurnPanel/SkillCardOn/SkillCard/Wrap/Inner/WeaponView/Name");
  ASSERT_TRUE(name);
  EXPECT_FALSE(name->text().empty());

  // No skill hides the bar, the card and the preview button.
  auto skills = unit->m_skill;
  unit->m_skill.clear();
  panel->SetChar(unit);
  EXPECT_FALSE(Part(hud, "PlayerTurnPanel/SkillBarGameObject")->activeSelf());
  EXPECT_FALSE(card->activeSelf());
  EXPECT_FALSE(panel->SkillMaxed());
  unit->m_skill = skills;
}

TEST_F(TurnControlsLookTest, TheFullChargeEffectPlaysOnceAfterHalfASecondOfGameTimeAndHidingThePanelEndsIt) {
  CBUI_Manager::Instance()->SetUIState(IB_BattleUI::EUIState::PlayerTurn, false);
  StepFrames(30);
  auto* vfx = Part<CBUI_PlayerTurnPanel_SkillBarMax_Vfx>(hud, "PlayerTurnPanel/SkillBarGameObject/SkillCoolDownOver");
  ASSERT_TRUE(vfx);
  const auto skill = unit->m_skill.front();
  skill->FullCoolDown = 4;
  skill->MaxCharge = 4;
  skill->Charge(4);
  panel->SetChar(unit);
  EXPECT_TRUE(vfx->IsShow());
  EXPECT_TRUE(Part<engine::Image>(hud, "PlayerTurnPanel/SkillBarGameObject/SkillCoolDownOver")->enabled());
  // The wait is game time: a paused battle holds the bursts back.
  engine::Time::timeScale(0.0f);
  StepFrames(60);
  EXPECT_EQ(vfx->Plays(), 0);
  engine::Time::timeScale(1.0f);
  StepFrames(40);
  EXPECT_EQ(vfx->Plays(), 1);
  // A reset that may not start it, and a second start while it is on, change nothing.
  panel->ResetSkill(false);
  panel->ResetSkill(true);
  StepFrames(60);
  EXPECT_EQ(vfx->Plays(), 1);
  EXPECT_NEAR(Part(hud, "PlayerTurnPanel/SkillBarGameObject/SkillCoolDownOver/BurstFlare")->transform()->localScale().x, 0.7f, 1e-3f);

  CBUI_Manager::Instance()->SetUIState(IB_BattleUI::EUIState::EnemyTurn, false);
  EXPECT_FALSE(vfx->IsShow());
  EXPECT_FALSE(Part<engine::Image>(hud, "PlayerTurnPanel/SkillBarGameObject/SkillCoolDownOver")->enabled());
  EXPECT_FLOAT_EQ(Part(hud, "PlayerTurnPanel/SkillBarGameObject/SkillCoolDownOver/BurstFlare")->transform()->localScale().x, 0.0f);
}

TEST_F(TurnControlsLookTest, ThePreviewOfALockedSkillSaysWhyAndRaisesTheCardUntilReleased) {
  CPlayerSetting::Language("en");
  CBUI_Manager::Instance()->SetUIState(IB_BattleUI::EUIState::PlayerTurn, false);
  StepFrames(30);
  const auto skill = unit->m_skill.front();
  skill->FullCoolDown = 5;
  skill->MaxCharge = 5;
  skill->Charge(1);
  struct Case {
    CPlayerInfo::EOwnership ownership;
    bool lockedStatus;
    std::string line;
  };
  const Case cases[] = {
      {CPlayerInfo::EOwnership::STRANGER, false, "A stranger's unit cannot use its skill."},
      {CPlayerInfo::EOwnership::SELF, true, "The skill cannot be used now."},
      // Not locked, only not ready: the preview says nothing.
      {CPlayerInfo::EOwnership::SELF, false, ""},
  };
  auto* card = Part<CBUI_Card>(hud, "PlayerTurnPanel/SkillCardOff/SkillCard");
  ASSERT_TRUE(card);
  for (const Case& c : cases) {
    CBUI_ErrorMessage::Instance()->Hide();
    StepFrames(2);
    unit->Ownership = c.ownership;
    unit->m_status->SetBoolean("SkillLocked", c.lockedStatus);
    unit->CleanAllCachedStatus();
    panel->SetChar(unit);
    panel->SkillPreviewDown();
    EXPECT_EQ(CBUI_ErrorMessage::Instance()->Text(), c.line);
    StepFrames(20);
    EXPECT_EQ(card->transform()->parent(), Part(hud, "PlayerTurnPanel/SkillCardOn")->transform());
    EXPECT_NEAR(card->transform()->localPosition().y, 0.0f, 1e-3f);
    ASSERT_TRUE(card->WeaponView);
    EXPECT_EQ(card->WeaponView->ActiveMode(), c.line.empty());
    panel->SkillPreviewUp();
    StepFrames(20);
    EXPECT_EQ(card->transform()->parent(), Part(hud, "PlayerTurnPanel/SkillCardOff")->transform());
    EXPECT_NEAR(card->transform()->localPosition().y, -150.0f, 1e-3f);
    EXPECT_FALSE(card->WeaponView->ActiveMode());
  }
}

TEST_F(TurnControlsLookTest, ThePortraitShowsTheClassAndGrowsUnderTheReducedUiSetting) {
  // The unit's large thumbnail of the sample, as a built-in asset beside the client's.
  engine::TempDir resources;
  for (const auto& entry : std::filesystem::directory_iterator(CLIENT_RESOURCES_DIR))
    std::filesystem::create_symlink(entry.path(), std::filesystem::path(resources.path()) / entry.path().filename());
  {
    std::ifstream in(std::filesystem::path(CLIENT_SOURCE_DIR) / "content/bundles/units_icons/large_Unit_Aria.sprite.yaml");
    std::stringstream text;
    text << in.rdbuf();
    std::ofstream(std::filesystem::path(resources.path()) / "large_Unit_Aria.asset", std::ios::binary)
        << engine::Resources::Encode(CAssetPackage::ToDataAsset("large_Unit_Aria", engine::AssetKind::Sprite, text.str()));
  }
  engine::Resources::SetRoot(resources.path());
  engine::Resources::ClearCache();
  struct RestoreRoot {
    ~RestoreRoot() {
      engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
      engine::Resources::ClearCache();
    }
  } restoreRoot;

  CBUI_Manager::Instance()->SetUIState(IB_BattleUI::EUIState::PlayerTurn, false);
  panel->SetChar(unit);
  auto* face = Part<engine::Image>(hud, "PlayerTurnPanel/CharIcon/Portrait");
  ASSERT_TRUE(face);
  ASSERT_TRUE(face->sprite());
  EXPECT_EQ(face->sprite()->name, "large_Unit_Aria");
  EXPECT_EQ(face->color().a, 1.0f);
  // No unit shown, no portrait drawn.
  panel->SetChar(nullptr);
  EXPECT_EQ(face->color().a, 0.0f);
  panel->SetChar(unit);
  ASSERT_TRUE(unit->unitData);
  const std::string cls = unit->unitData->DefaultClass();
  for (const std::string& name : CClassIcon::ClassNames()) {
    engine::GameObject* icon = Part(hud, "PlayerTurnPanel/CharIcon/ClassIcon/" + name);
    ASSERT_TRUE(icon) << name;
    EXPECT_EQ(icon->activeSelf(), cls == name) << name;
  }
  // The shown icon is the class's emblem, not a block.
  auto* emblem = Part<CUI_UGUIAtlasSpriteAssigner>(hud, "PlayerTurnPanel/CharIcon/ClassIcon/" + cls);
  ASSERT_TRUE(emblem) << cls;
  EXPECT_EQ(emblem->SpriteName(), CClassIcon::EmblemSprite(cls));
  EXPECT_TRUE(emblem->AtlasCache) << "the emblem is looked up in an atlas";
  // The portrait group shows only while the player chooses, not while a card is aimed.
  CBUI_Manager::Instance()->SetUIState(IB_BattleUI::EUIState::PlayerTurn_CardControl, false);
  EXPECT_FALSE(Part(hud, "PlayerTurnPanel/CharIcon")->activeSelf());
  CBUI_Manager::Instance()->SetUIState(IB_BattleUI::EUIState::PlayerTurn, false);
  EXPECT_TRUE(Part(hud, "PlayerTurnPanel/CharIcon")->activeSelf());

  engine::Transform* portrait = Part(hud, "PlayerTurnPanel/CharIcon")->transform();
  CPlayerSetting_GameSetting::ReduceUIScale(false);
  panel->UpdateUISize();
  EXPECT_FLOAT_EQ(portrait->localScale().x, 1.0f);
  CPlayerSetting_GameSetting::ReduceUIScale(true);
  panel->UpdateUISize();
  EXPECT_FLOAT_EQ(portrait->localScale().x, 1.25f);
  EXPECT_FLOAT_EQ(portrait->localScale().z, 1.0f);
  CPlayerSetting_GameSetting::ReduceUIScale(false);
  panel->UpdateUISize();
  EXPECT_FLOAT_EQ(portrait->localScale().x, 1.0f);

  // Outside a selection the camera button does nothing (and nothing breaks).
  panel->ResetCamera();

  // A look change of another unit leaves the panel on its unit; its own refreshes it.
  IB_ModePresentation* presentation = IB_ModePresentation::Current();
  ASSERT_TRUE(presentation);
  auto enemy = SpawnRow("_Enemy_Wolf", EB_Team::Enemy, 0);
  ASSERT_TRUE(enemy);
  presentation->ShowUnitLook(enemy, "");
  EXPECT_EQ(panel->Unit(), unit);
  presentation->ShowUnitLook(unit, "");
  EXPECT_EQ(panel->Unit(), unit);
}

TEST_F(TurnControlsLookTest, TheMeterFlashesWhenSpIsShortColoursItsDigitsAndTicksOncePerJump) {
  auto* flash = Part<engine::Image>(hud, "PlayerTurnPanel/CostMeter/NotEnough");
  ASSERT_TRUE(flash);
  EXPECT_FALSE(flash->gameObject()->activeSelf());
  meter->ShowError();
  EXPECT_TRUE(flash->gameObject()->activeSelf());
  EXPECT_GT(flash->color().a, 0.5f);
  StepFrames(60);
  EXPECT_LT(flash->color().a, 0.01f);

  auto* digits = Part<engine::Text>(hud, "PlayerTurnPanel/CostMeter/SPNumber");
  const std::pair<float, engine::Color> colours[] = {
      {0.9f, engine::Color(1, 0, 0, 1)}, {0.5f, engine::Color(1, 0, 0, 1)}, {0.1f, engine::Color(1, 1, 1, 1)},
      {0.5f, engine::Color(1, 1, 1, 1)}};
  for (const auto& [r, colour] : colours) {
    meter->SetCostNumberColor(r);
    EXPECT_EQ(digits->color().r, colour.r) << r;
    EXPECT_EQ(digits->color().g, colour.g) << r;
  }

  GiveSP(12, 12);
  meter->SetSP(unit, 12);
  StepFrames(60);
  const int32_t ticks = meter->tickCount;
  // A frame of a tenth of a second or more jumps straight to the value: one tick.
  meter->SetSP(unit, 4);
  Step(0.1f);
  EXPECT_EQ(meter->tickCount, ticks + 1);
  EXPECT_NEAR(meter->DrawnSP(), 4.0f, 1e-4f);
}

// The panel's sounds, from the shipped template's clips, in the audio manager's record of effects.
TEST_F(TurnControlsLookTest, TheBurstsTheMetersTicksAndTheEndTurnPressSoundThroughTheAudioManager) {
  CAudioManager* audio = CGlobalManager::AudioManager();
  ASSERT_TRUE(audio);
  // The sample's clips, as built-in assets beside the client's, loaded ahead as the battle's HUD
  // loader does with the ids its template names.
  engine::TempDir resources;
  for (const auto& entry : std::filesystem::directory_iterator(CLIENT_RESOURCES_DIR))
    std::filesystem::create_symlink(entry.path(), std::filesystem::path(resources.path()) / entry.path().filename());
  std::vector<std::string> named;
  for (const char* id : {"sfx_battle_skill_full", "sfx_battle_sp_tick", "sfx_battle_end_turn", "sfx_battle_to_end_turn"}) {
    std::ifstream in(std::filesystem::path(CLIENT_SOURCE_DIR) / "content/bundles/audio_sfx" / (std::string(id) + ".audio.yaml"));
    std::stringstream text;
    text << in.rdbuf();
    std::ofstream(std::filesystem::path(resources.path()) / (std::string(id) + ".asset"), std::ios::binary)
        << engine::Resources::Encode(CAssetPackage::ToDataAsset(id, engine::AssetKind::AudioClip, text.str()));
    named.push_back(id);
  }
  engine::Resources::SetRoot(resources.path());
  engine::Resources::ClearCache();
  struct RestoreRoot {
    ~RestoreRoot() {
      engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
      engine::Resources::ClearCache();
    }
  } restoreRoot;
  for (engine::IEnumerator load = CAssetResolver::Preload(named, "test"); load.MoveNext();) {
  }
  auto played = [&](const char* name) {
    size_t n = 0;
    for (const auto& shot : audio->PlayedEffects())
      if (shot.clip && shot.clip->name == name) ++n;
    return n;
  };
  // The full-charge bursts.
  CBUI_Manager::Instance()->SetUIState(IB_BattleUI::EUIState::PlayerTurn, false);
  StepFrames(30);
  const auto skill = unit->m_skill.front();
  skill->FullCoolDown = 4;
  skill->MaxCharge = 4;
  skill->Charge(4);
  panel->SetChar(unit);
  EXPECT_EQ(played("sfx_battle_skill_full"), 0u) << "the bursts wait half a second";
  StepFrames(40);
  EXPECT_EQ(played("sfx_battle_skill_full"), 1u);

  // Each whole SP the needle passes ticks (one frame jumps the whole way: one tick).
  GiveSP(12, 12);
  meter->SetSP(unit, 12);
  StepFrames(60);
  const size_t ticks = played("sfx_battle_sp_tick");
  meter->SetSP(unit, 4);
  Step(0.1f);
  EXPECT_EQ(played("sfx_battle_sp_tick"), ticks + 1);

  // The end-turn button: a vetoed press is silent, a move confirmation too; waiting and ending
  // sound even when no selection takes the press; the wait animation's event has its own sound.
  using M = CBUI_EndTurnButton::EMode;
  const int32_t veto = button->AddPressListener([](M) { return false; });
  button->Mode(M::END);
  EXPECT_FALSE(button->OnPress());
  button->RemovePressListener(veto);
  EXPECT_EQ(played("sfx_battle_end_turn"), 0u);
  StepFrames(2);
  button->Mode(M::MOVE_CONFIRM);
  button->OnPress();
  EXPECT_EQ(played("sfx_battle_end_turn"), 0u);
  StepFrames(2);
  for (M mode : {M::WAIT, M::END}) {
    button->Mode(mode);
    button->OnPress();
    StepFrames(2);
  }
  EXPECT_EQ(played("sfx_battle_end_turn"), 2u);
  // The wait-to-end-turn animation sounds the change from its own clip; asking for the end-turn
  // face again plays "EndTurn", which is silent.
  engine::Animator* animator = button->Animator.Get();
  ASSERT_TRUE(animator);
  const size_t before = played("sfx_battle_to_end_turn");
  button->Mode(M::WAIT);
  button->Mode(M::END);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("WaitToEndTurn"));
  StepFrames(12);
  EXPECT_EQ(played("sfx_battle_to_end_turn"), before + 1);
  button->Mode(M::END);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("EndTurn"));
  StepFrames(40);
  EXPECT_EQ(played("sfx_battle_to_end_turn"), before + 1);
  button->Mode(M::WAIT);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Wait"));
}

}  // namespace

namespace {

// The error line sounds the refusal from the audio manager's built-in board, once for each new
// reason: the same line asked for again within its time only stays up.
TEST_F(TurnControlsLookTest, ANewErrorLineSoundsTheErrorOnceAndTheSameLineAgainStaysSilent) {
  const std::string file = std::string(CLIENT_SOURCE_DIR) + "/content/builtin/battle/" +
                           CAudioManager::DEFAULT_SOUNDBOARD_ID + ".soundboard.yaml";
  engine::DataAsset data{CAudioManager::DEFAULT_SOUNDBOARD_ID, {}};
  data.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{"entries", battletest::ReadFile(file)}));
  auto board = CB_UnitSoundboard::FromDataAsset(data);
  ASSERT_TRUE(board);
  CAudioManager* audio = CGlobalManager::AudioManager();
  ASSERT_TRUE(audio);
  audio->DefaultSound = *board;
  auto errors = [&] {
    size_t n = 0;
    for (const auto& shot : audio->PlayedEffects()) n += shot.clip && shot.clip->name == "sfx_default_error";
    return n;
  };
  CBUI_ErrorMessage* line = CBUI_ErrorMessage::Instance();
  ASSERT_TRUE(line);
  const size_t before = errors();
  struct Case {
    const char* text;
    float realSecondsBefore;
    size_t soundsAfter;
  };
  const Case cases[] = {
      {"Not enough SP.", 0.0f, 1},
      {"Not enough SP.", 0.3f, 1},   // the same reason again: no second sound
      {"Out of range.", 0.0f, 2},    // a new reason sounds
      {"Out of range.", 1.0f, 3},    // the line has gone: shown anew, it sounds anew
  };
  for (const Case& c : cases) {
    if (c.realSecondsBefore > 0.0f) {
      AdvanceRealtime(c.realSecondsBefore);
      Step(0.016f, 0.0);
    }
    line->Show(c.text);
    Step();
    EXPECT_EQ(errors() - before, c.soundsAfter) << c.text << " after " << c.realSecondsBefore << " s";
  }
}

}  // namespace

namespace {

// The keyboard's end-turn key presses the end-turn button in the frame it is performed, once.
TEST_F(TurnControlsLookTest, TheEndTurnKeyPressesTheButtonOnce) {
  CBUI_Manager::Instance()->SetUIState(IB_BattleUI::EUIState::PlayerTurn, false);
  int32_t presses = 0;
  button->AddPressListener([&](CBUI_EndTurnButton::EMode) {
    ++presses;
    return false;
  });
  button->Mode(CBUI_EndTurnButton::EMode::END);
  StepFrames(3);
  ASSERT_TRUE(button->gameObject()->activeInHierarchy());
  EXPECT_EQ(presses, 0);
  engine::InputSystem::keyboard().Tap("space");
  Step();
  EXPECT_EQ(presses, 1);
  StepFrames(3);
  EXPECT_EQ(presses, 1) << "a tap is one press";
}

}  // namespace
