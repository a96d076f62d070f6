// The victory pose's rules that need no model: the wait for the victory voice, the wind's
// strength, the weapon the unit holds, and the graphics that a pose changes and puts back.
#include "battle/result/CBR_VictoryPose.h"

#include <gtest/gtest.h>

#include "engine/render/QualitySettings.h"
#include <yaml-cpp/yaml.h>

#include "core/cson/CSON.h"
#include "engine/app/Resources.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "graphics/characters/CB_UnitViewAsset.h"
#include "graphics/characters/QvCharFaceMouthData.h"
#include "graphics/characters/Qv_CharFaceAnimationController.h"
#include "engine/testing/EngineFixture.h"
#include "graphics/framerate/Qv_Force60FpsWhenNeeded.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"
#include "graphics/settings/Qv_GraphicsSettingForPlayer.h"

namespace {

using VictoryPoseTest = engine::testing::EngineFixture;

// The wait is the voice length less two seconds, held between 0 and 100: 7 s gives 5, 200 s would
// give 198 and is cut to 100, and 1.5 s would go negative and gives 0. The 0.5 case is the
// controller's starting voice length, so a pose whose voice length was never set waits for
// nothing.
TEST_F(VictoryPoseTest, TheVoiceWaitEndsTwoSecondsBeforeTheVoiceWithinItsBounds) {
  const struct {
    float length, wait;
  } cases[] = {{1.5f, 0.0f}, {2.0f, 0.0f}, {7.0f, 5.0f}, {200.0f, 100.0f}, {0.5f, 0.0f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(CBR_VictoryPoseController::VictoryCVWait(c.length), c.wait) << c.length;
}

// Takes about 270 samples on both sides of zero, since the range must hold for negative times too.
// The value at time 0 is pinned halfway, so a factor stuck at calm or full fails as well.
TEST_F(VictoryPoseTest, TheWindStaysBetweenCalmAndFull) {
  for (float t = -50.0f; t < 50.0f; t += 0.37f) {
    const float s = CBR_VictoryPoseController::WindFactor(t);
    EXPECT_GE(s, 0.0f) << t;
    EXPECT_LE(s, 1.0f) << t;
  }
  EXPECT_FLOAT_EQ(CBR_VictoryPoseController::WindFactor(0.0f), 0.5f);
}

// Each row drops the key that won the row before, which shows the order one step at a time. The
// last row has parameters but no weapon key and must give nullopt, not an empty id.
TEST_F(VictoryPoseTest, TheLeftHandsWeaponComesFirstThenTheRightThenTheOnlyOne) {
  const struct {
    const char* yaml;
    std::optional<std::string> weapon;
  } cases[] = {{"{WeaponL: !a _wp_Shield, WeaponR: !a _wp_Sword}", "_wp_Shield"},
               {"{WeaponR: !a _wp_Sword, Weapon: !a _wp_Bow}", "_wp_Sword"},
               {"{Weapon: !a _wp_Bow}", "_wp_Bow"},
               {"{Hp: 10}", std::nullopt}};
  for (const auto& c : cases) {
    auto param = CSON::LoadCSONByYaml(YAML::Load(c.yaml));
    // A text that does not load ends the test here, because param is dereferenced in the next
    // check.
    ASSERT_TRUE(param) << c.yaml;
    EXPECT_EQ(CBR_VictoryPoseController::WeaponAssetId(*param), c.weapon) << c.yaml;
  }
}

TEST_F(VictoryPoseTest, AStagingWithoutAUnitChangesTheCloseUpsGraphicsAndTheRestorePutsThemBack) {
  auto* chars = engine::GameObject::Create("Chars")->AddComponent<Qv_CharGraphicsManager>();
  auto* msaa = engine::GameObject::Create("Msaa")->AddComponent<Qv_MSAA_Manager>();
  auto* resolution = engine::GameObject::Create("Resolution")->AddComponent<QvDynamicResolutionManager>();
  Qv_GraphicsSettingForPlayer& player = Qv_GraphicsSettingForPlayer::Instance();
  // The player's settings are a shared instance, so the bone-count flag is put to a known off
  // before raised() is compared with none5.
  player.ShouldForceHighestBoneCountForSkinninfBlendWeight(false);
  // What the close-up raises and the way back puts back, read off the managers and settings.
  auto raised = [&] {
    // An entry is true while its setting is raised; dynamic resolution is negated because the
    // close-up switches it off. The last entry checks that the 60-fps wish also reaches the
    // frame-rate choice, not just the stored flag.
    return std::vector<bool>{chars->forceUse2PassZPrePassTransparent, !resolution->shouldApplyAutoDynamicResolution,
                             player.ShouldForce60Fps(), player.ShouldForceHighestBoneCountForSkinninfBlendWeight(),
                             player.GetLatestFpsInfo().currentFramePreferredFPS == 60};
  };
  // The parentheses matter: they make five equal elements, where braces would be read as a list of
  // elements.
  const std::vector<bool> none5(5, false), all5(5, true);
  // The starting values differ from the staged ones (0.25 against -2, TwoBones against Unlimited),
  // so a restore that did nothing would show.
  chars->SystemCharShaderTex2DBiasValue = 0.25f;
  engine::QualitySettings::skinWeights(engine::QualitySettings::SkinWeights::TwoBones);
  auto* controller = engine::GameObject::Create("Pose")->AddComponent<CBR_VictoryPoseController>();
  Step();

  // Restoring before any staging changes nothing.
  controller->RestoreGraphicSetting();
  EXPECT_FLOAT_EQ(chars->SystemCharShaderTex2DBiasValue, 0.25f);
  EXPECT_FALSE(msaa->ShouldSystemForceAtLeast4XMSAA());
  EXPECT_EQ(raised(), none5);

  CGlobalManager::CBattleResultScene::Param none;
  engine::LogCapture logs;
  controller->StartCoroutine(controller->SetVictoryPoseAndPlay(none));
  StepFrames(10);
  EXPECT_FALSE(controller->Staged()) << "no unit of the match: no model and no pose";
  EXPECT_EQ(logs.Count(engine::LogType::Error, "abort ScreenSpaceCircleBayerDitherClip"), 1u) << "no head to cut the circle around";
  EXPECT_EQ(logs.Count(engine::LogType::Error, "Instance is null"), 0u) << "every manager of the close-up is there";
  // GraphicsChanged and Staged are independent: a staging that ended without a pose has still
  // raised the graphics, so the way back must not hinge on Staged.
  EXPECT_TRUE(controller->GraphicsChanged());
  EXPECT_FLOAT_EQ(chars->SystemCharShaderTex2DBiasValue, -2.0f);
  EXPECT_TRUE(msaa->ShouldSystemForceAtLeast4XMSAA());
  EXPECT_EQ(engine::QualitySettings::skinWeights(), engine::QualitySettings::SkinWeights::Unlimited);
  EXPECT_EQ(raised(), all5);

  controller->RestoreGraphicSetting();
  EXPECT_EQ(raised(), none5);
  EXPECT_FLOAT_EQ(chars->SystemCharShaderTex2DBiasValue, 0.25f);
  EXPECT_FALSE(msaa->ShouldSystemForceAtLeast4XMSAA());
  EXPECT_EQ(engine::QualitySettings::skinWeights(), engine::QualitySettings::SkinWeights::TwoBones)
      << "a pose that ends before its own put-back still gives the bones back";

  // In the presentation's order the bones come back first, with the see-through circle.
  controller->StartCoroutine(controller->SetVictoryPoseAndPlay(none));
  StepFrames(10);
  controller->SetPostVictoryPoseSetting();
  EXPECT_EQ(engine::QualitySettings::skinWeights(), engine::QualitySettings::SkinWeights::TwoBones);
  EXPECT_TRUE(msaa->ShouldSystemForceAtLeast4XMSAA()) << "the rest waits for the way back to the lobby";
  // The player's bone-count flag is part of raised() and is still on here:
  // SetPostVictoryPoseSetting gives back the engine's skinWeights, while the flag waits for
  // RestoreGraphicSetting.
  EXPECT_EQ(raised(), all5);
  // A player who chose 60 fps keeps it after the result.
  controller->RestoreGraphicSetting();
  // Set after the restore and before the next staging, so the value remembered is true. A restore
  // that simply switched 60 fps off would pass the earlier checks and fail here.
  player.ShouldForce60Fps(true);
  controller->StartCoroutine(controller->SetVictoryPoseAndPlay(none));
  StepFrames(10);
  controller->RestoreGraphicSetting();
  EXPECT_FALSE(msaa->ShouldSystemForceAtLeast4XMSAA());
  EXPECT_TRUE(player.ShouldForce60Fps());
  EXPECT_FALSE(player.ShouldForceHighestBoneCountForSkinninfBlendWeight());
}

// A result scene without one of the close-up's graphics managers names each one missing and
// goes on with the rest.
TEST_F(VictoryPoseTest, AMissingGraphicsManagerIsNamedAndTheCloseUpGoesOn) {
  auto* controller = engine::GameObject::Create("Pose")->AddComponent<CBR_VictoryPoseController>();
  Step();
  engine::LogCapture logs;
  controller->StartCoroutine(controller->SetVictoryPoseAndPlay(CGlobalManager::CBattleResultScene::Param{}));
  StepFrames(10);
  // A count of exactly one also catches a manager that is reported again on later frames.
  for (const char* line : {"QvDynamicResolutionManager.Instance is null", "Qv_CharGraphicsManager.Instance is null",
                           "Qv_MSAA_Manager.Instance is null"})
    EXPECT_EQ(logs.Count(engine::LogType::Error, line), 1u) << line;
  EXPECT_TRUE(controller->GraphicsChanged());
  // The bones per vertex are an engine setting that needs no manager, so they must be raised even
  // with all three managers absent.
  EXPECT_EQ(engine::QualitySettings::skinWeights(), engine::QualitySettings::SkinWeights::Unlimited);
  // Gives back the static bone setting raised above, and runs the restore with no managers
  // present.
  controller->RestoreGraphicSetting();
}

// Each result page moves the mouth into the shape the view asset names for it, from the game's
// shipped list of shapes; a page that names none, or a shape the list lacks, keeps the mouth still.
TEST_F(VictoryPoseTest, EachPageMovesTheMouthIntoTheShapeItsViewAssetNames) {
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  auto list = engine::Resources::Load<engine::ObjectTemplate>("CharFaceMouthData");
  // The list has to be instantiated as well as loaded before the cases look up its shapes by name.
  ASSERT_TRUE(list && list->Instantiate());
  engine::Resources::SetRoot("");
  engine::DataAsset data{"va_Pose", {}};
  // This text only has to yield a valid view asset; its mouth list is replaced in every case
  // below.
  data.parts.push_back(std::make_shared<engine::TextAsset>(
      engine::TextAsset{"asset", "{Faces: [], victoryMouthOverridePerPage: [Mouth_Nowhere, Mouth_A]}"}));
  auto asset = CB_UnitViewAsset::FromDataAsset(data);
  ASSERT_TRUE(asset);
  auto* face = engine::GameObject::Create("Face")->AddComponent<Qv_CharFaceAnimationController>();
  using Mode = Qv_CharFaceAnimationController::MouthMode;
  // The page picks the entry of mouths. An empty entry means no mouth and no warning, while a name
  // the list lacks gives the same still mouth with one warning, which tells a wrong name from an
  // intended blank.
  const struct {
    std::vector<std::string> mouths;
    int32_t page;
    Mode mode;
    const char* shape;
    size_t warnings;
  } cases[] = {{{"", "Mouth_A"}, 1, Mode::Single, "Mouth_A", 0},
               {{"", "Mouth_A"}, 0, Mode::None, nullptr, 0},
               {{"Mouth_O", ""}, 0, Mode::Single, "Mouth_O", 0},
               {{"Mouth_Nowhere", "Mouth_A"}, 0, Mode::None, nullptr, 1}};
  for (const auto& c : cases) {
    asset->victoryMouthOverridePerPage = c.mouths;
    // Each case starts from a shape and a mode that no case expects, so values left untouched by
    // SetPageMouth or carried over from the case before cannot pass.
    face->singleModeMouthData = QvCharFaceMouthDataContainer::FindByName("Mouth_I");
    face->currentMouthMode = Mode::RandomLoop;
    engine::LogCapture logs;
    CBR_VictoryPoseController::SetPageMouth(*face, *asset, c.page);
    EXPECT_EQ(face->currentMouthMode, c.mode) << c.mouths[static_cast<size_t>(c.page)];
    // A null shape is compared as "(none)", so a page without a mouth must clear the old shape
    // too, not only change the mode.
    EXPECT_EQ(face->singleModeMouthData ? face->singleModeMouthData->name : std::string("(none)"), c.shape ? c.shape : "(none)")
        << c.mouths[static_cast<size_t>(c.page)];
    EXPECT_EQ(logs.Count(engine::LogType::Warning, "no mouth shape named"), c.warnings);
  }
}

}  // namespace
